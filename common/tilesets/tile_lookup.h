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
    // The first and the last of the indexed tiles with one hash.
    struct Chain
    {
        std::int32_t first;
        std::int32_t last;
    };

    const Tileset& tileset_;
    // Hash of a picture's size and bytes -> the tiles with that hash.
    std::unordered_map<std::uint64_t, Chain> chains_;
    // For each indexed tile, the next higher index with the same hash, or -1; its size is the number of
    // tiles indexed.
    std::vector<std::int32_t> next_;
};
