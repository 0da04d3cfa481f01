/*
 * Checks that a lookup over a tileset answers the lowest index of a tile whose picture equals the
 * one asked for, or -1. Each tile is filled with one repeated byte, so the expected indices can be
 * read off the list of values. The lookup is built from a tileset and told by update() when tiles
 * have been appended; until then it does not find them.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "tilesets/tile_lookup.h"
#include "tilesets/tileset.h"

namespace {

RgbaImage filled(std::int32_t width, std::int32_t height, std::uint8_t value)
{
    return RgbaImage(width, height, Rgba{value, value, value, value});
}

// Tiles 0 .. count - 1 of width x height, tile i filled with values[i].
Tileset tiles_of(std::initializer_list<std::uint8_t> values, std::int32_t width = 4, std::int32_t height = 4)
{
    Tileset tileset;
    // Set while there are no tiles, so each appended tile starts at this size.
    tileset.set_tile_size(width, height, false);
    for (const std::uint8_t value : values) {
        tileset.append_tiles(1);
        tileset.get_tile(tileset.get_num_tiles() - 1).get_image() = filled(width, height, value);
    }
    return tileset;
}

TEST(TileLookup, FindsTheLowestIndexOfAnEqualPicture)
{
    const Tileset tileset = tiles_of({1, 2, 1, 3, 2});
    const TileLookup lookup(tileset);
    EXPECT_EQ(lookup.find(filled(4, 4, 1)), 0);
    EXPECT_EQ(lookup.find(filled(4, 4, 2)), 1);
    EXPECT_EQ(lookup.find(filled(4, 4, 3)), 3);
    EXPECT_EQ(lookup.find(filled(4, 4, 4)), -1);
    // The same bytes in another shape, and a part of an equal picture, are not equal.
    EXPECT_EQ(lookup.find(filled(2, 8, 1)), -1);
    EXPECT_EQ(lookup.find(filled(4, 3, 1)), -1);
    EXPECT_EQ(lookup.find(RgbaImage()), -1);

    RgbaImage one_pixel_off = filled(4, 4, 3);
    // Pixel 15 is the last of the 4 x 4 picture, and its alpha goes from 3 to 4: one differing
    // byte must prevent a match.
    one_pixel_off.pixels()[15].alpha = 4;
    EXPECT_EQ(lookup.find(one_pixel_off), -1);
}

TEST(TileLookup, UpdateIndexesAppendedTiles)
{
    Tileset tileset = tiles_of({});
    TileLookup lookup(tileset);
    EXPECT_EQ(lookup.find(filled(4, 4, 0)), -1);

    tileset.append_tiles(2);  // two opaque black tiles
    // The tiles exist, but the lookup has not been told of them yet.
    EXPECT_EQ(lookup.find(RgbaImage(4, 4, opaque_black)), -1);
    lookup.update();
    EXPECT_EQ(lookup.find(RgbaImage(4, 4, opaque_black)), 0);

    tileset.append_tiles(1);
    tileset.get_tile(2).get_image() = filled(4, 4, 9);
    lookup.update();
    // A second update with nothing appended must leave the answers as they are.
    lookup.update();
    EXPECT_EQ(lookup.find(filled(4, 4, 9)), 2);
    EXPECT_EQ(lookup.find(RgbaImage(4, 4, opaque_black)), 0);
}

}  // namespace
