#include "files/stdio_file_stream.h"

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <new>

namespace {

// The handle belongs to one stream, used from one thread at a time, so the C library's lock around every
// call (a large part of a read of a two-byte field) is not needed where the library offers calls without it.
std::size_t read_bytes(void* buffer, std::size_t count, std::FILE* file)
{
#if defined(__GLIBC__)
    return fread_unlocked(buffer, 1, count, file);
#else
    return std::fread(buffer, 1, count, file);
#endif
}

std::size_t write_bytes(const void* buffer, std::size_t count, std::FILE* file)
{
#if defined(__GLIBC__)
    return fwrite_unlocked(buffer, 1, count, file);
#else
    return std::fwrite(buffer, 1, count, file);
#endif
}

}  // namespace

StdioFileStream::StdioFileStream(std::FILE* file, std::unique_ptr<FileReplacement> replacement)
    : file_(file), replacement_(std::move(replacement))
{
    const int flags = fcntl(fileno(file_), F_GETFL);
    if (flags >= 0) {
        readable_ = (flags & O_ACCMODE) != O_WRONLY;
        writable_ = (flags & O_ACCMODE) != O_RDONLY;
    }
    // Without a buffer of its own the handle simply keeps the library's.
    try {
        buffer_ = std::make_unique_for_overwrite<char[]>(buffer_size);
    } catch (const std::bad_alloc&) {
        return;
    }
    if (std::setvbuf(file_, buffer_.get(), _IOFBF, buffer_size) != 0) buffer_.reset();
}

StdioFileStream::~StdioFileStream()
{
    (void)close();
}

void StdioFileStream::record(int errno_value)
{
    if (error_ || errno_value == 0) return;
    error_ = std::error_code(errno_value, std::generic_category());
    if (report_) *report_ = error_;
}

std::int32_t StdioFileStream::read(void* buffer, std::int32_t count)
{
    if (!file_ || !readable_ || count <= 0) return 0;
    errno = 0;
    const std::size_t done = read_bytes(buffer, static_cast<std::size_t>(count), file_);
    if (done < static_cast<std::size_t>(count) && std::ferror(file_)) record(errno);
    return static_cast<std::int32_t>(done);
}

std::int32_t StdioFileStream::write(const void* buffer, std::int32_t count)
{
    if (!file_ || !writable_ || count <= 0) return 0;
    errno = 0;
    const std::size_t done = write_bytes(buffer, static_cast<std::size_t>(count), file_);
    if (done < static_cast<std::size_t>(count)) record(errno != 0 ? errno : EIO);
    return static_cast<std::int32_t>(done);
}

std::int64_t StdioFileStream::size()
{
    if (!file_) return -1;
    const off_t position = ftello(file_);
    if (position < 0 || fseeko(file_, 0, SEEK_END) != 0) return -1;
    const off_t end = ftello(file_);
    fseeko(file_, position, SEEK_SET);
    return end;
}

std::int64_t StdioFileStream::tell()
{
    return file_ ? ftello(file_) : -1;
}

void StdioFileStream::seek(std::int64_t position)
{
    if (file_) fseeko(file_, static_cast<off_t>(position), SEEK_SET);
}

bool StdioFileStream::close()
{
    if (!file_) return false;
    // A write error may stay hidden in the buffer until the flush, and a late one shows only in fclose.
    errno = 0;
    bool written = std::fflush(file_) == 0 && !std::ferror(file_);
    if (!written) record(errno != 0 ? errno : EIO);
    // The new content must be on the disk before it takes the old file's name, or a crash could leave the
    // name on a file that is empty or incomplete.
    if (replacement_ && written && fsync(fileno(file_)) != 0) {
        record(errno);
        written = false;
    }
    const bool closed = std::fclose(file_) == 0;
    if (!closed) record(errno);
    file_ = nullptr;
    // Released here, so that a replacement that is not committed removes its temporary file now.
    const std::unique_ptr<FileReplacement> replacement = std::move(replacement_);
    if (!written || !closed) return false;
    if (replacement && !replacement->commit()) {
        record(errno);
        return false;
    }
    return true;
}
