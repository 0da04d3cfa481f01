#include "maps/map.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "images/rgba_image.h"
#include "tilesets/tile_lookup.h"

namespace {

// position + shift taken into 0 .. side - 1 (side > 0), cut to 32 bits.
std::int32_t wrap_position(std::int64_t position, std::int64_t shift, std::int64_t side)
{
    std::int64_t wrapped = (position + shift) % side;
    if (wrapped < 0) wrapped += side;
    return static_cast<std::int32_t>(wrapped);
}

// value * size / old_size, exact and truncated toward zero, cut to 32 bits.
std::int32_t scale(std::int32_t value, std::int32_t size, std::int32_t old_size)
{
    return static_cast<std::int32_t>(std::int64_t(value) * size / old_size);
}

}  // namespace

Map::Map(std::int32_t width, std::int32_t height, std::int32_t layer_count)
{
    for (std::int32_t i = 0; i < layer_count; ++i)
        layers_.emplace_back(width, height);
}

Map::Map(const Map& other)
    : start_x_(other.start_x_),
      start_y_(other.start_y_),
      start_layer_(other.start_layer_),
      start_number_(other.start_number_),
      map_flag_(other.map_flag_),
      first_text_(other.first_text_),
      second_text_(other.second_text_),
      third_text_(other.third_text_),
      indexed_texts_(other.indexed_texts_),
      layers_(other.layers_),
      areas_(other.areas_),
      tileset_(other.tileset_)
{
    entities_.reserve(other.entities_.size());
    for (const std::unique_ptr<MapEntity>& entity : other.entities_)
        entities_.push_back(entity->clone());
}

Map& Map::operator=(const Map& other)
{
    if (this != &other) *this = Map(other);
    return *this;
}

bool Map::create(std::int32_t width, std::int32_t height, std::int32_t layer_count)
{
    first_text_.clear();
    second_text_.clear();
    third_text_.clear();
    layers_.clear();
    entities_.clear();
    for (std::int32_t i = 0; i < layer_count; ++i)
        layers_.emplace_back(width, height);
    tileset_.create(1);
    return true;
}

bool Map::build_from_image(const RgbaImage& picture, std::int32_t tile_width, std::int32_t tile_height,
                           bool keep_duplicates)
{
    if (tile_width < 1 || tile_height < 1) return false;
    const std::int64_t cols = (std::int64_t(picture.width()) + tile_width - 1) / tile_width;
    const std::int64_t rows = (std::int64_t(picture.height()) + tile_height - 1) / tile_height;
    constexpr std::int64_t max_side = std::numeric_limits<std::int32_t>::max();
    if (cols * tile_width > max_side || rows * tile_height > max_side) return false;
    if (cols * rows > max_imported_cells) return false;

    // Each cell names the first tile equal to its block, as the tileset's cutting finds it; the cutting
    // pads the picture with opaque black to whole cells.
    Tileset tiles;
    MapLayer layer(static_cast<std::int32_t>(cols), static_cast<std::int32_t>(rows));
    if (!tiles.build_from_image(picture, tile_width, tile_height, keep_duplicates, layer.get_tiles()))
        return false;

    first_text_.clear();
    second_text_.clear();
    third_text_.clear();
    entities_.clear();
    layers_.clear();
    layers_.push_back(std::move(layer));
    tileset_ = std::move(tiles);
    return true;
}

void Map::prune_tiles()
{
    prune_tiles(nullptr);
}

void Map::prune_tiles(std::span<const std::int32_t> candidates)
{
    std::vector<bool> chosen(std::size_t(tileset_.get_num_tiles()), false);
    for (const std::int32_t tile : candidates) {
        if (tile >= 0 && tile < tileset_.get_num_tiles()) chosen[std::size_t(tile)] = true;
    }
    prune_tiles(&chosen);
}

