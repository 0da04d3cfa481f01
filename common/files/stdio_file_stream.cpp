#include "files/stdio_file_stream.h"

#include <sys/types.h>
#include <unistd.h>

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

std::int32_t StdioFileStream::read(void* buffer, std::int32_t count)
{
    if (!file_ || count <= 0) return 0;
    return static_cast<std::int32_t>(read_bytes(buffer, static_cast<std::size_t>(count), file_));
}

std::int32_t StdioFileStream::write(const void* buffer, std::int32_t count)
{
    if (!file_ || count <= 0) return 0;
    return static_cast<std::int32_t>(write_bytes(buffer, static_cast<std::size_t>(count), file_));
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
    bool written = std::fflush(file_) == 0 && !std::ferror(file_);
    // The new content must be on the disk before it takes the old file's name, or a crash could leave the
    // name on a file that is empty or incomplete.
    if (replacement_) written = written && fsync(fileno(file_)) == 0;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    // Released here, so that a replacement that is not committed removes its temporary file now.
    const std::unique_ptr<FileReplacement> replacement = std::move(replacement_);
    return written && closed && (!replacement || replacement->commit());
}
