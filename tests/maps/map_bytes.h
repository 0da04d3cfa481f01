#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "files/file_provider.h"
#include "files/memory_file_provider.h"

// Little-endian bytes of a file built in a test.
struct Bytes
{
    std::vector<std::uint8_t> data;

    Bytes& u8(std::uint32_t value)
    {
        data.push_back(std::uint8_t(value));
        return *this;
    }
    Bytes& u16(std::uint32_t value) { return u8(value).u8(value >> 8); }
    Bytes& u32(std::uint32_t value) { return u16(value).u16(value >> 16); }
    Bytes& f32(float value) { return u32(std::bit_cast<std::uint32_t>(value)); }
    Bytes& zeros(std::size_t count)
    {
        data.resize(data.size() + count, 0);
        return *this;
    }
    Bytes& chars(const std::string& text)
    {
        data.insert(data.end(), text.begin(), text.end());
        return *this;
    }
    // A text of the .rmp file: its u16 length, then its bytes.
    Bytes& text(const std::string& text) { return u16(std::uint32_t(text.size())).chars(text); }
    Bytes& append(const Bytes& other)
    {
        data.insert(data.end(), other.data.begin(), other.data.end());
        return *this;
    }
    // Pads with zeros up to size bytes in all.
    Bytes& pad_to(std::size_t size)
    {
        data.resize(size, 0);
        return *this;
    }
};

// A MemoryFileProvider that counts the opens for writing, and whose streams can be made to take only
// write_limit bytes in all or to answer false from close().
class FaultyProvider final : public FileProvider
{
public:
    MemoryFileProvider files;
    std::int32_t write_opens = 0;
    std::int64_t write_limit = -1;  // negative: no limit
    bool close_fails = false;

    std::unique_ptr<FileStream> open(const std::string& path, std::uint32_t mode) override
    {
        if (mode & OpenMode::Write) ++write_opens;
        std::unique_ptr<FileStream> inner = files.open(path, mode);
        if (!inner) return nullptr;
        return std::make_unique<Stream>(*this, std::move(inner));
    }

private:
    class Stream final : public FileStream
    {
    public:
        Stream(FaultyProvider& owner, std::unique_ptr<FileStream> inner)
            : owner_(owner), inner_(std::move(inner))
        {
        }

        std::int32_t read(void* buffer, std::int32_t count) override { return inner_->read(buffer, count); }
        std::int32_t write(const void* buffer, std::int32_t count) override
        {
            if (owner_.write_limit >= 0 && written_ + count > owner_.write_limit)
                count = std::int32_t(std::max<std::int64_t>(owner_.write_limit - written_, 0));
            const std::int32_t done = inner_->write(buffer, count);
            written_ += done;
            return done;
        }
        std::int64_t size() override { return inner_->size(); }
        std::int64_t tell() override { return inner_->tell(); }
        void seek(std::int64_t position) override { inner_->seek(position); }
        bool close() override { return inner_->close() && !owner_.close_fails; }

    private:
        FaultyProvider& owner_;
        std::unique_ptr<FileStream> inner_;
        std::int64_t written_ = 0;
    };
};
