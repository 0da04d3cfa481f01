/*
 * Pins the state of a new tile: an opaque black picture of the requested size that blends, zero or
 * false animation fields, no name and no segments.
 */
#include <gtest/gtest.h>

#include "tilesets/tile.h"

namespace {

TEST(Tile, NewTileIsOpaqueBlackWithDefaultFields)
{
    const Tile tile(3, 2);
    EXPECT_TRUE(tile.get_image().equals(RgbaImage(3, 2, opaque_black)));
    EXPECT_EQ(tile.get_image().blend_mode(), BlendMode::Blend);
    EXPECT_FALSE(tile.is_animated());
    EXPECT_EQ(tile.get_next_tile(), 0);
    EXPECT_EQ(tile.get_delay(), 0);
    EXPECT_EQ(tile.get_name(), "");
    EXPECT_EQ(tile.get_segments().segment_count(), 0);
}

}  // namespace
