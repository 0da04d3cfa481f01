// Animated pictures of spritesets: Spriteset::export_animation and Spriteset::import_animation.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "images/animation.h"
#include "spritesets/frame_images.h"
#include "spritesets/image_pool.h"
#include "spritesets/spriteset.h"

namespace {

constexpr std::int64_t max_frames = std::numeric_limits<std::uint16_t>::max();
constexpr std::int64_t max_delay = std::numeric_limits<std::uint16_t>::max();
constexpr std::int32_t max_side = std::numeric_limits<std::uint16_t>::max();
// The pixels a spriteset made from an animation may hold in all: the codec's limit of one picture.
constexpr std::int64_t max_pixels = std::int64_t(1) << 28;
// The pixels of all the frames read, each the whole canvas: a file of tiny frames on a large canvas holds
// far more canvases than bytes, and each is composed, copied and compared. This bound keeps such a file
// to about a second and lets through 1024 frames of 1024 x 1024, or 65535 of 128 x 128.
constexpr std::int64_t max_read_pixels = std::int64_t(1) << 30;

}  // namespace

bool Spriteset::export_animation(const std::string& path, FileProvider& provider, std::int32_t direction,
                                 AnimationFormat format, std::int32_t milliseconds_per_delay) const
{
    const std::vector<SpriteFrame>& frames = directions_[std::size_t(direction)].frames;
    if (frames.empty() || frame_width_ < 1 || frame_height_ < 1 ||
        std::int64_t(frame_width_) * frame_height_ > max_pixels)
        return false;
    // Each distinct image once, in the frame size: the frames point into this list.
    std::vector<RgbaImage> pictures;
    std::vector<std::int32_t> picture_of(images_.size() + 1, -1);  // the last: a frame naming no image
    std::vector<AnimationFrame> shown;
    shown.reserve(frames.size());
    for (const SpriteFrame& frame : frames) {
        const bool named = frame.image_index >= 0 && frame.image_index < image_count();
        const std::size_t slot = named ? std::size_t(frame.image_index) : images_.size();
        if (picture_of[slot] < 0) {
            RgbaImage picture;
            if (!make_filled_image(picture, frame_width_, frame_height_)) return false;
            if (named) copy_frame(images_[slot], frame_width_, frame_height_, picture, 0, 0);
            picture_of[slot] = static_cast<std::int32_t>(pictures.size());
            pictures.push_back(std::move(picture));
        }
        const std::int64_t ms = std::int64_t(std::max(frame.delay, 0)) * std::max(milliseconds_per_delay, 0);
        shown.push_back({nullptr, static_cast<std::int32_t>(std::min<std::int64_t>(ms, INT32_MAX))});
    }
    // The pictures no longer move: point the frames at them.
    for (std::size_t l = 0; l < frames.size(); ++l) {
        const bool named = frames[l].image_index >= 0 && frames[l].image_index < image_count();
        shown[l].image =
            &pictures[std::size_t(picture_of[named ? std::size_t(frames[l].image_index) : images_.size()])];
    }
    return save_animation(path, provider, format, shown);
}

bool Spriteset::import_animation(const std::string& path, FileProvider& provider,
                                 std::int32_t milliseconds_per_delay, std::string_view name,
                                 AnimationProblem* problem)
{
    const std::int64_t unit = std::max(milliseconds_per_delay, 1);
    ImagePool pool;
    SpriteDirection direction{std::string(name), {}};
    std::int32_t width = 0;
    std::int32_t height = 0;
    AnimationProblem found = AnimationProblem::None;
    RgbaImage picture;
    std::int64_t read_pixels = 0;
    const auto take = [&](const RgbaImage& frame, std::int32_t milliseconds) {
        if (std::int64_t(direction.frames.size()) >= max_frames) {
            found = AnimationProblem::TooManyFrames;
            return false;
        }
        read_pixels += std::int64_t(frame.width()) * frame.height();
        if (read_pixels > max_read_pixels) {
            found = AnimationProblem::TooLong;
            return false;
        }
        width = frame.width();
        height = frame.height();
        picture = frame;
        if (picture.width() != width) return false;
        const ImagePool::Placed placed = pool.place(picture);
        if (placed.appended && std::int64_t(pool.size()) * width * height > max_pixels) {
            found = AnimationProblem::TooLarge;
            return false;
        }
        const std::int64_t delay = (std::int64_t(std::max(milliseconds, 0)) + unit / 2) / unit;
        direction.frames.push_back(
            SpriteFrame{placed.index, static_cast<std::int32_t>(std::min(delay, max_delay))});
        return true;
    };
    if (!load_animation(path, provider, take) || width > max_side || height > max_side) {
        if (problem) *problem = found == AnimationProblem::None ? AnimationProblem::Unreadable : found;
        return false;
    }
    frame_width_ = width;
    frame_height_ = height;
    images_ = pool.take();
    directions_.clear();
    directions_.push_back(std::move(direction));
    box_x1_ = box_y1_ = box_x2_ = box_y2_ = 0;
    if (problem) *problem = AnimationProblem::None;
    return true;
}
