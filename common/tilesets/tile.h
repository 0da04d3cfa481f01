#pragma once

#include <cstdint>
#include <string>

#include "images/rgba_image.h"
#include "segments/segment_set.h"

// One tile of a tileset: its picture, its animation fields (stored, never interpreted here), a free name and
// its blocking segments in the tile's pixel coordinates. A value type: copies are deep.
class Tile
{
public:
    // An opaque black width x height picture in BlendMode::Blend, not animated, next tile 0, delay 0, no
    // name, no segments.
    Tile(std::int32_t width, std::int32_t height);
    // The same with the pixels left as the memory held them, for a reader that writes every one of them
    // before any is read.
    Tile(std::int32_t width, std::int32_t height, UnwrittenPixels);

    [[nodiscard]] RgbaImage& get_image() { return image_; }
    [[nodiscard]] const RgbaImage& get_image() const { return image_; }

    // The setters store their argument unchanged.
    void set_animated(bool animated) { animated_ = animated; }
    [[nodiscard]] bool is_animated() const { return animated_; }
    // Index, in the same tileset, of the next tile of the animation.
    void set_next_tile(std::int32_t next_tile) { next_tile_ = next_tile; }
    [[nodiscard]] std::int32_t get_next_tile() const { return next_tile_; }
    void set_delay(std::int32_t delay) { delay_ = delay; }
    [[nodiscard]] std::int32_t get_delay() const { return delay_; }
    // The name is a byte string; it may hold any bytes.
    void set_name(std::string name) { name_ = std::move(name); }
    [[nodiscard]] const std::string& get_name() const { return name_; }

    [[nodiscard]] SegmentSet& get_segments() { return segments_; }
    [[nodiscard]] const SegmentSet& get_segments() const { return segments_; }

private:
    RgbaImage image_;
    bool animated_ = false;
    std::int32_t next_tile_ = 0;
    std::int32_t delay_ = 0;
    std::string name_;
    SegmentSet segments_;
};
