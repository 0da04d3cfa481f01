#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "tilesets/tileset.h"

// Finds the first tile of a tileset whose picture equals a given one, in time independent of the number of
// tiles: each tile's pixel bytes are hashed once, and a hit is confirmed by comparing the bytes.
//
// The lookup refers to the tileset and indexes the tiles it has when made. Tiles appended later are
// indexed by update(); the tileset must not otherwise change (no pixels written, no tiles inserted or
// removed) while the lookup is in use.
class TileLookup
{
public:
    explicit TileLookup(const Tileset& tileset);

    // The lowest index whose tile picture has the size of picture and the same pixel bytes; -1 when none.
    [[nodiscard]] std::int32_t find(const RgbaImage& picture) const;
    // Indexes the tiles appended since the lookup was made or last updated.
    void update();

private:
    const Tileset& tileset_;
    std::int32_t indexed_ = 0;
    // Hash of a picture's size and bytes -> indices of the tiles with that hash, ascending.
    std::unordered_map<std::uint64_t, std::vector<std::int32_t>> tiles_by_hash_;
};
