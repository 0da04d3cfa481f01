// Picture files: RgbaImage::load and RgbaImage::save through the codec.

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "files/file_provider.h"
#include "files/memory_file_provider.h"
#include "files/whole_file.h"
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
    PixelStore pixels;
};

std::uint8_t* allocate_pixels(void* context, std::int32_t width, std::int32_t height)
{
    auto& loaded = *static_cast<LoadedPixels*>(context);
    try {
        // Cleared: a decoder may leave pixels it has no data for.
        loaded.pixels.assign(std::size_t(width) * std::size_t(height), Rgba{});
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

namespace {

// The PNG file of a width x height picture of pixels; false when the codec refuses the picture (one without
// pixels, or too large) or cannot encode it.
bool encode_png(const PixelStore& pixels, std::int32_t width, std::int32_t height,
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
