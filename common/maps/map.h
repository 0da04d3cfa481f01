#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "maps/map_area.h"
#include "maps/map_entity.h"
#include "maps/map_layer.h"
#include "tilesets/tileset.h"

class FileProvider;
class RgbaImage;

// A tile map: an ordered stack of layers whose cells name tiles of the map's own tileset by index, the
// entities placed on it, rectangular areas, a start position and some free texts. Positions of entities,
// areas and the start are in map pixels: cell (x, y) covers the pixels x * tile width .. (x + 1) * tile
// width - 1 across, and likewise down.
//
// A value type: copying a map copies its layers, areas, tileset and texts, and clones its entities. The map
// owns its entities; removing one destroys it.
//
// Layer, entity and area indices given to the operations below are not checked: they must name existing
// ones (insert_layer also takes the number of layers). Entity, area and start layer numbers are plain indices
// that only swap_layers renumbers. Only build_from_image, prune_tiles, validate_tiles, delete_layer (with
// prune) and import_layer look at cell values against the tileset.
class Map
{
public:
    // No layers, entities or areas; start (0, 0) on layer 0, start number 0; map flag false; empty texts;
    // a 16 x 16 tileset without tiles.
    Map() = default;
    // The defaults above with layer_count layers of width x height zero cells (layer defaults otherwise).
    Map(std::int32_t width, std::int32_t height, std::int32_t layer_count);

    Map(const Map& other);
    Map& operator=(const Map& other);
    Map(Map&&) noexcept = default;
    Map& operator=(Map&&) noexcept = default;
    ~Map() = default;

    // Empties the first, second and third texts, replaces the layers with layer_count new layers of width x
    // height zero cells, destroys every entity and makes the tileset 16 x 16 and exactly one tile long (a
    // first tile is kept). The start, the map flag, the indexed texts and the areas stay. Always true.
    bool create(std::int32_t width, std::int32_t height, std::int32_t layer_count);

    // Replaces the tileset with the tile_width x tile_height cells of picture (padded with opaque black to
    // whole cells; without keep_duplicates only the first of equal cells becomes a tile), and the layers with
    // one layer of one cell per picture cell, naming the first tile equal to it. Empties the first, second
    // and third texts and destroys every entity; the start, the map flag, the indexed texts and the areas
    // stay. False, with the map unchanged, when a tile side is below 1, the padded picture would be wider
    // or higher than 2^31 - 1 pixels, or the layer would have more than max_imported_cells cells, or the
    // tileset more than Tileset::max_cut_tiles tiles.
    [[nodiscard]] bool build_from_image(const RgbaImage& picture, std::int32_t tile_width,
                                        std::int32_t tile_height, bool keep_duplicates);

    // Removes every tile that no cell uses, unless its delay is above 0 and its next tile names a tile of
    // the tileset, and renumbers cells and next tiles so that they go on naming the same
    // tiles: a value v >= 0 drops by the number of tiles removed below v, negative values stay. So a next
    // tile that named a removed tile names the tile that followed it. Entities, areas and the start stay.
    void prune_tiles();
    // The same, removing only tiles among candidates (indices before the call; values that name no tile
    // are ignored).
    void prune_tiles(std::span<const std::int32_t> candidates);
    // Every cell value at or above the number of tiles becomes 0; negative values stay.
    void validate_tiles();
    // Changes the tile size (Tileset::set_tile_size: rescaled or resized tile pictures) and scales the start,
    // every entity position and every area corner by the new size over the old: x becomes x * width / old
    // width, truncated toward zero, computed exactly and cut to 32 bits. Cells and layer sizes stay. Nothing
    // changes when width or height is below 1.
    void set_tile_size(std::int32_t width, std::int32_t height, bool rescale);
    // Shifts layer layer_index, or every layer for -1, by dx cells right and dy cells down with
    // wrap-around (MapLayer::translate), and moves by dx * tile width and dy * tile height the entities,
    // areas and start on the shifted layers, wrapped into their layer: an entity's position and an area's
    // first corner land in 0 .. layer width * tile width - 1 (and likewise down), the area keeping its
    // size, so its second corner may lie beyond the edge. Any shift works. An entity, area or start whose
    // layer number names no layer, or a layer without cells, is left where it is.
    void translate(std::int32_t dx, std::int32_t dy, std::int32_t layer_index);

