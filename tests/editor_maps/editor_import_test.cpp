// Maps written as the editor writes them, read into maps: the layer encodings, infinite maps, several
// tilesets, sheets with margin and spacing, collections of images, turned tiles, groups, objects; and files
// that must be refused with one clear message.

#include <gtest/gtest.h>

#include "editor_maps/editor_files.h"
#include "editor_maps/editor_fixtures.h"
#include "files/memory_file_provider.h"
#include "files/stdio_file_provider.h"
#include "images/rgba_image.h"
#include "maps/map.h"
#include "test_folder.h"

// Feeds small hand-written maps and tilesets to the editor loaders and compares the tiles, cells,
// objects and segments that come out with values worked out by hand. Files are put into a
// MemoryFileProvider under the names that the map text refers to, except in the last test, where
// the editor's own program has to read them from disk. The accepting tests load first and then
// inspect the result; two table-driven tests expect a refusal, with a fresh map and provider for
// each case. Cell ids in the texts count from a tileset's first id, while the loaded map counts
// tiles from 0 across the merged tilesets.
TEST(EditorImport, EveryLayerEncodingGivesTheSameCells)
{
    // One id for each cell of a 3 x 2 layer, row by row. The sheet's first id is 1, so id g is
    // tile g - 1 and the row 1, 2, 3 must load as 0, 1, 2.
    const std::vector<std::uint32_t> gids = {1, 2, 3, 4, 3, 1};
    for (const char* form : {"csv", "base64", "zlib", "gzip", "zstd"}) {
        // Names the encoding in any failure below; the checks are the same for all five, so
        // without it a failure would not tell which one broke.
        SCOPED_TRACE(form);
        MemoryFileProvider files;
        add_sheet(files, "sheet.png");
        add_text(files, "m.tmx",
                 map_text(" <layer id=\"1\" name=\"ground\" width=\"3\" height=\"2\">\n  " +
                          data_element(gids, form) + "\n </layer>"));
        Map map;
        EditorReport report;
        // The cells and tiles checked below mean nothing after a failed load, so this ends the
        // test and shows the loader's own message.
        ASSERT_TRUE(load_tmx(map, "m.tmx", files, {}, &report)) << report.error;
        ASSERT_EQ(map.get_num_layers(), 1);
        EXPECT_EQ(map.get_layer(0).get_name(), "ground");
        EXPECT_EQ(std::vector<std::int32_t>(map.get_layer(0).get_tiles().begin(),
                                            map.get_layer(0).get_tiles().end()),
                  (std::vector<std::int32_t>{0, 1, 2, 3, 2, 0}));
        // No cell is empty or turned, so nothing is added to the sheet's four tiles.
        ASSERT_EQ(map.get_tileset().get_num_tiles(), 4);
        for (std::int32_t k = 0; k < 4; ++k)
            EXPECT_TRUE(same_pixels(map.get_tileset().get_tile(k).get_image(), k, 0));
        // The animation of tile 1 becomes the chain 1 -> 2 -> 1 with the frames' durations in delay units.
        const Tile& one = map.get_tileset().get_tile(1);
        EXPECT_TRUE(one.is_animated());
        // The link counts tiles of the merged tileset from 0, not ids of the file: tile 1 leads to
        // tile 2 and tile 2 back to tile 1, which closes the loop.
        EXPECT_EQ(one.get_next_tile(), 2);
        EXPECT_EQ(one.get_delay(), 30);
        EXPECT_EQ(map.get_tileset().get_tile(2).get_next_tile(), 1);
        EXPECT_EQ(map.get_tileset().get_tile(2).get_delay(), 50);
    }
}

