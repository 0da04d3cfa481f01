#pragma once

#include <cstdint>
#include <span>
#include <system_error>

// One part of a scattered read: count bytes into buffer.
struct ReadPiece
{
    void* buffer = nullptr;
    std::int32_t count = 0;
};

// One open file: reads, writes and positions within it. Deleting the stream closes the file.
// Short reads and writes show only in the returned counts; callers compare them with what they asked for.
// Sizes and positions are 64-bit, so files beyond 2 GiB are measured and positioned correctly.
class FileStream
{
public:
    virtual ~FileStream() = default;

    // Reads up to count bytes into buffer; returns the number read.
    virtual std::int32_t read(void* buffer, std::int32_t count) = 0;
    // Reads consecutive bytes into the pieces in turn, each filled before the next; returns the number read
    // in all, less than the pieces hold only when the file ended or a read failed. This one reads the
    // pieces one at a time; a stream may read them all at once, straight into their memory.
    virtual std::int64_t read_pieces(std::span<const ReadPiece> pieces)
    {
        std::int64_t total = 0;
        for (const ReadPiece& piece : pieces) {
            if (piece.count <= 0) continue;
            const std::int32_t got = read(piece.buffer, piece.count);
            total += got > 0 ? got : 0;
            if (got != piece.count) break;
        }
        return total;
    }
    // Writes count bytes from buffer; returns the number written.
    virtual std::int32_t write(const void* buffer, std::int32_t count) = 0;
    // Length of the file in bytes, or -1 when it cannot be found (a pipe); the position is left where it was.
    virtual std::int64_t size() = 0;
    // Current position in bytes from the start, or -1 when it cannot be found.
    virtual std::int64_t tell() = 0;
    // Moves to an absolute position from the start.
    virtual void seek(std::int64_t position) = 0;
    // Ends the writing: true when everything written so far has reached the file. A saver calls it last
    // and fails when it answers false. Later reads and writes of a closed stream do nothing.
    //
    // A stream that replaces a file (every write of the stdio and memory providers) gives the file its new
    // content here, and only when none of its writes came back short and the close succeeded; otherwise the
    // file stays as it was. Deleting such a stream without calling close leaves the file as it was too: a
    // save abandoned part way (a failure that is not a write's, an exception) never replaces a file with
    // what it wrote so far. Deleting any other stream closes it as close does and drops the answer.
    [[nodiscard]] virtual bool close() = 0;
    // Why the stream failed: what the system reported for the first write, flush, sync, close or commit
    // that failed, or for a read that failed other than by reaching the end. Empty while nothing has
    // failed, and for streams that cannot tell.
    [[nodiscard]] virtual std::error_code error() const { return {}; }
};
