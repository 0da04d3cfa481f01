/*
 * Draws a map, a tileset or a font into a single picture. render_map sizes its canvas from the
 * layers and blits the cells itself, while render_tileset and render_font only supply a count, a
 * cell size and a way to find each item's picture, and leave the layout to render_sheet. Each
 * canvas comes from make_canvas, which applies the pixel limit. The drawing is done on a local
 * picture that is moved to the caller's only once it is finished.
 */
#include "render.h"

#include <algorithm>

#include "fonts/font.h"
#include "images/rgba_image.h"
#include "maps/map.h"
#include "tilesets/tileset.h"

namespace {

// A transparent black picture of width x height in mode; false when it would have no pixel or too many.
bool make_canvas(std::int64_t width, std::int64_t height, BlendMode mode, RgbaImage& canvas)
{
    // Has to come before the narrowing below: with both sides at least 1 and a product of at most
    // 2^28, each side fits in 32 bits.
    if (width < 1 || height < 1 || width * height > max_picture_pixels) return false;
    canvas = RgbaImage(std::int32_t(width), std::int32_t(height), nullptr);
    canvas.set_blend_mode(mode);
    return true;
}

// The pictures of count items laid out in rows of columns cells of cell_width x cell_height, copied.
template <typename PictureOf>
bool render_sheet(std::int32_t count, std::int32_t columns, std::int32_t cell_width, std::int32_t cell_height,
                  PictureOf picture_of, RgbaImage& picture)
{
    // A column count of zero would otherwise divide by zero below.
    if (count < 1 || columns < 1) return false;
    // Keeps a short sheet from having empty columns on the right: 10 items at 16 columns make one
    // row of 10.
    columns = std::min(columns, count);
    // Rounds up so that a partly filled last row counts: 35 items in 16 columns give (35 + 15) /
    // 16 = 3 rows.
    const std::int64_t rows = (std::int64_t(count) + columns - 1) / columns;
    RgbaImage sheet;
    if (!make_canvas(std::int64_t(columns) * cell_width, rows * cell_height, BlendMode::Replace, sheet))
        return false;
    for (std::int32_t i = 0; i < count; ++i)
        sheet.blit(picture_of(i), i % columns * cell_width, i / columns * cell_height);
    // Replace was needed only while the items were copied in; the finished sheet is handed over in
    // Blend, like the picture of render_map.
    sheet.set_blend_mode(BlendMode::Blend);
    picture = std::move(sheet);
    return true;
}

}  // namespace

bool render_map(const Map& map, std::int32_t layer, RgbaImage& picture)
{
    const Tileset& tileset = map.get_tileset();
    const std::int32_t tile_width = tileset.get_tile_width();
    const std::int32_t tile_height = tileset.get_tile_height();
    // A negative layer means all of them. For a map without layers last becomes -1, the loops do
    // not run, and make_canvas refuses the zero size.
    const std::int32_t first = layer >= 0 ? layer : 0;
    const std::int32_t last = layer >= 0 ? layer : map.get_num_layers() - 1;
    std::int64_t width = 0;
    std::int64_t height = 0;
    for (std::int32_t i = first; i <= last; ++i) {
        width = std::max<std::int64_t>(width, map.get_layer(i).get_width());
        height = std::max<std::int64_t>(height, map.get_layer(i).get_height());
    }
    RgbaImage canvas;
    if (!make_canvas(width * tile_width, height * tile_height, BlendMode::Blend, canvas)) return false;
    const std::int32_t tile_count = tileset.get_num_tiles();
    for (std::int32_t i = first; i <= last; ++i) {
        const MapLayer& cells = map.get_layer(i);
        for (std::int32_t y = 0; y < cells.get_height(); ++y) {
            for (std::int32_t x = 0; x < cells.get_width(); ++x) {
                const std::int32_t tile = cells.get_tile(x, y);
                if (tile >= 0 && tile < tile_count)
                    canvas.blit(tileset.get_tile(tile).get_image(), x * tile_width, y * tile_height);
            }
        }
    }
    picture = std::move(canvas);
    return true;
}

bool render_tileset(const Tileset& tileset, std::int32_t columns, RgbaImage& picture)
{
    return render_sheet(
        tileset.get_num_tiles(), columns, tileset.get_tile_width(), tileset.get_tile_height(),
        [&](std::int32_t i) -> const RgbaImage& { return tileset.get_tile(i).get_image(); }, picture);
}

// Characters may differ in size, so the largest width and height, possibly from different
// characters, set the cell for all.
bool render_font(const Font& font, std::int32_t columns, RgbaImage& picture)
{
    std::int32_t widest = 0;
    std::int32_t tallest = 0;
    for (std::int32_t code = 0; code < font.character_count(); ++code) {
        widest = std::max(widest, font.character(code).width());
        tallest = std::max(tallest, font.character(code).height());
    }
    return render_sheet(
        font.character_count(), columns, widest, tallest,
        [&](std::int32_t code) -> const RgbaImage& { return font.character(code); }, picture);
}
