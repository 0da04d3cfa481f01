/*
 * Builds map files of layouts 4 and 5 and their tilesets byte by byte, imports them, and checks
 * what the target map holds afterwards. The builders layout_4, layout_5 and vsp_file return Bytes,
 * which import() puts in an in-memory provider before it calls import_foreign_map on a fresh
 * marked_map(). A successful import is compared with expected layers, names and start values; a
 * refused one must leave the map equal to an untouched marked_map(). No state passes from one test
 * to another.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "files/memory_file_provider.h"
#include "maps/map.h"
#include "maps/map_bytes.h"
#include "maps/same_map.h"
#include "pixel_at.h"

namespace {

using Rows = std::vector<std::vector<std::int32_t>>;
using Words = std::vector<std::uint32_t>;

// Overwrites two bytes in place, low byte first, whereas Bytes::u16 appends. The offset must lie
// inside data already sized with pad_to, since indexing a vector does not grow it.
void put16(Bytes& bytes, std::size_t offset, std::uint32_t value)
{
    bytes.data[offset] = std::uint8_t(value);
    bytes.data[offset + 1] = std::uint8_t(value >> 8);
}

void put_text(Bytes& bytes, std::size_t offset, const std::string& text)
{
    std::copy(text.begin(), text.end(), bytes.data.begin() + std::ptrdiff_t(offset));
}

// A ".vsp" file of count raw 16 x 16 tiles; tile i is filled with palette index i, and entry i of the
// palette is (i, 2i, 3i) in 6-bit values.
Bytes vsp_file(std::uint32_t count)
{
    Bytes bytes;
    bytes.u16(2);
    for (std::uint32_t i = 0; i < 256; ++i)
        bytes.u8(i % 64).u8(2 * i % 64).u8(3 * i % 64);
    bytes.u16(count);
    // A raw tile is 16 * 16 = 256 bytes, one palette index per pixel, so each resize appends one
    // whole tile.
    for (std::uint32_t i = 0; i < count; ++i)
        bytes.data.resize(bytes.data.size() + 256, std::uint8_t(i));
    return bytes;
}

// A layout-4 file of a width x height map with the given grids (row by row).
Bytes layout_4(std::uint32_t width, std::uint32_t height, const Words& background, const Words& foreground,
               std::uint32_t start_layer_code = 0)
{
    Bytes bytes;
    // The header needs its full 100 bytes before the fixed offsets below are written; the grids
    // are then appended directly behind it.
    bytes.u8(4).pad_to(100);
    put_text(bytes, 14, "four");
    bytes.data[27] = std::uint8_t(start_layer_code);
    put16(bytes, 62, 300);
    put16(bytes, 64, 65535);
    put16(bytes, 68, width);
    put16(bytes, 70, height);
    // The number of cells is not checked against width * height, which lets a test claim a size
    // that the file does not hold.
    for (const std::uint32_t cell : background)
        bytes.u16(cell);
    for (const std::uint32_t cell : foreground)
        bytes.u16(cell);
    return bytes;
}

struct FileLayer
{
    std::uint32_t width, height;
    Words words;  // the compressed cells
};

// A run word: count copies of the word after it.
constexpr std::uint32_t run(std::uint32_t count)
{
    // The high byte 0xff marks a run and the low byte holds its length, so run(3) is 0xff03. count
    // must not exceed 255: 256 would set a bit that is already set and give 0xff00, a run of 0.
    return 0xff00 | count;
}

// A layout-5 file with the given drawing order and layers.
Bytes layout_5(const std::string& order, const std::vector<FileLayer>& layers)
{
    Bytes bytes;
    bytes.chars("MAP").u8(0xf9).chars("5").u8(0).pad_to(206);
    put_text(bytes, 70, "five");
    put_text(bytes, 130, order);
    put16(bytes, 150, 12);
    put16(bytes, 152, 34);
    bytes.data[205] = std::uint8_t(layers.size());
    // All the 12-byte layer records stand before the first grid, so the grids need a second loop
    // over the same layers.
    for (const FileLayer& layer : layers)
        bytes.zeros(4).u16(layer.width).u16(layer.height).zeros(4);
    for (const FileLayer& layer : layers) {
        // Each grid starts with a 4-byte lead that is not part of its cells. A reader that took it
        // for cells would get 0xbeef and 0xdead, far above the tile counts used here.
        bytes.u32(0xdeadbeef);
        for (const std::uint32_t word : layer.words)
            bytes.u16(word);
    }
    return bytes;
}

// Holds the answer of import_foreign_map and the target map, which is kept after a refusal too, so
// that a test can check that nothing changed.
struct Import
{
    bool imported;
    Map map;
};

Import import(const Bytes& map_file, const Bytes& tileset_file, const std::string& tileset_name = "tiles.vsp")
{
    MemoryFileProvider files;
    files.add("map.map", map_file.data);
    files.add(tileset_name, tileset_file.data);
    Import result{false, marked_map()};
    result.imported = result.map.import_foreign_map("map.map", tileset_name, files);
    return result;
}

std::vector<std::string> layer_names(const Map& map)
{
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < map.get_num_layers(); ++i)
        names.push_back(map.get_layer(i).get_name());
    return names;
}

TEST(ForeignMapFile, Layout4GivesABackgroundAndAForegroundOverAnExtraEmptyTile)
{
    // With 5 tiles in the file the foreground's 0 becomes 5, the index of the empty tile added
    // behind them, while the background keeps its values.
    const Import result = import(layout_4(3, 2, Words(6, 1), Words(6, 0)), vsp_file(5));
    ASSERT_TRUE(result.imported);
    const Map& map = result.map;

    const Tileset& tiles = map.get_tileset();
    ASSERT_EQ(tiles.get_num_tiles(), 6);
    // Palette entry 1 is (1, 2, 3) in 6-bit values; multiplied by 4 it gives 4, 8, 12.
    EXPECT_EQ(at(tiles.get_tile(1).get_image(), 0, 0), (Rgba{4, 8, 12, 255}));
    EXPECT_TRUE(tiles.get_tile(5).get_image().equals(RgbaImage(16, 16, Rgba{0, 0, 0, 0})));
    MapLayer background = layer_of({{1, 1, 1}, {1, 1, 1}});
    background.set_name("Background");
    MapLayer foreground = layer_of({{5, 5, 5}, {5, 5, 5}});
    foreground.set_name("Foreground");
    Map expected = replaced(marked_map(), {background, foreground}, tiles);
    expected.set_first_text("four");
    expected.set_start_x(300);
    expected.set_start_y(65535);
    expected.set_start_layer(0);
    expected.set_start_number(4);
    expect_same_map(map, expected);
}

TEST(ForeignMapFile, Layout4KeepsForegroundValuesAndFollowsTheStartLayerCode)
{
    const Import mixed = import(layout_4(2, 1, {0, 4}, {3, 0}), vsp_file(5));
    ASSERT_TRUE(mixed.imported);
    EXPECT_EQ(rows_of(mixed.map.get_layer(0)), (Rows{{0, 4}}));
    EXPECT_EQ(rows_of(mixed.map.get_layer(1)), (Rows{{3, 5}}));

    struct Case
    {
        std::uint32_t code;
        std::int32_t start_layer;
    };
    // Codes 0 and 3 give layer 0, codes 1 and 2 give layer 1. The larger codes tried here leave
    // the start layer at 7, its value before the import.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 0}, {4, 7}, {9, 7}, {255, 7}};
    for (const Case& c : cases) {
        const Import result = import(layout_4(1, 1, {0}, {0}, c.code), vsp_file(1));
        ASSERT_TRUE(result.imported);
        EXPECT_EQ(result.map.get_start_layer(), c.start_layer) << "code " << c.code;
    }
}

TEST(ForeignMapFile, Layout5BuildsTheLayersTheDrawingOrderNames)
{
    const std::vector<FileLayer> two = {{2, 1, {1, 2}}, {1, 2, {3, 4}}};
    struct Case
    {
        std::string order;
        std::vector<std::string> names;
        std::int32_t start_layer;
    };
    // A digit appends the file's layer of that number, and the layer's name follows the file's
    // numbering, not its position in the map. For "2E1" the map gets Layer B, 'E' then records
    // position 0, and Layer A follows at position 1.
    const Case cases[] = {
        {"1E2", {"Layer A", "Layer B"}, 0},
        // 'E' names the position in the map of the layer appended last.
        {"2E1", {"Layer B", "Layer A"}, 0},
        {"21E", {"Layer B", "Layer A"}, 1},
        {"12E", {"Layer A", "Layer B"}, 1},
        {"11E", {"Layer A", "Layer A"}, 1},
        // No layer before the first 'E', digits beyond the file's layers and other characters change nothing.
        {"E2", {"Layer B"}, 7},
        {"x3E", {}, 7},
        {"1-93", {"Layer A"}, 7},
        {"", {}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("order " + c.order);
        const Import result = import(layout_5(c.order, two), vsp_file(5));
        ASSERT_TRUE(result.imported);
        EXPECT_EQ(layer_names(result.map), c.names);
        EXPECT_EQ(result.map.get_start_layer(), c.start_layer);
    }

    const Import result = import(layout_5("21", two), vsp_file(5));
    ASSERT_TRUE(result.imported);
    const Map& map = result.map;
    EXPECT_EQ(rows_of(map.get_layer(0)), (Rows{{3}, {4}}));
    EXPECT_EQ(rows_of(map.get_layer(1)), (Rows{{1, 2}}));
    // Without an 'E' the start layer stays as it was. The start number is not set either, whereas
    // the layout-4 import sets it to 4.
    Map expected = replaced(marked_map(), {map.get_layer(0), map.get_layer(1)}, map.get_tileset());
    expected.set_first_text("five");
    expected.set_start_x(12);
    expected.set_start_y(34);
    expect_same_map(map, expected);
    // Layout 5 adds no empty tile: the 5 tiles of the file stay 5.
    EXPECT_EQ(map.get_tileset().get_num_tiles(), 5);
}

TEST(ForeignMapFile, Layout5RunsFillTheirGridAndStopAtItsEnd)
{
    struct Case
    {
        const char* what;
        std::vector<FileLayer> layers;
        Rows first, second;
    };
    const Case cases[] = {
        {"a run of 3, then a plain value", {{4, 1, {run(3), 7, 2}}}, {{7, 7, 7, 2}}, {}},
        {"run lengths 0 and 1 write once", {{3, 1, {run(0), 9, run(1), 8, 1}}}, {{9, 8, 1}}, {}},
        {"a run past the grid is cut; the next grid follows it",
         {{2, 1, {run(5), 3}}, {3, 1, {1, run(2), 4}}},
         {{3, 3}},
         {{1, 4, 4}}},
        {"a grid without cells takes its lead only", {{0, 3, {}}, {1, 1, {2}}}, Rows(3), {{2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Import result = import(layout_5(c.layers.size() == 2 ? "12" : "1", c.layers), vsp_file(10));
        ASSERT_TRUE(result.imported);
        EXPECT_EQ(rows_of(result.map.get_layer(0)), c.first);
        if (c.layers.size() == 2) {
            EXPECT_EQ(rows_of(result.map.get_layer(1)), c.second);
        }
    }

    // As many cells as the words can give at most: two full runs and a plain word.
    const Import full = import(layout_5("1", {{511, 1, {run(255), 1, run(255), 2, 3}}}), vsp_file(4));
    ASSERT_TRUE(full.imported);
    // The first run covers cells 0 to 254, the second 255 to 509 and the plain word cell 510, so
    // each check looks at the last cell of its part.
    EXPECT_EQ(full.map.get_layer(0).get_tile(254, 0), 1);
    EXPECT_EQ(full.map.get_layer(0).get_tile(509, 0), 2);
    EXPECT_EQ(full.map.get_layer(0).get_tile(510, 0), 3);
}

TEST(ForeignMapFile, Layout5ReadsAnyLayerCountAndNamesOnlyTheFirstSix)
{
    std::vector<FileLayer> layers;
    for (std::uint32_t i = 0; i < 9; ++i)
        layers.push_back({1, 1, {i}});
    // Digit 6 appends Layer F, 'E' records position 0, the digits 7, 8 and 9 are passed over
    // although the file has nine layers, and 1 appends Layer A.
    const Import result = import(layout_5("6E7891", layers), vsp_file(9));
    ASSERT_TRUE(result.imported);
    EXPECT_EQ(layer_names(result.map), (std::vector<std::string>{"Layer F", "Layer A"}));
    EXPECT_EQ(result.map.get_layer(0).get_tile(0, 0), 5);
    EXPECT_EQ(result.map.get_start_layer(), 0);

    // The grids that cannot be named are still checked against the tileset.
    EXPECT_FALSE(import(layout_5("1", layers), vsp_file(8)).imported);
}

TEST(ForeignMapFile, TheTilesetIsReadByTheEndOfItsName)
{
    // The ending is matched without regard to case, and the dot belongs to it: the name "vsp"
    // alone is refused.
    EXPECT_TRUE(import(layout_4(1, 1, {0}, {0}), vsp_file(1), "TILES.VSP").imported);
    EXPECT_TRUE(import(layout_5("1", {{1, 1, {0}}}), vsp_file(1), "x.Vsp").imported);
    EXPECT_FALSE(import(layout_4(1, 1, {0}, {0}), vsp_file(1), "vsp").imported);

    Tileset tiles(2);
    tiles.get_tile(1).set_name("from the .rts file");
    MemoryFileProvider files;
    ASSERT_TRUE(tiles.save("tiles.rts", files));
    const Bytes rts{*files.find("tiles.rts")};
    for (const Bytes& file : {layout_4(1, 1, {1}, {0}), layout_5("1", {{1, 1, {1}}})}) {
        const Import result = import(file, rts, "tiles.rts");
        ASSERT_TRUE(result.imported);
        EXPECT_EQ(result.map.get_tileset().get_tile(1).get_name(), "from the .rts file");
        EXPECT_EQ(result.map.get_layer(0).get_tile(0, 0), 1);
    }
}

// The compressed words of count cells of value, in runs of 255.
Words runs_of(std::size_t count, std::uint32_t value)
{
    Words words;
    // Each pass takes off what it writes, so 256 cells become a run of 255 and a run of 1.
    for (; count > 0; count -= std::min<std::size_t>(count, 255)) {
        words.push_back(run(std::uint32_t(std::min<std::size_t>(count, 255))));
        words.push_back(value);
    }
    return words;
}

TEST(ForeignMapFile, FailedImportsLeaveTheMapUnchanged)
{
    Bytes digit_zero = layout_5("1", {{1, 1, {0}}});
    digit_zero.data[5] = '0';
    struct Case
    {
        const char* what;
        Bytes map_file;
        std::uint32_t tiles;
    };
    // With 5 tiles the valid cells are 0 to 4. A foreground value of 5 is refused even though
    // layout 4 adds its empty tile at that index, so a file cannot name the added tile itself.
    const Case cases[] = {
        {"a foreground cell naming no tile", layout_4(2, 1, {0, 1}, {5, 0}), 5},
        {"a background cell naming no tile", layout_4(2, 1, {5, 0}, {1, 1}), 5},
        {"a layout-5 cell naming no tile", layout_5("1", {{2, 1, {run(2), 5}}}), 5},
        {"no tiles at all", layout_4(1, 1, {0}, {0}), 0},
        {"the digit 0 in place of the zero byte", digit_zero, 5},
        {"an unknown first byte", Bytes{}.u8(3).pad_to(400), 5},
        {"an empty file", Bytes{}, 5},
        {"layout 4 claiming 65535 x 65535", layout_4(65535, 65535, Words(400, 0), {}), 5},
        {"layout 5 claiming 255 layers of 65535 x 65535",
         layout_5("1", std::vector<FileLayer>(255, FileLayer{65535, 65535, {run(255), 0}})), 5},
        {"layout 5 claiming more cells than its runs can give",
         layout_5("1", {{65535, 65535, Words(400, run(255))}}), 5},
        // 263 KB whose drawing order names a layer of 4096 x 4096 cells 75 times: 2^30 cells in copies.
        {"layout 5 naming a large layer more times than a map may hold",
         layout_5(std::string(75, '1'), {{4096, 4096, runs_of(4096 * 4096, 0)}}), 5},
        {"layout 5 one cell beyond what its words give",
         layout_5("1", {{512, 1, {run(255), 1, run(255), 2, 3}}}), 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Import result = import(c.map_file, vsp_file(c.tiles));
        EXPECT_FALSE(result.imported);
        expect_same_map(result.map, marked_map());
    }

    MemoryFileProvider files;
    files.add("map.map", layout_4(1, 1, {0}, {0}).data);
    Map map = marked_map();
    EXPECT_FALSE(map.import_foreign_map("missing.map", "tiles.vsp", files));
    EXPECT_FALSE(map.import_foreign_map("map.map", "missing.vsp", files));
    expect_same_map(map, marked_map());
}

TEST(ForeignMapFile, FilesCutShortFailWithoutChangingTheMap)
{
    // The cells all name one of the 4 tiles passed to import(), so only the missing bytes can make
    // a prefix fail; importing each file whole at the end confirms that.
    const Bytes files[] = {
        layout_4(2, 2, {0, 1, 2, 3}, {3, 2, 1, 0}),
        layout_5("12", {{3, 1, {run(3), 2}}, {2, 2, {1, 2, run(2), 3}}}),
    };
    for (const Bytes& whole : files) {
        for (std::size_t size = 0; size < whole.data.size(); ++size) {
            const Bytes cut{
                std::vector<std::uint8_t>(whole.data.begin(), whole.data.begin() + std::ptrdiff_t(size))};
            const Import result = import(cut, vsp_file(4));
            EXPECT_FALSE(result.imported) << size << " of " << whole.data.size() << " bytes";
            // The return value is checked for each size, the whole map just for multiples of 50.
            // The first failure ends the test instead of being repeated for the sizes after it.
            if (size % 50 == 0) expect_same_map(result.map, marked_map());
            if (testing::Test::HasFailure()) return;
        }
        EXPECT_TRUE(import(whole, vsp_file(4)).imported);
    }
}

}  // namespace
