/*
 * Moves little-endian numbers and raw blocks between memory and a FileStream, whatever the byte
 * order of the machine. The fixed-size fields all pass through the bytes method of their class,
 * which splits large blocks and records failure. The reader also keeps a count of the bytes left,
 * which has to follow every move of the stream, since requests are checked against it before the
 * stream is touched.
 */
#include "files/byte_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <type_traits>

namespace {

// FileStream counts are signed 32-bit, so large blocks move in pieces.
constexpr std::uint64_t max_piece = std::numeric_limits<std::int32_t>::max();

// Skips up to this many bytes are read and dropped: a seek makes a buffered stream throw away what it has
// read ahead, so that the next read goes back to the file, which costs far more than copying a few bytes.
constexpr std::uint64_t max_read_skip = 4096;

// Starts at the last, most significant byte and shifts it up as the others follow: bytes 34 12
// (hex) give 0x12, then 0x1234. Signed types keep the bit pattern, so four FF bytes read as -1.
template <typename T>
T from_little_endian(const std::uint8_t* bytes)
{
    std::uint64_t value = 0;
    for (std::size_t i = sizeof(T); i-- > 0;)
        value = (value << 8) | bytes[i];
    if constexpr (std::is_same_v<T, float>) {
        return std::bit_cast<float>(static_cast<std::uint32_t>(value));
    } else {
        return static_cast<T>(value);
    }
}

// The if constexpr is needed because make_unsigned does not accept float. The low byte goes out
// first: 0x1234 becomes 34 12.
template <typename T>
void to_little_endian(T value, std::uint8_t* bytes)
{
    std::uint64_t bits;
    if constexpr (std::is_same_v<T, float>) {
        bits = std::bit_cast<std::uint32_t>(value);
    } else {
        bits = static_cast<std::make_unsigned_t<T>>(value);
    }
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

}  // namespace

ByteReader::ByteReader(FileStream& stream) : stream_(stream)
{
    const std::int64_t size = stream.size();
    const std::int64_t position = stream.tell();
    // An unknown position, or one at or past the end, leaves nothing to read; the subtraction is
    // thus never negative before it turns unsigned.
    remaining_ = (size > position && position >= 0) ? std::uint64_t(size - position) : 0;
}

bool ByteReader::bytes(void* buffer, std::uint64_t count)
{
    if (!can_read(count)) {
        ok_ = false;
        return false;
    }
    auto* out = static_cast<std::uint8_t*>(buffer);
    while (count > 0) {
        const auto piece = static_cast<std::int32_t>(std::min(count, max_piece));
        const std::int32_t got = stream_.read(out, piece);
        // Counted before the check for a short read, so that bytes which did arrive are still
        // taken off; a negative result counts as none.
        remaining_ -= got > 0 ? std::uint64_t(got) : 0;
        if (got != piece) {
            ok_ = false;
            return false;
        }
        out += piece;
        count -= std::uint64_t(piece);
    }
    return true;
}

bool ByteReader::pieces(std::span<const ReadPiece> pieces)
{
    std::uint64_t total = 0;
    for (const ReadPiece& piece : pieces)
        total += piece.count > 0 ? std::uint64_t(piece.count) : 0;
    if (!can_read(total)) {
        ok_ = false;
        return false;
    }
    if (total == 0) return true;
    const std::int64_t got = stream_.read_pieces(pieces);
    // Capped at what was left, so the unsigned count cannot wrap below zero.
    remaining_ -= got > 0 ? std::min(std::uint64_t(got), remaining_) : 0;
    if (got < 0 || std::uint64_t(got) != total) {
        ok_ = false;
        return false;
    }
    return true;
}

bool ByteReader::unread(std::uint64_t count)
{
    const std::int64_t position = stream_.tell();
    // Besides catching an unknown position, this keeps the seek target from going below zero and
    // makes the cast of count fit.
    if (!ok_ || position < 0 || std::uint64_t(position) < count) {
        ok_ = false;
        return false;
    }
    stream_.seek(position - static_cast<std::int64_t>(count));
    remaining_ += count;
    return true;
}

bool ByteReader::skip(std::uint64_t count)
{
    if (!can_read(count)) {
        ok_ = false;
        return false;
    }
    if (count <= max_read_skip) {
        // The bytes land in a throwaway buffer, and bytes() lowers remaining_ itself; the seek
        // below has to do so by hand.
        std::uint8_t scratch[max_read_skip];
        return bytes(scratch, count);
    }
    // remaining_ fits the stream's 64-bit size, so the target position does too.
    stream_.seek(stream_.tell() + static_cast<std::int64_t>(count));
    remaining_ -= count;
    return true;
}

std::uint8_t ByteReader::u8()
{
    std::uint8_t b[1];
    // The buffer is uninitialised, so it is looked at only after a full read; a failure yields
    // zero.
    return bytes(b, sizeof b) ? b[0] : 0;
}

std::uint16_t ByteReader::u16()
{
    std::uint8_t b[2];
    return bytes(b, sizeof b) ? from_little_endian<std::uint16_t>(b) : 0;
}

std::uint32_t ByteReader::u32()
{
    std::uint8_t b[4];
    return bytes(b, sizeof b) ? from_little_endian<std::uint32_t>(b) : 0;
}

std::int32_t ByteReader::i32()
{
    std::uint8_t b[4];
    return bytes(b, sizeof b) ? from_little_endian<std::int32_t>(b) : 0;
}

float ByteReader::f32()
{
    std::uint8_t b[4];
    return bytes(b, sizeof b) ? from_little_endian<float>(b) : 0.0f;
}

void ByteWriter::bytes(const void* buffer, std::uint64_t count)
{
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    while (ok_ && count > 0) {
        const auto piece = static_cast<std::int32_t>(std::min(count, max_piece));
        // A short write ends the loop, and the flag stays false, so later calls write nothing.
        ok_ = stream_.write(in, piece) == piece;
        in += piece;
        count -= std::uint64_t(piece);
    }
}

void ByteWriter::zeros(std::uint64_t count)
{
    static constexpr std::uint8_t zero[256] = {};
    while (ok_ && count > 0) {
        // For example, 600 zeros go out as 256, 256 and 88.
        const std::uint64_t piece = std::min<std::uint64_t>(count, sizeof zero);
        bytes(zero, piece);
        count -= piece;
    }
}

void ByteWriter::u8(std::uint8_t value)
{
    bytes(&value, 1);
}

void ByteWriter::u16(std::uint16_t value)
{
    std::uint8_t b[2];
    to_little_endian(value, b);
    bytes(b, sizeof b);
}

void ByteWriter::u32(std::uint32_t value)
{
    std::uint8_t b[4];
    to_little_endian(value, b);
    bytes(b, sizeof b);
}

void ByteWriter::i32(std::int32_t value)
{
    std::uint8_t b[4];
    to_little_endian(value, b);
    bytes(b, sizeof b);
}

void ByteWriter::f32(float value)
{
    std::uint8_t b[4];
    to_little_endian(value, b);
    bytes(b, sizeof b);
}
