#pragma once

#include <cstdint>
#include <vector>

#include "drawing/map_drawing.h"
#include "images/rgba_image.h"

class Map;
class Tileset;

// A span of animation time in the tiles' delay units: the times from, from + step, from + 2 step, ... that
// lie below to. The end is not drawn, so that a span of one whole cycle repeats without a seam.
struct TimeSpan
{
    std::int64_t from = 0;
    std::int64_t to = 0;
    std::int64_t step = 1;
};

// The frames of an animation drawn over a span: each picture and how long it shows, in milliseconds.
// Consecutive times that draw the same picture make one frame shown for all of them.
struct DrawnAnimation
{
    std::vector<RgbaImage> pictures;
    std::vector<std::int32_t> milliseconds;
};

// The pictures of all the frames together may hold at most this many pixels (1 GiB of RGBA), and a span at
// most this many times (each is drawn, equal pictures or not).
inline constexpr std::int64_t max_animation_pixels = std::int64_t(1) << 28;
inline constexpr std::int64_t max_animation_times = 65535;

// Draws the viewport of map (draw_map) at every time of span, each time shown for step *
// milliseconds_per_unit milliseconds; options.time is not used. False, with out unchanged, when from is
// negative, step is below 1, the span holds no time or more than max_animation_times, draw_map refuses, or
// the distinct frames would pass max_animation_pixels.
[[nodiscard]] bool draw_map_animation(const Map& map, const MapViewport& viewport,
                                      const MapDrawOptions& options, const TimeSpan& span,
                                      std::int32_t milliseconds_per_unit, DrawnAnimation& out);

// Draws the sheet of tileset (draw_tileset_sheet, in rows of columns) at every time of span: each cell shows
// the tile that its tile shows at that time (tile_animation.h). The same refusals as draw_map_animation, and
// those of draw_tileset_sheet.
[[nodiscard]] bool draw_tileset_animation(const Tileset& tileset, std::int32_t columns, const TimeSpan& span,
                                          std::int32_t milliseconds_per_unit, DrawnAnimation& out);
