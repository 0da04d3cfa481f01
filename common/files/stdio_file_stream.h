#pragma once

#include <cstdio>

#include "files/file_stream.h"

// A FileStream over a standard FILE handle, which it owns and closes.
class StdioFileStream final : public FileStream
{
public:
    // Takes ownership of file, which must not be null.
    explicit StdioFileStream(std::FILE* file) : file_(file) {}
    ~StdioFileStream() override;
    StdioFileStream(const StdioFileStream&) = delete;
    StdioFileStream& operator=(const StdioFileStream&) = delete;

    std::int32_t read(void* buffer, std::int32_t count) override;
    std::int32_t write(const void* buffer, std::int32_t count) override;
    std::int64_t size() override;
    std::int64_t tell() override;
    void seek(std::int64_t position) override;
    // Flushes and closes the handle; false when a write, the flush or the close failed, or when the stream
    // was already closed.
    [[nodiscard]] bool close() override;

private:
    std::FILE* file_;
};
