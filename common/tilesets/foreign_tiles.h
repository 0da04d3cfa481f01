#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tilesets/tile.h"

// What the imports of foreign tileset files (vsp_file.cpp, column_tile_file.cpp) share: their tiles are
// 16 x 16, of 256 pixels stored one after another in one of two orders.

inline constexpr std::int32_t foreign_tile_side = 16;
inline constexpr std::size_t foreign_tile_pixels = 256;

// The order of a tile's pixels in a file: row by row from the top, each row from the left; or column by
// column from the left, each column from the top.
enum class PixelOrder
{
    Rows,
    Columns
};

// count new 16 x 16 tiles, pixel k of tile t (in file order) being pixel_at(256 * t + k).
template <typename PixelAt>
std::vector<Tile> foreign_tiles(std::size_t count, PixelOrder order, PixelAt pixel_at)
{
    std::vector<Tile> tiles;
    tiles.reserve(count);
    for (std::size_t t = 0; t < count; ++t) {
        Rgba* pixels = tiles.emplace_back(foreign_tile_side, foreign_tile_side).get_image().pixels();
        for (std::size_t k = 0; k < foreign_tile_pixels; ++k) {
            const std::size_t position = order == PixelOrder::Rows ? k : k % 16 * 16 + k / 16;
            pixels[position] = pixel_at(t * foreign_tile_pixels + k);
        }
    }
    return tiles;
}