// Removing tiles one by one from the lowest index up, renumbering cells and next tiles after each removal
// (a value above the removed index drops by one, others stay), decides every tile exactly as the single
// pass below. At tile t's turn every tile removed so far lies below t; write r(v) for the number of them
// below v.
// - A cell names t at its turn exactly when it named t before the call: the cell reads v - r(v) and the
//   tile sits at t - r(t), equal only for v = t (a cell of a removed tile would have kept it).
// - The tile's next tile v reads v - r(v) and the tileset holds n - r(t) tiles. For v >= t, r(v) = r(t);
//   for 0 <= v < t, v - r(v) + r(t) <= t < n. So the next tile is within the tileset at its turn exactly
//   when 0 <= v < n before the call.
// All removals together renumber v >= 0 to v - r(v) with r counting every removed tile.
void Map::prune_tiles(const std::vector<bool>* candidates)
{
    const std::int32_t count = tileset_.get_num_tiles();
    if (count == 0) return;
    std::vector<bool> used(std::size_t(count), false);
    for (const MapLayer& layer : layers_) {
        for (const std::int32_t value : layer.get_tiles()) {
            if (value >= 0 && value < count) used[std::size_t(value)] = true;
        }
    }

    // removed_below[v]: how many tiles below v are removed, for v in 0 .. count.
    std::vector<std::int32_t> removed_below(std::size_t(count) + 1);
    std::int32_t removed = 0;
    std::int32_t kept = 0;
    for (std::int32_t t = 0; t < count; ++t) {
        removed_below[std::size_t(t)] = removed;
        const Tile& tile = tileset_.get_tile(t);
        const bool animates =
            tile.get_delay() > 0 && tile.get_next_tile() >= 0 && tile.get_next_tile() < count;
        const bool keep = animates || used[std::size_t(t)] || (candidates && !(*candidates)[std::size_t(t)]);
        if (!keep) {
            ++removed;
            continue;
        }
        if (kept != t) tileset_.get_tile(kept) = std::move(tileset_.get_tile(t));
        ++kept;
    }
    removed_below[std::size_t(count)] = removed;
    if (removed == 0) return;
    tileset_.delete_tiles(kept, removed);

    const auto renumber = [&](std::int32_t value) {
        return value < 0 ? value : value - removed_below[std::size_t(std::min(value, count))];
    };
    for (std::int32_t t = 0; t < kept; ++t) {
        Tile& tile = tileset_.get_tile(t);
        tile.set_next_tile(renumber(tile.get_next_tile()));
    }
    for (MapLayer& layer : layers_) {
        for (std::int32_t& value : layer.get_tiles())
            value = renumber(value);
    }
}

void Map::validate_tiles()
{
    const std::int32_t count = tileset_.get_num_tiles();
    for (MapLayer& layer : layers_) {
        for (std::int32_t& value : layer.get_tiles()) {
            if (value >= count) value = 0;
        }
    }
}

void Map::set_tile_size(std::int32_t width, std::int32_t height, bool rescale)
{
    // The tileset refuses such sizes; positions scaled by them would no longer match it.
    if (width < 1 || height < 1) return;
    const std::int32_t old_width = tileset_.get_tile_width();
    const std::int32_t old_height = tileset_.get_tile_height();
    tileset_.set_tile_size(width, height, rescale);
    if (old_width != 0) {
        start_x_ = scale(start_x_, width, old_width);
        for (const std::unique_ptr<MapEntity>& entity : entities_)
            entity->set_x(scale(entity->get_x(), width, old_width));
        for (MapArea& area : areas_) {
            area.x1 = scale(area.x1, width, old_width);
            area.x2 = scale(area.x2, width, old_width);
        }
    }
    if (old_height != 0) {
        start_y_ = scale(start_y_, height, old_height);
        for (const std::unique_ptr<MapEntity>& entity : entities_)
            entity->set_y(scale(entity->get_y(), height, old_height));
        for (MapArea& area : areas_) {
            area.y1 = scale(area.y1, height, old_height);
            area.y2 = scale(area.y2, height, old_height);
        }
    }
}

void Map::translate(std::int32_t dx, std::int32_t dy, std::int32_t layer_index)
{
    const bool all = layer_index == -1;
    for (std::int32_t i = 0; i < get_num_layers(); ++i) {
        if (all || i == layer_index) layers_[std::size_t(i)].translate(dx, dy);
    }

    const std::int64_t tile_width = tileset_.get_tile_width();
    const std::int64_t tile_height = tileset_.get_tile_height();
    const std::int64_t shift_x = dx * tile_width;
    const std::int64_t shift_y = dy * tile_height;
    // Moves (x, y) when it lies on a shifted layer that has pixels; anything else stays where it is.
    const auto move = [&](std::int32_t layer, std::int32_t& x, std::int32_t& y) {
        if (!(all || layer == layer_index) || layer < 0 || layer >= get_num_layers()) return;
        const std::int64_t width = layers_[std::size_t(layer)].get_width() * tile_width;
        const std::int64_t height = layers_[std::size_t(layer)].get_height() * tile_height;
        if (width <= 0 || height <= 0) return;
        x = wrap_position(x, shift_x, width);
        y = wrap_position(y, shift_y, height);
    };

    for (const std::unique_ptr<MapEntity>& entity : entities_) {
        std::int32_t x = entity->get_x(), y = entity->get_y();
        move(entity->get_layer(), x, y);
        entity->set_x(x);
        entity->set_y(y);
    }
    for (MapArea& area : areas_) {
        const std::int64_t width = std::int64_t(area.x2) - area.x1;
        const std::int64_t height = std::int64_t(area.y2) - area.y1;
        move(area.layer, area.x1, area.y1);
        area.x2 = static_cast<std::int32_t>(area.x1 + width);
        area.y2 = static_cast<std::int32_t>(area.y1 + height);
    }
    move(start_layer_, start_x_, start_y_);
}

