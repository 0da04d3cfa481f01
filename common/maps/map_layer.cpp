/*
 * Keeps a layer's tile grid and its two sides in step: the constructors and resize set them
 * together, and translate then rewrites the cells in place, relying on there being width * height
 * of them.
 */
#include "maps/map_layer.h"

#include <algorithm>
#include <cstring>

namespace {

// The shift s taken into 0 .. side - 1, for any s (side > 0).
std::size_t wrap_shift(std::int32_t shift, std::int32_t side)
{
    // The % operator keeps the sign of shift, so a negative remainder needs one side added: -7
    // with side 5 gives -2, then 3.
    const std::int64_t r = std::int64_t(shift) % side;
    return std::size_t(r < 0 ? r + side : r);
}

}  // namespace

MapLayer::MapLayer(std::int32_t width, std::int32_t height)
{
    resize(width, height);
}

MapLayer::MapLayer(std::int32_t width, std::int32_t height, std::vector<std::int32_t> cells)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), tiles_(std::move(cells))
{
    // Uses the clamped members, since a negative parameter would convert to a huge size.
    tiles_.resize(std::size_t(width_) * std::size_t(height_), 0);
}

void MapLayer::resize(std::int32_t width, std::int32_t height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    std::vector<std::int32_t> tiles(std::size_t(width) * std::size_t(height), 0);
    const std::size_t keep_width = std::size_t(std::min(width, width_));
    const std::size_t keep_height = std::size_t(std::min(height, height_));
    for (std::size_t y = 0; y < keep_height; ++y) {
        // Rows are copied one by one because their starts move: from width 3 to 5, row 1 goes from
        // element 3 to element 5.
        std::copy_n(tiles_.begin() + std::ptrdiff_t(y * std::size_t(width_)), keep_width,
                    tiles.begin() + std::ptrdiff_t(y * std::size_t(width)));
    }
    tiles_ = std::move(tiles);
    width_ = width;
    height_ = height;
}

void MapLayer::replace_tile(std::int32_t old_tile, std::int32_t new_tile)
{
    std::replace(tiles_.begin(), tiles_.end(), old_tile, new_tile);
}

void MapLayer::translate(std::int32_t dx, std::int32_t dy)
{
    // A side may be 0 here, and wrap_shift would divide by it.
    if (tiles_.empty()) return;
    const std::size_t shift_x = wrap_shift(dx, width_);
    const std::size_t shift_y = wrap_shift(dy, height_);
    if (shift_x == 0 && shift_y == 0) return;
    const std::vector<std::int32_t> copy = tiles_;
    const std::size_t width = std::size_t(width_), height = std::size_t(height_);
    for (std::size_t y = 0; y < height; ++y) {
        // Row y takes source row y - dy; within it, cell x takes source cell x - dx.
        const std::int32_t* from = copy.data() + ((y + height - shift_y) % height) * width;
        std::int32_t* to = tiles_.data() + y * width;
        // With width 5 and shift_x 2, cells 0..2 land on 2..4, then cells 3..4 wrap to 0..1.
        std::memcpy(to + shift_x, from, (width - shift_x) * sizeof(std::int32_t));
        std::memcpy(to, from + width - shift_x, shift_x * sizeof(std::int32_t));
    }
}
