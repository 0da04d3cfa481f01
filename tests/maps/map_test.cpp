/*
 * Checks the editing operations of Map: creation, copying, building from a picture, pruning tiles,
 * and moving, scaling and importing layers. Small hand-made maps pin down the rules case by case,
 * with tiles named after their first index so that the survivors can be read off as text. The last
 * test runs prune_tiles, import_layer and build_from_image on random maps and compares them with
 * plain literal_ versions written here. When a rule changes, the table cases and the literal
 * version must change together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "images/rgba_image.h"
#include "maps/map.h"
#include "maps/same_map.h"
#include "pixel_at.h"

namespace {

using Rows = std::vector<std::vector<std::int32_t>>;

// Keeps the corners in the order given, which the test of reversed corners needs. Fields not set
// here keep the defaults of MapArea.
MapArea area(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t layer = 0)
{
    MapArea result;
    result.x1 = x1;
    result.y1 = y1;
    result.x2 = x2;
    result.y2 = y2;
    result.layer = layer;
    return result;
}

// count tiles of the map's tile size, tile i named after its index and painted in its own colour.
void add_named_tiles(Map& map, std::int32_t count)
{
    Tileset& tileset = map.get_tileset();
    for (std::int32_t i = 0; i < count; ++i) {
        // Taken before the append, because the new tile lands at the old count. Names and colours
        // count from 0 on each call, even when the tileset already has tiles.
        const std::int32_t index = tileset.get_num_tiles();
        tileset.append_tiles(1);
        Tile& tile = tileset.get_tile(index);
        tile.set_name(std::to_string(i));
        // Red alone tells the first 256 tiles apart, so no two pictures from one call are equal.
        // The import tests depend on that.
        tile.get_image() = RgbaImage(tileset.get_tile_width(), tileset.get_tile_height(),
                                     Rgba{std::uint8_t(i), std::uint8_t(i * 7), 1, 255});
    }
}

// Joins the names with spaces, such as "0 2" after tile 1 was removed. As names travel with their
// tiles, this shows which ones survived and in what order.
std::string tile_names(const Map& map)
{
    std::string names;
    for (std::int32_t i = 0; i < map.get_tileset().get_num_tiles(); ++i)
        names += (i ? " " : "") + map.get_tileset().get_tile(i).get_name();
    return names;
}

// Lists the next tile of each tile by present index, so renumbering can be compared in one step.
std::vector<std::int32_t> next_tiles(const Map& map)
{
    std::vector<std::int32_t> next;
    for (std::int32_t i = 0; i < map.get_tileset().get_num_tiles(); ++i)
        next.push_back(map.get_tileset().get_tile(i).get_next_tile());
    return next;
}

TEST(Map, NewMapsHaveTheDefaults)
{
    const Map map(4, 3, 2);
    ASSERT_EQ(map.get_num_layers(), 2);
    // Equality with a fresh MapLayer covers the cells, names, flags and factors of the layer at
    // once.
    for (std::int32_t i = 0; i < 2; ++i)
        EXPECT_TRUE(map.get_layer(i) == MapLayer(4, 3));
    EXPECT_EQ(map.get_num_entities(), 0);
    EXPECT_EQ(map.get_num_areas(), 0);
    EXPECT_EQ(map.get_tileset().get_tile_width(), 16);
    EXPECT_EQ(map.get_tileset().get_tile_height(), 16);
    EXPECT_EQ(map.get_tileset().get_num_tiles(), 0);
    EXPECT_EQ(map.get_start_x(), 0);
    EXPECT_EQ(map.get_start_y(), 0);
    EXPECT_EQ(map.get_start_layer(), 0);
    EXPECT_EQ(map.get_start_number(), 0);
    EXPECT_FALSE(map.get_map_flag());
}

TEST(Map, CreateReplacesLayersEntitiesTextsAndTilesOnly)
{
    Map map = marked_map();
    EXPECT_TRUE(map.create(10, 10, 2));

    // The first tile stays, made 16 x 16 as Tileset::create does.
    const Tileset& tiles = map.get_tileset();
    EXPECT_EQ(tiles.get_tile_width(), 16);
    ASSERT_EQ(tiles.get_num_tiles(), 1);
    EXPECT_EQ(tiles.get_tile(0).get_name(), "0");
    // The tileset was checked just above and is passed in as found. This comparison is about the
    // rest, which must still be as marked.
    expect_same_map(map, replaced(marked_map(), {MapLayer(10, 10), MapLayer(10, 10)}, tiles));
}

TEST(Map, CopiesCloneTheEntities)
{
    Map source = marked_map();
    Map copy = source;
    expect_same_map(copy, source);

    // The cast relies on entity 0 of the marked map being a KindTwoEntity. If copies shared their
    // entities, this change would show in the source as well.
    static_cast<KindTwoEntity&>(copy.get_entity(0)).set_first_text("changed");
    copy.get_entity(1).set_x(99);
    copy.get_layer(0).set_tile(0, 0, 5);
    EXPECT_EQ(static_cast<const KindTwoEntity&>(source.get_entity(0)).get_first_text(), "a");
    EXPECT_EQ(source.get_entity(1).get_x(), 3);
    // The entity's own kind must survive the copy, not only the fields that all entities share.
    EXPECT_EQ(source.get_entity(1).get_kind(), KindThreeEntity::kind);
    EXPECT_EQ(source.get_layer(0).get_tile(0, 0), 0);

    copy = source;
    expect_same_map(copy, source);
}

// A picture of width x height whose pixels differ from cell to cell of 16 x 16, except where same_cells.
RgbaImage cells_picture(std::int32_t width, std::int32_t height, bool same_cells)
{
    RgbaImage picture(width, height, Rgba{0, 0, 0, 255});
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            // The cell number goes into blue: pixel (20, 20) lies in cell row 1, column 1, which
            // gives 17. Red and green repeat from cell to cell, so blue alone makes cells differ.
            const std::int32_t cell = same_cells ? 0 : y / 16 * 16 + x / 16;
            picture.pixels()[y * width + x] =
                Rgba{std::uint8_t(x % 16), std::uint8_t(y % 16), std::uint8_t(cell), 255};
        }
    }
    return picture;
}

TEST(Map, BuildFromImagePadsTheEdgeCellsWithOpaqueBlack)
{
    Map map = marked_map();
    // 20 pixels need two cells of 16 each way, so the second column and row hold only 4 pixels of
    // the picture.
    const RgbaImage picture = cells_picture(20, 20, false);
    ASSERT_TRUE(map.build_from_image(picture, 16, 16, false));

    ASSERT_EQ(map.get_num_layers(), 1);
    EXPECT_EQ(rows_of(map.get_layer(0)), (Rows{{0, 1}, {2, 3}}));
    const Tileset& tiles = map.get_tileset();
    ASSERT_EQ(tiles.get_num_tiles(), 4);
    const RgbaImage& corner = tiles.get_tile(3).get_image();
    // Tile 3 starts at pixel (16, 16), so its pixel (3, 3) is the picture's last one, (19, 19).
    // From 4 on there is only padding.
    EXPECT_EQ(at(corner, 3, 3), at(picture, 19, 19));
    EXPECT_EQ(at(corner, 4, 3), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(at(corner, 3, 4), (Rgba{0, 0, 0, 255}));

    expect_same_map(map, replaced(marked_map(), {layer_of({{0, 1}, {2, 3}})}, tiles));
}

TEST(Map, BuildFromImageNamesTheFirstEqualTile)
{
    const RgbaImage picture = cells_picture(32, 32, true);
    for (const bool keep : {false, true}) {
        Map map;
        ASSERT_TRUE(map.build_from_image(picture, 16, 16, keep));
        // Keeping duplicates changes the tileset, 4 tiles instead of 1, but not the cells: they
        // name the first equal tile either way.
        EXPECT_EQ(map.get_tileset().get_num_tiles(), keep ? 4 : 1);
        EXPECT_EQ(rows_of(map.get_layer(0)), (Rows{{0, 0}, {0, 0}})) << "keep " << keep;
    }
}

TEST(Map, BuildFromImageRefusesTileSidesBelowOne)
{
    // One bad side is enough to refuse the call, and the map must then be left just as it was.
    for (const auto& [width, height] : {std::pair{0, 16}, std::pair{16, -1}}) {
        Map map = marked_map();
        EXPECT_FALSE(map.build_from_image(cells_picture(32, 32, false), width, height, false));
        expect_same_map(map, marked_map());
    }
}

// A map of one layer with the given rows and tiles named "0", "1", ... with the given delays and next tiles.
Map animated_map(const Rows& rows, const std::vector<std::int32_t>& delays,
                 const std::vector<std::int32_t>& next)
{
    // delays and next run in parallel, one entry for each tile, so next must be at least as long
    // as delays.
    Map map;
    map.append_layer(layer_of(rows));
    add_named_tiles(map, std::int32_t(delays.size()));
    for (std::size_t i = 0; i < delays.size(); ++i) {
        map.get_tileset().get_tile(std::int32_t(i)).set_delay(delays[i]);
        map.get_tileset().get_tile(std::int32_t(i)).set_next_tile(next[i]);
    }
    return map;
}

TEST(Map, PruneTilesRemovesUnusedTilesAndRenumbersCellsAndNextTiles)
{
    struct Case
    {
        const char* what;
        Rows cells;
        std::vector<std::int32_t> delays, next;
        std::string names;
        Rows expected_cells;
        std::vector<std::int32_t> expected_next;
    };
    // A tile stays if a cell names it, or if its delay is above 0 and its next tile lies inside
    // the tileset. In the third case tile 1 passes, tile 2 fails because 5 equals the tile count,
    // tile 3 because of -1, and tile 4 because its delay is negative. A number above a removed
    // index drops by one and an equal one stays: in the fifth case tile 2 points at removed tile
    // 1, keeps the 1, and so ends up naming itself.
    const Case cases[] = {
        {"an unused tile goes; a next tile at or below the removed one stays",
         {{0, 2, 2}},
         {0, 0, 0},
         {1, 1, 0},
         "0 2",
         {{0, 1, 1}},
         {1, 0}},
        {"a next tile above the removed one drops by one",
         {{0, 2}},
         {0, 0, 0},
         {2, 0, 2},
         "0 2",
         {{0, 1}},
         {1, 1}},
        {"a delay above 0 with a next tile inside the tileset keeps an unused tile",
         {{0}},
         {0, 5, 5, 5, -3},
         {0, 0, 5, -1, 1},
         "0 1",
         {{0}},
         {0, 0}},
        {"a cycle that points back across a removed tile is kept whole",
         {{0}},
         {0, 3, 0, 3},
         {0, 3, 0, 1},
         "0 1 3",
         {{0}},
         {0, 2, 1}},
        {"a next tile that named a removed tile names the one that followed it",
         {{0, 3}},
         {0, 0, 4, 0},
         {0, 0, 1, 0},
         "0 2 3",
         {{0, 2}},
         {0, 1, 0}},
        {"negative cells stay; cells beyond the tiles drop by every removed tile below them",
         {{-1, 0, 9, 2}},
         {0, 0, 0},
         {0, 0, 0},
         "0 2",
         {{-1, 0, 8, 1}},
         {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Map map = animated_map(c.cells, c.delays, c.next);
        map.prune_tiles();
        EXPECT_EQ(tile_names(map), c.names);
        EXPECT_EQ(rows_of(map.get_layer(0)), c.expected_cells);
        EXPECT_EQ(next_tiles(map), c.expected_next);
    }
}

TEST(Map, PruneTilesWithCandidatesRemovesOnlyThose)
{
    Map map = animated_map({{0}}, {0, 0, 0, 0}, {0, 0, 0, 0});
    // Tile 0 is a candidate but in use, and tile 1 is unused but no candidate, so both stay. -1
    // and 17 name no tile and must be ignored.
    const std::int32_t candidates[] = {2, 3, 0, -1, 17};
    map.prune_tiles(candidates);
    EXPECT_EQ(tile_names(map), "0 1");
}

TEST(Map, DeleteLayerWithPruneRemovesTheTilesOnlyThatLayerUsed)
{
    Map map;
    map.append_layer(layer_of({{0, 1, 4}}));
    map.append_layer(layer_of({{1, 3}}));
    map.append_layer(layer_of({{2, 4}}));
    add_named_tiles(map, 5);

    // The layer used tiles 1 and 3. Tile 1 is still used by the first layer, so only 3 goes, and
    // cells naming 4 become 3.
    map.delete_layer(1, true);

    ASSERT_EQ(map.get_num_layers(), 2);
    EXPECT_EQ(tile_names(map), "0 1 2 4");
    EXPECT_EQ(rows_of(map.get_layer(0)), (Rows{{0, 1, 3}}));
    EXPECT_EQ(rows_of(map.get_layer(1)), (Rows{{2, 3}}));
}

// The candidates are the tiles as numbered before the call: after the first removal the later tiles have
// moved down, and must not be taken for other candidates.
TEST(Map, DeleteLayerWithPruneKeepsUnusedTilesTheLayerNeverUsed)
{
    Map map;
    map.append_layer(layer_of({{0}}));
    map.append_layer(layer_of({{1, 3}}));
    add_named_tiles(map, 4);

    // The candidates are 1 and 3. Once 1 is gone, old tile 2 sits at index 1 and old tile 3 at
    // index 2, so testing present indices against the list would miss tile 3.
    map.delete_layer(1, true);

    EXPECT_EQ(tile_names(map), "0 2");
    EXPECT_EQ(rows_of(map.get_layer(0)), (Rows{{0}}));
}

TEST(Map, ValidateTilesZeroesCellsBeyondTheTileset)
{
    Map map;
    map.append_layer(layer_of({{0, 1, 2, 3, 70, -1}}));
    add_named_tiles(map, 3);
    map.validate_tiles();
    // Cell 3 equals the tile count and is the first invalid number. Negative cells are not
    // touched.
    EXPECT_EQ(rows_of(map.get_layer(0)), (Rows{{0, 1, 2, 0, 0, -1}}));
}

TEST(Map, SwapLayersRenumbersTheStartLayerAndEntitiesButNotAreas)
{
    Map map(1, 1, 3);
    map.get_layer(0).set_name("zero");
    map.get_layer(1).set_name("one");
    map.set_start_layer(1);
    map.add_entity(placed<KindTwoEntity>(0, 0, 0));
    map.add_entity(placed<KindThreeEntity>(0, 0, 1));
    map.add_entity(placed<KindThreeEntity>(0, 0, 2));
    MapArea on_zero = area(0, 0, 1, 1, 0);
    map.add_area(on_zero);

    // Whatever lay on layer 0 or 1 follows its layer to the new number, and the entity on layer 2
    // stays. Areas keep their number and so end up on the other layer.
    map.swap_layers(0, 1);

    EXPECT_EQ(map.get_layer(0).get_name(), "one");
    EXPECT_EQ(map.get_layer(1).get_name(), "zero");
    EXPECT_EQ(map.get_start_layer(), 0);
    EXPECT_EQ(map.get_entity(0).get_layer(), 1);
    EXPECT_EQ(map.get_entity(1).get_layer(), 0);
    EXPECT_EQ(map.get_entity(2).get_layer(), 2);
    EXPECT_EQ(map.get_area(0).layer, 0);
}

TEST(Map, LayerInsertionsCopyAndKeepNumbersAsTheyAre)
{
    Map map(1, 1, 2);
    map.get_layer(0).set_name("a");
    map.get_layer(1).set_name("b");
    map.set_start_layer(1);
    map.add_entity(placed<KindThreeEntity>(0, 0, 1));
    MapLayer c(2, 2);
    c.set_name("c");

    // The names go from "ab" to "acb", then "acbc", then "aacbc". The start layer and the entity
    // keep the number 1 throughout, although another layer now has it.
    map.insert_layer(1, c);
    map.append_layer(c);
    map.duplicate_layer(0);
    // The map must hold copies, so renaming the original afterwards may not show in the names.
    c.set_name("changed");

    std::string names;
    for (std::int32_t i = 0; i < map.get_num_layers(); ++i)
        names += map.get_layer(i).get_name();
    EXPECT_EQ(names, "aacbc");
    EXPECT_EQ(map.get_start_layer(), 1);
    EXPECT_EQ(map.get_entity(0).get_layer(), 1);

    map.delete_layer(0, false);
    EXPECT_EQ(map.get_num_layers(), 4);
    EXPECT_EQ(map.get_layer(1).get_name(), "c");
}

TEST(Map, TranslateMovesEntitiesAreasAndStartWithTheirLayers)
{
    Map map(4, 2, 2);
    map.get_layer(0).set_tile(0, 0, 1);
    map.add_entity(placed<KindTwoEntity>(60, 20, 0));
    map.add_entity(placed<KindThreeEntity>(60, 20, 1));
    MapArea wide = area(50, 0, 70, 40, 0);
    map.add_area(wide);
    map.set_start_x(10);
    map.set_start_y(30);

    // Shifts are given in cells, and layer -1 stands for all layers. The layers measure 64 x 32
    // pixels, so one cell adds 16 to each position before it wraps.
    map.translate(1, 1, -1);
    EXPECT_EQ(map.get_layer(0).get_tile(1, 1), 1);
    EXPECT_EQ(map.get_entity(0).get_x(), 12);  // 76 - 64
    EXPECT_EQ(map.get_entity(0).get_y(), 4);   // 36 - 32
    EXPECT_EQ(map.get_entity(1).get_x(), 12);
    // Only the first corner wraps: x1 is 50 + 16 - 64 = 2. The second is set from the old width
    // and height, 20 and 40, so it may lie beyond the layer, as y2 = 56 does.
    EXPECT_EQ(map.get_area(0), area(2, 16, 22, 56, 0));  // the second corner keeps its distance
    EXPECT_EQ(map.get_start_x(), 26);
    EXPECT_EQ(map.get_start_y(), 14);

    // Only layer 1 and what lies on it.
    map.translate(-1, 0, 1);
    EXPECT_EQ(map.get_layer(0).get_tile(1, 1), 1);
    EXPECT_EQ(map.get_entity(0).get_x(), 12);
    // 12 - 16 is -4, which wraps to 60. The start position lies on layer 0 and so stays at 26.
    EXPECT_EQ(map.get_entity(1).get_x(), 60);
    EXPECT_EQ(map.get_area(0).x1, 2);
    EXPECT_EQ(map.get_start_x(), 26);
}

TEST(Map, TranslateWrapsAnyShiftIntoTheLayer)
{
    struct Case
    {
        std::int32_t x, dx;
        std::int32_t expected;
    };
    // One layer of 4 cells of 16 pixels: 64 pixels across.
    const Case cases[] = {
        {60, 1, 12}, {60, 9, 12}, {10, -1, 58}, {10, -9, 58}, {200, 0, 8}, {-70, 0, 58}, {0, 1 << 30, 0},
    };
    for (const Case& c : cases) {
        Map map(4, 4, 1);
        map.add_entity(placed<KindThreeEntity>(c.x, 0, 0));
        map.translate(c.dx, 0, -1);
        EXPECT_EQ(map.get_entity(0).get_x(), c.expected) << c.x << " by " << c.dx;
    }
}

TEST(Map, TranslateLeavesWhatLiesOnNoLayerOrAnEmptyOneWhereItIs)
{
    Map map(4, 4, 1);
    map.append_layer(MapLayer(0, 4));
    // Layers 7 and -1 do not exist, and layer 1 has width 0, so there is no side to wrap by. The
    // area on layer 3 and the start on layer 9 are in the same position.
    map.add_entity(placed<KindThreeEntity>(5, 5, 7));
    map.add_entity(placed<KindThreeEntity>(5, 5, -1));
    map.add_entity(placed<KindThreeEntity>(5, 5, 1));
    MapArea nowhere = area(5, 5, 6, 6, 3);
    map.add_area(nowhere);
    map.set_start_layer(9);
    map.set_start_x(5);

    map.translate(1, 1, -1);

    for (std::int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(map.get_entity(i).get_x(), 5) << "entity " << i;
    EXPECT_EQ(map.get_area(0), nowhere);
    EXPECT_EQ(map.get_start_x(), 5);
}

TEST(Map, SetTileSizeScalesPositionsByTheNewSizeOverTheOld)
{
    Map map;
    map.add_entity(placed<KindTwoEntity>(10, 20, 0));
    // Covers a negative position and one whose product with the new size, 3,200,000,000, does not
    // fit in 32 bits.
    map.add_entity(placed<KindThreeEntity>(-7, 100'000'000, 0));
    MapArea box = area(7, 1, 9, 3);
    map.add_area(box);
    map.set_start_x(5);
    map.set_start_y(6);
    add_named_tiles(map, 1);

    map.set_tile_size(32, 32, false);
    EXPECT_EQ(map.get_tileset().get_tile_width(), 32);
    EXPECT_EQ(map.get_tileset().get_tile(0).get_image().width(), 32);
    EXPECT_EQ(map.get_start_x(), 10);
    EXPECT_EQ(map.get_start_y(), 12);
    EXPECT_EQ(map.get_entity(0).get_x(), 20);
    EXPECT_EQ(map.get_entity(0).get_y(), 40);
    EXPECT_EQ(map.get_entity(1).get_x(), -14);
    EXPECT_EQ(map.get_entity(1).get_y(), 200'000'000);  // exact, though the product leaves 32 bits
    EXPECT_EQ(map.get_area(0), area(14, 2, 18, 6));

    map.set_tile_size(12, 32, false);  // 32 -> 12 across: truncated toward zero
    // 10 * 12 / 32 is 3.75 and gives 3. For the entity, -14 * 12 / 32 is -5.25 and gives -5, where
    // rounding down would give -6. The height stays at 32, so y does not change.
    EXPECT_EQ(map.get_start_x(), 3);
    EXPECT_EQ(map.get_entity(1).get_x(), -5);
    EXPECT_EQ(map.get_start_y(), 12);

    // A side of 0 refuses the whole call: the valid height of 8 is not applied either.
    map.set_tile_size(0, 8, false);
    EXPECT_EQ(map.get_tileset().get_tile_width(), 12);
    EXPECT_EQ(map.get_start_y(), 12);
}

TEST(Map, FindEntityAndAreaAndOrderedAreas)
{
    Map map;
    map.add_entity(placed<KindTwoEntity>(3, 4, 1));
    map.add_entity(placed<KindThreeEntity>(3, 4, 0));
    // Position and layer must all match. The answer is an index into the entities, or -1 when
    // there is none.
    EXPECT_EQ(map.find_entity(3, 4, 0), 1);
    EXPECT_EQ(map.find_entity(3, 4, 1), 0);
    EXPECT_EQ(map.find_entity(3, 5, 0), -1);

    MapArea reversed = area(30, 8, 10, 2, 1);
    // add_area puts the corners in order in its argument as well as in the map, which is why a
    // named variable is passed.
    map.add_area(reversed);
    EXPECT_EQ(reversed, area(10, 2, 30, 8, 1));
    EXPECT_EQ(map.get_area(0), reversed);
    // Both corners count as inside, so x = 30 is found and x = 31 is not. The last query lies
    // within the rectangle but on another layer.
    EXPECT_EQ(map.find_area(30, 8, 1), 0);
    EXPECT_EQ(map.find_area(10, 2, 1), 0);
    EXPECT_EQ(map.find_area(31, 8, 1), -1);
    EXPECT_EQ(map.find_area(20, 5, 0), -1);

    map.get_area(0).number = 3;
    // The corners are reversed again: x 5 and 1, y 9 and 7. They are stored in order, and fields
    // other than the rectangle, such as number, stay.
    map.set_area_rect(0, 5, 9, 1, 7);
    EXPECT_EQ(map.get_area(0).x1, 1);
    EXPECT_EQ(map.get_area(0).y1, 7);
    EXPECT_EQ(map.get_area(0).x2, 5);
    EXPECT_EQ(map.get_area(0).y2, 9);
    EXPECT_EQ(map.get_area(0).number, 3);

    map.delete_entity(0);
    // Deleting entity 0 moves the later ones down, so the entity that had index 1 is now found at
    // 0.
    EXPECT_EQ(map.find_entity(3, 4, 0), 0);
    map.delete_area(0);
    EXPECT_EQ(map.get_num_areas(), 0);
}

TEST(Map, ImportLayerFindsEqualTilesAndAppendsTheOthers)
{
    Map other;
    other.append_layer(layer_of({{0, 1, 2}, {1, 5, -1}}));
    other.get_layer(0).set_name("named");
    other.get_layer(0).set_flag_c(true);
    add_named_tiles(other, 3);  // pictures 0, 1, 2
    other.get_tileset().get_tile(2).set_delay(9);

    Map map(1, 1, 1);
    add_named_tiles(map, 2);  // pictures 0, 1
    map.get_tileset().get_tile(0).set_name("mine");
    // Tiles 0 and 1 of this map now show the same picture, so the search has two matches for the
    // other map's tile 1 and must take the lower index, 0.
    map.get_tileset().get_tile(0).get_image() = other.get_tileset().get_tile(1).get_image();

    map.import_layer(0, other, 0);

    // From the last tile down: tile 2 is appended, tile 1 is found at 0, tile 0 is appended.
    EXPECT_EQ(tile_names(map), "mine 1 2 0");
    // An appended tile brings its other fields along with the picture, here the delay.
    EXPECT_EQ(map.get_tileset().get_tile(2).get_delay(), 9);
    ASSERT_EQ(map.get_num_layers(), 2);
    // Tiles 0, 1 and 2 of the other map became 3, 0 and 2. Cells 5 and -1 name no tile there and
    // become 0. Name and flags are not imported: the new layer has the defaults.
    EXPECT_EQ(rows_of(map.get_layer(0)), (Rows{{3, 0, 2}, {0, 0, 0}}));
    EXPECT_EQ(map.get_layer(0).get_name(), "");
    EXPECT_FALSE(map.get_layer(0).get_flag_c());
}

TEST(Map, ImportLayerFromItselfFindsItsOwnTiles)
{
    Map map;
    map.append_layer(layer_of({{1, 0, 1}}));
    add_named_tiles(map, 2);
    // Source and target are the same map here. Each picture is found at its own index, so no tile
    // is appended and the cells come out equal.
    map.import_layer(1, map, 0);
    EXPECT_EQ(tile_names(map), "0 1");
    EXPECT_EQ(rows_of(map.get_layer(1)), (Rows{{1, 0, 1}}));
}

// Literal transcriptions of the step-by-step forms, to compare the linear ones with on random maps.

// Every cell searches the tileset from tile 0 for an equal picture.
void literal_build_from_image(Map& map, const RgbaImage& picture, std::int32_t tile_width,
                              std::int32_t tile_height, bool keep_duplicates)
{
    // Rounds up to whole cells: 20 pixels in tiles of 16 give (20 + 15) / 16 = 2.
    const std::int32_t cols = (picture.width() + tile_width - 1) / tile_width;
    const std::int32_t rows = (picture.height() + tile_height - 1) / tile_height;
    RgbaImage padded = picture;
    padded.resize(cols * tile_width, rows * tile_height);
    // A fatal assertion leaves only this function, not the test that called it. The calling test
    // notices through its check for failures at the end of the round.
    ASSERT_TRUE(map.get_tileset().build_from_image(padded, tile_width, tile_height, keep_duplicates));
    // Texts, layers and entities are emptied because build_from_image replaces them. Areas and the
    // start position are left alone on purpose, as they must survive.
    map.set_first_text("");
    map.set_second_text("");
    map.set_third_text("");
    while (map.get_num_layers() > 0)
        map.delete_layer(0, false);
    while (map.get_num_entities() > 0)
        map.delete_entity(0);
    MapLayer layer;
    layer.resize(cols, rows);
    for (std::int32_t row = 0; row < rows; ++row) {
        for (std::int32_t col = 0; col < cols; ++col) {
            // The loops below write every pixel of the block before it is compared.
            RgbaImage block(tile_width, tile_height, nullptr);
            for (std::int32_t y = 0; y < tile_height; ++y) {
                for (std::int32_t x = 0; x < tile_width; ++x)
                    block.pixels()[y * tile_width + x] =
                        at(padded, col * tile_width + x, row * tile_height + y);
            }
            std::int32_t found = 0;
            for (std::int32_t t = 0; t < map.get_tileset().get_num_tiles(); ++t) {
                const RgbaImage& image = map.get_tileset().get_tile(t).get_image();
                // Comparing 4 bytes for each of the block's pixels needs tiles of just that size,
                // which holds because the tileset was built with the same sides above. The first
                // match wins, so duplicates that were kept are never named.
                if (std::memcmp(image.pixels(), block.pixels(), block.width() * block.height() * 4u) == 0) {
                    found = t;
                    break;
                }
            }
            layer.set_tile(col, row, found);
        }
    }
    map.append_layer(layer);
}

// Tiles are visited in order, the tile count re-read at every step; after each removal every next tile and
// every cell above the removed index drops by one. Candidates name tiles by their index before the call.
void literal_prune_tiles(Map& map, const std::vector<std::int32_t>* candidates)
{
    // A null candidates pointer means that any tile may go, while an empty list means that none
    // may.
    Tileset& tiles = map.get_tileset();
    // identity[t] is the index that the tile now at t had before the call. It loses an entry
    // together with the tileset, so candidates can be looked up by their old numbers.
    std::vector<std::int32_t> identity(std::size_t(tiles.get_num_tiles()));
    std::iota(identity.begin(), identity.end(), 0);
    std::int32_t t = 0;
    while (t < tiles.get_num_tiles()) {
        const std::int32_t n = tiles.get_num_tiles();
        const Tile& tile = tiles.get_tile(t);
        // An animated tile is kept before its use is even looked at, but only if its next tile
        // lies inside the tileset as it stands at this step.
        if (tile.get_delay() > 0 && tile.get_next_tile() >= 0 && tile.get_next_tile() < n) {
            ++t;
            continue;
        }
        bool used = false;
        for (std::int32_t l = 0; l < map.get_num_layers(); ++l) {
            for (const std::int32_t cell : map.get_layer(l).get_tiles())
                used = used || cell == t;
        }
        const bool candidate = !candidates || std::find(candidates->begin(), candidates->end(),
                                                        identity[std::size_t(t)]) != candidates->end();
        if (used || !candidate) {
            ++t;
            continue;
        }
        // t does not advance after a removal, because the following tile has moved to index t and
        // must be visited too.
        tiles.delete_tiles(t, 1);
        identity.erase(identity.begin() + t);
        for (std::int32_t i = 0; i < tiles.get_num_tiles(); ++i) {
            Tile& other = tiles.get_tile(i);
            // Strictly above: a next tile equal to t keeps its number and from now on names the
            // tile that took the place.
            if (other.get_next_tile() > t) other.set_next_tile(other.get_next_tile() - 1);
        }
        for (std::int32_t l = 0; l < map.get_num_layers(); ++l) {
            for (std::int32_t& cell : map.get_layer(l).get_tiles()) {
                // Negative cells are never above t and so stay, while cells beyond the tileset
                // drop like the valid ones.
                if (cell > t) --cell;
            }
        }
    }
}

// From the other map's last tile down, each tile is searched in this tileset from index 0 and appended
// when missing, and the cells that name it are set.
void literal_import_layer(Map& map, std::int32_t index, const Map& other, std::int32_t other_index)
{
    const MapLayer& source = other.get_layer(other_index);
    // Cells start at 0, so those that name no tile of the other map keep 0.
    MapLayer layer(source.get_width(), source.get_height());
    for (std::int32_t t = other.get_tileset().get_num_tiles() - 1; t >= 0; --t) {
        const Tile& tile = other.get_tileset().get_tile(t);
        std::int32_t found = -1;
        for (std::int32_t j = 0; j < map.get_tileset().get_num_tiles() && found < 0; ++j) {
            // A match ends the loop through its condition, so the lowest index with an equal
            // picture is taken. Tiles appended in earlier steps are searched as well, so equal
            // pictures of the other map are added only once.
            if (map.get_tileset().get_tile(j).get_image().equals(tile.get_image())) found = j;
        }
        if (found < 0) {
            found = map.get_tileset().get_num_tiles();
            map.get_tileset().append_tiles(1);
            map.get_tileset().get_tile(found) = tile;
        }
        for (std::size_t i = 0; i < layer.get_tiles().size(); ++i) {
            // Reads the source cells and writes to a separate grid. Changing them in place could
            // renumber a cell twice, once its new number equals a later t.
            if (source.get_tiles()[i] == t) layer.get_tiles()[i] = found;
        }
    }
    map.insert_layer(index, layer);
}

// A map of 1 to 3 layers of up to 6 x 6 cells over up to 12 tiles of 2 x 2 pixels in two colours, so that
// equal pictures are common; cells, delays and next tiles reach a little beyond the tileset on both sides.
Map random_map(std::mt19937& random)
{
    // Both ends are included, so pick(0, count) can return count itself.
    const auto pick = [&](std::int32_t low, std::int32_t high) {
        return std::uniform_int_distribution<std::int32_t>(low, high)(random);
    };
    Map map;
    // Set before the tiles are appended, so that each picture has the 4 pixels that the loop below
    // fills.
    map.get_tileset().set_tile_size(2, 2, false);
    const std::int32_t count = pick(0, 12);
    map.get_tileset().append_tiles(count);
    for (std::int32_t t = 0; t < count; ++t) {
        Tile& tile = map.get_tileset().get_tile(t);
        tile.set_name(std::to_string(t));
        // Four pixels in two colours allow only 16 different pictures.
        for (std::int32_t p = 0; p < 4; ++p)
            tile.get_image().pixels()[p] = Rgba{std::uint8_t(pick(0, 1) * 255), 0, 0, 255};
        // Half the entries are 0 and one is negative, so about one tile in four can be kept for
        // its animation.
        const std::int32_t delays[] = {0, 0, 3, -1};
        tile.set_delay(delays[pick(0, 3)]);
        tile.set_next_tile(pick(-2, count + 2));
    }
    const std::int32_t layers = pick(1, 3);
    for (std::int32_t l = 0; l < layers; ++l) {
        MapLayer layer(pick(0, 6), pick(0, 6));
        // About nine cells in ten name the lower half of the tiles, so tiles in the upper half
        // often go unused and give pruning something to remove. The others reach from -2 to count
        // + 2.
        for (std::int32_t& cell : layer.get_tiles())
            cell = pick(0, 9) == 0 ? pick(-2, count + 2) : pick(0, std::max(count - 1, 0) / 2);
        map.append_layer(layer);
    }
    return map;
}

TEST(Map, LinearFormsGiveWhatTheStepByStepFormsGive)
{
    // The seed is fixed, so a failing round number leads to the same map when the test is run
    // again with the same standard library.
    std::mt19937 random(20240617);
    const auto pick = [&](std::int32_t low, std::int32_t high) {
        return std::uniform_int_distribution<std::int32_t>(low, high)(random);
    };
    for (std::int32_t round = 0; round < 400; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        const Map map = random_map(random);

        // Kept constant and copied for each operation, so the four comparisons of a round all
        // start from the same map.
        Map pruned = map, expected = map;
        pruned.prune_tiles();
        literal_prune_tiles(expected, nullptr);
        expect_same_map(pruned, expected);

        std::vector<std::int32_t> candidates;
        // Up to six candidates, from -1 to the tile count, so both ends reach one past the valid
        // indices and repeats can occur. The empty list is covered too: nothing may then be
        // removed, unlike in the call without a list.
        for (std::int32_t i = pick(0, 6); i > 0; --i)
            candidates.push_back(pick(-1, map.get_tileset().get_num_tiles()));
        pruned = map;
        expected = map;
        pruned.prune_tiles(candidates);
        literal_prune_tiles(expected, &candidates);
        expect_same_map(pruned, expected);

        const Map other = random_map(random);
        Map imported = map;
        expected = map;
        // The index may equal the number of layers, which inserts at the end. The other index must
        // name an existing layer, and random_map makes at least one.
        const std::int32_t index = pick(0, map.get_num_layers());
        const std::int32_t other_index = pick(0, other.get_num_layers() - 1);
        imported.import_layer(index, other, other_index);
        literal_import_layer(expected, index, other, other_index);
        expect_same_map(imported, expected);

        // Sides may be 0, so pictures without cells are tried as well. The loop below sets the
        // pixels.
        RgbaImage picture(pick(0, 9), pick(0, 9), nullptr);
        for (std::int32_t p = 0; p < picture.width() * picture.height(); ++p)
            picture.pixels()[p] = Rgba{std::uint8_t(pick(0, 1)), 0, 0, 255};
        // Sides of 1 to 3 seldom divide the picture evenly, so padded edge cells are common, and
        // two shades make equal tiles frequent.
        const std::int32_t tile_width = pick(1, 3), tile_height = pick(1, 3);
        const bool keep = pick(0, 1) == 1;
        Map built = map;
        expected = map;
        ASSERT_TRUE(built.build_from_image(picture, tile_width, tile_height, keep));
        literal_build_from_image(expected, picture, tile_width, tile_height, keep);
        expect_same_map(built, expected);

        // Ends after the first failing round, including one where the assertion inside the literal
        // version failed.
        if (::testing::Test::HasFailure()) break;
    }
}

}  // namespace
