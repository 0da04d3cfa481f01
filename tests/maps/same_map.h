#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "maps/map.h"
#include "tilesets/same_tileset.h"

// actual and expected are entities of one kind with equal fields and texts.
inline void expect_same_entity(const MapEntity& actual, const MapEntity& expected)
{
    ASSERT_EQ(actual.get_kind(), expected.get_kind());
    EXPECT_EQ(actual.get_x(), expected.get_x());
    EXPECT_EQ(actual.get_y(), expected.get_y());
    EXPECT_EQ(actual.get_layer(), expected.get_layer());
    if (expected.get_kind() == KindTwoEntity::kind) {
        const auto& a = static_cast<const KindTwoEntity&>(actual);
        const auto& e = static_cast<const KindTwoEntity&>(expected);
        EXPECT_EQ(a.get_first_text(), e.get_first_text());
        EXPECT_EQ(a.get_second_text(), e.get_second_text());
        for (std::int32_t i = 0; i < KindTwoEntity::extra_text_count; ++i)
            EXPECT_EQ(a.get_extra_text(i), e.get_extra_text(i)) << "extra text " << i;
    } else {
        EXPECT_EQ(static_cast<const KindThreeEntity&>(actual).get_text(),
                  static_cast<const KindThreeEntity&>(expected).get_text());
    }
}

// actual holds everything expected holds: start, flag, texts, layers, entities, areas and tileset.
inline void expect_same_map(const Map& actual, const Map& expected)
{
    EXPECT_EQ(actual.get_start_x(), expected.get_start_x());
    EXPECT_EQ(actual.get_start_y(), expected.get_start_y());
    EXPECT_EQ(actual.get_start_layer(), expected.get_start_layer());
    EXPECT_EQ(actual.get_start_number(), expected.get_start_number());
    EXPECT_EQ(actual.get_map_flag(), expected.get_map_flag());
    EXPECT_EQ(actual.get_first_text(), expected.get_first_text());
    EXPECT_EQ(actual.get_second_text(), expected.get_second_text());
    EXPECT_EQ(actual.get_third_text(), expected.get_third_text());
    for (std::int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(actual.get_indexed_text(i), expected.get_indexed_text(i)) << "indexed text " << i;
    ASSERT_EQ(actual.get_num_layers(), expected.get_num_layers());
    for (std::int32_t i = 0; i < expected.get_num_layers(); ++i)
        EXPECT_TRUE(actual.get_layer(i) == expected.get_layer(i)) << "layer " << i;
    ASSERT_EQ(actual.get_num_entities(), expected.get_num_entities());
    for (std::int32_t i = 0; i < expected.get_num_entities(); ++i) {
        SCOPED_TRACE(testing::Message() << "entity " << i);
        expect_same_entity(actual.get_entity(i), expected.get_entity(i));
    }
    ASSERT_EQ(actual.get_num_areas(), expected.get_num_areas());
    for (std::int32_t i = 0; i < expected.get_num_areas(); ++i)
        EXPECT_TRUE(actual.get_area(i) == expected.get_area(i)) << "area " << i;
    expect_same_tileset(actual.get_tileset(), expected.get_tileset());
}

// A layer as rows of cells, for tables of expected grids.
inline std::vector<std::vector<std::int32_t>> rows_of(const MapLayer& layer)
{
    std::vector<std::vector<std::int32_t>> rows;
    for (std::int32_t y = 0; y < layer.get_height(); ++y) {
        rows.emplace_back();
        for (std::int32_t x = 0; x < layer.get_width(); ++x)
            rows.back().push_back(layer.get_tile(x, y));
    }
    return rows;
}

// A layer whose cells are the given rows (all of one length).
inline MapLayer layer_of(const std::vector<std::vector<std::int32_t>>& rows)
{
    MapLayer layer(rows.empty() ? 0 : std::int32_t(rows[0].size()), std::int32_t(rows.size()));
    for (std::size_t y = 0; y < rows.size(); ++y) {
        for (std::size_t x = 0; x < rows[y].size(); ++x)
            layer.set_tile(std::int32_t(x), std::int32_t(y), rows[y][x]);
    }
    return layer;
}

// An entity of kind Entity at (x, y) on layer, with empty texts.
template <typename Entity>
std::unique_ptr<Entity> placed(std::int32_t x, std::int32_t y, std::int32_t layer)
{
    auto entity = std::make_unique<Entity>();
    entity->set_x(x);
    entity->set_y(y);
    entity->set_layer(layer);
    return entity;
}

// A map with every field away from its default, to show what an operation keeps and that a refused load or
// import left a map as it was: start (40, 50) on layer 7 with number 9, the map flag, all seven texts, two
// 2 x 2 layers, an entity of each kind, one area, and three 8 x 4 tiles named "0" to "2" in their own
// colours.
inline Map marked_map()
{
    Map map(2, 2, 2);
    map.get_layer(1).set_name("marked");
    map.get_layer(1).set_tile(1, 1, 2);
    map.set_start_x(40);
    map.set_start_y(50);
    map.set_start_layer(7);
    map.set_start_number(9);
    map.set_map_flag(true);
    map.set_first_text("first");
    map.set_second_text("second");
    map.set_third_text("third");
    for (std::int32_t i = 0; i < 4; ++i)
        map.set_indexed_text(i, "indexed " + std::to_string(i));
    auto two = placed<KindTwoEntity>(1, 2, 0);
    two->set_first_text("a");
    map.add_entity(std::move(two));
    auto three = placed<KindThreeEntity>(3, 4, 1);
    three->set_text("b");
    map.add_entity(std::move(three));
    MapArea area{1, 2, 3, 4, 1, 5, "area"};
    map.add_area(area);
    Tileset& tiles = map.get_tileset();
    tiles.set_tile_size(8, 4, false);
    tiles.append_tiles(3);
    for (std::int32_t i = 0; i < 3; ++i) {
        tiles.get_tile(i).set_name(std::to_string(i));
        tiles.get_tile(i).get_image() = RgbaImage(8, 4, Rgba{std::uint8_t(i), 2, 3, 255});
    }
    return map;
}

// map with its three texts emptied, its layers replaced by the given ones, no entities and the given tileset:
// what create, build_from_image and the imports leave of a map besides what they set.
inline Map replaced(const Map& map, const std::vector<MapLayer>& layers, const Tileset& tileset)
{
    Map expected = map;
    expected.set_first_text("");
    expected.set_second_text("");
    expected.set_third_text("");
    while (expected.get_num_layers() > 0)
        expected.delete_layer(0, false);
    for (const MapLayer& layer : layers)
        expected.append_layer(layer);
    while (expected.get_num_entities() > 0)
        expected.delete_entity(0);
    expected.get_tileset() = tileset;
    return expected;
}