// Loads a map with every source of tiles at once and checks the numbers they get. The sheet and
// the collection come first in the order listed; each turned form and the empty tile are then
// appended when a cell first needs them, scanning the lower layer before the upper one. Tile
// numbers therefore depend on the order of cells, and swapping two ids below moves the expected
// numbers too.
TEST(EditorImport, TilesetsMergeTurnedTilesAndEmptyCellsBecomeTilesOfTheirOwn)
{
    MemoryFileProvider files;
    // The pictures lie in art/ and the map in maps/, so a loader that took the names as relative
    // to the working folder would find neither.
    add_sheet(files, "art/sheet.png");
    add_tile_picture(files, "art/single.png", 7);
    // An external tileset in another folder, its picture named from its own folder; the map names both
    // from its own folder, as the editor does ("../").
    add_text(files, "art/more.tsx", collection_tileset);
    const std::uint32_t h = gid_flip_horizontal, v = gid_flip_vertical, d = gid_flip_diagonal;
    // The flip flags are or-ed into the id, which must be freed of them before its tileset is
    // looked up. Id 8 is the collection's picture, 8 - 5 = 3 being its id there, and it merges as
    // tile 4. Id 0 is a cell without a tile.
    const std::vector<std::uint32_t> lower = {1, 2 | h, 3 | v, 4 | d, 8, 0};
    // The first cell repeats 2 | h from the lower layer and must reuse tile 5. The second turns
    // the collection's tile with all three flags, which nothing else does, so it is the last tile
    // made, number 9.
    const std::vector<std::uint32_t> upper = {2 | h, 8 | h | v | d, 0, 0, 0, 1};
    std::string tmx = map_text(
        " <tileset firstgid=\"5\" source=\"../art/more.tsx\"/>\n <layer id=\"1\" name=\"lower\" width=\"3\" "
        "height=\"2\">" +
        data_element(lower, "zlib") + "</layer>\n <group id=\"5\" name=\"g\"><group id=\"6\" name=\"h\">" +
        "<layer id=\"2\" name=\"upper\" width=\"3\" height=\"2\">" + data_element(upper, "csv") +
        "</layer></group>\n <objectgroup id=\"3\" name=\"things\">"
        "<object id=\"1\" type=\"kind_three_entity\" x=\"3.6\" y=\"5\"><point/></object>"
        "<object id=\"2\" name=\"round\" x=\"1\" y=\"1\" width=\"2\" height=\"2\"><ellipse/></object>"
        "<object id=\"3\" type=\"segment\" x=\"0\" y=\"0\"><polyline points=\"0,0 4,0 4,4\"/></object>"
        "</objectgroup></group>");
    // The 18 characters are the whole source attribute, quotes included. Seen from maps/, the new
    // name leads to art/sheet.png, the name the provider holds, though it goes there through both
    // "./" and "../".
    tmx.replace(tmx.find("source=\"sheet.png\""), 18, "source=\"./../art/sheet.png\"");
    add_text(files, "maps/m.tmx", tmx);
    Map map;
    EditorReport report;
    ASSERT_TRUE(load_tmx(map, "maps/m.tmx", files, {}, &report)) << report.error;
    const Tileset& tiles = map.get_tileset();
    // 4 sheet tiles, the collection's tile, then in the order met: 1|h, 2|v, 3|d, the empty tile, 4|hvd.
    ASSERT_EQ(tiles.get_num_tiles(), 10);
    // The picture made with number 7 follows the sheet's tiles 0 to 3. The second argument of
    // same_pixels says which picture is meant, the third how it is turned.
    EXPECT_TRUE(same_pixels(tiles.get_tile(4).get_image(), 7, 0));
    EXPECT_TRUE(same_pixels(tiles.get_tile(5).get_image(), 1, h));
    EXPECT_TRUE(same_pixels(tiles.get_tile(6).get_image(), 2, v));
    EXPECT_TRUE(same_pixels(tiles.get_tile(7).get_image(), 3, d));
    // A cell without a tile still needs a tile number in the loaded map, so it gets a transparent
    // tile; a visible one would cover the layer below.
    EXPECT_EQ(tiles.get_tile(8).get_image().pixels()[0].alpha, 0);
    EXPECT_TRUE(same_pixels(tiles.get_tile(9).get_image(), 7, h | v | d));
    ASSERT_EQ(map.get_num_layers(), 2);
    // Copies the cells of a layer into a vector, so that a failed comparison prints all of them.
    const auto cells = [&](std::int32_t l) {
        return std::vector<std::int32_t>(map.get_layer(l).get_tiles().begin(),
                                         map.get_layer(l).get_tiles().end());
    };
    EXPECT_EQ(cells(0), (std::vector<std::int32_t>{0, 5, 6, 7, 4, 8}));
    EXPECT_EQ(cells(1), (std::vector<std::int32_t>{5, 9, 8, 8, 8, 0}));  // a turned tile is made once
    // The object layer above "upper" puts its objects on layer 1; the ellipse is left out with a warning.
    ASSERT_EQ(map.get_num_entities(), 1);
    EXPECT_EQ(map.get_entity(0).get_kind(), KindThreeEntity::kind);
    // Positions are rounded to the nearest pixel, not cut: 3.6 becomes 4.
    EXPECT_EQ(map.get_entity(0).get_x(), 4);
    EXPECT_EQ(map.get_entity(0).get_layer(), 1);
    // Three points give two segments, (0,0)-(4,0) and (4,0)-(4,4); a polyline is not closed, so
    // there is no third one back to the start.
    ASSERT_EQ(map.get_layer(1).get_segments().segment_count(), 2);
    EXPECT_EQ(map.get_layer(1).get_segments().get_segment(1), (Segment{4, 0, 4, 4}));
    // The one warning has to name the object, since that is how a user finds it in the editor. The
    // point and the polyline must not add warnings of their own.
    ASSERT_EQ(report.warnings.size(), 1u);
    EXPECT_NE(report.warnings[0].find("\"round\""), std::string::npos) << report.warnings[0];
}

