/*
 * Checks MapLayer on its own: construction, resizing, wrapping shifts, tile replacement and
 * copying. Small grids go in through layer_of or a constructor and come back through rows_of, so
 * each expectation reads as rows of tile numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "maps/map_layer.h"
#include "maps/same_map.h"

namespace {

using Rows = std::vector<std::vector<std::int32_t>>;

TEST(MapLayer, NewLayersHaveTheDefaults)
{
    const MapLayer empty;
    EXPECT_EQ(empty.get_width(), 0);
    EXPECT_EQ(empty.get_height(), 0);
    EXPECT_TRUE(empty.get_tiles().empty());

    const MapLayer layer(3, 2);
    EXPECT_EQ(rows_of(layer), (Rows{{0, 0, 0}, {0, 0, 0}}));
    EXPECT_EQ(layer.get_name(), "");
    EXPECT_TRUE(layer.get_flag_a());
    EXPECT_FALSE(layer.get_flag_b());
    EXPECT_FALSE(layer.get_flag_c());
    EXPECT_EQ(layer.get_factor_x(), 1.0f);
    EXPECT_EQ(layer.get_factor_y(), 1.0f);
    EXPECT_EQ(layer.get_rate_x(), 0.0f);
    EXPECT_EQ(layer.get_rate_y(), 0.0f);
    EXPECT_EQ(layer.get_segments().segment_count(), 0);

    // Cells are taken row by row. A list that is too short is filled up with 0, and surplus values
    // are dropped.
    EXPECT_EQ(rows_of(MapLayer(2, 2, {1, 2, 3})), (Rows{{1, 2}, {3, 0}}));
    EXPECT_EQ(rows_of(MapLayer(1, 1, {4, 5})), (Rows{{4}}));

    // Negative sides count as 0, so the grid never disagrees with the size.
    const MapLayer negative(-3, 2);
    EXPECT_EQ(negative.get_width(), 0);
    EXPECT_TRUE(negative.get_tiles().empty());
}

TEST(MapLayer, ResizeKeepsTheTopLeftCellsAndNothingElseChanges)
{
    struct Case
    {
        std::int32_t width, height;
        Rows expected;
    };
    // Cells keep their column and row, not their place in the list: going from 3 x 2 to 2 x 3
    // gives {1, 2}, {4, 5}, where keeping the flat order would give {1, 2}, {3, 4}. With width 0
    // the height still holds, as five empty rows, and width -1 counts as 0.
    const Case cases[] = {
        {2, 3, {{1, 2}, {4, 5}, {0, 0}}},
        {4, 2, {{1, 2, 3, 0}, {4, 5, 6, 0}}},
        {3, 2, {{1, 2, 3}, {4, 5, 6}}},
        {1, 1, {{1}}},
        {0, 5, Rows(5)},
        {-1, 2, Rows(2)},
    };
    for (const Case& c : cases) {
        MapLayer layer = layer_of({{1, 2, 3}, {4, 5, 6}});
        layer.set_name("sky");
        layer.get_segments().add_segment(1, 2, 3, 4);
        layer.resize(c.width, c.height);
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        EXPECT_EQ(rows_of(layer), c.expected);
        EXPECT_EQ(layer.get_width(), std::max(c.width, 0));
        EXPECT_EQ(layer.get_tiles().size(), std::size_t(std::max(c.width, 0)) * std::size_t(c.height));
        EXPECT_EQ(layer.get_name(), "sky");
        EXPECT_EQ(layer.get_segments().segment_count(), 1);
    }
}

TEST(MapLayer, TranslateWrapsAroundByAnyShift)
{
    struct Case
    {
        Rows cells;
        std::int32_t dx, dy;
        Rows expected;
    };
    // A cell moves to its position plus the shift, modulo the side. For side 3, shifts of 7, -8
    // and the lowest 32-bit value all come to 1. At that extreme, adding to or negating the shift
    // in 32 bits could overflow.
    const Case cases[] = {
        {{{1, 2, 3}}, 1, 0, {{3, 1, 2}}},
        {{{1, 2, 3}}, -1, 0, {{2, 3, 1}}},
        {{{1, 2, 3}}, 3, 0, {{1, 2, 3}}},
        {{{1}, {2}, {3}}, 0, 1, {{3}, {1}, {2}}},
        {{{1, 2}, {3, 4}}, 1, 1, {{4, 3}, {2, 1}}},
        // Beyond one side: taken modulo the side, as the pictures' translate does.
        {{{1, 2, 3}}, 7, 0, {{3, 1, 2}}},
        {{{1, 2, 3}}, -8, 0, {{3, 1, 2}}},
        {{{1, 2, 3}}, std::numeric_limits<std::int32_t>::min(), 0, {{3, 1, 2}}},
        {{{1}, {2}, {3}}, 0, std::numeric_limits<std::int32_t>::max(), {{3}, {1}, {2}}},
    };
    for (const Case& c : cases) {
        MapLayer layer = layer_of(c.cells);
        layer.translate(c.dx, c.dy);
        EXPECT_EQ(rows_of(layer), c.expected) << c.dx << ", " << c.dy;
    }

    // Width 0 leaves nothing to take a modulo by, so the call must return with the size unchanged.
    MapLayer empty(0, 4);
    empty.translate(1, 1);
    EXPECT_EQ(empty.get_height(), 4);
}

TEST(MapLayer, ReplaceTileChangesEveryEqualCell)
{
    MapLayer layer = layer_of({{2, 0, 2}});
    // No cell holds 5, so nothing may change. Further down, -1 is accepted as a new value like any
    // other.
    layer.replace_tile(5, 7);
    EXPECT_EQ(rows_of(layer), (Rows{{2, 0, 2}}));
    layer.replace_tile(2, 7);
    EXPECT_EQ(rows_of(layer), (Rows{{7, 0, 7}}));
    layer.replace_tile(7, -1);
    EXPECT_EQ(rows_of(layer), (Rows{{-1, 0, -1}}));
}

TEST(MapLayer, CopiesAreDeep)
{
    MapLayer source = layer_of({{1, 2}});
    source.set_name("ground");
    source.set_flag_b(true);
    source.set_rate_x(0.5f);
    source.get_segments().add_segment(0, 0, 5, 5);

    // The copy is changed in its cells, name and segments, each of which must be separate from the
    // source.
    MapLayer copy = source;
    EXPECT_TRUE(copy == source);
    copy.set_tile(0, 0, 9);
    copy.set_name("sky");
    copy.get_segments().add_segment(1, 1, 2, 2);
    EXPECT_EQ(rows_of(source), (Rows{{1, 2}}));
    EXPECT_EQ(source.get_name(), "ground");
    EXPECT_EQ(source.get_segments().segment_count(), 1);

    // Assignment has to discard what the copy gained, such as its second segment, before the two
    // are equal again.
    copy = source;
    EXPECT_TRUE(copy == source);
    EXPECT_TRUE(copy.get_flag_b());
    EXPECT_EQ(copy.get_rate_x(), 0.5f);
}

}  // namespace
