// Tilesets cut out of pictures: build_from_image, import_image_file and the insert and append forms.

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>
#include <stdexcept>

#include "files/stdio_file_provider.h"
#include "images/picture_index.h"
#include "tilesets/tileset.h"

namespace {

constexpr std::int32_t picture_tile_side = 16;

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
    return build_from_image(picture, tile_width, tile_height, keep_duplicates, {});
}

bool Tileset::build_from_image(const RgbaImage& picture, std::int32_t tile_width, std::int32_t tile_height,
                               bool keep_duplicates, std::span<std::int32_t> cell_tiles)
{
    if (tile_width < 1 || tile_height < 1) return false;
    const std::int64_t columns = (std::int64_t(picture.width()) + tile_width - 1) / tile_width;
    const std::int64_t rows = (std::int64_t(picture.height()) + tile_height - 1) / tile_height;
    // Only duplicates or the cells' tiles need the index.
    const bool indexed = !keep_duplicates || !cell_tiles.empty();
    if (keep_duplicates && columns * rows > max_cut_tiles) return false;

    // Built apart and moved into place: the picture may be one of this tileset's own tiles, and a tile size
    // too large to allocate leaves the tileset as it was.
    Tileset built;
    built.tile_width_ = tile_width;
    built.tile_height_ = tile_height;
    try {
        PictureIndex index;
        const auto tile_at = [&built](std::int32_t number) -> const RgbaImage& {
            return built.tiles_[std::size_t(number)].get_image();
        };
        std::size_t cell = 0;
        // Each cell is cut straight into a new last tile, hashed once and looked up and added in one probe;
        // a duplicate's tile is taken by the next cell.
        bool last_is_spare = false;
        // Without a cell, a tile of that size must still be one that can be allocated.
        if (rows == 0 || columns == 0) (void)RgbaImage(tile_width, tile_height, UnwrittenPixels{});
        for (std::int64_t row = 0; row < rows; ++row) {
            for (std::int64_t column = 0; column < columns; ++column, ++cell) {
                if (!last_is_spare) built.tiles_.emplace_back(tile_width, tile_height, UnwrittenPixels{});
                RgbaImage& candidate = built.tiles_.back().get_image();
                copy_cell(picture, column * tile_width, row * tile_height, candidate);
                last_is_spare = false;
                if (!indexed) continue;
                const auto number = std::int32_t(built.tiles_.size() - 1);
                const std::int32_t found =
                    index.find_or_add(candidate, PictureIndex::hash(candidate), tile_at, keep_duplicates);
                if (!cell_tiles.empty()) cell_tiles[cell] = found == -1 ? number : found;
                last_is_spare = found != -1 && !keep_duplicates;
                if (!last_is_spare && std::int64_t(built.tiles_.size()) > max_cut_tiles) return false;
            }
        }
        if (last_is_spare) built.tiles_.pop_back();
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    *this = std::move(built);
    return true;
}

bool Tileset::import_image_file(const std::string& path, FileProvider& provider)
{
    RgbaImage picture;
    if (!picture.load(path, provider)) return false;
    if (picture.width() % picture_tile_side != 0 || picture.height() % picture_tile_side != 0) return false;
    // Whole cells only, so no padding, and every cell is kept: tiles numbered row by row.
    return build_from_image(picture, picture_tile_side, picture_tile_side, true);
}

bool Tileset::insert_image_file_tiles(std::int32_t index, const std::string& path)
{
    // Tiles of 16 x 16 among tiles of another size would break the one tile size of the tileset.
    if (tile_width_ != picture_tile_side || tile_height_ != picture_tile_side) return false;
    Tileset imported;
    if (!imported.import_image_file(path, default_file_provider)) return false;
    tiles_.insert(tiles_.begin() + index, std::make_move_iterator(imported.tiles_.begin()),
                  std::make_move_iterator(imported.tiles_.end()));
    return true;
}

bool Tileset::append_image_file_tiles(const std::string& path)
{
    return insert_image_file_tiles(get_num_tiles(), path);
}
