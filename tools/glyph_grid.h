#pragma once

// The glyph-grid picture: 145x145 pixels, 16x16 cells of 8x8 separated by one-pixel lines on every column
// and row that is a multiple of 9. Cell (c, r) has its top-left pixel at (1 + 9c, 1 + 9r) and holds the
// glyph of code 16r + c.

#include <cstdint>

class Font;
class RgbaImage;

inline constexpr std::int32_t grid_side = 145;

// Top-left pixel of the cell of glyph code along one axis: column for code % 16, row for code / 16.
constexpr std::int32_t grid_cell_origin(std::int32_t cell)
{
    return 1 + 9 * cell;
}

// Reads the 256 cells of picture into font, which becomes 256 glyphs of 8x8 (Font::resize); every cell pixel
// is written with set_pixel under the glyph's own blend mode. Separator pixels are ignored. False, with the
// font unchanged, when the picture is not exactly 145x145.
[[nodiscard]] bool grid_to_glyphs(const RgbaImage& picture, Font& font);

// Makes picture a 145x145 grid, red under its own blend mode, and blits glyph 16r + c into cell (c, r),
// in code order. Cells of glyphs that the font lacks stay red; a glyph larger than 8x8 spreads over its
// neighbours, clipped to the picture. False when the picture is not 145x145 afterwards.
[[nodiscard]] bool glyphs_to_grid(const Font& font, RgbaImage& picture);
