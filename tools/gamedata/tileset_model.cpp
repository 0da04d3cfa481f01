// Tilesets: reading them from the three tileset formats, and describing them with their animation chains.

#include <vector>

#include "models.h"
#include "report.h"
#include "tilesets/tileset.h"

namespace {

// The animations of a tileset: starting at each animated tile, in index order, that no earlier chain holds,
// the tiles reached by following next_tile for as long as it names an animated tile that no chain holds
// yet. "then" is the next tile of the chain's last tile: the chain's first tile for a loop, a tile of
// another chain, a tile that is not animated or a number that names no tile.
nlohmann::json animation_chains(const Tileset& tileset)
{
    const std::int32_t count = tileset.get_num_tiles();
    std::vector<bool> chained(std::size_t(count), false);
    nlohmann::json chains = nlohmann::json::array();
    for (std::int32_t first = 0; first < count; ++first) {
        if (chained[std::size_t(first)] || !tileset.get_tile(first).is_animated()) continue;
        nlohmann::json tiles = nlohmann::json::array();
        nlohmann::json delays = nlohmann::json::array();
        std::int32_t tile = first;
        for (;;) {
            chained[std::size_t(tile)] = true;
            tiles.push_back(tile);
            delays.push_back(tileset.get_tile(tile).get_delay());
            const std::int32_t next = tileset.get_tile(tile).get_next_tile();
            if (next < 0 || next >= count || chained[std::size_t(next)] ||
                !tileset.get_tile(next).is_animated())
                break;
            tile = next;
        }
        chains.push_back({{"tiles", std::move(tiles)},
                          {"delays", std::move(delays)},
                          {"then", tileset.get_tile(tile).get_next_tile()}});
    }
    return chains;
}

}  // namespace

nlohmann::json describe_segments(const SegmentSet& segments)
{
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < segments.segment_count(); ++i) {
        const Segment& s = segments.get_segment(i);
        list.push_back({s.x1, s.y1, s.x2, s.y2});
    }
    return list;
}

bool read_tileset(const std::string& path, FileProvider& files, FileFormat format, Tileset& tileset)
{
    switch (format) {
        case FileFormat::Rts:
            return tileset.load(path, files) ||
                   fail(path, "not a readable tileset: damaged, truncated or of an unknown version");
        case FileFormat::Vsp:
            return tileset.import_vsp(path, files) ||
                   fail(path, "not a readable .vsp tileset: damaged or truncated");
        case FileFormat::ColumnTiles:
            return tileset.import_column_tile_file(path, files) ||
                   fail(path, "not a readable column-ordered tile file: damaged or truncated");
        default: break;
    }
    return fail(path, "holds no tileset");
}

nlohmann::json describe_tileset(const Tileset& tileset)
{
    nlohmann::json tiles = nlohmann::json::array();
    for (std::int32_t i = 0; i < tileset.get_num_tiles(); ++i) {
        const Tile& tile = tileset.get_tile(i);
        tiles.push_back({{"name", tile.get_name()},
                         {"animated", tile.is_animated()},
                         {"next_tile", tile.get_next_tile()},
                         {"delay", tile.get_delay()},
                         {"segments", describe_segments(tile.get_segments())}});
    }
    return {{"tile_width", tileset.get_tile_width()},
            {"tile_height", tileset.get_tile_height()},
            {"tile_count", tileset.get_num_tiles()},
            {"tiles", std::move(tiles)},
            {"animation_chains", animation_chains(tileset)}};
}
