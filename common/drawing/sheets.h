#pragma once

#include <cstdint>

class Font;
class RgbaImage;
class Spriteset;
class Tileset;

// Sheets: every tile, character or sprite frame of a model laid out in one picture. Each answers false, with
// picture unchanged, when the model has nothing to draw or the picture would pass max_drawn_pixels
// (map_drawing.h) or cannot be allocated.

// The tiles in rows of columns (at least 1; fewer when the tileset has fewer tiles), from the top left in
// index order, each copied as it is (no blending) into its cell of tile width x tile height on transparent
// black. The picture is in BlendMode::Blend.
[[nodiscard]] bool draw_tileset_sheet(const Tileset& tileset, std::int32_t columns, RgbaImage& picture);

// The characters in rows of columns (at least 1; fewer when the font has fewer characters) in code order,
// each cell as wide as the widest character and as high as the tallest, each character copied as it is into
// the top left of its cell on transparent black. The picture is in BlendMode::Blend.
[[nodiscard]] bool draw_font_sheet(const Font& font, std::int32_t columns, RgbaImage& picture);

// One row per direction, as Spriteset::draw_directions_sheet draws it.
[[nodiscard]] bool draw_spriteset_sheet(const Spriteset& spriteset, RgbaImage& picture);

// The sides of the sheet of count cells of cell_width x cell_height in rows of columns (as above: columns
// cut to count), in 64 bits; 0 x 0 when count or columns is below 1.
struct SheetSize
{
    std::int64_t width = 0;
    std::int64_t height = 0;
};
[[nodiscard]] SheetSize sheet_size(std::int32_t count, std::int32_t columns, std::int32_t cell_width,
                                   std::int32_t cell_height);

// The number of columns to lay count cells out in so that neither side of the sheet passes max_side: wanted
// (cut to count) when it fits, else the number nearest to it that fits, or 0 when no number of columns makes
// both sides fit (or count or wanted is below 1).
[[nodiscard]] std::int32_t fitting_columns(std::int32_t count, std::int32_t wanted, std::int32_t cell_width,
                                           std::int32_t cell_height, std::int64_t max_side);
