#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "files/file_stream.h"

// Little-endian fields of a fixed-size block already in memory: a header read whole with ByteReader::bytes
// (one request to the stream instead of one per field), or built whole before one ByteWriter::bytes. The
// offset is not checked: the block must hold the field.
[[nodiscard]] inline std::uint16_t u16_at(const std::uint8_t* block, std::size_t offset)
{
    return static_cast<std::uint16_t>(block[offset] | (block[offset + 1] << 8));
}
inline void put_u16_at(std::uint8_t* block, std::size_t offset, std::uint16_t value)
{
    block[offset] = static_cast<std::uint8_t>(value);
    block[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Reads little-endian fields from a FileStream, from its current position to its end.
//
// The reader knows how many bytes remain and refuses any read that asks for more, without reading. A refused
// or short read makes the reader fail for good: ok() turns false, and every later read is refused and returns
// zero. A loader therefore reads a group of fields into locals and checks ok() once after them.
//
// The reader reads nothing ahead: the stream's position is always just behind the last byte taken, so a
// format embedded in another can be handed the same stream (and a reader of its own) part-way through.
class ByteReader
{
public:
    explicit ByteReader(FileStream& stream);

    // False once any read has been refused or came back short.
    [[nodiscard]] bool ok() const { return ok_; }
    // Bytes left between the position and the end of the stream.
    [[nodiscard]] std::uint64_t remaining() const { return remaining_; }
    // Whether count more bytes can still be read; use it before allocating anything sized by the file.
    [[nodiscard]] bool can_read(std::uint64_t count) const { return ok_ && count <= remaining_; }

    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();
    std::int32_t i32();
    float f32();
    // Reads exactly count bytes into buffer; false (and the reader failed) when they are not there.
    bool bytes(void* buffer, std::uint64_t count);
    // Reads the pieces' bytes in turn, as one request to the stream (FileStream::read_pieces); false (and
    // the reader failed) when they are not all there, which is known before anything is read.
    bool pieces(std::span<const ReadPiece> pieces);
    // Moves back over the last count bytes this reader read, so that they are read again; false (and the
    // reader failed) when the stream cannot tell its position.
    bool unread(std::uint64_t count);
    // Moves past count bytes; false (and the reader failed) when they are not there. A short skip reads the
    // bytes through the stream (a seek would make a buffered stream drop what it holds); a long one seeks.
    bool skip(std::uint64_t count);

private:
    FileStream& stream_;
    std::uint64_t remaining_;
    bool ok_ = true;
};

// Writes little-endian fields to a FileStream. A short write makes the writer fail for good: ok() turns
// false and later writes are not attempted.
class ByteWriter
{
public:
    explicit ByteWriter(FileStream& stream) : stream_(stream) {}

    // False once any write has come back short.
    [[nodiscard]] bool ok() const { return ok_; }

    void u8(std::uint8_t value);
    void u16(std::uint16_t value);
    void u32(std::uint32_t value);
    void i32(std::int32_t value);
    void f32(float value);
    void bytes(const void* buffer, std::uint64_t count);
    // Writes count zero bytes (reserved fields).
    void zeros(std::uint64_t count);

private:
    FileStream& stream_;
    bool ok_ = true;
};
