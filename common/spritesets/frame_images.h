#pragma once

// What the spriteset sources share and the library's interface does not show.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "images/rgba_image.h"
#include "spritesets/spriteset.h"

// The eight compass names in the order of their numbers: direction_number and the default direction names
// of the older .rss versions.
inline constexpr std::array<std::string_view, 8> compass_names = {
    "north", "northeast", "east", "southeast", "south", "southwest", "west", "northwest",
};

// What a load or an import builds apart, to take it on only when the whole file has been read.
struct SpritesetParts
{
    std::int32_t frame_width = 0;
    std::int32_t frame_height = 0;
    std::vector<RgbaImage> images;
    std::vector<SpriteDirection> directions;
};

// Makes image a new width x height image of colour under BlendMode::Blend. False, with image unchanged,
// when the pixels cannot be allocated. Negative sides count as 0.
[[nodiscard]] bool make_filled_image(RgbaImage& image, std::int32_t width, std::int32_t height,
                                     Rgba colour = transparent_black);

// Makes image a new width x height image whose pixels are left as the memory held them, for a reader that
// writes every one of them next. False, with image unchanged, when the pixels cannot be allocated.
[[nodiscard]] bool make_unwritten_image(RgbaImage& image, std::int32_t width, std::int32_t height);

// The pixels of row y of image that lie within its first width columns: fewer than width where the image is
// narrower, none where it has no row y. The frame of width x height that the save and the exports take
// from an image is this part of each of its rows 0..height-1, transparent black for the rest.
[[nodiscard]] std::span<const Rgba> frame_row_part(const RgbaImage& image, std::int32_t y,
                                                   std::int32_t width);
