// Picture files: RgbaImage::load and RgbaImage::save through the codec.

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "files/file_provider.h"
#include "images/codec_file_adapter.h"
#include "images/rgba_image.h"

bool CodecFileAdapter::seek(std::int64_t offset, std::int32_t origin)
{
    std::int64_t base;
    switch (origin) {
        case 0: base = 0; break;
        case 1: base = stream_.tell(); break;
        case 2: base = stream_.size(); break;
        default: return false;
    }
    std::int64_t target;
    if (base < 0 || __builtin_add_overflow(base, offset, &target) || target < 0) return false;
    stream_.seek(target);
    return stream_.tell() == target;
}

namespace {

struct PixImageDeleter
{
    void operator()(PixImage* image) const { image->destroy(); }
};
using PixImagePtr = std::unique_ptr<PixImage, PixImageDeleter>;

// The pixels that a load decodes into, sized once the codec knows the picture's size.
struct LoadedPixels
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<Rgba> pixels;
};

std::uint8_t* allocate_pixels(void* context, std::int32_t width, std::int32_t height)
{
    auto& loaded = *static_cast<LoadedPixels*>(context);
    try {
        loaded.pixels.resize(std::size_t(width) * std::size_t(height));
    } catch (const std::bad_alloc&) {
        // A picture the codec could read but this image cannot hold: the image stays as it was.
        return nullptr;
    }
    loaded.width = width;
    loaded.height = height;
    return reinterpret_cast<std::uint8_t*>(loaded.pixels.data());
}

}  // namespace

bool RgbaImage::load(const std::string& path, FileProvider& provider)
{
    const std::unique_ptr<FileStream> stream = provider.open(path, OpenMode::Read);
    if (!stream) return false;
    CodecFileAdapter adapter(*stream);
    // Decoded straight into the vector that becomes the image's, so that a load holds one copy of the
    // pixels, not the codec's and then the image's.
    LoadedPixels loaded;
    if (!PixReadImageFromFile(&adapter, PixFormatDetect, PixPixelRgba8, allocate_pixels, &loaded))
        return false;
    width_ = loaded.width;
    height_ = loaded.height;
    pixels_ = std::move(loaded.pixels);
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
