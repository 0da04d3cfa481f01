#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "files/file_provider.h"

// A FileStream over a byte buffer in memory that it shares with its provider, so that what is written
// stays readable after the stream is gone.
class MemoryFileStream final : public FileStream
{
public:
    explicit MemoryFileStream(std::shared_ptr<std::vector<std::uint8_t>> bytes) : bytes_(std::move(bytes)) {}

    std::int32_t read(void* buffer, std::int32_t count) override;
    std::int32_t write(const void* buffer, std::int32_t count) override;
    std::int64_t size() override { return static_cast<std::int64_t>(bytes_->size()); }
    std::int64_t tell() override { return position_; }
    // Positions beyond the end are allowed; a write there fills the gap with zeros.
    void seek(std::int64_t position) override { position_ = position < 0 ? 0 : position; }
    // Always true: the bytes are already in place.
    [[nodiscard]] bool close() override { return true; }

private:
    std::shared_ptr<std::vector<std::uint8_t>> bytes_;
    std::int64_t position_ = 0;
};

// A FileProvider of named in-memory files, for tests, fuzzing and programs that keep their data in memory.
// Names are matched exactly; OpenMode::Write creates or truncates, OpenMode::Read needs an existing file.
class MemoryFileProvider final : public FileProvider
{
public:
    // Creates or replaces the file called name.
    void add(const std::string& name, std::vector<std::uint8_t> bytes);
    // The bytes of the file called name; null when there is none.
    [[nodiscard]] const std::vector<std::uint8_t>* find(const std::string& name) const;

    [[nodiscard]] std::unique_ptr<FileStream> open(const std::string& path, std::uint32_t mode) override;

private:
    std::map<std::string, std::shared_ptr<std::vector<std::uint8_t>>> files_;
};
