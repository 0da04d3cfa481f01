#pragma once

#include <cstdio>
#include <memory>

#include "files/file_replacement.h"
#include "files/file_stream.h"

// A FileStream over a standard FILE handle, which it owns and closes.
//
// A stream that replaces a file writes to the replacement's temporary file; closing it (or deleting it)
// makes the content durable (fsync) and commits the replacement only when every write, the flush and the
// close succeeded, and removes the temporary file otherwise.
class StdioFileStream final : public FileStream
{
public:
    // Takes ownership of file, which must not be null.
    explicit StdioFileStream(std::FILE* file) : file_(file) {}
    // Takes ownership of file, opened for writing on the temporary file of replacement.
    StdioFileStream(std::FILE* file, std::unique_ptr<FileReplacement> replacement)
        : file_(file), replacement_(std::move(replacement))
    {
    }
    ~StdioFileStream() override;
    StdioFileStream(const StdioFileStream&) = delete;
    StdioFileStream& operator=(const StdioFileStream&) = delete;

    std::int32_t read(void* buffer, std::int32_t count) override;
    std::int32_t write(const void* buffer, std::int32_t count) override;
    std::int64_t size() override;
    std::int64_t tell() override;
    void seek(std::int64_t position) override;
    // Flushes and closes the handle, and commits a replacement; false when a read or write of the stream
    // failed, when the flush, the sync, the close or the commit failed (the replaced file is then as it was),
    // or when the stream was already closed.
    [[nodiscard]] bool close() override;

private:
    std::FILE* file_;
    std::unique_ptr<FileReplacement> replacement_;
};