// Checks that the tileset of an id is found by first ids and not by list order. Taking the first
// tileset listed, or the last one, would give a wrong tile for at least one of the ids 1, 8 and 4.
TEST(EditorImport, AnIdBelongsToTheTilesetWithTheLargestFirstIdAtMostIt)
{
    // The collection (first id 5) listed before the sheet (first id 1): merged in the order listed.
    MemoryFileProvider files;
    add_sheet(files, "sheet.png");
    add_tile_picture(files, "single.png", 7);
    add_text(files, "more.tsx", collection_tileset);
    std::string tmx = map_text(
        "<layer id=\"1\" name=\"l\" width=\"3\" height=\"1\">" + data_element({1, 8, 4}, "csv") + "</layer>",
        "width=\"3\" height=\"1\"");
    // Inserting before the first "<tileset" puts the collection ahead of the sheet that map_text
    // has already written, so the first ids run 5, 1 in the file.
    tmx.insert(tmx.find("<tileset"), "<tileset firstgid=\"5\" source=\"more.tsx\"/>");
    add_text(files, "m.tmx", tmx);
    Map map;
    EditorReport report;
    ASSERT_TRUE(load_tmx(map, "m.tmx", files, {}, &report)) << report.error;
    ASSERT_EQ(map.get_tileset().get_num_tiles(), 5);
    // The collection is listed first, so its single picture is tile 0 and the sheet's tiles move
    // up to 1 to 4. Id 1 is then tile 1, id 8 tile 0 and id 4 tile 4.
    EXPECT_TRUE(same_pixels(map.get_tileset().get_tile(0).get_image(), 7, 0));
    EXPECT_EQ(
        std::vector<std::int32_t>(map.get_layer(0).get_tiles().begin(), map.get_layer(0).get_tiles().end()),
        (std::vector<std::int32_t>{1, 0, 4}));
}

// Two chunks of 16 x 16 cells hold one tile each, and the layer must shrink to the smallest
// rectangle round both tiles, with negative cells moved to start at 0. The size of 32 x 32 given
// in the file plays no part in the result.
TEST(EditorImport, AnInfiniteMapIsCutToTheCellsThatHoldTiles)
{
    MemoryFileProvider files;
    add_sheet(files, "sheet.png");
    // Each chunk stores its cells row by row from its own corner, so cell (x, y) of a chunk at
    // (cx, cy) has index (y - cy) * 16 + (x - cx).
    std::vector<std::uint32_t> far(16 * 16, 0), near(16 * 16, 0);
    far[15 * 16 + 15] = 2;  // cell (-1, -1)
    near[2 * 16 + 3] = 3;   // cell (19, 2)
    // Two chunks in one data element.
    std::string csv_far, csv_near;
    for (std::uint32_t g : far)
        csv_far += std::to_string(g) + ",";
    for (std::uint32_t g : near)
        csv_near += std::to_string(g) + ",";
    // Takes off the comma after the last id, so that each chunk holds 256 ids with 255 commas
    // between them.
    csv_far.pop_back();
    csv_near.pop_back();
    const std::string layer =
        " <layer id=\"1\" name=\"l\" width=\"32\" height=\"32\"><data encoding=\"csv\">"
        "<chunk x=\"-16\" y=\"-16\" width=\"16\" height=\"16\">" +
        csv_far +
        "</chunk>"
        "<chunk x=\"16\" y=\"0\" width=\"16\" height=\"16\">" +
        csv_near +
        "</chunk></data></layer>"
        " <objectgroup id=\"2\" name=\"o\"><object id=\"1\" type=\"start\" x=\"0\" "
        "y=\"0\"><point/></object></objectgroup>";
    std::string tmx = map_text(layer, "width=\"32\" height=\"32\"");
    // Only a map marked infinite has its layers in chunks. The 12 characters are the whole
    // attribute, so the rest of the map's tag stays as it was.
    tmx.replace(tmx.find("infinite=\"0\""), 12, "infinite=\"1\"");
    add_text(files, "m.tmx", tmx);
    Map map;
    EditorReport report;
    ASSERT_TRUE(load_tmx(map, "m.tmx", files, {}, &report)) << report.error;
    ASSERT_EQ(map.get_num_layers(), 1);
    const MapLayer& cut = map.get_layer(0);
    EXPECT_EQ(cut.get_width(), 21);  // cells -1 .. 19
    EXPECT_EQ(cut.get_height(), 4);  // rows -1 .. 2
    // Subtracting the corner (-1, -1) moves the far tile to (0, 0) and the near one from (19, 2)
    // to (20, 3). Their ids 2 and 3 are tiles 1 and 2.
    EXPECT_EQ(cut.get_tile(0, 0), 1);
    EXPECT_EQ(cut.get_tile(20, 3), 2);
    EXPECT_EQ(cut.get_tile(1, 0), 4);  // the empty tile, made after the sheet's four
    // Objects move with the cut: the map's (0, 0) is now cell (1, 1).
    EXPECT_EQ(map.get_start_x(), 2);
    EXPECT_EQ(map.get_start_y(), 2);
}

