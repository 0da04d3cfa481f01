#pragma once

#include <cstdint>
#include <vector>

#include "images/rgba.h"

class Map;
class RgbaImage;

// The largest picture the drawing functions make: 2^28 pixels, 1 GiB of RGBA.
inline constexpr std::int64_t max_drawn_pixels = std::int64_t(1) << 28;

// A rectangle of a map in map pixels: columns x .. x + width - 1 and rows y .. y + height - 1. Any origin,
// negative too; the map's pixel (0, 0) is the top-left pixel of cell (0, 0) of every layer.
struct MapViewport
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The outline colours of the overlay, drawn opaque or as given with the picture's blend mode.
struct OverlayColours
{
    Rgba layer_segments{255, 0, 0, 255};  // the layers' blocking segments
    Rgba tile_segments{255, 128, 0, 255}; // the blocking segments of the tiles the cells show
    Rgba areas{0, 160, 255, 255};         // area rectangles
    Rgba entities{255, 0, 255, 255};      // a cross of 7 x 7 pixels on each entity's position
    Rgba start{0, 255, 0, 255};           // a square of 9 x 9 pixels round the start position
};

// What draw_map draws.
struct MapDrawOptions
{
    // The layers to draw, bottom first, each over those before it; empty draws every layer from layer 0 up.
    std::vector<std::int32_t> layers;
    // The animation time (tile_animation.h): each cell shows the tile its tile shows at this time.
    std::int64_t time = 0;
    // Whether to draw the overlay above the tiles.
    bool overlay = false;
    OverlayColours colours;
};

// Draws the viewport of map into out: a picture of exactly width x height, in BlendMode::Blend, whose pixel
// (i, j) is the map's pixel (x + i, y + j); transparent black where no drawn layer has a cell.
//
// Each drawn layer's cells are composited over what lies below by source-over in straight alpha. With s the
// tile's pixel and d the pixel below (channels 0..255), A = s.alpha * 255 + d.alpha * (255 - s.alpha), the
// result's alpha is A / 255 and each colour c is (s.c * s.alpha * 255 + d.c * d.alpha * (255 - s.alpha)) / A,
// both rounded to the nearest integer, halves up; where A is 0 the pixel is transparent black. So an opaque
// tile replaces what is below, a fully transparent one changes nothing, and opaque ground stays opaque under
// a translucent tile. A cell whose value names no tile of the map's tileset draws nothing; a tile picture of
// another size than the tileset's is drawn as its part inside the cell.
//
// With the overlay, the drawn layers' blocking segments (in map pixels), the blocking segments of the tiles
// their cells show (in the tile's pixels, placed on the cell), and then the areas, entities and start
// position that are on a drawn layer are outlined with the shape writer of RgbaImage (one pixel wide lines).
//
// Time is linear in the viewport's cells and pixels (and, with the overlay, in the number of layer segments,
// areas and entities), not in the map's size. False, with out unchanged, when a side is below 1, the picture
// would pass max_drawn_pixels or cannot be allocated, or a chosen layer names no layer.
[[nodiscard]] bool draw_map(const Map& map, const MapViewport& viewport, const MapDrawOptions& options,
                            RgbaImage& out);

// The size in map pixels of the chosen layers (every layer when layers is empty): the widest layer's width x
// tile width by the highest layer's height x tile height; 0 x 0 when there is nothing. Layers that name no
// layer are skipped.
struct MapPixelSize
{
    std::int64_t width = 0;
    std::int64_t height = 0;
};
[[nodiscard]] MapPixelSize map_pixel_size(const Map& map, const std::vector<std::int32_t>& layers);

// The source-over rule above for one pixel.
[[nodiscard]] constexpr Rgba composite_over(Rgba s, Rgba d)
{
    if (s.alpha == 0) return d.alpha == 0 ? transparent_black : d;
    // Over nothing, A is s.alpha * 255 and the colours come out as s's own.
    if (s.alpha == 255 || d.alpha == 0) return s;
    const std::uint32_t sa = s.alpha;
    const std::uint32_t rest = 255 - sa;
    if (d.alpha == 255) {
        const auto mix = [&](std::uint32_t sc, std::uint32_t dc) {
            return std::uint8_t((2 * (sc * sa + dc * rest) + 255) / 510);
        };
        return Rgba{mix(s.red, d.red), mix(s.green, d.green), mix(s.blue, d.blue), 255};
    }
    const std::uint32_t ws = sa * 255;
    const std::uint32_t wd = std::uint32_t(d.alpha) * rest;
    const std::uint32_t a = ws + wd;
    const auto mix = [&](std::uint32_t sc, std::uint32_t dc) {
        return std::uint8_t((2 * (sc * ws + dc * wd) + a) / (2 * a));
    };
    return Rgba{mix(s.red, d.red), mix(s.green, d.green), mix(s.blue, d.blue), std::uint8_t((2 * a + 255) / 510)};
}
