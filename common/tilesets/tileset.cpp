/*
 * Keeps the tile list and tile size in step: new tiles are made at the current size, and a size
 * change reaches every stored picture.
 */
#include "tilesets/tileset.h"

#include <algorithm>

Tileset::Tileset(std::int32_t count)
{
    append_tiles(count);
}

bool Tileset::create(std::int32_t count)
{
    tile_width_ = 16;
    tile_height_ = 16;
    // A negative count becomes 0 before the cast, which would turn it into a huge size.
    tiles_.resize(std::size_t(std::max(count, 0)), Tile(16, 16));
    // A kept tile may be of the old tile size, or changed through get_tile.
    for (Tile& tile : tiles_)
        tile.get_image().resize(16, 16);
    return true;
}

void Tileset::clear()
{
    tiles_.clear();
}

void Tileset::set_tile_size(std::int32_t width, std::int32_t height, bool rescale)
{
    if (width < 1 || height < 1) return;
    tile_width_ = width;
    tile_height_ = height;
    for (Tile& tile : tiles_) {
        if (rescale) {
            tile.get_image().rescale(width, height);
        } else {
            tile.get_image().resize(width, height);
        }
    }
}

void Tileset::insert_tiles(std::int32_t index, std::int32_t count)
{
    if (count <= 0) return;
    // An index equal to the tile count inserts at the end, which append_tiles relies on.
    tiles_.insert(tiles_.begin() + index, std::size_t(count), Tile(tile_width_, tile_height_));
}

void Tileset::append_tiles(std::int32_t count)
{
    insert_tiles(get_num_tiles(), count);
}

void Tileset::delete_tiles(std::int32_t index, std::int32_t count)
{
    // A negative count would put the erased range's end before its start.
    if (count <= 0) return;
    tiles_.erase(tiles_.begin() + index, tiles_.begin() + index + count);
}