    // The .rmp file (rmp_file.cpp).
    //
    // load reads a version 1 file with 3, 5 or 9 map texts. True when the whole map was read; it then has the
    // file's start, map flag, texts, layers, entities, areas and tileset. With 3 texts the second and third
    // become empty, with 3 or 5 the indexed texts stay as they were. A file that names a tileset file
    // instead of holding one leaves the map with the old tileset's tile size and no tiles (the named file is
    // not opened). False, with the map unchanged, for a file that cannot be opened, a wrong header, a layer
    // side of 0 or above 4096, a file that ends inside any of its parts or cannot hold what its counts and
    // lengths announce, or a tileset that is refused.
    [[nodiscard]] bool load(const std::string& path, FileProvider& provider);
    // Writes version 1 with nine texts and the tileset embedded. First clears flag_b of the start layer (when
    // start_layer names a layer); that stays even when the save fails. Values that do not fit their fields
    // are written as their low bits (positions, area corners, layer and area numbers, cells: 16; start layer
    // and start number: 8), and texts up to their first zero byte. False, before the file is opened, for a
    // map the file cannot hold: more than 255 layers, more than 65535 entities or areas, a layer side of 0 or
    // above 4096, a text of 65536 bytes or more, or a tileset that
    // Tileset::fits_file() refuses. False also when the file cannot be opened or a write or the close fails.
    [[nodiscard]] bool save(const std::string& path, FileProvider& provider);

    // Imports a map of the foreign tile-map format in either of its two layouts, with the companion tileset
    // tileset_path: read with Tileset::import_vsp when the name ends in ".vsp" (any letter case), else with
    // Tileset::load, both through provider (foreign_map_file.cpp has the layouts). On success the first text
    // is the file's map text, the second and third are empty, the layers and tileset are the file's, there
    // are no entities, and the start is the file's; areas, indexed texts and the map flag stay. False, with
    // the map unchanged, when a file cannot be opened, the layout is unknown, the file ends early or cannot
    // hold its grids, the tileset cannot be read, a cell names a tile the tileset lacks, or the map would
    // have more than max_imported_cells cells in all its layers (the layered layout's drawing order may name
    // one layer many times, and each mention is a copy of it: that is refused before the first copy).
    //
    // The most cells that build_from_image and import_foreign_map give a map, all layers together: 2^26,
    // which is four layers of 4096 x 4096 (the largest a map file holds) or 256 MiB of cells in memory.
    // The foreign format's maps have up to six layers of a few hundred cells a side, so a file beyond it is
    // hostile; a small one could otherwise name a layer of 4096 x 4096 seventy times over.
    static constexpr std::int64_t max_imported_cells = std::int64_t(1) << 26;
    [[nodiscard]] bool import_foreign_map(const std::string& map_path, const std::string& tileset_path,
                                          FileProvider& provider);

    [[nodiscard]] std::int32_t get_start_x() const { return start_x_; }
    void set_start_x(std::int32_t x) { start_x_ = x; }
    [[nodiscard]] std::int32_t get_start_y() const { return start_y_; }
    void set_start_y(std::int32_t y) { start_y_ = y; }
    [[nodiscard]] std::int32_t get_start_layer() const { return start_layer_; }
    void set_start_layer(std::int32_t layer) { start_layer_ = layer; }
    // A number stored with the start; the library gives it no meaning.
    [[nodiscard]] std::int32_t get_start_number() const { return start_number_; }
    void set_start_number(std::int32_t number) { start_number_ = number; }
    // Stored only.
    [[nodiscard]] bool get_map_flag() const { return map_flag_; }
    void set_map_flag(bool flag) { map_flag_ = flag; }

    // Free texts, stored only. Indexed texts are addressed by index 0..3, not checked.
    [[nodiscard]] const std::string& get_first_text() const { return first_text_; }
    void set_first_text(std::string text) { first_text_ = std::move(text); }
    [[nodiscard]] const std::string& get_second_text() const { return second_text_; }
    void set_second_text(std::string text) { second_text_ = std::move(text); }
    [[nodiscard]] const std::string& get_third_text() const { return third_text_; }
    void set_third_text(std::string text) { third_text_ = std::move(text); }
    [[nodiscard]] const std::string& get_indexed_text(std::int32_t index) const
    {
        return indexed_texts_[std::size_t(index)];
    }
    void set_indexed_text(std::int32_t index, std::string text)
    {
        indexed_texts_[std::size_t(index)] = std::move(text);
    }

