// Picture files: RgbaImage::load and RgbaImage::save through the codec.

#include <cstring>
#include <memory>
#include <new>

#include "files/file_provider.h"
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

bool RgbaImage::save(const std::string& path, FileProvider& provider) const
{
    const std::unique_ptr<FileStream> stream = provider.open(path, OpenMode::Write);
    if (!stream) return false;
    const PixImagePtr picture(PixCreateImage(width_, height_, PixPixelRgba8));
    if (!picture) return false;
    if (!pixels_.empty()) std::memcpy(picture->pixels(), pixels_.data(), pixels_.size() * 4);
    CodecFileAdapter adapter(*stream);
    return PixSaveImageToFile(&adapter, PixFormatPng, picture.get());
}
