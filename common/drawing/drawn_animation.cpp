// Animations of maps and tilesets over a span of time: draw_map_animation and draw_tileset_animation.

#include "drawing/drawn_animation.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "drawing/sheets.h"
#include "drawing/tile_animation.h"
#include "maps/map.h"
#include "tilesets/tileset.h"

namespace {

// The times drawn number (to - from - 1) / step + 1, so the strict comparison admits exactly
// max_animation_times. From 0 to 10 in steps of 4 gives 9 / 4 = 2, hence the three times 0, 4 and
// 8. Testing from >= 0 first keeps the subtraction from overflowing.
bool valid_span(const TimeSpan& span)
{
    return span.from >= 0 && span.step >= 1 && span.to > span.from &&
           (span.to - span.from - 1) / span.step < max_animation_times;
}

// Draws each time of span with draw(t, picture), merging a picture equal to the one before into it.
template <typename Draw>
bool draw_span(const TimeSpan& span, std::int32_t milliseconds_per_unit, Draw draw, DrawnAnimation& out)
{
    if (!valid_span(span)) return false;
    const std::int64_t frame_ms =
        std::min<std::int64_t>(span.step * std::max<std::int64_t>(milliseconds_per_unit, 0),
                               std::numeric_limits<std::int32_t>::max());
    DrawnAnimation made;
    RgbaImage picture;
    std::int64_t pixels = 0;
    // Compares before it adds, so that t + step cannot overflow near the top of the 64-bit range.
    // With to 10 and step 4, t = 8 is above 6 and becomes 10, which ends the loop.
    for (std::int64_t t = span.from; t<span.to; t = t> span.to - span.step ? span.to : t + span.step) {
        if (!draw(t, picture)) return false;
        // Only the frame just before is compared, so a picture that returns later becomes a new
        // frame and counts towards the pixel limit again.
        if (!made.pictures.empty() && made.pictures.back().equals(picture)) {
            std::int32_t& ms = made.milliseconds.back();
            ms = std::int32_t(std::min<std::int64_t>(std::int64_t(ms) + frame_ms,
                                                     std::numeric_limits<std::int32_t>::max()));
            continue;
        }
        pixels += std::int64_t(picture.width()) * picture.height();
        if (pixels > max_animation_pixels) return false;
        made.pictures.push_back(std::move(picture));
        made.milliseconds.push_back(std::int32_t(frame_ms));
        picture = RgbaImage();
    }
    // Assigned only here, so that a refusal at any time leaves out as the caller had it.
    out = std::move(made);
    return true;
}

}  // namespace

bool draw_map_animation(const Map& map, const MapViewport& viewport, const MapDrawOptions& options,
                        const TimeSpan& span, std::int32_t milliseconds_per_unit, DrawnAnimation& out)
{
    MapDrawOptions at = options;
    return draw_span(
        span, milliseconds_per_unit,
        [&](std::int64_t t, RgbaImage& picture) {
            at.time = t;
            return draw_map(map, viewport, at, picture);
        },
        out);
}

bool draw_tileset_animation(const Tileset& tileset, std::int32_t columns, const TimeSpan& span,
                            std::int32_t milliseconds_per_unit, DrawnAnimation& out)
{
    const TileAnimation animation(tileset);
    Tileset shown = tileset;
    std::vector<std::int32_t> frames;
    return draw_span(
        span, milliseconds_per_unit,
        [&](std::int64_t t, RgbaImage& picture) {
            animation.frames_at(t, frames);
            // Reads from tileset, not from shown, whose pictures were already replaced for the
            // previous time.
            for (std::int32_t i = 0; i < shown.get_num_tiles(); ++i)
                shown.get_tile(i).get_image() = tileset.get_tile(frames[std::size_t(i)]).get_image();
            return draw_tileset_sheet(shown, columns, picture);
        },
        out);
}