// Each case spoils one thing in a file that would otherwise load and looks for a fragment of the
// one error message. A refused load must return false, fill report.error with a single line and
// leave the caller's map as it was.
TEST(EditorImport, FilesThatCannotBecomeMapsAreRefusedWithOneMessage)
{
    // A valid layer, used where the fault lies elsewhere, so that the fault under test is the only
    // thing that can stop the load.
    const std::string layer =
        "<layer id=\"1\" name=\"l\" width=\"3\" height=\"2\"><data "
        "encoding=\"csv\">1,1,1,1,1,1</data></layer>";
    std::string huge_zlib;
    {
        // 4 MiB of zeros in a few KiB: more ids than the layer has cells.
        const std::vector<std::uint8_t> zeros(std::size_t(4) << 20, 0);
        // The layer has 6 cells, which take 24 bytes as 32-bit ids, while the data expands to
        // 4194304. The size has to be checked against the cells, as the length of the packed text
        // says nothing about it.
        huge_zlib =
            "<layer id=\"1\" name=\"l\" width=\"3\" height=\"2\"><data encoding=\"base64\" "
            "compression=\"zlib\">" +
            encode_base64(deflated(zeros, false)) + "</data></layer>";
    }
    std::string deep;
    // A hundred groups, opened here and closed below, keep the XML well-formed, so that only the
    // nesting can be the ground for refusal.
    for (int i = 0; i < 100; ++i)
        deep += "<group name=\"g\">";
    for (int i = 0; i < 100; ++i)
        deep += "</group>";
    const struct
    {
        // Where a case edits map_text, the position found in one copy holds for the other, since
        // equal arguments give equal text. The search for the tile width runs on to "spacing",
        // which picks the tileset's attribute and not the map's: the map then says 2 and the
        // tileset 3.
        std::string tmx;
        // A part of the expected message, not all of it. The layer of 4096 x 4096 cells is within
        // the limit of a side, so its case has to fail on its two ids, which is another message
        // than for 1000000.
        std::string message;
    } cases[] = {
        {map_text(layer).replace(map_text(layer).find("orthogonal"), 10, "isometric"),
         "isometric orientation"},
        {map_text("<layer id=\"1\" name=\"l\" width=\"1000000\" height=\"1000000\"><data "
                  "encoding=\"csv\">1</data></layer>"),
         "at most 4096 a side"},
        {map_text("<layer id=\"1\" name=\"l\" width=\"4096\" height=\"4096\"><data "
                  "encoding=\"csv\">1,2</data></layer>"),
         "fewer ids"},
        {map_text(huge_zlib), "does not expand to one id for each cell"},
        {map_text("<layer id=\"1\" name=\"l\" width=\"3\" height=\"2\"><data "
                  "encoding=\"csv\">1,1,1,1,1,99</data></layer>"),
         "tile id 99 names no tile"},
        {map_text("<imagelayer id=\"1\" name=\"sky\"><image source=\"sky.png\"/></imagelayer>"),
         "image layer \"sky\""},
        {map_text(deep), "nested deeper"},
        {map_text("<tileset firstgid=\"9\" source=\"missing.tsx\"/>" + layer),
         "missing.tsx: cannot be opened"},
        {map_text("<tileset firstgid=\"9\" source=\"empty.tsx\"/>" + layer),
         "empty.tsx: not well-formed XML"},
        {map_text(layer).replace(map_text(layer).find("sheet.png"), 9, "gone.png"), "gone.png is missing"},
        // Line breaks in the names that a file gives do not break the message.
        {map_text(layer).replace(map_text(layer).find("sheet.png"), 9, "gone&#10;sheet.png"),
         "gone?sheet.png is missing"},
        {map_text("<tileset firstgid=\"9\" source=\"miss&#13;&#10;ing.tsx\"/>" + layer),
         "miss??ing.tsx: cannot be opened"},
        {map_text(layer).replace(map_text(layer).find("tilewidth=\"2\" tileheight=\"2\" spacing"), 13,
                                 "tilewidth=\"3\""),
         "a map has tiles of one size"},
        {"<map><layer", "not well-formed XML"},
        {"<tileset/>", "not a map of the editor"},
    };
    for (const auto& [tmx, message] : cases) {
        SCOPED_TRACE(message);
        MemoryFileProvider files;
        add_sheet(files, "sheet.png");
        // This file exists but has no bytes: it can be opened and fails only as XML, while
        // missing.tsx is never added and fails at opening.
        files.add("empty.tsx", {});
        add_text(files, "m.tmx", tmx);
        Map map;
        // A mark that a refused load must not touch. If the loader filled the caller's map as it
        // read, the text would be gone after a fault found late.
        map.set_first_text("unchanged");
        EditorReport report;
        EXPECT_FALSE(load_tmx(map, "m.tmx", files, {}, &report));
        EXPECT_NE(report.error.find(message), std::string::npos) << report.error;
        EXPECT_EQ(report.error.find('\n'), std::string::npos);
        EXPECT_EQ(map.get_first_text(), "unchanged");
    }
}

