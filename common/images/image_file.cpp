// Picture files: RgbaImage::load and RgbaImage::save through the codec.

#include <cstring>
#include <memory>
#include <new>

#include "files/file_provider.h"
#include "files/memory_file_provider.h"
#include "files/whole_file.h"
#include "images/codec_file_adapter.h"
#include "images/rgba_image.h"

bool CodecFileAdapter::seek(std::int32_t offset, std::int32_t origin)
{
    std::int64_t target;
    switch (origin) {
        case 0: target = offset; break;
        case 1: target = std::int64_t(stream_.tell()) + offset; break;
        case 2: target = std::int64_t(stream_.size()) + offset; break;
        default: return false;
    }
    if (target < 0 || target > INT32_MAX) return false;
    stream_.seek(target);
    return stream_.tell() == target;
}

namespace {

struct PixImageDeleter
{
    void operator()(PixImage* image) const { image->destroy(); }
};
using PixImagePtr = std::unique_ptr<PixImage, PixImageDeleter>;

}  // namespace

bool RgbaImage::load(const std::string& path, FileProvider& provider)
{
    const std::unique_ptr<FileStream> stream = provider.open(path, OpenMode::Read);
    if (!stream) return false;
    CodecFileAdapter adapter(*stream);
    // The converted picture takes the place of the opened one, which is never released here.
    const PixImagePtr picture(
        PixConvertImage(PixOpenImageFromFile(&adapter, PixFormatDetect), PixPixelRgba8));
    if (!picture) return false;
    const std::int32_t width = picture->width();
    const std::int32_t height = picture->height();
    std::vector<Rgba> pixels;
    try {
        pixels.resize(std::size_t(width) * std::size_t(height));
    } catch (const std::bad_alloc&) {
        // A picture the codec could hold but this copy cannot: the image stays as it was.
        return false;
    }
    if (!pixels.empty()) std::memcpy(pixels.data(), picture->pixels(), pixels.size() * 4);
    width_ = width;
    height_ = height;
    pixels_ = std::move(pixels);
    return true;
}

namespace {

// The PNG file of a width x height picture of pixels; false when the codec refuses the picture (one without
// pixels, or too large) or cannot encode it.
bool encode_png(const std::vector<Rgba>& pixels, std::int32_t width, std::int32_t height,
                std::vector<std::uint8_t>& png)
{
    const PixImagePtr picture(PixCreateImage(width, height, PixPixelRgba8));
    if (!picture) return false;
    if (!pixels.empty()) std::memcpy(picture->pixels(), pixels.data(), pixels.size() * 4);
    const auto bytes = std::make_shared<std::vector<std::uint8_t>>();
    MemoryFileStream memory(bytes);
    CodecFileAdapter adapter(memory);
    if (!PixSaveImageToFile(&adapter, PixFormatPng, picture.get())) return false;
    png = std::move(*bytes);
    return true;
}

}  // namespace

bool RgbaImage::save(const std::string& path, FileProvider& provider) const
{
    // Encoded in memory first, so that a picture the codec refuses, or an encoding that fails half way,
    // never opens the target; only the writing of the file itself can then fail there.
    std::vector<std::uint8_t> png;
    if (!encode_png(pixels_, width_, height_, png)) return false;
    return write_whole_file(path, provider, png) == WriteResult::Written;
}
