#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <system_error>

#include "files/file_replacement.h"
#include "files/file_stream.h"

// A FileStream over a standard FILE handle, which it owns and closes.
//
// The handle gets a buffer of buffer_size bytes, larger than the C library's default of one disk block: a
// format's reader asks for a header of a few bytes and then a block of pixels, again and again, and with a
// small buffer nearly every request became a system call of its own. Requests of at least the buffer's size
// still go straight between the file and the caller's memory.
//
// A stream that replaces a file writes to the replacement's temporary file; closing it (or deleting it)
// makes the content durable (fsync) and commits the replacement only when every write, the flush and the
// close succeeded, and removes the temporary file otherwise.
//
// A read on a handle opened for writing only, or a write on one opened for reading only, does nothing and
// returns 0: the handle is not asked, so its error flag, which decides the close, stays as the allowed
// calls left it. A seek the file does not allow (a pipe) leaves it alone too.
class StdioFileStream final : public FileStream
{
public:
    // The size of the handle's buffer.
    static constexpr std::size_t buffer_size = std::size_t(64) << 10;

    // Takes ownership of file, which must not be null and must not have been read or written yet.
    explicit StdioFileStream(std::FILE* file) : StdioFileStream(file, nullptr) {}
    // Takes ownership of file, opened for writing on the temporary file of replacement.
    StdioFileStream(std::FILE* file, std::unique_ptr<FileReplacement> replacement);
    ~StdioFileStream() override;
    StdioFileStream(const StdioFileStream&) = delete;
    StdioFileStream& operator=(const StdioFileStream&) = delete;

    std::int32_t read(void* buffer, std::int32_t count) override;
    // On a handle opened for reading only: what the handle's buffer holds goes through it, and the rest
    // straight from the file into the pieces, many pieces to a system call. On any other handle, the pieces
    // one at a time.
    std::int64_t read_pieces(std::span<const ReadPiece> pieces) override;
    std::int32_t write(const void* buffer, std::int32_t count) override;
    std::int64_t size() override;
    std::int64_t tell() override;
    void seek(std::int64_t position) override;
    // Flushes and closes the handle, and commits a replacement; false when a read or write of the stream
    // failed, when the flush, the sync, the close or the commit failed (the replaced file is then as it was),
    // or when the stream was already closed.
    [[nodiscard]] bool close() override;
    // What the system reported for the first failure: a short write, a failed read, the flush, the sync,
    // the close or the commit.
    [[nodiscard]] std::error_code error() const override { return error_; }
    // Where the stream also stores its failure, for the provider that opened it to report.
    void report_errors_to(std::shared_ptr<std::error_code> slot) { report_ = std::move(slot); }

private:
    // Keeps the first failure, from the errno value the failing call left.
    void record(int errno_value);

    // Declared first, so that it is freed after the handle is closed.
    std::unique_ptr<char[]> buffer_;
    std::FILE* file_;
    std::unique_ptr<FileReplacement> replacement_;
    bool readable_ = true;
    bool writable_ = true;
    // A read that went past the handle failed; the close answers false, as for a failed read through it.
    bool direct_read_failed_ = false;
    std::error_code error_;
    std::shared_ptr<std::error_code> report_;
};
