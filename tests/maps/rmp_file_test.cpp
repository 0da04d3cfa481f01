/*
 * Checks .rmp map files in both directions: saved maps are compared with bytes written out by
 * hand, hand-built files are loaded, and damaged files or maps too large for the format must be
 * refused. A complete file is joined from rmp_header, the texts, the layers, entities or areas,
 * and last the tileset, so a test must append its parts in the file's order. load_bytes and
 * saved_bytes pass such bytes through an in-memory provider. A refused load must leave the map as
 * it was, whereas save changes its map by clearing flag_b of the start layer.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "files/memory_file_provider.h"
#include "maps/map.h"
#include "maps/map_bytes.h"
#include "maps/same_map.h"

namespace {

// The 256-byte header with the given counts and everything else 0.
Bytes rmp_header(std::uint32_t layers, std::uint32_t entities, std::uint32_t areas,
                 std::uint32_t text_count = 9)
{
    Bytes bytes;
    // Offsets that the tests depend on: version at 4, layer count at 7, entity count at 9, text
    // count at 17, area count at 19. The fields take 22 bytes and zeros fill the rest.
    bytes.chars(".rmp").u16(1).u8(0).u8(layers).u8(0).u16(entities).u16(0).u16(0).u8(0).u8(0);
    bytes.u16(text_count).u16(areas).u8(0);
    return bytes.pad_to(256);
}

Bytes empty_texts(std::size_t count = 9)
{
    Bytes bytes;
    // An empty text is just its 2-byte length, so nine of them take 18 bytes; the tests that look
    // up a layer's flags count on that.
    for (std::size_t i = 0; i < count; ++i)
        bytes.text("");
    return bytes;
}

// A layer of width x height zero cells with default fields, no name and no segments.
Bytes layer_bytes(std::uint32_t width, std::uint32_t height, std::uint32_t flags = 0)
{
    Bytes bytes;
    // These 30 bytes hold the flags at offset 4, four floats from offset 6 and the segment count
    // as 32 bits at offset 22. The name and the 16-bit cells follow.
    bytes.u16(width).u16(height).u16(flags).f32(1.0f).f32(1.0f).f32(0.0f).f32(0.0f).u32(0).u8(0).zeros(3);
    return bytes.text("").zeros(std::size_t(width) * height * 2);
}

// The .rts bytes of a 16 x 16 tileset without tiles.
Bytes empty_tileset()
{
    Bytes bytes;
    bytes.chars(".rts").u16(1).u16(0).u16(16).u16(16).u16(32).u8(0).u8(1);
    // With no tiles behind it the tileset is exactly 256 bytes long, so its signature stands 256
    // bytes before the end of a file that closes with it.
    return bytes.pad_to(256);
}

// Returns what load answers without judging it, since many callers expect a refusal.
bool load_bytes(Map& map, const Bytes& bytes)
{
    MemoryFileProvider files;
    files.add("map.rmp", bytes.data);
    return map.load("map.rmp", files);
}

// The map is not const because save may clear flag_b of its start layer. If no file was made the
// result is empty, so indexing it needs a save that succeeded.
Bytes saved_bytes(Map& map)
{
    MemoryFileProvider files;
    EXPECT_TRUE(map.save("map.rmp", files));
    const std::vector<std::uint8_t>* saved = files.find("map.rmp");
    return saved ? Bytes{*saved} : Bytes{};
}

// A map with every field away from its default and within what the file holds.
Map furnished_map()
{
    // Several values are the largest their fields hold: 65535 in 16 bits, 255 for the start
    // number, 4096 for a layer's width and 65535 bytes for a text.
    Map map(3, 2, 2);
    map.set_start_x(65535);
    map.set_start_y(17);
    map.set_start_layer(1);
    map.set_start_number(255);
    map.set_map_flag(true);
    map.set_first_text("first");
    // The byte 0xff is not valid in UTF-8, so this text comes back only if texts are kept as raw
    // bytes.
    map.set_second_text(std::string("sec\xffond", 7));
    map.set_third_text("third");
    for (std::int32_t i = 0; i < 4; ++i)
        map.set_indexed_text(i, "indexed " + std::to_string(i));

    MapLayer& ground = map.get_layer(0);
    ground.set_name("ground");
    ground.set_tile(0, 0, 65535);
    ground.set_tile(2, 1, 7);
    ground.set_flag_a(false);
    ground.set_flag_b(true);
    ground.set_flag_c(true);
    ground.set_factor_x(0.25f);
    ground.set_factor_y(-2.0f);
    ground.set_rate_x(3.5f);
    ground.set_rate_y(1e-7f);
    // Segment coordinates keep a negative number and the largest 32-bit one, unlike start
    // positions, which the file cuts to 16 unsigned bits.
    ground.get_segments().add_segment(-5, 0, std::numeric_limits<std::int32_t>::max(), 9);
    ground.get_segments().add_segment(1, 2, 3, 4);
    map.get_layer(1).set_name("sky");
    map.get_layer(1).resize(4096, 1);

    // This entity must be added before the kind-three one: the test that cuts files short casts
    // entity 1 to KindThreeEntity without checking its kind.
    auto two = std::make_unique<KindTwoEntity>();
    two->set_x(10);
    two->set_y(65535);
    two->set_layer(1);
    two->set_first_text("two first");
    two->set_second_text("two second");
    two->set_extra_text(0, "extra 0");
    two->set_extra_text(4, "extra 4");
    map.add_entity(std::move(two));
    auto three = std::make_unique<KindThreeEntity>();
    three->set_x(1);
    three->set_text(std::string(65535, 't'));
    map.add_entity(std::move(three));

    MapArea area;
    area.x1 = 5;
    area.y1 = 6;
    area.x2 = 65535;
    area.y2 = 8;
    area.layer = 1;
    area.number = 65535;
    area.text = "area";
    map.add_area(area);

    Tileset& tiles = map.get_tileset();
    tiles.set_tile_size(2, 3, false);
    tiles.append_tiles(2);
    // Pixel 5 is the last one of a 2 x 3 tile, so a tile read one pixel short would show.
    tiles.get_tile(0).get_image().pixels()[5] = Rgba{1, 2, 3, 4};
    tiles.get_tile(1).set_animated(true);
    tiles.get_tile(1).set_next_tile(0);
    tiles.get_tile(1).set_delay(12);
    tiles.get_tile(1).set_name("tile");
    tiles.get_tile(1).get_segments().add_segment(0, 1, 2, 3);
    return map;
}

TEST(RmpFile, SavedDefaultMapHasTheDocumentedBytes)
{
    Map map(2, 2, 1);
    const Bytes saved = saved_bytes(map);

    Bytes expected;
    expected.chars(".rmp").u16(1).u8(0).u8(1).u8(0).u16(0).u16(0).u16(0).u8(0).u8(0).u16(9).u16(0).u8(0);
    // The range below takes 22 bytes from the saved data and would run past the end of a shorter
    // file. Comparing these fields apart from the rest keeps the message short when one of them is
    // wrong.
    ASSERT_GE(saved.data.size(), 22u);
    EXPECT_EQ(std::vector<std::uint8_t>(saved.data.begin(), saved.data.begin() + 22), expected.data);
    // The calls extend expected in place, so from here on it is the complete file and no longer
    // just the 22 bytes.
    expected.pad_to(256).append(empty_texts()).append(layer_bytes(2, 2)).append(empty_tileset());
    EXPECT_EQ(saved.data, expected.data);
}

TEST(RmpFile, LayerFlagsAreWrittenAsBits)
{
    struct Case
    {
        bool flag_a, flag_b;
        std::uint8_t flags;
    };
    // Bit 0 is set when flag_a is false and bit 1 when flag_b is true, so {false, true} gives 1 +
    // 2 = 3 and {true, false} gives 0.
    const Case cases[] = {{false, true, 3}, {true, false, 0}, {false, false, 1}, {true, true, 2}};
    for (const Case& c : cases) {
        Map map(1, 1, 1);
        map.set_start_layer(1);  // names no layer, so flag_b is written as it is
        map.get_layer(0).set_flag_a(c.flag_a);
        map.get_layer(0).set_flag_b(c.flag_b);
        const Bytes saved = saved_bytes(map);
        ASSERT_GT(saved.data.size(), 256u + 18u + 5u);
        // The sum steps over the 256-byte header and the 18 bytes of nine empty texts to offset 4
        // of the layer, the low byte of its flags. The high byte follows it.
        EXPECT_EQ(saved.data[256 + 18 + 4], c.flags) << c.flag_a << c.flag_b;
        EXPECT_EQ(saved.data[256 + 18 + 5], 0);
    }
}

TEST(RmpFile, SaveClearsFlagBOfTheStartLayerEvenWhenItFails)
{
    Map map(1, 1, 2);
    map.get_layer(0).set_flag_b(true);
    map.get_layer(1).set_flag_b(true);
    // The start layer is 0 here, so flag_b of layer 0 is cleared both in the file and in the map,
    // while layer 1 keeps its own.
    const Bytes saved = saved_bytes(map);
    EXPECT_EQ(saved.data[256 + 18 + 4], 0);
    EXPECT_FALSE(map.get_layer(0).get_flag_b());
    EXPECT_TRUE(map.get_layer(1).get_flag_b());

    map.set_start_layer(1);
    FaultyProvider nowhere;
    // A limit of 0 makes each write take nothing. The save fails, yet flag_b of the new start
    // layer is cleared all the same.
    nowhere.write_limit = 0;
    EXPECT_FALSE(map.save("map.rmp", nowhere));
    EXPECT_FALSE(map.get_layer(1).get_flag_b());
}

TEST(RmpFile, RoundTripGivesBackAnEqualMap)
{
    Map map = furnished_map();
    MemoryFileProvider files;
    ASSERT_TRUE(map.save("map.rmp", files));

    // Loading over a map with content of its own shows anything that load fails to replace.
    Map loaded = marked_map();
    ASSERT_TRUE(loaded.load("map.rmp", files));
    EXPECT_FALSE(map.get_layer(1).get_flag_b());
    // The comparison is with the map as it stands after the save, because save itself may change
    // flag_b of its start layer, layer 1.
    expect_same_map(loaded, map);
}

TEST(RmpFile, ValuesBeyondTheirFieldsAreCutToTheirLowBits)
{
    Map map(1, 1, 1);
    // In 16 bits 70000 becomes 70000 - 65536 = 4464; in 8 bits 300 becomes 44 and -2 becomes 254.
    // The -1 comes back as 65535 because the field is read as unsigned.
    map.set_start_x(70000);
    map.set_start_y(-1);
    map.set_start_layer(300);
    map.set_start_number(-2);
    map.get_layer(0).set_tile(0, 0, 65537);
    // The explicit length keeps the zero byte and "here" in the string; the text that comes back
    // ends before the zero.
    map.set_first_text(std::string("cut\0here", 8));
    auto entity = std::make_unique<KindThreeEntity>();
    entity->set_x(-1);
    entity->set_layer(65536 + 4);
    map.add_entity(std::move(entity));
    MapArea area;
    area.x1 = -1;  // 65535 in the file, so the larger x once read
    area.x2 = 5;
    area.number = 70000;
    map.add_area(area);

    MemoryFileProvider files;
    ASSERT_TRUE(map.save("map.rmp", files));
    Map loaded;
    ASSERT_TRUE(loaded.load("map.rmp", files));
    EXPECT_EQ(loaded.get_start_x(), 70000 - 65536);
    EXPECT_EQ(loaded.get_start_y(), 65535);
    EXPECT_EQ(loaded.get_start_layer(), 300 - 256);
    EXPECT_EQ(loaded.get_start_number(), 254);
    EXPECT_EQ(loaded.get_layer(0).get_tile(0, 0), 1);
    EXPECT_EQ(loaded.get_first_text(), "cut");
    EXPECT_EQ(loaded.get_entity(0).get_x(), 65535);
    EXPECT_EQ(loaded.get_entity(0).get_layer(), 4);
    // The stored x values are 65535 and 5, and load puts the smaller first, so the two have
    // changed places.
    EXPECT_EQ(loaded.get_area(0).x1, 5);
    EXPECT_EQ(loaded.get_area(0).x2, 65535);
    EXPECT_EQ(loaded.get_area(0).number, 70000 - 65536);
}

TEST(RmpFile, SaveRefusesWhatTheFileCannotHoldBeforeOpeningIt)
{
    // This is one byte more than the 16-bit length in front of a text can express.
    const std::string too_long(65536, 'x');
    struct Case
    {
        const char* what;
        // The lambdas convert to a plain function pointer only while they capture nothing, so the
        // long text is handed to them as an argument.
        void (*spoil)(Map&, const std::string&);
    };
    const Case cases[] = {
        {"256 layers",
         [](Map& m, const std::string&) {
             // The map starts with one layer, so 255 more make 256, one above what the 8-bit count
             // holds.
             for (std::int32_t i = 0; i < 255; ++i)
                 m.append_layer(MapLayer(1, 1));
         }},
        {"65536 entities",
         [](Map& m, const std::string&) {
             // The entity count has 16 bits and ends at 65535; the area count below has the same
             // limit.
             for (std::int32_t i = 0; i < 65536; ++i)
                 m.add_entity(std::make_unique<KindThreeEntity>());
         }},
        {"65536 areas",
         [](Map& m, const std::string&) {
             MapArea area;
             for (std::int32_t i = 0; i < 65536; ++i)
                 m.add_area(area);
         }},
        {"a layer 0 wide", [](Map& m, const std::string&) { m.get_layer(0).resize(0, 3); }},
        {"a layer 0 high", [](Map& m, const std::string&) { m.get_layer(0).resize(3, 0); }},
        {"a layer 4097 wide", [](Map& m, const std::string&) { m.get_layer(0).resize(4097, 1); }},
        {"a layer 4097 high", [](Map& m, const std::string&) { m.get_layer(0).resize(1, 4097); }},
        {"a long first text", [](Map& m, const std::string& t) { m.set_first_text(t); }},
        {"a long third text", [](Map& m, const std::string& t) { m.set_third_text(t); }},
        {"a long indexed text", [](Map& m, const std::string& t) { m.set_indexed_text(3, t); }},
        {"a long layer name", [](Map& m, const std::string& t) { m.get_layer(0).set_name(t); }},
        {"a long extra text",
         [](Map& m, const std::string& t) {
             auto entity = std::make_unique<KindTwoEntity>();
             entity->set_extra_text(4, t);
             m.add_entity(std::move(entity));
         }},
        {"a long entity text",
         [](Map& m, const std::string& t) {
             auto entity = std::make_unique<KindThreeEntity>();
             entity->set_text(t);
             m.add_entity(std::move(entity));
         }},
        {"a long area text",
         [](Map& m, const std::string& t) {
             MapArea area;
             area.text = t;
             m.add_area(area);
         }},
        {"a tileset the .rts file cannot hold",
         [](Map& m, const std::string& t) {
             m.get_tileset().append_tiles(1);
             m.get_tileset().get_tile(0).set_name(t);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Map map(2, 2, 1);
        c.spoil(map, too_long);
        FaultyProvider provider;
        // The file exists beforehand, so the test can see that its old content survives a refusal.
        // With write_opens still 0, the checks must come before the file is opened.
        provider.files.add("map.rmp", {1, 2, 3});
        EXPECT_FALSE(map.save("map.rmp", provider));
        EXPECT_EQ(provider.write_opens, 0);
        EXPECT_EQ(*provider.files.find("map.rmp"), (std::vector<std::uint8_t>{1, 2, 3}));
    }

    // Texts are stored up to their first zero byte, so only that part counts.
    Map map(2, 2, 1);
    // In memory the string has 10 + 1 + 65536 bytes, but just the first 10 are stored, so the save
    // succeeds.
    map.set_first_text(std::string(10, 'x') + '\0' + too_long);
    MemoryFileProvider files;
    EXPECT_TRUE(map.save("map.rmp", files));
}

TEST(RmpFile, SaveReportsFailedWritesAndCloses)
{
    Map map = furnished_map();
    const std::size_t size = saved_bytes(map).data.size();
    // These limits stop the writing at the very start, inside the 256-byte header, among the
    // texts, and one byte before the end.
    for (const std::int64_t limit :
         {std::int64_t(0), std::int64_t(100), std::int64_t(300), std::int64_t(size - 1)}) {
        FaultyProvider provider;
        provider.write_limit = limit;
        EXPECT_FALSE(map.save("map.rmp", provider)) << "limit " << limit;
    }
    FaultyProvider provider;
    provider.close_fails = true;
    EXPECT_FALSE(map.save("map.rmp", provider));
    // The same provider now lets the save succeed, which shows that the false from close() was the
    // sole cause of the failure.
    provider.close_fails = false;
    EXPECT_TRUE(map.save("map.rmp", provider));
}

// A layer of many cells is encoded in pieces while earlier ones are written: every cell keeps its place and
// its low 16 bits, and a write that fails in any piece fails the save.
TEST(RmpFile, LargeLayersKeepEveryCellAndFailOnAnyShortWrite)
{
    // Each layer has 700000 cells, or 1.4 MB at two bytes each. The tileset has a single tile, yet
    // the load succeeds with cells far above 0, so cells are not checked against the tileset.
    Map map(1000, 700, 2);
    map.get_tileset().set_tile_size(1, 1, false);
    map.get_tileset().append_tiles(1);
    std::uint32_t state = 7;
    for (std::int32_t l = 0; l < 2; ++l) {
        for (std::int32_t& cell : map.get_layer(l).get_tiles()) {
            // Unsigned arithmetic wraps with a defined result, so the cells are the same in each
            // run. They use all 32 bits and may be negative.
            state = state * 1103515245u + 12345u;
            cell = std::int32_t(state);
        }
    }
    MemoryFileProvider files;
    ASSERT_TRUE(map.save("map.rmp", files));
    Map loaded;
    ASSERT_TRUE(loaded.load("map.rmp", files));
    for (std::int32_t l = 0; l < 2; ++l) {
        const std::span<const std::int32_t> written = map.get_layer(l).get_tiles();
        const std::span<const std::int32_t> read = loaded.get_layer(l).get_tiles();
        ASSERT_EQ(read.size(), written.size());
        // The mask gives the part that the file keeps: a cell of -1 would have to come back as
        // 65535.
        for (std::size_t i = 0; i < read.size(); ++i)
            ASSERT_EQ(read[i], written[i] & 0xffff) << "layer " << l << " cell " << i;
    }

    const auto size = std::int64_t(files.find("map.rmp")->size());
    // The first two limits fall among the cells of the first layer, half the size falls close to
    // the border between the layers, and size - 1 withholds just the last byte.
    for (const std::int64_t limit : {std::int64_t(600000), std::int64_t(1200000), size / 2, size - 1}) {
        FaultyProvider provider;
        provider.write_limit = limit;
        EXPECT_FALSE(map.save("map.rmp", provider)) << "limit " << limit;
    }
}

TEST(RmpFile, FewerTextsLeaveWhatTheyDoNotHold)
{
    struct Case
    {
        std::uint32_t text_count;
        const char* second;
        const char* indexed;
    };
    // With 3 texts the second and third texts come out empty, whereas an indexed text that the
    // file lacks stays at "indexed 0", its value from before the load.
    const Case cases[] = {{3, "", "indexed 0"}, {5, "second", "indexed 0"}, {9, "second", "zero"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text_count << " texts");
        Bytes file = rmp_header(0, 0, 0, c.text_count);
        // Place 0 is for the name of a tileset file and is empty here, so the tileset is read from
        // the map file itself. The indexed texts start at place 5, which is why "zero" arrives
        // only with 9 texts.
        const char* texts[] = {"", "first", "unused", "second", "third", "zero", "one", "two", "three"};
        for (std::uint32_t i = 0; i < c.text_count; ++i)
            file.text(texts[i]);
        file.append(empty_tileset());

        Map map = marked_map();
        ASSERT_TRUE(load_bytes(map, file));
        EXPECT_EQ(map.get_first_text(), "first");
        EXPECT_EQ(map.get_second_text(), c.second);
        EXPECT_EQ(map.get_third_text(), c.text_count == 3 ? "" : "third");
        EXPECT_EQ(map.get_indexed_text(0), c.indexed);
        EXPECT_EQ(map.get_num_layers(), 0);
        EXPECT_EQ(map.get_num_entities(), 0);
        EXPECT_EQ(map.get_num_areas(), 0);
    }
}

TEST(RmpFile, RefusedFilesLeaveTheMapUnchanged)
{
    // A file that loads when left alone: with_byte copies it and changes one byte, so that byte is
    // the reason for the refusal.
    const Bytes good =
        Bytes{rmp_header(1, 0, 0)}.append(empty_texts()).append(layer_bytes(1, 1)).append(empty_tileset());
    const auto with_byte = [&](std::size_t offset, std::uint8_t value) {
        Bytes bytes = good;
        bytes.data[offset] = value;
        return bytes;
    };
    // layer_bytes writes as many cells as the size calls for, so a refusal here is about the size
    // itself and not about a file that ends early.
    const auto with_layer = [](std::uint32_t width, std::uint32_t height) {
        return Bytes{rmp_header(1, 0, 0)}
            .append(empty_texts())
            .append(layer_bytes(width, height))
            .append(empty_tileset());
    };
    struct Case
    {
        const char* what;
        Bytes file;
    };
    const Case cases[] = {
        {"signature in capitals", with_byte(1, 'R')},
        {"version 2", with_byte(4, 2)},
        {"7 texts", with_byte(17, 7)},
        {"0 texts", with_byte(17, 0)},
        {"a layer 0 wide", with_layer(0, 1)},
        {"a layer 0 high", with_layer(1, 0)},
        {"a layer 4097 wide", with_layer(4097, 1)},
        {"a layer 4097 high", with_layer(1, 4097)},
        {"a tileset with a wrong signature", with_byte(good.data.size() - 256, 'x')},
        {"junk", Bytes{}.chars("not a map at all")},
        {"nothing", Bytes{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Map map = marked_map();
        EXPECT_FALSE(load_bytes(map, c.file));
        expect_same_map(map, marked_map());
    }

    Map map;
    // A side of 4096 is still accepted, which places the limit exactly between this file and the
    // 4097 cases above.
    ASSERT_TRUE(load_bytes(map, with_layer(4096, 2)));
    EXPECT_EQ(map.get_layer(0).get_width(), 4096);
}

// Every cut of a complete file, in every part of it, fails and leaves the map as it was.
TEST(RmpFile, FilesCutShortFailWithoutChangingTheMap)
{
    Map source = furnished_map();
    // The loop loads once for each byte of the file, so the 4096-cell layer and the 65535-byte
    // text are made small first.
    source.get_layer(1).resize(3, 1);
    static_cast<KindThreeEntity&>(source.get_entity(1)).set_text("short");
    const Bytes whole = saved_bytes(source);
    const Map before = marked_map();
    for (std::size_t size = 0; size < whole.data.size(); ++size) {
        Map map = before;
        const Bytes cut{
            std::vector<std::uint8_t>(whole.data.begin(), whole.data.begin() + std::ptrdiff_t(size))};
        EXPECT_FALSE(load_bytes(map, cut)) << size << " of " << whole.data.size() << " bytes";
        // The return value is checked at each cut, the whole map just at multiples of 97, which
        // keeps the loop quick.
        if (size % 97 == 0) expect_same_map(map, before);
        if (testing::Test::HasFailure()) break;
    }
}

TEST(RmpFile, EntitiesOfOtherKindsAreSkippedAndExtraTextsKeptInStep)
{
    // The header counts four entities although three reach the map: the one of kind 5 is dropped,
    // but its 16 bytes still have to be read past.
    Bytes file = rmp_header(0, 4, 0);
    file.append(empty_texts());
    // Kind 5: a block alone.
    file.u16(1).u16(2).u16(3).u16(5).zeros(8);
    // Kind two with seven extra texts: the first five are kept, the other two read past.
    file.u16(4).u16(5).u16(6).u16(1).zeros(8).text("first").text("second").u16(7);
    for (std::int32_t i = 0; i < 7; ++i)
        file.text("extra " + std::to_string(i));
    // These 16 zero bytes close a kind-two entity behind its last extra text. A reader that
    // stopped after five texts would take the sixth for them and read the next entity from the
    // wrong place.
    file.zeros(16);
    // Kind two with two extra texts: the others stay empty.
    file.u16(7).u16(8).u16(9).u16(1).zeros(8).text("").text("").u16(2).text("a").text("b").zeros(16);
    // Kind three.
    file.u16(10).u16(11).u16(12).u16(2).zeros(8).text("three");
    file.append(empty_tileset());

    Map map = marked_map();
    ASSERT_TRUE(load_bytes(map, file));
    ASSERT_EQ(map.get_num_entities(), 3);
    // The skipped entity leaves no gap, so the second entity of the file is at index 0.
    const auto& seven = static_cast<const KindTwoEntity&>(map.get_entity(0));
    ASSERT_EQ(seven.get_kind(), KindTwoEntity::kind);
    EXPECT_EQ(seven.get_x(), 4);
    EXPECT_EQ(seven.get_y(), 5);
    EXPECT_EQ(seven.get_layer(), 6);
    EXPECT_EQ(seven.get_first_text(), "first");
    EXPECT_EQ(seven.get_second_text(), "second");
    for (std::int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(seven.get_extra_text(i), "extra " + std::to_string(i));
    const auto& two = static_cast<const KindTwoEntity&>(map.get_entity(1));
    EXPECT_EQ(two.get_extra_text(1), "b");
    EXPECT_EQ(two.get_extra_text(2), "");
    ASSERT_EQ(map.get_entity(2).get_kind(), KindThreeEntity::kind);
    EXPECT_EQ(map.get_entity(2).get_x(), 10);
    EXPECT_EQ(static_cast<const KindThreeEntity&>(map.get_entity(2)).get_text(), "three");
}

TEST(RmpFile, KindTwoEntitiesAreWrittenWithFiveExtraTexts)
{
    Map map;
    auto entity = std::make_unique<KindTwoEntity>();
    entity->set_x(-1);
    entity->set_extra_text(0, "a");
    entity->set_extra_text(1, "b");
    entity->set_extra_text(2, "c");
    map.add_entity(std::move(entity));

    Bytes expected = rmp_header(0, 1, 0);
    expected.append(empty_texts());
    // Five extra texts are written although three were set; the other two go out as empty texts.
    // The x of -1 is stored as 65535.
    expected.u16(65535).u16(0).u16(0).u16(1).zeros(8).text("").text("").u16(5);
    expected.text("a").text("b").text("c").text("").text("").zeros(16);
    expected.append(empty_tileset());
    EXPECT_EQ(saved_bytes(map).data, expected.data);
}

TEST(RmpFile, AreaCornersAreOrderedWhenRead)
{
    Bytes file = rmp_header(0, 0, 1);
    file.append(empty_texts());
    // The numbers stand in the order x1, y1, x2, y2, layer, number. Each axis is ordered by
    // itself: x 50 and 20 become 20 and 50, y 9 and 3 become 3 and 9.
    file.u16(50).u16(9).u16(20).u16(3).u16(2).u16(65535).zeros(4).text("area");
    file.append(empty_tileset());

    Map map;
    ASSERT_TRUE(load_bytes(map, file));
    ASSERT_EQ(map.get_num_areas(), 1);
    const MapArea& area = map.get_area(0);
    EXPECT_EQ(area.x1, 20);
    EXPECT_EQ(area.x2, 50);
    EXPECT_EQ(area.y1, 3);
    EXPECT_EQ(area.y2, 9);
    EXPECT_EQ(area.layer, 2);
    EXPECT_EQ(area.number, 65535);
    EXPECT_EQ(area.text, "area");
}

TEST(RmpFile, AFileThatNamesItsTilesetLeavesTheMapWithoutTiles)
{
    Bytes file = rmp_header(1, 0, 0);
    // This name takes the place of the first text, so eight empty ones complete the nine. Because
    // it is not empty, load does not look for a tileset behind the layer, and the characters there
    // cannot make it fail.
    file.text("tiles.rts");
    file.append(empty_texts(8)).append(layer_bytes(1, 1));
    file.chars("anything at all, never read");

    Map map = marked_map();
    ASSERT_TRUE(load_bytes(map, file));
    EXPECT_EQ(map.get_tileset().get_num_tiles(), 0);
    EXPECT_EQ(map.get_tileset().get_tile_width(), 8);
    EXPECT_EQ(map.get_tileset().get_tile_height(), 4);
    EXPECT_EQ(map.get_num_layers(), 1);
}

// Counts and lengths that a small file cannot hold are refused before anything is allocated for them.
TEST(RmpFile, HostileCountsFailWithoutReadingOn)
{
    // Matches the 30 bytes that begin layer_bytes but leaves out the name and cells and takes a
    // segment count, so a case can claim far more than follows.
    const auto layer_block = [](std::uint32_t width, std::uint32_t height, std::uint32_t segments) {
        Bytes bytes;
        bytes.u16(width).u16(height).u16(0).f32(1).f32(1).f32(0).f32(0).u32(segments).u8(0).zeros(3);
        return bytes;
    };
    struct Case
    {
        const char* what;
        Bytes file;
    };
    // A layer of 4096 x 4096 cells alone would need 32 MiB, and 65535 entities at 16 bytes or more
    // each would need about 1 MB.
    const Case cases[] = {
        {"255 layers of 4096 x 4096",
         Bytes{rmp_header(255, 0, 0)}.append(empty_texts()).append(layer_block(4096, 4096, 0)).text("")},
        {"a layer of 4096 x 4096",
         Bytes{rmp_header(1, 0, 0)}.append(empty_texts()).append(layer_block(4096, 4096, 0)).text("")},
        {"2^32 - 1 segments", Bytes{rmp_header(1, 0, 0)}
                                  .append(empty_texts())
                                  .append(layer_block(1, 1, 0xffffffff))
                                  .text("")
                                  .u16(0)},
        {"a text of 65535 bytes", Bytes{rmp_header(0, 0, 0)}.u16(65535).chars("short")},
        {"65535 entities", Bytes{rmp_header(0, 65535, 0)}.append(empty_texts())},
        {"65535 areas", Bytes{rmp_header(0, 0, 65535)}.append(empty_texts())},
        {"65535 extra texts", Bytes{rmp_header(0, 1, 0)}
                                  .append(empty_texts())
                                  .u16(0)
                                  .u16(0)
                                  .u16(0)
                                  .u16(1)
                                  .zeros(8)
                                  .text("")
                                  .text("")
                                  .u16(65535)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes file = c.file;
        // The added zeros keep the file from ending right behind the claimed count, yet 1024 bytes
        // in all remain far too few for each of these claims.
        file.pad_to(1024);
        Map map = marked_map();
        EXPECT_FALSE(load_bytes(map, file));
        expect_same_map(map, marked_map());
    }
}

}  // namespace
