#pragma once

// Internal to pixora: the picture type, the reader over a PixFile that every decoder uses, and the decoders
// and the encoder, one source file per library they hand the work to (stb_image for BMP and TGA).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "pixora.h"

namespace pixora {

// True when width x height is a size the codec accepts: both at least 0, neither above PixMaxSide, and at
// most PixMaxPixels pixels in all.
[[nodiscard]] bool size_allowed(std::int64_t width, std::int64_t height);

// Every picture the codec makes: 8-bit RGBA, rows top to bottom without padding.
class Picture final : public PixImage
{
public:
    // A picture of width x height, or null when the size is not allowed or the memory cannot be had. With
    // zeroed the pixels are all zero; without it they are left for the caller to write, every one of them,
    // which lets a decoder that fails part way never touch most of a large buffer.
    [[nodiscard]] static std::unique_ptr<Picture> create(std::int64_t width, std::int64_t height,
                                                         bool zeroed);

    ~Picture() override = default;

    void destroy() override { delete this; }
    std::int32_t width() const override { return width_; }
    std::int32_t height() const override { return height_; }
    std::uint32_t pixel_format() const override { return PixPixelRgba8; }
    std::uint8_t* pixels() override { return pixels_.get(); }

    // The first byte of row y; y is not checked.
    [[nodiscard]] std::uint8_t* row(std::int32_t y) { return pixels_.get() + std::size_t(y) * stride(); }
    // Bytes per row.
    [[nodiscard]] std::size_t stride() const { return std::size_t(width_) * 4; }

private:
    Picture(std::int32_t width, std::int32_t height, std::unique_ptr<std::uint8_t[]> pixels)
        : width_(width), height_(height), pixels_(std::move(pixels))
    {
    }

    std::int32_t width_;
    std::int32_t height_;
    std::unique_ptr<std::uint8_t[]> pixels_;  // null for a picture without pixels
};

// Reads a PixFile from its position at the time of construction, with a look-ahead so that the format can
// be recognised from the first bytes without seeking back, and so that a file of unknown size can be shown
// to hold enough bytes before they are used. Nothing here allocates except peek and holds, so the decoders
// may call read and skip from inside a library's callbacks.
class Input
{
public:
    explicit Input(PixFile& file) : file_(file) {}

    // Makes up to count of the next bytes visible at *data without consuming them; returns how many there
    // are (fewer at the end of the file).
    std::size_t peek(std::size_t count, const std::uint8_t** data);
    // Reads up to count bytes; returns how many were read. Fewer means the file ended or failed.
    std::size_t read(void* buffer, std::size_t count);
    // Consumes up to count bytes, seeking past them when the file can; false when the file ended first.
    bool skip(std::uint64_t count);
    // Finds the file's size where it can, by seeking to the end and back. Call it once, after the format
    // has been recognised and before holds.
    void measure();
    // Whether at least count more bytes follow the position. From the size when it is known; otherwise the
    // bytes are read ahead into the look-ahead until there are count of them or the file ends, so that the
    // memory this takes never exceeds what the file really delivered.
    [[nodiscard]] bool holds(std::uint64_t count);
    // Bytes consumed since construction.
    [[nodiscard]] std::uint64_t consumed() const { return consumed_; }

private:
    std::size_t read_file(std::uint8_t* buffer, std::size_t count);
    // Reads ahead until the look-ahead holds count bytes or the file ends; returns how many it holds.
    std::size_t fill(std::size_t count);

    PixFile& file_;
    std::vector<std::uint8_t> buffer_;  // bytes read ahead, the unconsumed ones from head_
    std::size_t head_ = 0;
    std::uint64_t consumed_ = 0;        // bytes handed out by read and skip
    std::optional<std::uint64_t> end_;  // consumed_ at the end of the file, once measured and known
    bool seekable_ = false;             // measured, and the file can seek
    bool failed_ = false;               // the file could not be put back where it was: nothing more is read
};

// Where a decoder puts its picture: it asks for the memory once the header has passed every check, and then
// writes every pixel, 8-bit RGBA rows top to bottom without padding.
class Destination
{
public:
    Destination(PixAllocate allocate, void* context) : allocate_(allocate), context_(context) {}

