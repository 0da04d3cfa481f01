#pragma once

#include <cstddef>
#include <cstdint>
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
    // The indexed tiles of one hash: the first and the last of them. first is -1 in an empty slot.
    struct Slot
    {
        std::uint64_t hash = 0;
        std::int32_t first = -1;
        std::int32_t last = -1;
    };

    // The slot of hash, or the empty slot where it would go.
    [[nodiscard]] std::size_t slot_of(std::uint64_t hash) const;

    const Tileset& tileset_;
    // An open-addressed table of the hashes of a picture's size and bytes, probed linearly from the hash's
    // low bits; its size is a power of two, and at most half of it is used.
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
    // For each indexed tile, the next higher index with the same hash, or -1; its size is the number of
    // tiles indexed.
    std::vector<std::int32_t> next_;
};