TEST(EditorImport, HostileFilesOfBothFormsFailWithinBoundedMemory)
{
    // An infinite map whose two chunks lie far apart, in XML; the JSON form's own faults.
    std::string far = map_text(
        "<layer id=\"1\" name=\"l\" width=\"2\" height=\"1\"><data encoding=\"csv\">"
        "<chunk x=\"-2000000000\" y=\"0\" width=\"1\" height=\"1\">1</chunk>"
        "<chunk x=\"2000000000\" y=\"0\" width=\"1\" height=\"1\">2</chunk></data></layer>");
    // The chunks lie at x = -2000000000 and 2000000000, so the rectangle round them is 4000000001
    // cells wide. That is more than a signed 32-bit number holds, so the width must be worked out
    // in a wider type before it is compared with 4096.
    far.replace(far.find("infinite=\"0\""), 12, "infinite=\"1\"");
    // The same sheet in JSON form. Its 7 pixels a side are margin 1, tile 2, spacing 1, tile 2,
    // margin 1, which gives 2 x 2 tiles.
    const std::string tileset =
        R"({"firstgid":1,"name":"s","tilewidth":2,"tileheight":2,"tilecount":4,"columns":2,)"
        R"("image":"sheet.png","imagewidth":7,"imageheight":7,"margin":1,"spacing":1})";
    // Wraps layers in a complete JSON map. What is passed as extra goes between two members and
    // must end with its own comma; empty layers give a valid map with an empty list.
    const auto tmj = [&](const std::string& layers, const std::string& extra = "") {
        return R"({"type":"map","orientation":"orthogonal","width":3,"height":2,"tilewidth":2,"tileheight":2,)" +
               extra + R"("tilesets":[)" + tileset + R"(],"layers":[)" + layers + "]}";
    };
    // A collection whose tiles of 2^20 pixels would take more than 2^28 in all (refused before any picture
    // is read, the one named is missing), and 65535 tiles with an empty cell that needs one more.
    std::string collection = R"(<map orientation="orthogonal" width="1" height="1" tilewidth="1024" )"
                             R"(tileheight="1024"><tileset firstgid="1" tilewidth="1024" tileheight="1024">)";
    // 257 tiles of 2^20 pixels are one more than the 256 that make 2^28. A message about gone.png
    // instead of the limit would show that pictures are read before the total is checked.
    for (int i = 0; i < 257; ++i)
        collection += "<tile id=\"" + std::to_string(i) + "\"><image source=\"gone.png\"/></tile>";
    collection += "</tileset></map>";
    // The 65535 tiles alone are allowed. The single cell is 0 and needs the empty tile, which
    // would be number 65536, so the limit has to be checked again after the tilesets are merged.
    const std::string full =
        R"(<map orientation="orthogonal" width="1" height="1" tilewidth="1" tileheight="1">)"
        R"(<tileset firstgid="1" tilewidth="1" tileheight="1" tilecount="65535" columns="256">)"
        R"(<image source="wide.png"/></tileset><layer name="l" width="1" height="1">)"
        R"(<data encoding="csv">0</data></layer></map>)";
    std::string deep = R"({"type":"tilelayer","name":"x","width":1,"height":1,"data":[1]})";
    // Wraps the layer from the inside out, 80 groups in all; the innermost layer is valid, so only
    // the depth can be refused.
    for (int i = 0; i < 80; ++i)
        deep = R"({"type":"group","name":"g","layers":[)" + deep + "]}";
    const struct
    {
        // The ending of the name picks the loader below.
        const char* name;
        std::string text;
        // Empty for the one case that must load. Any text contains the empty string, so such a
        // case could not be told by searching the error.
        std::string message;
    } cases[] = {
        {"m.tmx", far, "more than 4096 a side"},
        {"m.tmx",
         "<map orientation=\"orthogonal\" width=\"1\" height=\"1\" tilewidth=\"60000\" tileheight=\"60000\">"
         "<layer name=\"l\" width=\"1\" height=\"1\"><data encoding=\"csv\">0</data></layer></map>",
         "at most 2^24 in all"},
        {"m.tmx", collection, "more than 256 tiles of 1024 x 1024 pixels (2^28 pixels in all)"},
        {"m.tmx", full, "the empty cells' tile makes more than 65535 tiles"},
        {"m.tmj", tmj(R"({"type":"tilelayer","name":"l","width":100000,"height":100000,"data":[1]})"),
         "at most 4096 a side"},
        {"m.tmj", tmj(R"({"type":"tilelayer","name":"l","width":3,"height":2,"data":[1,2]})"),
         "one id for each cell"},
        {"m.tmj",
         tmj(R"({"type":"tilelayer","name":"l","width":3,"height":2,"data":"AAAA","encoding":"base64","compression":"zstd"})"),
         "zstd layer data is damaged"},
        {"m.tmj", tmj(R"({"type":"tilelayer","name":"l","width":3,"height":2,"data":[1,1,1,1,1,4000]})"),
         "tile id 4000"},
        {"m.tmj", tmj(deep), "nested deeper"},
        {"m.tmj", tmj("", R"("infinite":true,)"), ""},
        {"m.tmj", "[1, 2", "not well-formed JSON"},
        {"m.tmj", R"({"type":"tileset"})", "not a map of the editor"},
    };
    for (const auto& [name, text, message] : cases) {
        SCOPED_TRACE(message);
        MemoryFileProvider files;
        add_sheet(files, "sheet.png");
        // 256 x 256 pixels are 65536 tiles of one pixel, enough for the 65535 that the case with
        // wide.png declares, so the picture is not what fails there.
        ASSERT_TRUE(RgbaImage(256, 256, Rgba{}).save("wide.png", files));
        add_text(files, name, text);
        Map map;
        map.set_first_text("unchanged");
        EditorReport report;
        const bool json = std::string(name).ends_with(".tmj");
        const bool loaded =
            json ? load_tmj(map, name, files, {}, &report) : load_tmx(map, name, files, {}, &report);
        if (message.empty()) {
            // An infinite map without layers reads as a map without layers.
            EXPECT_TRUE(loaded) << report.error;
            continue;
        }
        EXPECT_FALSE(loaded);
        EXPECT_NE(report.error.find(message), std::string::npos) << report.error;
        EXPECT_EQ(map.get_first_text(), "unchanged");
    }
}

