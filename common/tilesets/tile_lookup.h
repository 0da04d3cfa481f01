#pragma once

#include <cstdint>

#include "images/picture_index.h"
#include "tilesets/tileset.h"

// Finds the first tile of a tileset whose picture equals a given one, in time independent of the number of
// tiles, through a PictureIndex of the tiles' pictures.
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
    PictureIndex index_;  // the tiles' pictures, numbered as the tiles
};
