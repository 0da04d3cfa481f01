#include "files/stdio_file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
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
    // A replacement never closed is a save abandoned part way: its temporary file goes, the file stays.
    if (replacement_ && file_) {
        std::fclose(file_);
        file_ = nullptr;
        replacement_.reset();
        return;
    }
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

std::int64_t StdioFileStream::read_pieces(std::span<const ReadPiece> pieces)
{
    if (!file_ || !readable_ || writable_) return FileStream::read_pieces(pieces);
    std::int64_t wanted = 0;
    for (const ReadPiece& piece : pieces)
        wanted += std::max(piece.count, 0);
    // The handle's position, and the file's behind what its buffer holds.
    const int descriptor = fileno(file_);
    const off_t position = ftello(file_);
    const off_t buffer_end = position < 0 ? -1 : lseek(descriptor, 0, SEEK_CUR);
    if (buffer_end < position || wanted <= buffer_end - position) return FileStream::read_pieces(pieces);

    // First the bytes in the buffer, through the handle: then the handle and the file are at one place.
    std::int64_t buffered = buffer_end - position;
    std::int64_t total = 0;
    std::size_t index = 0;
    std::int32_t offset = 0;  // bytes of pieces[index] already read
    while (buffered > 0) {
        const ReadPiece& piece = pieces[index];
        if (piece.count <= offset) {
            ++index;
            offset = 0;
            continue;
        }
        const auto count = static_cast<std::int32_t>(std::min<std::int64_t>(piece.count - offset, buffered));
        const std::int32_t got = read(static_cast<char*>(piece.buffer) + offset, count);
        total += got;
        if (got != count) return total;
        buffered -= count;
        offset += count;
        if (offset >= piece.count) {
            ++index;
            offset = 0;
        }
    }

    // The rest from the file's position on, a system call for many pieces; the handle is then moved
    // behind what was read, which also empties its buffer.
    constexpr std::size_t pieces_per_call = 1024;
    std::array<iovec, pieces_per_call> vectors;
    off_t at = buffer_end;
    while (index < pieces.size()) {
        std::size_t used = 0;
        for (std::size_t i = index; i < pieces.size() && used < vectors.size(); ++i) {
            const std::int32_t skip = i == index ? offset : 0;
            if (pieces[i].count - skip <= 0) continue;
            vectors[used++] =
                iovec{static_cast<char*>(pieces[i].buffer) + skip, std::size_t(pieces[i].count - skip)};
        }
        if (used == 0) break;
        const ssize_t got = preadv(descriptor, vectors.data(), int(used), at);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            record(errno);
            direct_read_failed_ = true;
            break;
        }
        if (got == 0) break;
        at += got;
        total += got;
        // Past the pieces that got was enough for.
        std::int64_t left = got;
        while (index < pieces.size() && left > 0) {
            const std::int64_t rest = std::max(pieces[index].count, 0) - offset;
            if (left < rest) {
                offset += static_cast<std::int32_t>(left);
                left = 0;
            } else {
                left -= rest;
                ++index;
                offset = 0;
            }
        }
        while (index < pieces.size() && pieces[index].count <= 0)
            ++index;
    }
    fseeko(file_, at, SEEK_SET);
    return total;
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
    // A regular file read only has the length the system gives; seeking to its end instead would make the
    // handle read the file's last block, and the first one again on the way back.
    struct stat status;
    if (!writable_ && fstat(fileno(file_), &status) == 0 && S_ISREG(status.st_mode)) return status.st_size;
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
    bool written = std::fflush(file_) == 0 && !std::ferror(file_) && !direct_read_failed_;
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
