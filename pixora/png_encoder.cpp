// The PNG encoder: 8-bit RGBA, not interlaced. The signature and IHDR go out first, then the image data as
// it is compressed (png_image_data.cpp), one IDAT chunk for each piece, then IEND: the file is written as it
// is made, and besides the caller's pixels the encoder holds only the compression's strips.

#include <algorithm>
#include <cstring>

#include "codec_internal.h"

namespace pixora {

namespace {

constexpr std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool write_all(PixFile& file, const std::uint8_t* data, std::size_t length)
{
    while (length > 0) {
        const auto count = static_cast<std::int32_t>(std::min<std::size_t>(length, std::size_t(1) << 30));
        if (file.write(data, count) != count) return false;
        data += count;
        length -= std::size_t(count);
    }
    return true;
}

// Writes one chunk of type around length bytes of data (at most ImageDataPieceMax).
bool write_chunk(PixFile& file, Crc32 crc32, const char (&type)[5], const std::uint8_t* data,
                 std::size_t length)
{
    std::uint8_t head[8];
    put_be32(head, std::uint32_t(length));
    std::memcpy(head + 4, type, 4);
    std::uint32_t crc = crc32(0, head + 4, 4);
    // Not called without data: libdeflate answers a null buffer with the CRC's starting value.
    if (length > 0) crc = crc32(crc, data, length);
    std::uint8_t tail[4];
    put_be32(tail, crc);
    return write_all(file, head, sizeof head) && write_all(file, data, length) &&
           write_all(file, tail, sizeof tail);
}

// Each piece of the image data as an IDAT chunk.
class IdatWriter final : public ImageDataSink
{
public:
    IdatWriter(PixFile& file, Crc32 crc32) : file_(file), crc32_(crc32) {}

    bool put(const std::uint8_t* data, std::size_t size) override
    {
        return write_chunk(file_, crc32_, "IDAT", data, size);
    }

private:
    PixFile& file_;
    Crc32 crc32_;
};

}  // namespace

bool encode_png(PixFile& file, std::int32_t width, std::int32_t height, const std::uint8_t* pixels,
                std::size_t stride)
{
    const Crc32 crc32 = png_crc32();
    if (!crc32 || width < 1 || height < 1 || !size_allowed(width, height)) return false;
    std::uint8_t header[13];
    put_be32(header, std::uint32_t(width));
    put_be32(header + 4, std::uint32_t(height));
    header[8] = 8;   // bits per sample
    header[9] = 6;   // RGBA
    header[10] = 0;  // deflate
    header[11] = 0;  // the five filters
    header[12] = 0;  // not interlaced
    IdatWriter idat(file, crc32);
    return write_all(file, signature, sizeof signature) &&
           write_chunk(file, crc32, "IHDR", header, sizeof header) &&
           compress_image_data(width, height, pixels, stride, idat) &&
           write_chunk(file, crc32, "IEND", nullptr, 0);
}

}  // namespace pixora