// Checks how frame lists, which the editor keeps for each tile, turn into one next tile and one
// delay for each tile. A tile can have only one successor, so where two animations pass through
// tile 1, the one read first keeps its link.
TEST(EditorImport, EditorAnimationsBecomeChainsTheFirstAnimationLinkingATile)
{
    MemoryFileProvider files;
    add_sheet(files, "sheet.png");
    // Tile 0 plays 0, 1; tile 2 plays 2, 1 (tile 1 is linked by tile 0's animation already); tile 3 starts
    // with another tile's frame and stands for it. In units of 10 ms, tile 2's 3 ms last one unit, not 0
    // (which would stop the chain), and tile 3's 1000 s the most a tileset file holds, with a warning.
    add_text(
        files, "t.tsx",
        R"(<tileset name="t" tilewidth="2" tileheight="2" spacing="1" margin="1" tilecount="4" columns="2">
 <image source="sheet.png" width="7" height="7"/>
 <tile id="0"><animation><frame tileid="0" duration="10"/><frame tileid="1" duration="20"/></animation></tile>
 <tile id="2"><animation><frame tileid="2" duration="3"/><frame tileid="1" duration="99"/></animation></tile>
 <tile id="3"><animation><frame tileid="0" duration="1000000"/><frame tileid="1" duration="50"/></animation></tile>
</tileset>)");
    EditorOptions options;
    // The file names no unit of its own, so this one applies: 10 ms become 1 unit and 20 ms become
    // 2.
    options.delay_unit_ms = 10;
    Tileset tileset;
    EditorReport report;
    ASSERT_TRUE(load_tsx(tileset, "t.tsx", files, options, &report)) << report.error;
    const struct
    {
        // One entry for each tile, in order. Tile 1 keeps {0, 2} from tile 0's animation, not the
        // 99 ms of tile 2's. Tile 3 takes over its first frame: 1000000 ms are 100000 units, cut
        // to 65535, and the next tile is 1.
        std::int32_t next, delay;
    } expected[] = {{1, 1}, {0, 2}, {1, 1}, {1, 65535}};
    for (std::int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(tileset.get_tile(i).is_animated());
        EXPECT_EQ(tileset.get_tile(i).get_next_tile(), expected[i].next);
        EXPECT_EQ(tileset.get_tile(i).get_delay(), expected[i].delay);
    }
    // Only the shortened delay is reported. Raising 3 ms to one unit and leaving out the second
    // link of tile 1 give no warning.
    ASSERT_EQ(report.warnings.size(), 1u);
    EXPECT_NE(report.warnings[0].find("tile 3 lasts 100000 delay units"), std::string::npos)
        << report.warnings[0];
}