void Map::insert_layer(std::int32_t index, const MapLayer& layer)
{
    layers_.insert(layers_.begin() + index, layer);
}

void Map::append_layer(const MapLayer& layer)
{
    layers_.push_back(layer);
}

void Map::duplicate_layer(std::int32_t index)
{
    MapLayer copy = layers_[std::size_t(index)];
    layers_.insert(layers_.begin() + index, std::move(copy));
}

void Map::import_layer(std::int32_t index, const Map& other, std::int32_t other_index)
{
    const MapLayer& source = other.layers_[std::size_t(other_index)];
    MapLayer layer(source.get_width(), source.get_height());

    // Where each tile of the other map lands here, found from its last tile down as a tile-by-tile import
    // would: a tile appended for one is found again by the lower ones with the same picture.
    const std::int32_t count = other.tileset_.get_num_tiles();
    std::vector<std::int32_t> target(static_cast<std::size_t>(count));
    TileLookup lookup(tileset_);
    for (std::int32_t t = count - 1; t >= 0; --t) {
        const Tile& tile = other.tileset_.get_tile(t);
        std::int32_t found = lookup.find(tile.get_image());
        if (found < 0) {
            // A copy first: other may be this map, whose tiles move when one is appended.
            Tile copy = tile;
            found = tileset_.get_num_tiles();
            tileset_.append_tiles(1);
            tileset_.get_tile(found) = std::move(copy);
            lookup.update();
        }
        target[std::size_t(t)] = found;
    }

    const std::span<const std::int32_t> from = source.get_tiles();
    const std::span<std::int32_t> to = layer.get_tiles();
    for (std::size_t i = 0; i < from.size(); ++i) {
        const std::int32_t value = from[i];
        to[i] = value >= 0 && value < count ? target[std::size_t(value)] : 0;
    }
    layers_.insert(layers_.begin() + index, std::move(layer));
}

void Map::delete_layer(std::int32_t index, bool prune)
{
    std::vector<bool> candidates;
    if (prune) {
        const std::int32_t count = tileset_.get_num_tiles();
        candidates.assign(std::size_t(count), false);
        for (const std::int32_t value : layers_[std::size_t(index)].get_tiles()) {
            if (value >= 0 && value < count) candidates[std::size_t(value)] = true;
        }
    }
    layers_.erase(layers_.begin() + index);
    if (prune) prune_tiles(&candidates);
}

void Map::swap_layers(std::int32_t a, std::int32_t b)
{
    if (start_layer_ == a) {
        start_layer_ = b;
    } else if (start_layer_ == b) {
        start_layer_ = a;
    }
    std::swap(layers_[std::size_t(a)], layers_[std::size_t(b)]);
    for (const std::unique_ptr<MapEntity>& entity : entities_) {
        if (entity->get_layer() == a) {
            entity->set_layer(b);
        } else if (entity->get_layer() == b) {
            entity->set_layer(a);
        }
    }
}

void Map::add_entity(std::unique_ptr<MapEntity> entity)
{
    entities_.push_back(std::move(entity));
}

void Map::delete_entity(std::int32_t index)
{
    entities_.erase(entities_.begin() + index);
}

std::int32_t Map::find_entity(std::int32_t x, std::int32_t y, std::int32_t layer) const
{
    for (std::size_t i = 0; i < entities_.size(); ++i) {
        const MapEntity& entity = *entities_[i];
        if (entity.get_x() == x && entity.get_y() == y && entity.get_layer() == layer)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

void Map::add_area(MapArea& area)
{
    if (area.x1 > area.x2) std::swap(area.x1, area.x2);
    if (area.y1 > area.y2) std::swap(area.y1, area.y2);
    areas_.push_back(area);
}

void Map::delete_area(std::int32_t index)
{
    areas_.erase(areas_.begin() + index);
}

std::int32_t Map::find_area(std::int32_t x, std::int32_t y, std::int32_t layer) const
{
    for (std::size_t i = 0; i < areas_.size(); ++i) {
        const MapArea& area = areas_[i];
        if (area.layer == layer && area.x1 <= x && x <= area.x2 && area.y1 <= y && y <= area.y2)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

void Map::set_area_rect(std::int32_t index, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                        std::int32_t y2)
{
    MapArea& area = areas_[std::size_t(index)];
    area.x1 = std::min(x1, x2);
    area.y1 = std::min(y1, y2);
    area.x2 = std::max(x1, x2);
    area.y2 = std::max(y1, y2);
}