    [[nodiscard]] Tileset& get_tileset() { return tileset_; }
    [[nodiscard]] const Tileset& get_tileset() const { return tileset_; }

    // Layers. None of these renumbers the start layer, entities or areas.
    [[nodiscard]] std::int32_t get_num_layers() const { return static_cast<std::int32_t>(layers_.size()); }
    [[nodiscard]] MapLayer& get_layer(std::int32_t index) { return layers_[std::size_t(index)]; }
    [[nodiscard]] const MapLayer& get_layer(std::int32_t index) const { return layers_[std::size_t(index)]; }
    // Inserts a copy of layer before index (the number of layers appends).
    void insert_layer(std::int32_t index, const MapLayer& layer);
    void append_layer(const MapLayer& layer);
    // Inserts a copy of layer index before it.
    void duplicate_layer(std::int32_t index);
    // Inserts before index a new layer of the size of other's layer other_index, with layer defaults, whose
    // cells name this tileset's first tile with the same picture as the other cell's tile. Tiles of other
    // that have no equal here are appended (full copies), visited from other's last tile down, so each is
    // appended once. Cells of other that name no tile of other's tileset become 0. other may be this map.
    void import_layer(std::int32_t index, const Map& other, std::int32_t other_index);
    // Removes layer index; with prune, then removes the tiles that it used and that nothing else keeps
    // (prune_tiles with its cell values as candidates).
    void delete_layer(std::int32_t index, bool prune);
    // Exchanges layers a and b, and renumbers the start layer and every entity on a or b to the other one.
    // Areas keep their layer numbers.
    void swap_layers(std::int32_t a, std::int32_t b);

    // Entities.
    [[nodiscard]] std::int32_t get_num_entities() const
    {
        return static_cast<std::int32_t>(entities_.size());
    }
    [[nodiscard]] MapEntity& get_entity(std::int32_t index) { return *entities_[std::size_t(index)]; }
    [[nodiscard]] const MapEntity& get_entity(std::int32_t index) const
    {
        return *entities_[std::size_t(index)];
    }
    // Appends entity (which must not be null); the map owns it.
    void add_entity(std::unique_ptr<MapEntity> entity);
    // Destroys entity index; later ones move down by one.
    void delete_entity(std::int32_t index);
    // The first entity at exactly (x, y) on layer, of any kind; -1 when none.
    [[nodiscard]] std::int32_t find_entity(std::int32_t x, std::int32_t y, std::int32_t layer) const;

    // Areas.
    [[nodiscard]] std::int32_t get_num_areas() const { return static_cast<std::int32_t>(areas_.size()); }
    [[nodiscard]] MapArea& get_area(std::int32_t index) { return areas_[std::size_t(index)]; }
    [[nodiscard]] const MapArea& get_area(std::int32_t index) const { return areas_[std::size_t(index)]; }
    // Orders area's corners in place (the caller's area too), then appends a copy.
    void add_area(MapArea& area);
    // Removes area index; later ones move down by one.
    void delete_area(std::int32_t index);
    // The first area on layer whose rectangle holds (x, y), edges included; -1 when none.
    [[nodiscard]] std::int32_t find_area(std::int32_t x, std::int32_t y, std::int32_t layer) const;
    // Stores the rectangle with ordered corners; the layer, number and text stay.
    void set_area_rect(std::int32_t index, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                       std::int32_t y2);

private:
    void prune_tiles(const std::vector<bool>* candidates);

    std::int32_t start_x_ = 0;
    std::int32_t start_y_ = 0;
    std::int32_t start_layer_ = 0;
    std::int32_t start_number_ = 0;
    bool map_flag_ = false;
    std::string first_text_;
    std::string second_text_;
    std::string third_text_;
    std::array<std::string, 4> indexed_texts_;
    std::vector<MapLayer> layers_;
    std::vector<std::unique_ptr<MapEntity>> entities_;
    std::vector<MapArea> areas_;
    Tileset tileset_;
};
