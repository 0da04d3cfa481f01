// The codec's four functions, the picture type and the recognition of formats.

#include <cstring>
#include <new>

#include "codec_internal.h"

void PixFile::destroy()
{
    delete this;
}

PixFile::~PixFile() = default;

namespace pixora {

bool size_allowed(std::int64_t width, std::int64_t height)
{
    return width >= 0 && height >= 0 && width <= PixMaxSide && height <= PixMaxSide &&
           width * height <= PixMaxPixels;
}

std::unique_ptr<Picture> Picture::create(std::int64_t width, std::int64_t height, bool zeroed)
{
    if (!size_allowed(width, height)) return nullptr;
    const auto bytes = std::size_t(width) * std::size_t(height) * 4;
    try {
        std::unique_ptr<std::uint8_t[]> pixels;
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

Format detect_format(Input& input)
{
    static constexpr std::uint8_t png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const std::uint8_t* head = nullptr;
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

}  // namespace pixora

using pixora::Format;
using pixora::Picture;

PixImage* PixOpenImageFromFile(PixFile* file, std::uint32_t format)
{
    if (!file || (format != PixFormatDetect && format != PixFormatPng)) return nullptr;
    try {
        pixora::Input input(*file);
        const Format found = pixora::detect_format(input);
        if (format == PixFormatPng && found != Format::Png) return nullptr;
        input.measure();
        std::unique_ptr<Picture> picture;
        switch (found) {
            case Format::Png: picture = pixora::decode_png(input); break;
            case Format::Jpeg: picture = pixora::decode_jpeg(input); break;
            case Format::Gif: picture = pixora::decode_gif(input); break;
            case Format::Bmp: picture = pixora::decode_bmp(input); break;
            case Format::Tga: picture = pixora::decode_tga(input); break;
            case Format::Unknown: break;
        }
        return picture.release();
    } catch (...) {
        // No exception leaves the codec: memory for the look-ahead or a decoder's buffers ran out.
        return nullptr;
    }
}

PixImage* PixConvertImage(PixImage* image, std::uint32_t pixel_format)
{
    if (!image) return nullptr;
    if (pixel_format == PixPixelRgba8 && image->pixel_format() == PixPixelRgba8) return image;
    image->destroy();
    return nullptr;
}

PixImage* PixCreateImage(std::int32_t width, std::int32_t height, std::uint32_t pixel_format)
{
    if (pixel_format != PixPixelRgba8) return nullptr;
    return Picture::create(width, height, true).release();
}

bool PixSaveImageToFile(PixFile* file, std::uint32_t format, PixImage* image)
{
    if (!file || !image || format != PixFormatPng || image->pixel_format() != PixPixelRgba8) return false;
    const std::int32_t width = image->width();
    const std::int32_t height = image->height();
    // PNG has no empty picture.
    if (width <= 0 || height <= 0 || !pixora::size_allowed(width, height) || !image->pixels()) return false;
    return pixora::encode_png(*file, width, height, image->pixels());
}
