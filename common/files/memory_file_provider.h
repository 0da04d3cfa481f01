#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "files/file_provider.h"

// A FileStream over a byte buffer in memory that it shares with its owner, so that what is written stays
// readable after the stream is gone. Writes go straight into the buffer.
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
// Names are matched exactly; OpenMode::Read needs an existing file.
//
// A stream opened with OpenMode::Write starts empty, and its bytes become the file only when it is closed
// (or deleted) and none of its writes came back short; until then the file keeps its old bytes (a new one
// does not exist yet), and a failed stream leaves it so. A stream opened for reading keeps the bytes it
// opened, even when the file is replaced meanwhile. Copies of the provider share its files.
class MemoryFileProvider final : public FileProvider
{
public:
    // Faults for the streams opened for writing from now on, to see how a saver meets a failing file.
    struct WriteFaults
    {
        std::int64_t write_limit = -1;  // bytes a stream accepts in all before its writes come back short
                                        // (negative: no limit)
        bool close_fails = false;       // close answers false even when every write succeeded
    };

    // Creates or replaces the file called name.
    void add(const std::string& name, std::vector<std::uint8_t> bytes);
    // The bytes of the file called name; null when there is none.
    [[nodiscard]] const std::vector<std::uint8_t>* find(const std::string& name) const;
    // The names of the files, in order.
    [[nodiscard]] std::vector<std::string> names() const;
    // Applies faults to every stream opened for writing after the call; WriteFaults{} ends them.
    void set_write_faults(WriteFaults faults) { faults_ = faults; }

    [[nodiscard]] std::unique_ptr<FileStream> open(const std::string& path, std::uint32_t mode) override;

    // The files by name, as the provider and the streams being written share them.
    using Files = std::map<std::string, std::shared_ptr<std::vector<std::uint8_t>>>;

private:
    // Shared with the streams being written, so that a stream that outlives the provider stays harmless.
    std::shared_ptr<Files> files_ = std::make_shared<Files>();
    WriteFaults faults_;
};
