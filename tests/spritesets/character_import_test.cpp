/*
 * Imports character files built byte by byte and checks the images, directions and frames that
 * come out. The first byte picks the layout: here 2 is the paletted run-length form, 1 the 16-bit
 * one and 0 the raw one. The builders write a well-formed file, which some tests then patch or
 * cut, and CharacterFiles puts it on disk beside a palette for the import to read. Expected
 * colours come from palette_pixel, which must stay in step with test_palette.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pixel_at.h"
#include "spritesets/file_bytes.h"
#include "spritesets/same_spriteset.h"
#include "spritesets/spriteset.h"
#include "test_folder.h"

namespace {

using Starts = std::array<std::int32_t, 4>;
using Scripts = std::array<std::string, 4>;

// Entry i is (i % 64, (i + 10) % 64, 63 - i % 64).
Bytes test_palette()
{
    Bytes palette;
    for (std::int32_t i = 0; i < 256; ++i)
        palette.insert(palette.end(),
                       {std::uint8_t(i % 64), std::uint8_t((i + 10) % 64), std::uint8_t(63 - i % 64)});
    return palette;
}

// The pixel that test_palette gives index i.
Rgba palette_pixel(std::int32_t i)
{
    // Six-bit intensities are scaled by 4, so 63 becomes 252 and index 7 becomes (28, 68, 224,
    // 255). Index 0 keeps its colour, (0, 40, 252), with alpha 0, which sets it apart from a pixel
    // that the data never reaches.
    return Rgba{std::uint8_t(i % 64 * 4), std::uint8_t((i + 10) % 64 * 4), std::uint8_t((63 - i % 64) * 4),
                std::uint8_t(i == 0 ? 0 : 255)};
}

// Each script is preceded by its length in bytes as 32 bits. An empty script still takes those
// four bytes, so the four scripts never take less than 16.
void put_scripts(Bytes& file, const Scripts& scripts)
{
    for (const std::string& script : scripts) {
        put_u32(file, std::uint32_t(script.size()));
        put_text(file, script);
    }
}

// bytes with value written over the four bytes at offset.
Bytes patched(Bytes bytes, std::size_t offset, std::uint32_t value)
{
    // Lowest byte first, so 50 is written as 50, 0, 0, 0. The four bytes must lie inside the file,
    // as nothing is checked. Callers aim at the data length, at offset 15 of a paletted file, or
    // at the first script's length, at 23 of a 16-bit one, so a change to the builders' headers
    // moves those offsets.
    for (std::size_t i = 0; i < 4; ++i)
        bytes[offset + i] = std::uint8_t(value >> (8 * i));
    return bytes;
}

// The paletted run-length layout.
Bytes paletted_file(std::uint16_t width, std::uint16_t height, std::uint16_t frames, const Bytes& data,
                    const Starts& starts = {0, 0, 0, 0}, const Scripts& scripts = {})
{
    Bytes file = {2};
    put_u16(file, width);
    put_u16(file, height);
    file.resize(file.size() + 8, 0xcc);
    put_u16(file, frames);
    put_u32(file, std::uint32_t(data.size()));
    file.insert(file.end(), data.begin(), data.end());
    for (const std::int32_t start : starts)
        put_u32(file, std::uint32_t(start));
    put_scripts(file, scripts);
    return file;
}

// The 16-bit run-length layout; data is the pixel data in 16-bit words.
Bytes colour16_file(std::uint16_t width, std::uint16_t height, std::uint16_t frames,
                    const std::vector<std::uint16_t>& data, const Starts& starts = {0, 0, 0, 0},
                    const Scripts& scripts = {})
{
    // The order differs from the paletted layout too: the starts are 16 bits wide and come before
    // the frame count, and the scripts come before the data.
    Bytes file = {1};
    put_u16(file, width);
    put_u16(file, height);
    file.resize(file.size() + 8, 0xcc);
    for (const std::int32_t start : starts)
        put_u16(file, std::uint16_t(start));
    put_u16(file, frames);
    put_scripts(file, scripts);
    put_u32(file, std::uint32_t(data.size() * 2));
    for (const std::uint16_t word : data)
        put_u16(file, word);
    return file;
}

// Writes the two files into a fresh folder and imports them.
class CharacterFiles
{
    TestFolder folder_;  // made before the paths in it

public:
    const std::filesystem::path character = folder_.path() / "hero.chr";
    const std::filesystem::path palette = folder_.path() / "hero.pal";

    // Both files are written anew on each call, so one object serves a whole table of cases.
    bool import(Spriteset& spriteset, const Bytes& character_bytes,
                const Bytes& palette_bytes = test_palette()) const
    {
        write(character, character_bytes);
        write(palette, palette_bytes);
        return spriteset.import_character(character.string(), palette.string());
    }

    static void write(const std::filesystem::path& path, const Bytes& bytes)
    {
        // Binary, so that no byte is translated as a line end. The stream closes when the function
        // returns, so the file is complete before the import opens it.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
};

// The frames of direction d as (image index, delay) pairs.
std::vector<std::array<std::int32_t, 2>> frames_of(const Spriteset& spriteset, std::int32_t d)
{
    std::vector<std::array<std::int32_t, 2>> frames;
    for (std::int32_t f = 0; f < spriteset.frame_count(d); ++f)
        frames.push_back({spriteset.get_frame_index(d, f), spriteset.get_frame_delay(d, f)});
    return frames;
}

TEST(CharacterImport, RawLayoutIsThirtyPicturesAndEightFixedDirections)
{
    // 30 pictures of 16 x 32 pixels, one byte each: 30 * 512 = 15360.
    Bytes file(15360);
    for (std::size_t i = 0; i < file.size(); ++i)
        file[i] = std::uint8_t(i * 7 % 256);
    file.insert(file.end(), {1, 2, 3});  // not read
    const CharacterFiles files;
    Spriteset spriteset;
    ASSERT_TRUE(files.import(spriteset, file));

    EXPECT_EQ(spriteset.get_frame_width(), 16);
    EXPECT_EQ(spriteset.get_frame_height(), 32);
    ASSERT_EQ(spriteset.image_count(), 30);
    EXPECT_EQ(at(spriteset.get_image(0), 0, 0), palette_pixel(0));  // the first byte, transparent
    EXPECT_EQ(at(spriteset.get_image(0), 0, 0).alpha, 0);
    for (const std::int32_t p : {0, 13, 29}) {
        const RgbaImage& image = spriteset.get_image(p);
        ASSERT_EQ(image.width(), 16);
        ASSERT_EQ(image.height(), 32);
        EXPECT_EQ(image.blend_mode(), BlendMode::Blend);
        for (const std::int32_t i : {1, 100, 511})
            EXPECT_EQ(at(image, i % 16, i / 16), palette_pixel(std::int32_t((p * 512 + i) * 7 % 256)));
    }
    const char* names[] = {"North", "NorthEast", "East", "SouthEast",
                           "South", "SouthWest", "West", "NorthWest"};
    // Each walk takes five pictures from a base b in the order b, b+1, b+2, b+1, b, b+3, b+4, b+3.
    // North has base 5 and south 0, the three eastern directions share 10 and the three western
    // ones 15. Pictures 20 to 29 are loaded, but no direction shows them.
    const std::array<std::int32_t, 8> frames[] = {
        {5, 6, 7, 6, 5, 8, 9, 8},         {10, 11, 12, 11, 10, 13, 14, 13}, {10, 11, 12, 11, 10, 13, 14, 13},
        {10, 11, 12, 11, 10, 13, 14, 13}, {0, 1, 2, 1, 0, 3, 4, 3},         {15, 16, 17, 16, 15, 18, 19, 18},
        {15, 16, 17, 16, 15, 18, 19, 18}, {15, 16, 17, 16, 15, 18, 19, 18},
    };
    ASSERT_EQ(spriteset.direction_count(), 8);
    for (std::int32_t d = 0; d < 8; ++d) {
        EXPECT_EQ(spriteset.get_direction_name(d), names[d]);
        ASSERT_EQ(spriteset.frame_count(d), 8);
        for (std::int32_t f = 0; f < 8; ++f) {
            EXPECT_EQ(spriteset.get_frame_index(d, f), frames[d][std::size_t(f)]);
            EXPECT_EQ(spriteset.get_frame_delay(d, f), 10);
        }
    }
}

TEST(CharacterImport, RawLayoutReadsBytesPastTheEndAs255)
{
    const CharacterFiles files;
    Spriteset spriteset;
    // The missing bytes count as index 255, an opaque (252, 36, 0), rather than making the import
    // fail.
    ASSERT_TRUE(files.import(spriteset, Bytes{0, 9, 9}));
    ASSERT_EQ(spriteset.image_count(), 30);
    EXPECT_EQ(at(spriteset.get_image(0), 1, 0), palette_pixel(9));
    EXPECT_EQ(at(spriteset.get_image(0), 3, 0), palette_pixel(255));
    EXPECT_TRUE(spriteset.get_image(29).equals(RgbaImage(16, 32, palette_pixel(255))));
}

TEST(CharacterImport, PaletteEntriesAreSixBitIntensities)
{
    Bytes palette(768, 0);
    // Only the low eight bits of four times the value are kept: 64 gives 256, so 0; 65 gives 260,
    // so 4; and 255 gives 1020, so 252.
    const std::uint8_t entries[][3] = {{10, 20, 30}, {63, 32, 0}, {64, 65, 255}};
    for (std::size_t e = 0; e < 3; ++e) {
        for (std::size_t c = 0; c < 3; ++c)
            palette[3 * e + c] = entries[e][c];
    }
    struct Case
    {
        const char* name;
        Bytes palette;
        Rgba index0, index1, index2, index3;
    };
    const Case cases[] = {
        {"whole palette", palette, {40, 80, 120, 0}, {252, 128, 0, 255}, {0, 4, 252, 255}, {0, 0, 0, 255}},
        // Entries a short palette does not supply are black.
        {"two entries and a bit",
         Bytes(palette.begin(), palette.begin() + 7),
         {40, 80, 120, 0},
         {252, 128, 0, 255},
         {0, 0, 0, 255},
         {0, 0, 0, 255}},
        {"empty palette", {}, {0, 0, 0, 0}, {0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}},
    };
    const CharacterFiles files;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Spriteset spriteset;
        ASSERT_TRUE(files.import(spriteset, paletted_file(4, 1, 1, {0, 1, 2, 3}), c.palette));
        const Rgba expected[] = {c.index0, c.index1, c.index2, c.index3};
        EXPECT_TRUE(spriteset.get_image(0).equals(RgbaImage(4, 1, expected)));
    }
}

TEST(CharacterImport, PalettedRunsAndSinglePixels)
{
    // 255 4 7: four of index 7; 255 0 7: none; 9 and 3: one each; two pixels not reached.
    const CharacterFiles files;
    Spriteset spriteset;
    ASSERT_TRUE(files.import(spriteset, paletted_file(4, 2, 1, {255, 4, 7, 255, 0, 7, 9, 3})));
    ASSERT_EQ(spriteset.image_count(), 1);
    const Rgba seven = palette_pixel(7);
    const Rgba expected[] = {
        seven, seven, seven, seven, palette_pixel(9), palette_pixel(3), transparent_black, transparent_black};
    EXPECT_TRUE(spriteset.get_image(0).equals(RgbaImage(4, 2, expected)));
}

TEST(CharacterImport, DataRunsOnAcrossFramesAndStopsAtTheLastOne)
{
    struct Case
    {
        const char* name;
        Bytes data;
        std::array<std::int32_t, 6> indices;  // -1: transparent black, not reached
    };
    // Two frames of three pixels share one stream, so a run of 200 after one pixel fills the five
    // that are left and the rest is dropped. A run needs its marker, count and value; where one of
    // them is missing at the end, the pixels decoded so far stand and the import still succeeds.
    const Case cases[] = {
        {"a run across two frames", {255, 3, 7, 1, 2, 4}, {7, 7, 7, 1, 2, 4}},
        {"pixels beyond the last frame are dropped", {5, 255, 200, 6, 1}, {5, 6, 6, 6, 6, 6}},
        {"a run cut by the data length gives nothing", {5, 6, 255, 9}, {5, 6, -1, -1, -1, -1}},
        {"a run marker at the very end gives nothing", {5, 255, 0, 0, 255}, {5, -1, -1, -1, -1, -1}},
    };
    const CharacterFiles files;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Spriteset spriteset;
        ASSERT_TRUE(files.import(spriteset, paletted_file(3, 1, 2, c.data)));
        ASSERT_EQ(spriteset.image_count(), 2);
        for (std::int32_t p = 0; p < 6; ++p) {
            const std::int32_t index = c.indices[std::size_t(p)];
            EXPECT_EQ(at(spriteset.get_image(p / 3), p % 3, 0),
                      index < 0 ? transparent_black : palette_pixel(index))
                << "pixel " << p;
        }
    }
}

// A word whose high byte is 0xFF opens a run: the low byte is its length and the next word its
// colour.
TEST(CharacterImport, SixteenBitColoursAndRuns)
{
    // 0x0000, 0x001F, 0x07E0, 0xF800 one each; FF03 F800 (file bytes 03 FF 00 F8): three red; FF00 1234:
    // none; FF01 FFFF: one white that no single word can write; one pixel not reached.
    const std::vector<std::uint16_t> data = {0x0000, 0x001f, 0x07e0, 0xf800, 0xff03,
                                             0xf800, 0xff00, 0x1234, 0xff01, 0xffff};
    const CharacterFiles files;
    Spriteset spriteset;
    ASSERT_TRUE(files.import(spriteset, colour16_file(3, 3, 1, data)));
    ASSERT_EQ(spriteset.image_count(), 1);
    EXPECT_EQ(spriteset.get_frame_width(), 3);
    EXPECT_EQ(spriteset.get_frame_height(), 3);
    // Five bits of red and blue are scaled by 8 and six bits of green by 4: 0xF800 has red 31,
    // hence 248, and 0x07E0 has green 63, hence 252. The word 0x0000 comes out transparent, while
    // the other colours here are opaque.
    const Rgba red{248, 0, 0, 255};
    const Rgba expected[] = {{0, 0, 0, 0}, {0, 0, 248, 255},     {0, 252, 0, 255}, red, red, red,
                             red,          {248, 252, 248, 255}, transparent_black};
    EXPECT_TRUE(spriteset.get_image(0).equals(RgbaImage(3, 3, expected)));
}

// The starting frame gets delay 10. Each F adds a frame with the number after it, at delay 0
// unless a W follows; a W before the first F changes nothing. A command without digits counts as
// 0, and a number too large is held at 2147483647 instead of wrapping: 4294967296 would otherwise
// become 0.
TEST(CharacterImport, ScriptsGiveFramesAfterTheStartingFrame)
{
    struct Case
    {
        const char* script;
        std::int32_t start;
        std::vector<std::array<std::int32_t, 2>> frames;
    };
    const Case cases[] = {
        {"F3 W5 F4 W5", 2, {{2, 10}, {3, 5}, {4, 5}}},
        {"F3F4W6", 2, {{2, 10}, {3, 0}, {4, 6}}},
        {"W5 W6", 2, {{2, 10}}},
        {"", 2, {{2, 10}}},
        {"F12 W4", 0, {{0, 10}, {12, 4}}},
        {"F 12W4", 0, {{0, 10}, {12, 4}}},
        {"xF12yW4", 0, {{0, 10}, {12, 4}}},
        {"f3 w4 F  7", 1, {{1, 10}, {7, 0}}},  // lower case is not a command; spaces before the digits are
        {"FW5 F", 1, {{1, 10}, {0, 5}, {0, 0}}},
        {"F99999999999999999999 W4294967296", 1, {{1, 10}, {2147483647, 2147483647}}},
        {"F3 W2", -1, {{3, 2}}},  // no starting frame, and its W 10 goes with it
        {"", -1, {}},
        {"W1 F8", -5, {{-5, 10}, {8, 0}}},  // only -1 stands for no frame
    };
    const CharacterFiles files;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.script << "\" from " << c.start);
        Spriteset spriteset;
        // The file has a single image, yet the frames may name 12, 2147483647 or -5: the import
        // keeps frame numbers as they are and does not hold them against the number of images.
        ASSERT_TRUE(
            files.import(spriteset, paletted_file(1, 1, 1, {1}, {c.start, 0, 0, 0}, {c.script, "", "", ""})));
        ASSERT_EQ(spriteset.direction_count(), 8);
        EXPECT_EQ(frames_of(spriteset, 5), c.frames);  // southwest shows script 0
    }
}

TEST(CharacterImport, EachDirectionTakesItsScript)
{
    const Scripts scripts = {"F100", "F101", "F102", "F103"};
    const Starts starts = {10, 11, 12, 13};
    // Indexed by direction, in the order of the raw layout's names: north takes script 2, the
    // eastern three script 1, south script 3 and the western three script 0. Starts of 10 + s and
    // scripts naming 100 + s show that both come from the same slot: direction 4 has s = 3, so its
    // frames are 13 and 103.
    const std::int32_t script_of[8] = {2, 1, 1, 1, 3, 0, 0, 0};
    const CharacterFiles files;
    for (const bool paletted : {true, false}) {
        SCOPED_TRACE(paletted ? "paletted" : "16-bit");
        Spriteset spriteset;
        ASSERT_TRUE(files.import(spriteset, paletted ? paletted_file(1, 1, 1, {1}, starts, scripts)
                                                     : colour16_file(1, 1, 1, {1}, starts, scripts)));
        ASSERT_EQ(spriteset.direction_count(), 8);
        for (std::int32_t d = 0; d < 8; ++d) {
            const std::int32_t s = script_of[d];
            // Unlike the raw layout, the run-length ones leave the names empty.
            EXPECT_EQ(spriteset.get_direction_name(d), "");
            EXPECT_EQ(frames_of(spriteset, d),
                      (std::vector<std::array<std::int32_t, 2>>{{10 + s, 10}, {100 + s, 0}}))
                << "direction " << d;
        }
    }
}

TEST(CharacterImport, AppendsToWhatIsThere)
{
    Spriteset spriteset = marked_spriteset();
    const Spriteset before = spriteset;
    const CharacterFiles files;
    // One run of four blue pixels fills both 2 x 1 frames. Only slot 1 starts at frame 1, and the
    // second of the new directions is one of those that take it.
    ASSERT_TRUE(files.import(spriteset, colour16_file(2, 1, 2, {0xff04, 0x001f}, {0, 1, 0, 0})));
    EXPECT_EQ(spriteset.get_frame_width(), 2);
    EXPECT_EQ(spriteset.get_frame_height(), 1);
    ASSERT_EQ(spriteset.image_count(), before.image_count() + 2);
    for (std::int32_t i = 0; i < before.image_count(); ++i)
        EXPECT_TRUE(spriteset.get_image(i).equals(before.get_image(i)));
    EXPECT_TRUE(spriteset.get_image(3).equals(RgbaImage(2, 1, Rgba{0, 0, 248, 255})));
    ASSERT_EQ(spriteset.direction_count(), before.direction_count() + 8);
    EXPECT_EQ(spriteset.get_direction_name(1), "kept");
    EXPECT_EQ(spriteset.get_frame_delay(1, 0), 77);
    // The frame numbers of the file name the images that were there.
    EXPECT_EQ(frames_of(spriteset, before.direction_count() + 1),
              (std::vector<std::array<std::int32_t, 2>>{{1, 10}}));
    std::int32_t box[4];
    spriteset.get_box(box[0], box[1], box[2], box[3]);
    EXPECT_EQ(box[0], 1);
}

TEST(CharacterImport, MissingFilesFailAndChangeNothing)
{
    const CharacterFiles files;
    // Both files are valid and in place, so each refusal below can only come from the one path
    // that leads nowhere.
    CharacterFiles::write(files.character, paletted_file(1, 1, 1, {1}));
    CharacterFiles::write(files.palette, test_palette());
    const std::string missing = (files.character.parent_path() / "missing").string();
    expect_refused_small([&](Spriteset& s) { return s.import_character(files.character.string(), missing); });
    expect_refused_small([&](Spriteset& s) { return s.import_character(missing, files.palette.string()); });
}

TEST(CharacterImport, RefusedFilesChangeNothing)
{
    // 4097 frames of 256x256 are 2^28 + 65536 pixels, and the data could encode them.
    Bytes too_many_pixels = {2, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x10};
    // The number of full runs, rounded up: 268500992 pixels at 255 a run take 1052946. With too
    // little data the file could be refused for that instead, and the limit on pixels would go
    // untested.
    const std::uint32_t runs = (4097u * 65536 + 254) / 255;
    put_u32(too_many_pixels, runs * 3);
    for (std::uint32_t r = 0; r < runs; ++r)
        too_many_pixels.insert(too_many_pixels.end(), {255, 255, 1});
    // Four starts of 0 and the zero lengths of four empty scripts, 16 bytes each, so that the file
    // is complete.
    too_many_pixels.resize(too_many_pixels.size() + 32, 0);
    struct Case
    {
        const char* name;
        Bytes file;
    };
    // The first patched length claims 50 bytes where 33 are left, the second 200 where 20 are
    // left. In the last two rows the pixel count is held against the most that the data length
    // could encode, not against what the data does encode: data that ends early still loads, as
    // the tests above show, but frames that no data of that length could fill are refused.
    const Case cases[] = {
        {"empty: a 16-bit header cut short", {}},
        {"paletted data past the end", patched(paletted_file(1, 1, 1, {1}), 15, 50)},
        {"16-bit script past the end",
         patched(colour16_file(1, 1, 1, {1}, {0, 0, 0, 0}, {"F1", "", "", ""}), 23, 200)},
        {"more pixels than 2^28", too_many_pixels},
        // A 4-byte paletted data length encodes at most 255 + 1 pixels, a 6-byte 16-bit one 255 + 1.
        {"257 pixels from 4 paletted bytes", paletted_file(257, 1, 1, {255, 255, 1, 1})},
        {"257 pixels from 6 16-bit bytes", colour16_file(257, 1, 1, {0xffff, 1, 1})},
    };
    const CharacterFiles files;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_refused_small([&](Spriteset& s) { return files.import(s, c.file); });
    }
    // At the bound both load.
    Spriteset spriteset;
    EXPECT_TRUE(files.import(spriteset, paletted_file(256, 1, 1, {255, 255, 1, 1})));
    EXPECT_TRUE(files.import(spriteset, colour16_file(256, 1, 1, {0xffff, 1, 1})));
}

TEST(CharacterImport, RunLengthFileCutAnywhereIsRefused)
{
    const Bytes complete[] = {
        paletted_file(2, 1, 2, {255, 4, 3}, {0, -1, 2, 3}, {"F1 W2", "", "W3", "F0"}),
        colour16_file(2, 1, 2, {0xff04, 0x001f}, {0, 1, 2, 3}, {"F1 W2", "", "W3", "F0"}),
    };
    const CharacterFiles files;
    for (const Bytes& file : complete) {
        Spriteset whole;
        // This has to succeed first, or the refusals below would say nothing about the cut.
        ASSERT_TRUE(files.import(whole, file));
        // Each shorter length is tried, from empty to one byte missing: 63 cuts of the paletted
        // file and 56 of the 16-bit one. They fall within every field, the last script and the
        // last data word included.
        for (std::size_t length = 0; length < file.size(); ++length) {
            SCOPED_TRACE(testing::Message() << "layout " << int(file[0]) << " cut to " << length << " bytes");
            const Bytes cut(file.begin(), file.begin() + std::ptrdiff_t(length));
            expect_refused_small([&](Spriteset& s) { return files.import(s, cut); });
        }
    }
}

TEST(CharacterImport, HostileHeadersAreRefusedWithoutLargeAllocations)
{
    const auto kilobyte = [](Bytes file) {
        file.resize(1024, 0x46);
        return file;
    };
    constexpr std::uint16_t most = 65535;
    struct Case
    {
        const char* name;
        Bytes file;
    };
    // Width, height and frame count of 65535 multiply to about 2.8 * 10^14 pixels, which does not
    // fit in 32 bits. With a length of 1000 the data ends at 19 + 1000 = 1019, still within the
    // file. The last row is a complete file of 943 bytes, so nothing but its pixel count can get
    // it refused.
    const Case cases[] = {
        {"largest frames, data of 4 GiB",
         kilobyte(patched(paletted_file(most, most, most, {}), 15, 0xffffffff))},
        {"largest frames, data of the file",
         kilobyte(patched(paletted_file(most, most, most, {}), 15, 1000))},
        {"script of 4 GiB", kilobyte(patched(colour16_file(most, most, most, {}), 23, 0xffffffff))},
        {"largest 16-bit frames", colour16_file(most, most, most, std::vector<std::uint16_t>(450, 0xffff))},
    };
    const CharacterFiles files;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_refused_small([&](Spriteset& s) { return files.import(s, c.file); });
    }
}

}  // namespace
