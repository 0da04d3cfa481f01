// Picture files: RgbaImage::load and RgbaImage::save through the codec.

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

// The image's own pixels as the codec's picture, so that a save encodes them where they are instead of
// from a copy. The codec only reads the pixels of a picture it saves.
class PixelView final : public PixImage
{
public:
    PixelView(const PixelStore& pixels, std::int32_t width, std::int32_t height)
        : pixels_(pixels), width_(width), height_(height)
    {
    }
    ~PixelView() override = default;

    // The view lives on the stack of the save: there is nothing to release.
    void destroy() override {}
    std::int32_t width() const override { return width_; }
    std::int32_t height() const override { return height_; }
    std::uint32_t pixel_format() const override { return PixPixelRgba8; }
    std::uint8_t* pixels() override
    {
        return const_cast<std::uint8_t*>(reinterpret_cast<const std::uint8_t*>(pixels_.data()));
    }

private:
    const PixelStore& pixels_;
    std::int32_t width_;
    std::int32_t height_;
};

}  // namespace

bool RgbaImage::save(const std::string& path, FileProvider& provider) const
{
    // What PNG cannot hold is refused before the target is opened. The file is then written as the codec
    // compresses it; a save that fails part way never closes the stream, so the provider leaves an existing
    // file as it was.
    if (width_ < 1 || height_ < 1 || width_ > PixMaxSide || height_ > PixMaxSide ||
        std::int64_t(width_) * height_ > PixMaxPixels || pixels_.empty())
        return false;
    const std::unique_ptr<FileStream> stream = provider.open(path, OpenMode::Write);
    if (!stream) return false;
    CodecFileAdapter adapter(*stream);
    PixelView picture(pixels_, width_, height_);
    return PixSaveImageToFile(&adapter, PixFormatPng, &picture) && stream->close();
}
