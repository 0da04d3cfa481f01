/*
 * Copies glyphs between a font and the cells of a 145x145 picture. Both directions find the cell
 * of glyph g the same way, with g % 16 as the column and g / 16 as the row, so a glyph returns to
 * the code it was drawn from. Reading limits each glyph to the picture's edge itself, while
 * drawing hands whole glyphs to blit.
 */
#include "glyph_grid.h"

#include <algorithm>

#include "fonts/font.h"

namespace {

constexpr std::int32_t cells_per_side = 16;
constexpr std::int32_t glyph_count = cells_per_side * cells_per_side;
constexpr std::int32_t glyph_side = 8;
constexpr Rgba separator_red{255, 0, 0, 255};

}  // namespace

bool grid_to_glyphs(const RgbaImage& picture, Font& font)
{
    // The pixel index below uses grid_side as the row length, which holds only for a picture of
    // this exact size.
    if (picture.width() != grid_side || picture.height() != grid_side) return false;
    font.resize(glyph_count, glyph_side, glyph_side);
    const Rgba* pixels = picture.pixels();
    for (std::int32_t g = 0; g < glyph_count; ++g) {
        RgbaImage& glyph = font.character(g);
        // Code 65, for example, is column 1 and row 4, so its cell starts at pixel (10, 37).
        const std::int32_t left = grid_cell_origin(g % cells_per_side);
        const std::int32_t top = grid_cell_origin(g / cells_per_side);
        // A glyph that Font::resize could not bring to 8x8 keeps its size; only cell pixels are read.
        const std::int32_t rows = std::min(glyph.height(), grid_side - top);
        const std::int32_t columns = std::min(glyph.width(), grid_side - left);
        for (std::int32_t y = 0; y < rows; ++y) {
            for (std::int32_t x = 0; x < columns; ++x) {
                glyph.set_pixel(x, y, pixels[std::size_t(top + y) * grid_side + std::size_t(left + x)]);
            }
        }
    }
    return true;
}

bool glyphs_to_grid(const Font& font, RgbaImage& picture)
{
    picture.create(grid_side, grid_side);
    picture.fill_rectangle(0, 0, grid_side, grid_side, separator_red);
    if (picture.width() != grid_side || picture.height() != grid_side) return false;
    const std::int32_t glyphs = std::min(font.character_count(), glyph_count);
    for (std::int32_t g = 0; g < glyphs; ++g) {
        picture.blit(font.character(g), grid_cell_origin(g % cells_per_side),
                     grid_cell_origin(g / cells_per_side));
    }
    return true;
}