    // The memory for width x height pixels (at least 1 x 1, within the limits); false when it cannot be had,
    // or when the size is not allowed. Call it once.
    [[nodiscard]] bool allocate(std::int64_t width, std::int64_t height);
    [[nodiscard]] std::int32_t width() const { return width_; }
    [[nodiscard]] std::int32_t height() const { return height_; }
    // The first byte of row y; y is not checked.
    [[nodiscard]] std::uint8_t* row(std::int32_t y) const { return pixels_ + std::size_t(y) * stride(); }
    // Bytes per row.
    [[nodiscard]] std::size_t stride() const { return std::size_t(width_) * 4; }

private:
    PixAllocate allocate_;
    void* context_;
    std::uint8_t* pixels_ = nullptr;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
};

// Little-endian fields of BMP and TGA headers.
[[nodiscard]] inline std::uint32_t le16(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8;
}
[[nodiscard]] inline std::uint32_t le32(const std::uint8_t* p)
{
    return le16(p) | le16(p + 2) << 16;
}

// A big-endian field of PNG.
inline void put_be32(std::uint8_t* out, std::uint32_t value)
{
    out[0] = std::uint8_t(value >> 24);
    out[1] = std::uint8_t(value >> 16);
    out[2] = std::uint8_t(value >> 8);
    out[3] = std::uint8_t(value);
}

// The formats the codec reads.
enum class Format
{
    Unknown,
    Png,
    Jpeg,
    Gif,
    Bmp,
    Tga
};

// The format of the picture that starts at the input's position, from its first bytes; nothing is consumed.
[[nodiscard]] Format detect_format(Input& input);
// True when the 18 bytes at header make a TGA header that the TGA decoder would try (TGA has no magic).
[[nodiscard]] bool looks_like_tga(const std::uint8_t* header);

// Decoders: true when the file is a picture of that format that they can read, and the destination then
// holds it. Each starts at the input's position, after measure.
[[nodiscard]] bool decode_png(Input& input, Destination& destination);
[[nodiscard]] bool decode_jpeg(Input& input, Destination& destination);
[[nodiscard]] bool decode_gif(Input& input, Destination& destination);
[[nodiscard]] bool decode_bmp(Input& input, Destination& destination);
[[nodiscard]] bool decode_tga(Input& input, Destination& destination);

// The largest piece of image data that compress_image_data hands to its sink at once: a chunk's length
// field holds at most 2^31 - 1.
inline constexpr std::size_t ImageDataPieceMax = 0x7FFFFFFF;

// Takes the compressed image data of one picture piece by piece, in order, on the thread that called
// compress_image_data.
class ImageDataSink
{
public:
    // The next size bytes (1 to ImageDataPieceMax) of the zlib stream, valid during the call only; false
    // stops the compression, which then answers false.
    [[nodiscard]] virtual bool put(const std::uint8_t* data, std::size_t size) = 0;

protected:
    ~ImageDataSink() = default;
};

// The image data of an 8-bit RGBA PNG picture, not interlaced, as it goes into IDAT (or an animation's
// frame data): the zlib stream of the rows of width x height pixels, row y at pixels + y * stride (stride
// at least width * 4), each under its filter byte. Handed to sink in pieces as they are made; true when
// the whole stream was made and the sink took every piece. False, with nothing handed on, for a size that
// size_allowed refuses or that is empty. The pixels are only read, and must not change during the call.
//
// Besides the pixels this holds the filtered rows of a picture of at most 256 KiB with their compressed
// form, or, for a larger one, a few strips of rows and their compressors: at most a fifth of the pixels'
// size, or 2 MiB for a smaller picture. A large picture is compressed on up to 8 threads, as many as the
// memory bound and the processors that this thread may run on allow; they end before the call returns.
[[nodiscard]] bool compress_image_data(std::int32_t width, std::int32_t height, const std::uint8_t* pixels,
                                       std::size_t stride, ImageDataSink& sink);

// The CRC-32 of PNG chunks, continued from crc (0 to start).
using Crc32 = std::uint32_t (*)(std::uint32_t crc, const void* data, std::size_t size);
// The function, from libdeflate; null when the library cannot be opened.
[[nodiscard]] Crc32 png_crc32();

// Writes width x height RGBA pixels (both at least 1), row y at pixels + y * stride, to file as an 8-bit
// RGBA PNG as they are compressed (compress_image_data), the signature and header first; true when every
// byte was written. On false the file holds the part written so far.
[[nodiscard]] bool encode_png(PixFile& file, std::int32_t width, std::int32_t height,
                              const std::uint8_t* pixels, std::size_t stride);

}  // namespace pixora
