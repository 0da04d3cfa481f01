// The codec's four functions, the picture type and the recognition of formats.

#include <cstring>
#include <new>

#include "codec_internal.h"

// Checks the arguments of the public calls and runs the steps between them and the decoders or the
// encoder. Both reading functions go through read_picture, which recognises the format, measures
// the file and picks one decoder. The decoder asks Destination for memory, and Destination calls
// either the caller's allocator or one that makes a Picture. Exceptions raised while reading end
// there as null or false.
void PixFile::destroy()
{
    delete this;
}

PixFile::~PixFile() = default;

namespace pixora {

bool size_allowed(std::int64_t width, std::int64_t height)
{
    // The sides are checked before the product, which then stays below 2^32 and cannot overflow.
    // 65535 x 4096 passes, 65535 x 4097 exceeds 2^28 and fails. Zero sides pass, so callers that
    // need pixels test for them separately.
    return width >= 0 && height >= 0 && width <= PixMaxSide && height <= PixMaxSide &&
           width * height <= PixMaxPixels;
}

std::unique_ptr<Picture> Picture::create(std::int64_t width, std::int64_t height, bool zeroed)
{
    if (!size_allowed(width, height)) return nullptr;
    // At most 2^28 pixels, so at most 2^30 bytes.
    const auto bytes = std::size_t(width) * std::size_t(height) * 4;
    try {
        std::unique_ptr<std::uint8_t[]> pixels;
        // An empty picture keeps a null pixel pointer.
        if (bytes > 0) {
            pixels = zeroed ? std::make_unique<std::uint8_t[]>(bytes)
                            : std::make_unique_for_overwrite<std::uint8_t[]>(bytes);
        }
        return std::unique_ptr<Picture>(
            new Picture(std::int32_t(width), std::int32_t(height), std::move(pixels)));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

bool Destination::allocate(std::int64_t width, std::int64_t height)
{
    // Memory is handed out once: after a success pixels_ is set and a further call fails. A
    // refusal by the allocator leaves pixels_, width_ and height_ as they were.
    if (pixels_ || width < 1 || height < 1 || !size_allowed(width, height)) return false;
    pixels_ = allocate_(context_, std::int32_t(width), std::int32_t(height));
    if (!pixels_) return false;
    width_ = std::int32_t(width);
    height_ = std::int32_t(height);
    return true;
}

Format detect_format(Input& input)
{
    static constexpr std::uint8_t png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const std::uint8_t* head = nullptr;
    // Peeking leaves the bytes in the look-ahead, so the decoder still starts at the first one. A
    // shorter file gives a smaller n, which each test checks before it touches head.
    const std::size_t n = input.peek(18, &head);
    if (n >= 8 && std::memcmp(head, png_signature, 8) == 0) return Format::Png;
    if (n >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return Format::Jpeg;
    if (n >= 6 && (std::memcmp(head, "GIF87a", 6) == 0 || std::memcmp(head, "GIF89a", 6) == 0))
        return Format::Gif;
    if (n >= 2 && head[0] == 'B' && head[1] == 'M') return Format::Bmp;
    // Last, as any 18 bytes might pass for a TGA header.
    if (n == 18 && looks_like_tga(head)) return Format::Tga;
    return Format::Unknown;
}

namespace {

// The one road of both reading functions.
bool read_picture(PixFile& file, std::uint32_t format, Destination& destination)
{
    Input input(file);
    // The format first, from the first bytes only: a file that is no picture is not read any further.
    const Format found = detect_format(input);
    if (found == Format::Unknown || (format == PixFormatPng && found != Format::Png)) return false;
    // Must come before decoding, since the decoders' size bounds use the end found here. The
    // peeked bytes are counted back in: for 1000 bytes read from the start, 18 are buffered and
    // 982 remain, giving 1000. If measuring fails without marking the input failed, holds() reads
    // ahead instead.
    input.measure();
    switch (found) {
        case Format::Png: return decode_png(input, destination);
        case Format::Jpeg: return decode_jpeg(input, destination);
        case Format::Gif: return decode_gif(input, destination);
        case Format::Bmp: return decode_bmp(input, destination);
        case Format::Tga: return decode_tga(input, destination);
        case Format::Unknown: break;
    }
    return false;
}

}  // namespace

}  // namespace pixora

using pixora::Picture;

PixImage* PixOpenImageFromFile(PixFile* file, std::uint32_t format)
{
    if (!file || (format != PixFormatDetect && format != PixFormatPng)) return nullptr;
    // The picture is made once the decoder knows the size; its pixels are left for the decoder to write.
    std::unique_ptr<Picture> picture;
    const PixAllocate allocate = [](void* context, std::int32_t width, std::int32_t height) -> std::uint8_t* {
        auto& made = *static_cast<std::unique_ptr<Picture>*>(context);
        // The picture belongs to the outer function's unique_ptr, so a decode that fails later
        // frees it on return. A null from create makes Destination::allocate fail.
        made = Picture::create(width, height, false);
        return made ? made->pixels() : nullptr;
    };
    try {
        pixora::Destination destination(allocate, &picture);
        if (!pixora::read_picture(*file, format, destination)) return nullptr;
        return picture.release();
    } catch (...) {
        // No exception leaves the codec: memory for the look-ahead or a decoder's buffers ran out.
        return nullptr;
    }
}

bool PixReadImageFromFile(PixFile* file, std::uint32_t format, std::uint32_t pixel_format,
                          PixAllocate allocate, void* context)
{
    if (!file || !allocate || (format != PixFormatDetect && format != PixFormatPng) ||
        pixel_format != PixPixelRgba8) {
        return false;
    }
    try {
        pixora::Destination destination(allocate, context);
        // The memory stays the caller's on success and failure alike; nothing here releases it.
        return pixora::read_picture(*file, format, destination);
    } catch (...) {
        return false;
    }
}
PixImage* PixConvertImage(PixImage* image, std::uint32_t pixel_format)
{
    if (!image) return nullptr;
    // The same pointer comes back, not a copy. Any other combination destroys the image, so the
    // caller must not use the old pointer after a null result.
    if (pixel_format == PixPixelRgba8 && image->pixel_format() == PixPixelRgba8) return image;
    image->destroy();
    return nullptr;
}

PixImage* PixCreateImage(std::int32_t width, std::int32_t height, std::uint32_t pixel_format)
{
    if (pixel_format != PixPixelRgba8) return nullptr;
    // Negative sides are refused by size_allowed inside create; 0 x 5 gives a picture without
    // pixels.
    return Picture::create(width, height, true).release();
}

bool PixSaveImageToFile(PixFile* file, std::uint32_t format, PixImage* image)
{
    // The format is checked first because the row size passed below assumes 4 bytes per pixel.
    if (!file || !image || format != PixFormatPng || image->pixel_format() != PixPixelRgba8) return false;
    const std::int32_t width = image->width();
    const std::int32_t height = image->height();
    // PNG has no empty picture.
    if (width <= 0 || height <= 0 || !pixora::size_allowed(width, height) || !image->pixels()) return false;
    // The last argument is the bytes in one row, 400 for a width of 100.
    return pixora::encode_png(*file, width, height, image->pixels(), std::size_t(width) * 4);
}
