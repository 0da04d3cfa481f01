#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tilesets/tileset.h"

// actual has the tile size and the tiles of expected: equal pictures (sizes and pixel bytes), animation
// fields, names and segments.
inline void expect_same_tileset(const Tileset& actual, const Tileset& expected)
{
    EXPECT_EQ(actual.get_tile_width(), expected.get_tile_width());
    EXPECT_EQ(actual.get_tile_height(), expected.get_tile_height());
    ASSERT_EQ(actual.get_num_tiles(), expected.get_num_tiles());
    for (std::int32_t i = 0; i < expected.get_num_tiles(); ++i) {
        SCOPED_TRACE(testing::Message() << "tile " << i);
        const Tile& a = actual.get_tile(i);
        const Tile& e = expected.get_tile(i);
        EXPECT_TRUE(a.get_image().equals(e.get_image()));
        EXPECT_EQ(a.is_animated(), e.is_animated());
        EXPECT_EQ(a.get_next_tile(), e.get_next_tile());
        EXPECT_EQ(a.get_delay(), e.get_delay());
        EXPECT_EQ(a.get_name(), e.get_name());
        EXPECT_EQ(a.get_segments(), e.get_segments());
    }
}

// Three 16 x 16 tiles, each with its own pixel, fields, name and segment, to show that a refused load or
// import left a tileset as it was.
inline Tileset marked_tileset()
{
    Tileset tileset(3);
    for (std::int32_t i = 0; i < 3; ++i) {
        Tile& tile = tileset.get_tile(i);
        tile.get_image().pixels()[i] = Rgba{std::uint8_t(10 + i), 20, 30, 40};
        tile.set_animated(i == 1);
        tile.set_next_tile(i + 1);
        tile.set_delay(100 * i);
        tile.set_name("tile " + std::to_string(i));
        tile.get_segments().add_segment(i, 0, 15, i);
    }
    return tileset;
}
