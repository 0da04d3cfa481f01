/*
 * Draws the part of a map that a viewport shows into a new picture, with optional outlines on top.
 * Each layer's visible cells are found first; a cell's value then goes through the animation's
 * table to the tile shown at the requested time, and that tile's picture is clipped and copied or
 * composited. Layers are painted in list order, so later ones cover earlier ones, and the outlines
 * follow after all of them. Map positions are held in 64 bits until they are known to lie within
 * the picture or to fit 32 bits. The caller's picture is replaced only on success.
 */
#include "drawing/map_drawing.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "drawing/tile_animation.h"
#include "images/rgba_image.h"
#include "maps/map.h"

namespace {

// Rounds toward minus infinity, for cells left of or above the map.
std::int64_t floor_div(std::int64_t a, std::int64_t b)
{
    // Division truncates toward zero, so one is taken off when there is a remainder and the signs
    // differ: -1 / 16 gives 0 - 1 = -1, while -16 / 16 leaves no remainder and stays -1. The
    // divisor must not be zero.
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

// How a tile picture's alpha lets it be drawn: copied row by row, skipped, or composited pixel by pixel.
enum class TileCover : std::uint8_t { unknown, opaque, empty, mixed };

// Scans until both flags have fallen, so a mixed picture usually stops early. A picture without
// pixels keeps both flags, and testing all_empty first makes it empty, which draw_map skips.
TileCover cover_of(const RgbaImage& image)
{
    const std::size_t count = std::size_t(image.width()) * std::size_t(image.height());
    const Rgba* pixels = image.pixels();
    bool all_opaque = true;
    bool all_empty = true;
    for (std::size_t i = 0; i < count && (all_opaque || all_empty); ++i) {
        all_opaque = all_opaque && pixels[i].alpha == 255;
        all_empty = all_empty && pixels[i].alpha == 0;
    }
    return all_empty ? TileCover::empty : all_opaque ? TileCover::opaque : TileCover::mixed;
}

// The cells of one layer that the viewport touches: columns first_x .. last_x, rows first_y .. last_y (empty
// when first > last).
struct CellRange
{
    std::int64_t first_x, last_x, first_y, last_y;
};

// Both tile sizes must be positive. A view at x = -5, 20 wide, over tiles 16 wide covers pixels -5
// to 14, thus columns -1 to 0, clamped to 0 to 0. A view wholly left of the map gets last_x below
// 0 and so an empty range; one wholly to the right gets first_x past the last column.
CellRange cells_in_view(const MapLayer& layer, const MapViewport& view, std::int32_t tile_width,
                        std::int32_t tile_height)
{
    return CellRange{
        std::max<std::int64_t>(0, floor_div(view.x, tile_width)),
        std::min<std::int64_t>(layer.get_width() - 1, floor_div(std::int64_t(view.x) + view.width - 1, tile_width)),
        std::max<std::int64_t>(0, floor_div(view.y, tile_height)),
        std::min<std::int64_t>(layer.get_height() - 1,
                               floor_div(std::int64_t(view.y) + view.height - 1, tile_height)),
    };
}

// Composites the part of image inside its cell, whose top-left pixel lands at (left, top) of out.
void draw_tile(const RgbaImage& image, TileCover cover, std::int64_t left, std::int64_t top,
               std::int32_t tile_width, std::int32_t tile_height, RgbaImage& out)
{
    // A picture larger than the cell is cut at the cell's right and bottom edges; a smaller one
    // leaves the rest of the cell as it was.
    const std::int64_t width = std::min(image.width(), tile_width);
    const std::int64_t height = std::min(image.height(), tile_height);
    const std::int64_t x0 = std::max<std::int64_t>(0, left);
    const std::int64_t x1 = std::min<std::int64_t>(out.width(), left + width);
    const std::int64_t y0 = std::max<std::int64_t>(0, top);
    const std::int64_t y1 = std::min<std::int64_t>(out.height(), top + height);
    if (x0 >= x1 || y0 >= y1) return;
    const auto span = std::size_t(x1 - x0);
    for (std::int64_t y = y0; y < y1; ++y) {
        // The source row advances by the full picture width, even when the cell shows less of it,
        // and starts further in when the cell begins outside the picture: with left = -8, x0 is 0
        // and the first 8 source columns are skipped.
        const Rgba* from = image.pixels() + std::size_t(y - top) * std::size_t(image.width()) + std::size_t(x0 - left);
        Rgba* to = out.pixels() + std::size_t(y) * std::size_t(out.width()) + std::size_t(x0);
        if (cover == TileCover::opaque) {
            std::memcpy(to, from, span * sizeof(Rgba));
            continue;
        }
        for (std::size_t i = 0; i < span; ++i) to[i] = composite_over(from[i], to[i]);
    }
}

// Draws lines in map pixels onto the picture of the viewport; a line whose ends, moved into the picture's
// coordinates, would not fit 32 bits is not drawn.
class Outliner
{
public:
    Outliner(RgbaImage& out, const MapViewport& view) : out_(out), view_(view) {}

    void line(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, Rgba colour)
    {
        x1 -= view_.x;
        x2 -= view_.x;
        y1 -= view_.y;
        y2 -= view_.y;
        // Two ends beyond the same edge mean that no part of the line can be seen. A line that
        // only passes a corner outside still goes on to draw_line.
        if ((x1 < 0 && x2 < 0) || (y1 < 0 && y2 < 0) || (x1 >= view_.width && x2 >= view_.width) ||
            (y1 >= view_.height && y2 >= view_.height))
            return;
        if (!fits(x1) || !fits(x2) || !fits(y1) || !fits(y2)) return;
        out_.draw_line(std::int32_t(x1), std::int32_t(y1), std::int32_t(x2), std::int32_t(y2), colour);
    }

    // The outline of the rectangle with corners (x1, y1) and (x2, y2), both inclusive.
    void rectangle(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, Rgba colour)
    {
        // Expects y1 <= y2. The horizontals own the corners and the verticals run between them, so
        // no pixel is drawn twice: from (0, 0) to (4, 4) the verticals cover rows 1 to 3. A
        // rectangle one pixel high or wide shrinks to a single line.
        line(x1, y1, x2, y1, colour);
        if (y2 != y1) line(x1, y2, x2, y2, colour);
        if (y2 - y1 > 1) {
            line(x1, y1 + 1, x1, y2 - 1, colour);
            if (x2 != x1) line(x2, y1 + 1, x2, y2 - 1, colour);
        }
    }

private:
    static bool fits(std::int64_t v)
    {
        return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
    }

    // Held by reference, so the picture must outlive the outliner.
    RgbaImage& out_;
    MapViewport view_;
};

// Relies on draw_map for its preconditions: layer indices already checked, positive tile sizes,
// and frames holding the shown tile for each tile index.
void draw_overlay(const Map& map, const std::vector<std::int32_t>& layers, const std::vector<std::int32_t>& frames,
                  const MapViewport& view, const OverlayColours& colours, RgbaImage& out)
{
    const Tileset& tileset = map.get_tileset();
    const std::int32_t tile_width = tileset.get_tile_width();
    const std::int32_t tile_height = tileset.get_tile_height();
    const std::int32_t tile_count = tileset.get_num_tiles();
    std::vector<bool> drawn(std::size_t(map.get_num_layers()), false);
    // Marks the layers in the list, so that areas, entities and the start position appear only
    // together with the layer they belong to.
    for (const std::int32_t l : layers) drawn[std::size_t(l)] = true;
    const auto on_drawn_layer = [&](std::int32_t l) {
        return l >= 0 && l < map.get_num_layers() && drawn[std::size_t(l)];
    };
    Outliner outline(out, view);

    for (const std::int32_t l : layers) {
        const MapLayer& layer = map.get_layer(l);
        const SegmentSet& segments = layer.get_segments();
        for (int i = 0; i < segments.segment_count(); ++i) {
            const Segment& s = segments.get_segment(i);
            outline.line(s.x1, s.y1, s.x2, s.y2, colours.layer_segments);
        }
        const CellRange cells = cells_in_view(layer, view, tile_width, tile_height);
        for (std::int64_t cy = cells.first_y; cy <= cells.last_y; ++cy) {
            for (std::int64_t cx = cells.first_x; cx <= cells.last_x; ++cx) {
                const std::int32_t value = layer.get_tile(std::int32_t(cx), std::int32_t(cy));
                if (value < 0 || value >= tile_count) continue;
                // Takes the segments of the tile shown at this time, not of the one stored in the
                // cell, so that the outlines match the picture drawn there.
                const SegmentSet& own = tileset.get_tile(frames[std::size_t(value)]).get_segments();
                const std::int64_t left = cx * tile_width;
                const std::int64_t top = cy * tile_height;
                for (int i = 0; i < own.segment_count(); ++i) {
                    const Segment& s = own.get_segment(i);
                    outline.line(left + s.x1, top + s.y1, left + s.x2, top + s.y2, colours.tile_segments);
                }
            }
        }
    }
    for (std::int32_t i = 0; i < map.get_num_areas(); ++i) {
        const MapArea& area = map.get_area(i);
        // The corners of an area may come in either order; rectangle needs them sorted.
        if (on_drawn_layer(area.layer))
            outline.rectangle(std::min(area.x1, area.x2), std::min(area.y1, area.y2), std::max(area.x1, area.x2),
                              std::max(area.y1, area.y2), colours.areas);
    }
    for (std::int32_t i = 0; i < map.get_num_entities(); ++i) {
        const MapEntity& entity = map.get_entity(i);
        if (!on_drawn_layer(entity.get_layer())) continue;
        const std::int64_t x = entity.get_x();
        const std::int64_t y = entity.get_y();
        // A cross 7 pixels wide and high. The vertical is split around y because the horizontal
        // has already drawn the centre.
        outline.line(x - 3, y, x + 3, y, colours.entities);
        outline.line(x, y - 3, x, y - 1, colours.entities);
        outline.line(x, y + 1, x, y + 3, colours.entities);
    }
    if (on_drawn_layer(map.get_start_layer()))
        outline.rectangle(std::int64_t(map.get_start_x()) - 4, std::int64_t(map.get_start_y()) - 4,
                          std::int64_t(map.get_start_x()) + 4, std::int64_t(map.get_start_y()) + 4, colours.start);
}

}  // namespace

// Takes the largest width and height separately, so they may come from different layers: 10 x 5
// and 4 x 20 cells of 16 x 16 pixels give 160 x 320. An empty list means all layers, and indices
// out of range are ignored here, whereas draw_map refuses them. Without layers the size is 0 x 0.
MapPixelSize map_pixel_size(const Map& map, const std::vector<std::int32_t>& layers)
{
    std::int64_t width = 0;
    std::int64_t height = 0;
    const auto take = [&](std::int32_t l) {
        if (l < 0 || l >= map.get_num_layers()) return;
        width = std::max<std::int64_t>(width, map.get_layer(l).get_width());
        height = std::max<std::int64_t>(height, map.get_layer(l).get_height());
    };
    if (layers.empty()) {
        for (std::int32_t l = 0; l < map.get_num_layers(); ++l) take(l);
    } else {
        for (const std::int32_t l : layers) take(l);
    }
    const Tileset& tileset = map.get_tileset();
    return MapPixelSize{width * tileset.get_tile_width(), height * tileset.get_tile_height()};
}

bool draw_map(const Map& map, const MapViewport& viewport, const MapDrawOptions& options, RgbaImage& out)
{
    // The product is taken in 64 bits, since two valid 32-bit sides can overflow 32 bits when
    // multiplied.
    if (viewport.width < 1 || viewport.height < 1 ||
        std::int64_t(viewport.width) * viewport.height > max_drawn_pixels)
        return false;
    std::vector<std::int32_t> layers = options.layers;
    if (layers.empty()) {
        for (std::int32_t l = 0; l < map.get_num_layers(); ++l) layers.push_back(l);
    }
    for (const std::int32_t l : layers)
        if (l < 0 || l >= map.get_num_layers()) return false;

    const Tileset& tileset = map.get_tileset();
    const std::int32_t tile_width = tileset.get_tile_width();
    const std::int32_t tile_height = tileset.get_tile_height();
    const std::int32_t tile_count = tileset.get_num_tiles();
    RgbaImage picture;
    std::vector<std::int32_t> frames;
    std::vector<TileCover> cover;
    try {
        picture = RgbaImage(viewport.width, viewport.height, nullptr);
        TileAnimation(tileset).frames_at(options.time, frames);
        cover.assign(std::size_t(tile_count), TileCover::unknown);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The drawing below takes its bounds from the picture, so one that did not get the requested
    // size is refused.
    if (picture.width() != viewport.width || picture.height() != viewport.height) return false;

    // Without positive tile sizes cells_in_view would divide by zero or misplace cells, so tiles
    // and overlay are both left out and the call still succeeds.
    if (tile_width > 0 && tile_height > 0) {
        for (const std::int32_t l : layers) {
            const MapLayer& layer = map.get_layer(l);
            const CellRange cells = cells_in_view(layer, viewport, tile_width, tile_height);
            for (std::int64_t cy = cells.first_y; cy <= cells.last_y; ++cy) {
                for (std::int64_t cx = cells.first_x; cx <= cells.last_x; ++cx) {
                    const std::int32_t value = layer.get_tile(std::int32_t(cx), std::int32_t(cy));
                    if (value < 0 || value >= tile_count) continue;
                    const std::int32_t tile = frames[std::size_t(value)];
                    const RgbaImage& image = tileset.get_tile(tile).get_image();
                    // Indexed by the shown tile rather than the cell's value, so each picture is
                    // classified at most once per call, and only if it is in view.
                    TileCover& how = cover[std::size_t(tile)];
                    if (how == TileCover::unknown) how = cover_of(image);
                    if (how == TileCover::empty) continue;
                    // Moves the cell from map pixels to picture pixels: column 2 of 16-pixel tiles
                    // with the viewport at x = 40 lands at 32 - 40 = -8, and draw_tile clips the
                    // part outside.
                    draw_tile(image, how, cx * tile_width - viewport.x, cy * tile_height - viewport.y, tile_width,
                              tile_height, picture);
                }
            }
        }
        if (options.overlay) draw_overlay(map, layers, frames, viewport, options.colours, picture);
    }
    out = std::move(picture);
    return true;
}
