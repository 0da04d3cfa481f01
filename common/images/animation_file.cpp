// Animated pictures through the codec: save_animation, load_animation and load_animation_times.

#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <vector>

#include "files/file_provider.h"
#include "images/animation.h"
#include "images/codec_file_adapter.h"

// Passes pictures between the caller and the codec, with a CodecFileAdapter standing between the
// codec and the provider's stream. Saving checks every frame before the file is opened, then lets
// the codec write straight into the stream. Each loader makes one codec call, which calls back
// take_frame or take_time with a pointer to a record on the loader's stack; that record carries
// the caller's sink, and a callback's false ends the reading.
bool save_animation(const std::string& path, FileProvider& provider, AnimationFormat format,
                    std::span<const AnimationFrame> frames, std::int32_t loops)
{
    if (frames.empty() || !frames.front().image) return false;
    const std::int32_t width = frames.front().image->width();
    const std::int32_t height = frames.front().image->height();
    // The product is taken in 64 bits because large sides overflow 32: 65536 x 65536 is 2^32. The
    // frame count is bounded so that its cast to std::int32_t below keeps its value.
    if (width < 1 || height < 1 || std::int64_t(width) * height > PixMaxPixels || width > PixMaxSide ||
        height > PixMaxSide || frames.size() > std::size_t(INT32_MAX) || loops < 0 || loops > 0xFFFF)
        return false;
    std::vector<PixAnimationFrame> pictures;
    pictures.reserve(frames.size());
    for (const AnimationFrame& frame : frames) {
        if (!frame.image || frame.image->width() != width || frame.image->height() != height ||
            !frame.image->pixels())
            return false;
        // Only the pixel pointer is stored, so the callers' images must stay alive and unchanged
        // until the codec call returns.
        pictures.push_back(
            {reinterpret_cast<const std::uint8_t*>(frame.image->pixels()), frame.milliseconds});
    }
    // Written as the codec compresses it; a save that fails part way never closes the stream, so the
    // provider leaves an existing file as it was.
    const std::unique_ptr<FileStream> stream = provider.open(path, OpenMode::Write);
    if (!stream) return false;
    CodecFileAdapter adapter(*stream);
    return PixSaveAnimationToFile(&adapter, format == AnimationFormat::Gif ? PixFormatGif : PixFormatPng,
                                  width, height, pictures.data(), static_cast<std::int32_t>(pictures.size()),
                                  loops) &&
           stream->close();
}

namespace {

struct Reading
{
    const AnimationFrameSink* sink;
    // Kept between callbacks so that frames of one size share a single allocation; the sink
    // therefore sees the same image overwritten each time.
    RgbaImage frame;
};

bool take_frame(void* context, const std::uint8_t* pixels, std::int32_t width, std::int32_t height,
                std::int32_t milliseconds)
{
    auto& reading = *static_cast<Reading*>(context);
    try {
        if (reading.frame.width() != width || reading.frame.height() != height)
            reading.frame = RgbaImage(width, height, UnwrittenPixels{});
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The copy below needs exactly this size and real pixels, so both are tested again after the
    // allocation.
    if (reading.frame.width() != width || reading.frame.height() != height || !reading.frame.pixels())
        return false;
    // Four bytes a pixel with no gaps between rows: a 3 x 2 frame copies 24 bytes.
    std::memcpy(reading.frame.pixels(), pixels, std::size_t(width) * std::size_t(height) * 4);
    return (*reading.sink)(reading.frame, milliseconds);
}

struct TimeReading
{
    const AnimationTimeSink* sink;
    // Stays null unless the sink throws.
    std::exception_ptr error;
};

bool take_time(void* context, const std::uint8_t*, std::int32_t width, std::int32_t height,
               std::int32_t milliseconds)
{
    auto& reading = *static_cast<TimeReading*>(context);
    try {
        return (*reading.sink)(width, height, milliseconds);
    } catch (...) {
        // Carried past the codec, which answers false, and thrown again once it has returned.
        reading.error = std::current_exception();
        return false;
    }
}

}  // namespace

bool load_animation(const std::string& path, FileProvider& provider, const AnimationFrameSink& sink,
                    std::int32_t* loops)
{
    const std::unique_ptr<FileStream> stream = provider.open(path, OpenMode::Read);
    if (!stream) return false;
    CodecFileAdapter adapter(*stream);
    Reading reading{&sink, RgbaImage()};
    return PixReadAnimationFromFile(&adapter, take_frame, &reading, loops);
}

bool load_animation_times(const std::string& path, FileProvider& provider, const AnimationTimeSink& sink,
                          std::int32_t* loops)
{
    const std::unique_ptr<FileStream> stream = provider.open(path, OpenMode::Read);
    if (!stream) return false;
    CodecFileAdapter adapter(*stream);
    TimeReading reading{&sink, nullptr};
    const bool read = PixReadAnimationFromFile(&adapter, take_time, &reading, loops);
    // Tested before read is returned, so that a sink's exception is not reported as a plain false.
    if (reading.error) std::rethrow_exception(reading.error);
    return read;
}
