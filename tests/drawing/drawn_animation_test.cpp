// Animations drawn over a span of time: every time drawn as draw_map and the tile animation draw it, equal
// pictures in a row merged, and spans that hold no time or too much refused with the result unchanged.

#include "drawing/drawn_animation.h"

#include <gtest/gtest.h>

#include "maps/map.h"
#include "tilesets/tileset.h"

namespace {

// One 2x2 tile animated 0 -> 1 after 3, 1 -> 0 after 2, on a map of one cell.
Map blinking_map()
{
    Map map;
    Tileset& tileset = map.get_tileset();
    tileset.set_tile_size(2, 2, false);
    tileset.append_tiles(2);
    tileset.get_tile(0).get_image() = RgbaImage(2, 2, Rgba{200, 0, 0, 255});
    tileset.get_tile(1).get_image() = RgbaImage(2, 2, Rgba{0, 0, 200, 255});
    for (std::int32_t i = 0; i < 2; ++i) {
        tileset.get_tile(i).set_animated(true);
        tileset.get_tile(i).set_next_tile(1 - i);
        tileset.get_tile(i).set_delay(i == 0 ? 3 : 2);
    }
    map.append_layer(MapLayer(1, 1));
    return map;
}

}  // namespace

TEST(DrawnAnimation, EveryTimeIsDrawnAndEqualNeighboursMerge)
{
    const Map map = blinking_map();
    DrawnAnimation animation;
    ASSERT_TRUE(draw_map_animation(map, {0, 0, 2, 2}, {}, {1, 11, 1}, 10, animation));
    // Times 1..10: tile 0 at 1-2, 5-7, 10; tile 1 at 3-4, 8-9.
    const std::vector<std::int32_t> times{20, 20, 30, 20, 10};
    ASSERT_EQ(animation.pictures.size(), times.size());
    EXPECT_EQ(animation.milliseconds, times);
    for (std::size_t i = 0; i < times.size(); ++i) {
        MapDrawOptions at;
        at.time = std::int64_t(i % 2 == 0 ? 1 : 3);
        RgbaImage expected;
        ASSERT_TRUE(draw_map(map, {0, 0, 2, 2}, at, expected));
        EXPECT_TRUE(animation.pictures[i].equals(expected)) << i;
    }
    DrawnAnimation sheets;
    ASSERT_TRUE(draw_tileset_animation(map.get_tileset(), 2, {0, 7, 2}, 10, sheets));
    // Times 0, 2, 4 and 6 show the tiles (0, 1), (0, 0), (1, 0) and (0, 1) again.
    EXPECT_EQ(sheets.milliseconds, (std::vector<std::int32_t>{20, 20, 20, 20}));
    ASSERT_EQ(sheets.pictures.size(), 4u);
    EXPECT_TRUE(sheets.pictures[3].equals(sheets.pictures[0]));
}

TEST(DrawnAnimation, SpansThatHoldNoTimeOrTooMuchAreRefused)
{
    const Map map = blinking_map();
    const TimeSpan refused[] = {
        {-1, 5, 1}, {0, 0, 1}, {5, 3, 1}, {0, 5, 0}, {0, max_animation_times + 1, 1},
    };
    for (const TimeSpan& span : refused) {
        DrawnAnimation animation;
        animation.milliseconds = {7};
        EXPECT_FALSE(draw_map_animation(map, {0, 0, 2, 2}, {}, span, 10, animation))
            << span.from << ".." << span.to;
        EXPECT_EQ(animation.milliseconds, std::vector<std::int32_t>{7});
    }
    DrawnAnimation longest;
    EXPECT_TRUE(draw_map_animation(map, {0, 0, 2, 2}, {}, {0, max_animation_times, 1}, 10, longest));
}
