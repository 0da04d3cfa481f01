// Tilesets cut out of pictures: build_from_image, import_image_file and the insert and append forms.

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include "tilesets/tile_lookup.h"
#include "tilesets/tileset.h"

namespace {

// Copies the cell of tile size whose top-left pixel is (left, top) out of picture into cell, which has the
// tile size; what lies beyond the picture's right or bottom edge is opaque black.
void copy_cell(const RgbaImage& picture, std::int64_t left, std::int64_t top, RgbaImage& cell)
{
    const std::int64_t width = cell.width();
    const std::int64_t copied = std::clamp<std::int64_t>(picture.width() - left, 0, width);
    Rgba* to = cell.pixels();
    for (std::int64_t y = 0; y < cell.height(); ++y, to += width) {
        std::int64_t done = 0;
        if (copied > 0 && top + y < picture.height()) {
            const Rgba* from = picture.pixels() + (top + y) * picture.width() + left;
            std::memcpy(to, from, std::size_t(copied) * sizeof(Rgba));
            done = copied;
        }
        std::fill(to + done, to + width, opaque_black);
    }
}

}  // namespace

bool Tileset::build_from_image(const RgbaImage& picture, std::int32_t tile_width, std::int32_t tile_height,
                               bool keep_duplicates)
{
    if (tile_width < 1 || tile_height < 1) return false;
    const std::int64_t columns = (std::int64_t(picture.width()) + tile_width - 1) / tile_width;
    const std::int64_t rows = (std::int64_t(picture.height()) + tile_height - 1) / tile_height;

    // Built apart and moved into place: the picture may be one of this tileset's own tiles, and a tile size
    // too large to allocate leaves the tileset as it was.
    Tileset built;
    built.tile_width_ = tile_width;
    built.tile_height_ = tile_height;
    try {
        TileLookup lookup(built);
        RgbaImage cell(tile_width, tile_height, opaque_black);
        for (std::int64_t row = 0; row < rows; ++row) {
            for (std::int64_t column = 0; column < columns; ++column) {
                copy_cell(picture, column * tile_width, row * tile_height, cell);
                if (!keep_duplicates && lookup.find(cell) != -1) continue;
                built.tiles_.emplace_back(0, 0);
                built.tiles_.back().get_image() = cell;
                lookup.update();
            }
        }
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    *this = std::move(built);
    return true;
}
