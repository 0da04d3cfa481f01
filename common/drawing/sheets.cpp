/*
 * Arranges pictures in a grid and copies them into one new image. The tileset and font functions
 * hand a shared template their count, a cell size and a callback that yields picture i; the
 * template gets its dimensions from the same size calculation that callers can use beforehand. It
 * fills a local sheet and moves it to the caller's picture only at the end, so a refusal leaves
 * that picture as it was. Sprite directions are drawn by the spriteset itself, under the same
 * pixel limit.
 */
#include "drawing/sheets.h"

#include <algorithm>
#include <new>

#include "drawing/map_drawing.h"
#include "fonts/font.h"
#include "images/rgba_image.h"
#include "spritesets/spriteset.h"
#include "tilesets/tileset.h"

namespace {

// The pictures of count items laid out in rows of columns cells of cell_width x cell_height, copied.
template <typename PictureOf>
bool draw_sheet(std::int32_t count, std::int32_t columns, std::int32_t cell_width, std::int32_t cell_height,
                PictureOf picture_of, RgbaImage& picture)
{
    const SheetSize size = sheet_size(count, columns, cell_width, cell_height);
    if (size.width < 1 || size.height < 1 || size.width * size.height > max_drawn_pixels) return false;
    columns = std::min(columns, count);
    RgbaImage sheet;
    try {
        sheet = RgbaImage(std::int32_t(size.width), std::int32_t(size.height), nullptr);
    } catch (const std::bad_alloc&) {
        return false;
    }
    sheet.set_blend_mode(BlendMode::Replace);
    // Cells fill row by row: with 3 columns, picture 7 lands in column 1 of row 2.
    for (std::int32_t i = 0; i < count; ++i)
        sheet.blit(picture_of(i), i % columns * cell_width, i / columns * cell_height);
    sheet.set_blend_mode(BlendMode::Blend);
    picture = std::move(sheet);
    return true;
}

}  // namespace

SheetSize sheet_size(std::int32_t count, std::int32_t columns, std::int32_t cell_width, std::int32_t cell_height)
{
    if (count < 1 || columns < 1) return {};
    columns = std::min(columns, count);
    // Rounds up, so a part-filled last row counts: 7 cells in 3 columns take (7 + 2) / 3 = 3 rows.
    // The sum is made in 64 bits because count + columns can pass the 32-bit range.
    const std::int64_t rows = (std::int64_t(count) + columns - 1) / columns;
    return SheetSize{std::int64_t(columns) * cell_width, rows * cell_height};
}

std::int32_t fitting_columns(std::int32_t count, std::int32_t wanted, std::int32_t cell_width,
                             std::int32_t cell_height, std::int64_t max_side)
{
    if (count < 1 || wanted < 1 || max_side < 1) return 0;
    // The width bounds the columns from above, the height (through the rows) from below.
    const std::int64_t most = std::min<std::int64_t>(count, cell_width > 0 ? max_side / cell_width : count);
    // A cell side of 0 or less sets no limit, and count stands in for it.
    const std::int64_t most_rows = cell_height > 0 ? max_side / cell_height : count;
    if (most < 1 || most_rows < 1) return 0;
    // With 10 cells and room for 3 rows, at least (10 + 2) / 3 = 4 columns are needed.
    const std::int64_t fewest = (std::int64_t(count) + most_rows - 1) / most_rows;
    if (fewest > most) return 0;
    // The check above ensures fewest <= most, which std::clamp requires. With bounds 4 and 6, a
    // wanted 2 becomes 4 and a wanted 8 becomes 6.
    return std::int32_t(std::clamp<std::int64_t>(std::min<std::int64_t>(wanted, count), fewest, most));
}

bool draw_tileset_sheet(const Tileset& tileset, std::int32_t columns, RgbaImage& picture)
{
    return draw_sheet(
        tileset.get_num_tiles(), columns, tileset.get_tile_width(), tileset.get_tile_height(),
        [&](std::int32_t i) -> const RgbaImage& { return tileset.get_tile(i).get_image(); }, picture);
}

bool draw_font_sheet(const Font& font, std::int32_t columns, RgbaImage& picture)
{
    // Stays 0 when there are no characters or none has any width; draw_sheet then refuses the
    // sheet.
    std::int32_t widest = 0;
    for (std::int32_t code = 0; code < font.character_count(); ++code)
        widest = std::max(widest, font.character(code).width());
    return draw_sheet(
        font.character_count(), columns, widest, font.height(),
        [&](std::int32_t code) -> const RgbaImage& { return font.character(code); }, picture);
}

bool draw_spriteset_sheet(const Spriteset& spriteset, RgbaImage& picture)
{
    return spriteset.draw_directions_sheet(max_drawn_pixels, picture);
}