TEST(EditorImport, CollisionShapesAndSegmentObjectsBecomeTheirEdges)
{
    // A rectangle, a polygon, a polyline, a rectangle turned a quarter and one turned by 45 degrees (about
    // their positions, clockwise), each end rounded to the nearest pixel; an ellipse and a point, which
    // have no edges, are left out with a warning line each.
    const auto xml_shapes = [](const std::string& type) {
        // The ends are rounded, not the sizes: the first rectangle runs from y 0.4 to 0.4 + 1.2 =
        // 1.6, which gives rows 0 and 2, while a height rounded by itself would give 1.
        std::string shapes = R"(<object id="1" x="1" y="0.4" width="2" height="1.2"/>)"
                             R"(<object id="2" x="0" y="0"><polygon points="0,0 2,0 0,2"/></object>)"
                             R"(<object id="3" x="1" y="0"><polyline points="0,0 1,1 2,0"/></object>)"
                             R"(<object id="4" x="2" y="0" width="2" height="1" rotation="90"/>)"
                             R"(<object id="5" x="4" y="0" width="2" height="2" rotation="45"/>)"
                             R"(<object id="6" x="0" y="0" width="2" height="2"><ellipse/></object>)"
                             R"(<object id="7" x="1" y="1"><point/></object>)";
        // Puts the type behind each "<object ", which is 8 characters long. Stepping on by 8 keeps
        // the search from finding the same tag again. The text passed must end with a space to
        // stay apart from the next attribute.
        for (std::size_t at = 0; (at = shapes.find("<object ", at)) != std::string::npos; at += 8)
            shapes.insert(at + 8, type);
        return shapes;
    };
    // The same seven shapes in the same order as the XML ones, so that one list of edges serves
    // for both.
    const std::string json_shapes =
        R"([{"id":1,"x":1,"y":0.4,"width":2,"height":1.2},)"
        R"({"id":2,"x":0,"y":0,"polygon":[{"x":0,"y":0},{"x":2,"y":0},{"x":0,"y":2}]},)"
        R"({"id":3,"x":1,"y":0,"polyline":[{"x":0,"y":0},{"x":1,"y":1},{"x":2,"y":0}]},)"
        R"({"id":4,"x":2,"y":0,"width":2,"height":1,"rotation":90},)"
        R"({"id":5,"x":4,"y":0,"width":2,"height":2,"rotation":45},)"
        R"({"id":6,"x":0,"y":0,"width":2,"height":2,"ellipse":true},)"
        R"({"id":7,"x":1,"y":1,"point":true}])";
    // Order and direction count, as the vectors are compared item by item. For the 45 degree
    // square, the corner (2, 0) turns to about (1.41, 1.41), which from (4, 0) is (5.41, 1.41) and
    // rounds to (5, 1).
    const std::vector<Segment> edges = {
        {1, 0, 3, 0}, {3, 0, 3, 2}, {3, 2, 1, 2}, {1, 2, 1, 0},  // rectangle
        {0, 0, 2, 0}, {2, 0, 0, 2}, {0, 2, 0, 0},                // polygon, closed
        {1, 0, 2, 1}, {2, 1, 3, 0},                              // polyline
        {2, 0, 2, 2}, {2, 2, 1, 2}, {1, 2, 1, 0}, {1, 0, 2, 0},  // a quarter turn
        {4, 0, 5, 1}, {5, 1, 4, 3}, {4, 3, 3, 1}, {3, 1, 4, 0},  // 45 degrees
    };
    const std::string tsx =
        R"(<tileset name="t" tilewidth="2" tileheight="2" spacing="1" margin="1" tilecount="4" columns="2">)"
        R"(<image source="sheet.png" width="7" height="7"/><tile id="0"><objectgroup draworder="index">)" +
        xml_shapes("") + "</objectgroup></tile></tileset>";
    const std::string tsj =
        R"({"type":"tileset","name":"t","tilewidth":2,"tileheight":2,"spacing":1,"margin":1,"tilecount":4,)"
        R"("columns":2,"image":"sheet.png","imagewidth":7,"imageheight":7,"tiles":[{"id":0,"objectgroup":)"
        R"({"type":"objectgroup","draworder":"index","objects":)" +
        json_shapes + "}}]}";
    // On a map, the objects of type segment on the object layer above a tile layer.
    const std::string tmx = map_text(
        R"(<layer id="1" name="ground" width="3" height="2"><data encoding="csv">1,1,1,1,1,1</data></layer>)"
        R"(<objectgroup id="2" name="walls">)" +
        xml_shapes("type=\"segment\" ") + "</objectgroup>");

    // A real folder, since the editor is a program of its own and cannot see files held in memory.
    TestFolder folder;
    const std::string at = folder.path().string() + "/";
    add_sheet(default_file_provider, at + "sheet.png");
    add_text(default_file_provider, at + "t.tsx", tsx);
    add_text(default_file_provider, at + "t.tsj", tsj);
    add_text(default_file_provider, at + "m.tmx", tmx);
    // The editor's own JSON of the tileset and of the map read the same.
    ASSERT_TRUE(have_editor()) << missing_editor;
    ASSERT_TRUE(run_editor("--export-tileset json " + at + "t.tsx " + at + "theirs.tsj"));
    ASSERT_TRUE(run_editor("--export-map json " + at + "m.tmx " + at + "theirs.tmj"));
    for (const char* name : {"t.tsx", "t.tsj", "theirs.tsj", "m.tmx", "theirs.tmj"}) {
        const std::string file = name;
        SCOPED_TRACE(file);
        EditorReport report;
        std::vector<Segment> read;
        // Points into the tileset or the map above, whichever is loaded; both are declared outside
        // the branches so that they live as long as it is used.
        const SegmentSet* segments = nullptr;
        Tileset tileset;
        Map map;
        if (file.ends_with(".tsx") || file.ends_with(".tsj")) {
            ASSERT_TRUE(file.ends_with(".tsx")
                            ? load_tsx(tileset, at + file, default_file_provider, {}, &report)
                            : load_tsj(tileset, at + file, default_file_provider, {}, &report))
                << report.error;
            segments = &tileset.get_tile(0).get_segments();
        } else {
            ASSERT_TRUE(file.ends_with(".tmx") ? load_tmx(map, at + file, default_file_provider, {}, &report)
                                               : load_tmj(map, at + file, default_file_provider, {}, &report))
                << report.error;
            // The object layer makes no layer of its own: its segments belong to the tile layer
            // under it.
            ASSERT_EQ(map.get_num_layers(), 1);
            segments = &map.get_layer(0).get_segments();
        }
        for (int s = 0; s < segments->segment_count(); ++s)
            read.push_back(segments->get_segment(s));
        EXPECT_EQ(read, edges);
        // One for the ellipse and one for the point, in the order of the objects. On the map as in
        // the tileset, the other five shapes must load without a warning.
        ASSERT_EQ(report.warnings.size(), 2u);
        EXPECT_NE(report.warnings[0].find("is an ellipse, which cannot become segments"), std::string::npos)
            << report.warnings[0];
        EXPECT_NE(report.warnings[1].find("is a point, which cannot become segments"), std::string::npos)
            << report.warnings[1];
    }
}
