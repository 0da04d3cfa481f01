// The spriteset model: its shape, images, directions and frames, and the shared frame helpers.

#include "spritesets/spriteset.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "files/ascii_case.h"
#include "spritesets/frame_images.h"

namespace {

// Keeps the pool of images and the directions whose frames refer to that pool by plain index, and
// gives the other spriteset code allocation and row helpers that report failure by value instead
// of by exception. Editing the pool does not renumber frames, so callers must adjust indices
// themselves. Numbered access goes straight to the vectors without checks, while access by name
// first passes through one lookup that falls back to direction 0. The box is only stored and
// returned.
constexpr std::string_view unnamed = "unnamed";

}  // namespace

namespace {

// image = make(), false when the pixels cannot be allocated.
template <typename Make>
bool make_image(RgbaImage& image, Make make)
{
    // The picture is built before it is assigned, so when its constructor throws, image keeps what
    // it held. A pixel vector throws length_error rather than bad_alloc when the count exceeds
    // what it can ever hold, so both count as failure.
    try {
        image = make();
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

}  // namespace

bool make_filled_image(RgbaImage& image, std::int32_t width, std::int32_t height, Rgba colour)
{
    return make_image(image, [&] { return RgbaImage(width, height, colour); });
}

bool make_unwritten_image(RgbaImage& image, std::int32_t width, std::int32_t height)
{
    return make_image(image, [&] { return RgbaImage(width, height, UnwrittenPixels{}); });
}

std::span<const Rgba> frame_row_part(const RgbaImage& image, std::int32_t y, std::int32_t width)
{
    // Rejecting width <= 0 here also keeps the std::size_t conversion below from turning a
    // negative count into a huge one.
    if (y < 0 || y >= image.height() || width <= 0 || image.pixels() == nullptr) return {};
    // The span may be shorter than width: asking 16 pixels of a 10-pixel-wide image yields 10, and
    // the caller must fill the other 6.
    const std::size_t count = std::size_t(std::min(width, image.width()));
    return {image.pixels() + std::size_t(y) * std::size_t(image.width()), count};
}

void Spriteset::create(std::int32_t width, std::int32_t height, std::int32_t image_count,
                       std::int32_t direction_count, std::int32_t frames_per_direction)
{
    // Clamped first, because the loop below hands these members to every image; -5 becomes 0.
    frame_width_ = std::max(width, 0);
    frame_height_ = std::max(height, 0);
    // Growing or shrinking the pool comes before the loop, so that kept and appended images alike
    // are brought to the frame size.
    images_.resize(std::size_t(std::max(image_count, 0)));
    for (RgbaImage& image : images_)
        image.resize(frame_width_, frame_height_);
    directions_.resize(std::size_t(std::max(direction_count, 0)));
    const std::size_t frames = std::size_t(std::max(frames_per_direction, 0));
    for (SpriteDirection& direction : directions_) {
        // assign discards the old frames even when the count is unchanged, so create also resets
        // indices and delays.
        direction.frames.assign(frames, SpriteFrame{});
        if (frames > 0) direction.name = unnamed;
    }
}

// The images and the frame size can part ways: after resize_frames(0, 32) the images keep their
// old size while the frame size reads 0x32.
void Spriteset::resize_frames(std::int32_t width, std::int32_t height)
{
    for (RgbaImage& image : images_)
        image.resize(width, height);
    frame_width_ = std::max(width, 0);
    frame_height_ = std::max(height, 0);
}

// Nearest-neighbour scaling loses pixels for good: going from 32 to 16 and back to 32 does not
// restore the picture.
void Spriteset::rescale_frames(std::int32_t width, std::int32_t height)
{
    for (RgbaImage& image : images_)
        image.rescale(width, height);
    frame_width_ = std::max(width, 0);
    frame_height_ = std::max(height, 0);
}

void Spriteset::insert_image(std::int32_t index)
{
    RgbaImage image;
    // A frame too large for memory leaves the inserted image empty rather than throwing.
    (void)make_filled_image(image, frame_width_, frame_height_);
    // Later images move up by one. After an insert at 2, a frame with image_index 2 shows the new
    // image, and the picture it showed before is now image 3.
    images_.insert(images_.begin() + index, std::move(image));
}

// Later images move down by one. Deleting image 1 of 3 leaves a frame with image_index 2 naming no
// image, which draw_directions_sheet skips.
void Spriteset::delete_image(std::int32_t index)
{
    images_.erase(images_.begin() + index);
}

void Spriteset::insert_direction(std::int32_t index)
{
    directions_.insert(directions_.begin() + index, SpriteDirection{std::string(unnamed), {SpriteFrame{}}});
}

void Spriteset::delete_direction(std::int32_t index)
{
    directions_.erase(directions_.begin() + index);
}

const std::string& Spriteset::get_direction_name(std::int32_t direction) const
{
    return directions_[std::size_t(direction)].name;
}

void Spriteset::set_direction_name(std::int32_t direction, std::string_view name)
{
    directions_[std::size_t(direction)].name = name;
}

// Names may repeat, so the scan runs from the front and the lowest index wins.
std::int32_t Spriteset::find_direction(std::string_view name) const
{
    for (std::size_t i = 0; i < directions_.size(); ++i) {
        if (equals_ignoring_case(directions_[i].name, name)) return static_cast<std::int32_t>(i);
    }
    return -1;
}

const SpriteDirection* Spriteset::direction_by_name(std::string_view name) const
{
    // Must come before the fallback, since direction 0 does not exist in an empty list.
    if (directions_.empty()) return nullptr;
    const std::int32_t found = find_direction(name);
    // Turns the -1 of a failed search into 0, so an unknown name answers with the first direction
    // instead of null.
    return &directions_[std::size_t(std::max(found, 0))];
}

std::int32_t Spriteset::frame_count(std::int32_t direction) const
{
    return static_cast<std::int32_t>(directions_[std::size_t(direction)].frames.size());
}

std::int32_t Spriteset::frame_count(std::string_view direction) const
{
    const SpriteDirection* found = direction_by_name(direction);
    return found ? static_cast<std::int32_t>(found->frames.size()) : 0;
}

void Spriteset::insert_frame(std::int32_t direction, std::int32_t frame)
{
    std::vector<SpriteFrame>& frames = directions_[std::size_t(direction)].frames;
    frames.insert(frames.begin() + frame, SpriteFrame{});
}

void Spriteset::delete_frame(std::int32_t direction, std::int32_t frame)
{
    std::vector<SpriteFrame>& frames = directions_[std::size_t(direction)].frames;
    frames.erase(frames.begin() + frame);
}

// The getters by number use this form and the setters the mutable one below; both need an existing
// direction and frame.
const SpriteFrame& Spriteset::frame_at(std::int32_t direction, std::int32_t frame) const
{
    return directions_[std::size_t(direction)].frames[std::size_t(frame)];
}

SpriteFrame& Spriteset::frame_at(std::int32_t direction, std::int32_t frame)
{
    return directions_[std::size_t(direction)].frames[std::size_t(frame)];
}

// Returns a copy, as the fallback is a temporary that no reference could outlive. Its delay is 0,
// unlike the 8 of a newly inserted frame. Only a missing direction is caught; frame must still
// exist in the direction found.
SpriteFrame Spriteset::frame_by_name(std::string_view direction, std::int32_t frame) const
{
    const SpriteDirection* found = direction_by_name(direction);
    return found ? found->frames[std::size_t(frame)] : SpriteFrame{0, 0};
}

std::int32_t Spriteset::get_frame_index(std::int32_t direction, std::int32_t frame) const
{
    return frame_at(direction, frame).image_index;
}

std::int32_t Spriteset::get_frame_index(std::string_view direction, std::int32_t frame) const
{
    return frame_by_name(direction, frame).image_index;
}

void Spriteset::set_frame_index(std::int32_t direction, std::int32_t frame, std::int32_t value)
{
    frame_at(direction, frame).image_index = value;
}

std::int32_t Spriteset::get_frame_delay(std::int32_t direction, std::int32_t frame) const
{
    return frame_at(direction, frame).delay;
}

std::int32_t Spriteset::get_frame_delay(std::string_view direction, std::int32_t frame) const
{
    return frame_by_name(direction, frame).delay;
}

void Spriteset::set_frame_delay(std::int32_t direction, std::int32_t frame, std::int32_t value)
{
    frame_at(direction, frame).delay = value;
}

void Spriteset::get_box(std::int32_t& x1, std::int32_t& y1, std::int32_t& x2, std::int32_t& y2) const
{
    x1 = box_x1_;
    y1 = box_y1_;
    x2 = box_x2_;
    y2 = box_y2_;
}

void Spriteset::set_box(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    box_x1_ = x1;
    box_y1_ = y1;
    box_x2_ = x2;
    box_y2_ = y2;
}

// The answer is the position in compass_names, so reordering that table would change the numbers
// callers receive.
std::int32_t Spriteset::direction_number(std::string_view name)
{
    for (std::size_t i = 0; i < compass_names.size(); ++i) {
        if (equals_ignoring_case(compass_names[i], name)) return static_cast<std::int32_t>(i);
    }
    // No match yields the table's size, one past the last valid number, so the result is never
    // negative.
    return static_cast<std::int32_t>(compass_names.size());
}
