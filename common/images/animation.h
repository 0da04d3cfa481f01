#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "images/rgba_image.h"

class FileProvider;

// Animated pictures: frames of one size, each shown for a time in milliseconds.
enum class AnimationFormat
{
    Png,  // an animated PNG: every frame exact, RGBA
    Gif   // a GIF: at most 256 colours a frame, each pixel opaque or transparent
};

// One frame to write: a picture (not owned) and how long it is shown.
struct AnimationFrame
{
    const RgbaImage* image = nullptr;
    std::int32_t milliseconds = 0;
};

// Writes frames as an animation that plays loops times (0: for ever, the default; at most 65535). A PNG keeps
// every pixel exactly. A GIF reduces each frame to at most 256 colours without dithering, writes a pixel of
// alpha below 128 as transparent and every other one opaque, and counts time in hundredths of a second
// (each time rounded to the nearest). The file is written through provider as the frames are compressed,
// as RgbaImage::save writes, so a failed save leaves an existing file as it was. False, without opening
// path, when there is no frame, the frames differ in size, a frame has no pixel or more than the codec's
// limits (65535 a side, 2^28 pixels) or loops is out of its range; false too when the codec cannot encode
// them or a write or the closing fails.
[[nodiscard]] bool save_animation(const std::string& path, FileProvider& provider, AnimationFormat format,
                                  std::span<const AnimationFrame> frames, std::int32_t loops = 0);

// Receives one frame of an animation being read: the whole canvas as shown at that point, valid during the
// call, and its time in milliseconds. Answers false to stop reading.
using AnimationFrameSink = std::function<bool(const RgbaImage& frame, std::int32_t milliseconds)>;

// Reads the animation in the file at path (an animated PNG or GIF; any other picture the codec reads is one
// frame of time 0) and hands its frames to sink in order. loops, when given, receives how many times it
// plays (0: for ever). True when every frame was read and taken; false when the file cannot be opened, is
// no picture, is damaged or truncated (frames before the damage have been handed over), has a frame
// rectangle outside its canvas, or sink answered false.
[[nodiscard]] bool load_animation(const std::string& path, FileProvider& provider,
                                  const AnimationFrameSink& sink, std::int32_t* loops = nullptr);

// Receives one frame of an animation read for its timing alone: the canvas size and the frame's time in
// milliseconds. Answers false to stop reading.
using AnimationTimeSink =
    std::function<bool(std::int32_t width, std::int32_t height, std::int32_t milliseconds)>;

// Reads the animation at path as load_animation does, handing sink each frame's canvas size and time but
// no pixels: no frame is copied, so what the reading holds is the codec reader's canvas and work space,
// however many frames the file has. The same answers as load_animation; an exception that leaves sink
// stops the reading and leaves this call.
[[nodiscard]] bool load_animation_times(const std::string& path, FileProvider& provider,
                                        const AnimationTimeSink& sink, std::int32_t* loops = nullptr);
