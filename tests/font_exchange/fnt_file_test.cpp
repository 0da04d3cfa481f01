// The bitmap-font text descriptor: fonts written and read back, descriptors of every layout, bad ones.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "files/memory_file_provider.h"
#include "font_exchange/fnt_file.h"
#include "fonts/font.h"
#include "fonts/same_font.h"

#define ALLOCATION_PROBE_DEFINE
#include "allocation_probe.h"

namespace {

// Takes the text byte for byte, so carriage returns, escapes and a BOM reach the reader unchanged.
void add_text(MemoryFileProvider& files, const std::string& name, const std::string& text)
{
    files.add(name, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// A page whose pixel (x, y) is (x, y, 9, 200) (low bits), so that a cut tells where it was read.
RgbaImage position_page(std::int32_t width, std::int32_t height)
{
    RgbaImage page(width, height, transparent_black);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            page.pixels()[y * width + x] = Rgba{std::uint8_t(x), std::uint8_t(y), 9, 200};
    return page;
}

// Returns void because ASSERT_TRUE needs that. A failed save ends only this helper, not the test
// that called it.
void add_page(MemoryFileProvider& files, const std::string& name, const RgbaImage& page)
{
    ASSERT_TRUE(page.save(name, files));
}

// A character of width x height with random pixels inside a border of transparent black, some fully
// transparent pixels of another colour, which must survive too.
RgbaImage random_character(std::mt19937& random, std::int32_t width, std::int32_t height, std::int32_t border)
{
    RgbaImage image(width, height, transparent_black);
    // A border of half the width or more leaves no pixel to draw: width 6 with border 3 runs x
    // from 3 to below 3. The character then stays wholly transparent but keeps its size.
    for (std::int32_t y = border; y < height - border; ++y) {
        for (std::int32_t x = border; x < width - border; ++x) {
            const std::uint32_t bits = random();
            Rgba pixel{std::uint8_t(bits), std::uint8_t(bits >> 8), std::uint8_t(bits >> 16),
                       std::uint8_t(bits >> 24)};
            // About one pixel in seven loses its alpha but keeps its colour, so an export that
            // blanks transparent pixels would be noticed.
            if (bits % 7 == 0) pixel.alpha = 0;
            image.pixels()[y * width + x] = pixel;
        }
    }
    return image;
}

// Exports the font, imports it again from the same files and returns the result for comparison.
// The checks are EXPECT and not ASSERT, since a function that returns a value cannot use ASSERT.
// After a failure the caller therefore still gets a font to compare, and that comparison may fail
// as well.
Font round_trip(const Font& font, MemoryFileProvider& files, const std::string& path = "out/font.fnt")
{
    const FntExport exported = export_fnt(font, path, files);
    EXPECT_TRUE(exported.saved) << exported.problem;
    // Starts as a font of one 1x1 character, so the import has to replace existing content, not
    // just fill an empty font.
    Font back(1, 1, 1);
    const FntImport imported = import_fnt(path, files, back);
    EXPECT_TRUE(imported.imported) << imported.problem;
    EXPECT_TRUE(imported.warnings.empty());
    return back;
}

TEST(FntRoundTrip, FontsOfOneHeightComeBackEqual)
{
    // The fixed seed gives the same pixels on every run, so a failure can be repeated.
    std::mt19937 random(20);
    struct Case
    {
        const char* what;
        std::vector<std::pair<std::int32_t, std::int32_t>> widths_borders;  // each character's width, border
        std::int32_t height;
    };
    // All drawn characters of a case share one height, because the descriptor holds a single line
    // height and the import makes cells of that height. The sizes reach 4096, the largest width
    // and height the format is allowed here.
    const Case cases[] = {
        {"one character", {{5, 0}}, 7},
        {"zero-wide and empty characters among others", {{0, 0}, {8, 2}, {0, 0}, {6, 3}, {3, 0}}, 9},
        {"a character 4096 wide", {{4096, 1}, {1, 0}}, 3},
        {"a character 1 wide and 4096 high", {{1, 0}, {2, 0}}, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<RgbaImage> characters;
        // Width 0 stands for an empty image without rows, and its border is not used. This is the
        // one exception to the common height.
        for (const auto& [width, border] : c.widths_borders)
            characters.push_back(width == 0 ? RgbaImage()
                                            : random_character(random, width, c.height, border));
        const Font font(std::move(characters));
        MemoryFileProvider files;
        expect_same_font(round_trip(font, files), font);
    }
}

TEST(FntRoundTrip, AFullFontGoesOnSeveralPages)
{
    // Each of one colour but for a corner pixel, which tells its place; pages of flat colour write fast.
    std::vector<RgbaImage> characters;
    // Codes divisible by 5 are empty, 52 of the 256, which leaves 204 images of at least 300x300.
    // At most 13 fit across 4096 pixels and 13 down, so one page holds no more than 169 and a
    // second is needed.
    for (std::int32_t code = 0; code < 256; ++code) {
        if (code % 5 == 0) {
            characters.emplace_back();
            continue;
        }
        // Widths run from 300 to 302, so neighbours differ in size. The code is in the red of the
        // fill and in the blue of the corner pixel, so swapped or shifted characters do not
        // compare equal.
        RgbaImage image(300 + code % 3, 300, Rgba{std::uint8_t(code), 7, 8, 255});
        image.pixels()[0] = Rgba{1, 2, std::uint8_t(code), 3};
        characters.push_back(std::move(image));
    }
    const Font font(std::move(characters));
    MemoryFileProvider files;
    expect_same_font(round_trip(font, files, "big.fnt"), font);
    // The page size rule: as wide as about the square root of the area, but no wider than 4096; pages
    // fill to 4096 rows.
    ASSERT_NE(files.find("big_0.png"), nullptr);
    ASSERT_NE(files.find("big_1.png"), nullptr);
    EXPECT_EQ(files.find("big_2.png"), nullptr);
    RgbaImage page;
    ASSERT_TRUE(page.load("big_0.png", files));
    EXPECT_EQ(page.width(), 4096);
    EXPECT_EQ(page.height(), 4096);
    // The facts come from the descriptor just written. The count of 256 includes the empty
    // characters, which have char lines too.
    FntFacts facts;
    std::string problem;
    ASSERT_TRUE(read_fnt_facts("big.fnt", files, facts, problem));
    EXPECT_EQ(facts.page_count, 2);
    EXPECT_EQ(facts.char_count, 256);
    EXPECT_EQ(facts.line_height, 300);
}

TEST(FntExport, WritesTheLayoutAndTrimsEachCharacterToItsInk)
{
    std::vector<RgbaImage> characters(3);
    characters[1] = RgbaImage(6, 4, transparent_black);
    // The ink is at (2, 1) and (4, 2), so the trimmed rectangle covers columns 2 to 4 and rows 1
    // to 2. That gives width=3 height=2 xoffset=2 yoffset=1, while xadvance=6 keeps the full
    // width.
    characters[1].pixels()[1 * 6 + 2] = Rgba{1, 2, 3, 4};
    characters[1].pixels()[2 * 6 + 4] = Rgba{5, 6, 7, 8};
    // Without ink there is no rectangle to store and only the width survives, as xadvance=3. The
    // height of 2 is lost: lineHeight=4 comes from the tallest character.
    characters[2] = RgbaImage(3, 2, transparent_black);
    MemoryFileProvider files;
    const FntExport exported = export_fnt(Font(std::move(characters)), "dir/small.font.fnt", files);
    ASSERT_TRUE(exported.saved) << exported.problem;
    const std::vector<std::uint8_t>* bytes = files.find("dir/small.font.fnt");
    ASSERT_NE(bytes, nullptr);
    const std::string text(bytes->begin(), bytes->end());
    // Compares the whole text, so a change to the order of keys, the spacing or a default value
    // shows up here. Only the last extension is dropped from the path, giving the face
    // "small.font". The page is named without its folder, although it is stored beside the
    // descriptor in "dir".
    EXPECT_EQ(
        text,
        "info face=\"small.font\" size=4 bold=0 italic=0 charset=\"\" unicode=0 stretchH=100 smooth=0 aa=1 "
        "padding=0,0,0,0 spacing=1,1 outline=0\n"
        "common lineHeight=4 base=4 scaleW=4 scaleH=2 pages=1 packed=0 alphaChnl=0 redChnl=0 greenChnl=0 "
        "blueChnl=0\n"
        "page id=0 file=\"small.font_0.png\"\n"
        "chars count=3\n"
        "char id=0 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=0 page=0 chnl=15\n"
        "char id=1 x=0 y=0 width=3 height=2 xoffset=2 yoffset=1 xadvance=6 page=0 chnl=15\n"
        "char id=2 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=3 page=0 chnl=15\n");
    EXPECT_NE(files.find("dir/small.font_0.png"), nullptr);
}

TEST(FntExport, RefusesWhatTheFormatCannotHoldBeforeWriting)
{
    struct Case
    {
        const char* what;
        Font font;
    };
    // The Font arguments are the number of characters, their width and their height. 4097 is one
    // more than the largest size allowed, and the round trips above cover 4096 itself.
    const Case cases[] = {
        {"no characters", Font()},
        {"a character 4097 wide", Font(2, 4097, 1)},
        {"a character 4097 high", Font(1, 1, 4097)},
        {"no rows at all", Font(3, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryFileProvider files;
        const FntExport exported = export_fnt(c.font, "f.fnt", files);
        EXPECT_FALSE(exported.saved);
        EXPECT_FALSE(exported.problem.empty());
        // No name at all may exist, neither a page nor the descriptor: the font has to be checked
        // before the first write.
        EXPECT_TRUE(files.names().empty());
    }
    MemoryFileProvider files;
    add_text(files, "f.fnt", "old");
    // Set after "old" is stored, so that the limit meets the export. A stream that could not take
    // all its bytes fails its close, and the descriptor keeps its 3 old bytes.
    files.set_write_faults({.write_limit = 10});
    EXPECT_FALSE(export_fnt(Font(2, 3, 3), "f.fnt", files).saved);
    EXPECT_EQ(files.find("f.fnt")->size(), 3u);
}

// Descriptors as other tools write them, one layout after another.
TEST(FntImport, ReadsEveryLayout)
{
    MemoryFileProvider files;
    add_page(files, "fonts/a_0.png", position_page(64, 32));
    add_page(files, "fonts/pages/a_1.png", position_page(16, 16));
    struct Case
    {
        const char* what;
        std::string text;
        // One more than the highest usable id: 66 gives 67 characters. Ids 300 and -1 do not count
        // towards it. In the last case four lines are left out but two warnings are expected, so
        // warnings are not counted by line.
        std::int32_t count;  // characters
        std::size_t warnings;
    };
    // One case puts this line last, after the char and page lines. An import therefore cannot
    // build a character while reading its line; the line height and the pages may still be to
    // come.
    const std::string common = "common lineHeight=10 base=8 scaleW=64 scaleH=32 pages=1 packed=0\n";
    const Case cases[] = {
        {"the usual order",
         "info face=\"Some Face\" size=10 bold=0 padding=0,0,0,0 spacing=1,1\n" + common +
             "page id=0 file=\"a_0.png\"\nchars count=2\n"
             "char id=65 x=3 y=4 width=5 height=6 xoffset=1 yoffset=2 xadvance=8 page=0 chnl=15\n"
             "char id=66 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=4 page=0 chnl=15\n",
         67, 0},
        {"any order, tabs, CRLF, a BOM, unknown keys and tags, an unquoted name",
         "\xEF\xBB\xBF"
         "char\tid=66 xadvance=4\r\nchar id=65 x=3 y=4 width=5 height=6 xoffset=1 yoffset=2 xadvance=8 "
         "chnl=0 "
         "colour=red\r\nmeta generator=\"x y\"\r\npage file=a_0.png id=0\r\n\r\n" +
             common,
         67, 0},
        {"two lines of one id: the last counts",
         common + "page id=0 file=a_0.png\nchar id=65 xadvance=2\nchar id=66 xadvance=4\n"
                  "char id=65 x=3 y=4 width=5 height=6 xoffset=1 yoffset=2 xadvance=8\n",
         67, 0},
        {"kerning pairs and ids beyond 255, each with a warning",
         common +
             "page id=0 file=a_0.png\nchar id=65 x=3 y=4 width=5 height=6 xoffset=1 yoffset=2 xadvance=8\n"
             "char id=66 xadvance=4\nchar id=300 x=0 y=0 width=3 height=3 xadvance=3\nchar id=-1\n"
             "kernings count=2\nkerning first=65 second=66 amount=-1\nkerning first=66 second=65 amount=1\n",
         67, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case stores its text under the same name, replacing the one before, while the pages
        // stay.
        add_text(files, "fonts/a.fnt", c.text);
        Font font;
        const FntImport imported = import_fnt("fonts/a.fnt", files, font);
        ASSERT_TRUE(imported.imported) << imported.problem;
        EXPECT_EQ(imported.warnings.size(), c.warnings);
        ASSERT_EQ(font.character_count(), c.count);
        // Codes below the highest id that have no char line become images of no size, not blank
        // cells.
        for (std::int32_t code = 0; code < 65; ++code)
            EXPECT_EQ(font.character(code).width() + font.character(code).height(), 0) << code;
        // Character 66 has an advance but no rectangle, so it is a blank cell, 4 wide and as high
        // as the line height of 10.
        EXPECT_TRUE(font.character(66).equals(RgbaImage(4, 10, transparent_black)));
        // The 5x6 rectangle at (3, 4) lies at (1, 2) in a cell of 8 x 10.
        const RgbaImage& a = font.character(65);
        ASSERT_EQ(a.width(), 8);
        ASSERT_EQ(a.height(), 10);
        for (std::int32_t y = 0; y < 10; ++y)
            for (std::int32_t x = 0; x < 8; ++x) {
                const bool inside = x >= 1 && x < 6 && y >= 2 && y < 8;
                // Going back from the cell to the page: subtract the offset (1, 2), then add the
                // rectangle's place (3, 4). Cell pixel (1, 2) is page pixel (3, 4), and the last
                // one inside, (5, 7), is (7, 9).
                const Rgba expected = inside ? Rgba{std::uint8_t(x - 1 + 3), std::uint8_t(y - 2 + 4), 9, 200}
                                             : transparent_black;
                EXPECT_EQ(a.pixels()[y * 8 + x], expected) << x << "," << y;
            }
    }

    // Two pages, one in a folder; ink above, left of, right of and below the cell is cut off.
    add_text(files, "fonts/b.fnt",
             "common lineHeight=4 pages=2\npage id=0 file=\"a_0.png\"\npage id=1 file=\"pages/a_1.png\"\n"
             "char id=0 x=10 y=10 width=4 height=4 xoffset=-1 yoffset=-2 xadvance=2 page=1\n"
             "char id=1 x=0 y=0 width=3 height=3 xoffset=2 yoffset=3 xadvance=3 page=0\n");
    Font font;
    const FntImport imported = import_fnt("fonts/b.fnt", files, font);
    ASSERT_TRUE(imported.imported) << imported.problem;
    ASSERT_EQ(font.character_count(), 2);
    // The cell is 2 wide, the advance, and 4 high. The 4x4 rectangle starts at (-1, -2), so its
    // first column, first two rows and last column fall outside. What remains starts at page pixel
    // (11, 12) and fills the upper two rows; the lower two stay transparent.
    RgbaImage first(2, 4, transparent_black);
    for (std::int32_t y = 0; y < 2; ++y)
        for (std::int32_t x = 0; x < 2; ++x)
            first.pixels()[y * 2 + x] = Rgba{std::uint8_t(11 + x), std::uint8_t(12 + y), 9, 200};
    EXPECT_TRUE(font.character(0).equals(first));
    RgbaImage second(3, 4, transparent_black);
    // The 3x3 rectangle starts at (2, 3) in a cell of 3x4, so only its first pixel lands inside,
    // in the last column of the last row. It was page pixel (0, 0), hence the red and green of 0.
    second.pixels()[3 * 3 + 2] = Rgba{0, 0, 9, 200};
    EXPECT_TRUE(font.character(1).equals(second));
}

TEST(FntImport, RefusesBadDescriptorsWithOneReasonAndTheFontUnchanged)
{
    MemoryFileProvider files;
    add_page(files, "p.png", position_page(32, 16));
    files.add("junk.png", std::vector<std::uint8_t>(100, 7));
    const std::string common = "common lineHeight=10\npage id=0 file=p.png\n";
    struct Case
    {
        const char* what;
        std::string text;
        const char* reason;  // a part of the problem's text
    };
    // The reasons are parts of the message, so the text around them may change, but the line
    // numbers and values quoted in them may not. The rectangle at x=30 with width 3 ends at 33 on
    // a page 32 wide. The last case asks for five cells of 4096x4096, 83,886,080 pixels, with each
    // size allowed by itself.
    const Case cases[] = {
        {"a page that is missing",
         "common lineHeight=10\npage id=0 file=gone.png\nchar id=1 width=2 height=2 xadvance=2\n",
         "line 2: page 0 ('gone.png') cannot be read"},
        {"a page that is no picture",
         "common lineHeight=10\npage id=0 file=junk.png\nchar id=1 width=2 height=2 xadvance=2\n",
         "cannot be read"},
        {"a rectangle outside its page", common + "char id=1 x=30 y=0 width=3 height=2 xadvance=2\n",
         "line 3: char 1 has the rectangle 3x2 at (30, 0), outside page 0 of 32x16"},
        {"a negative position", common + "char id=1 x=-1 y=0 width=3 height=2 xadvance=2\n",
         "outside page 0"},
        {"a page no line names", common + "char id=1 width=2 height=2 xadvance=2 page=1\n",
         "no page line names"},
        {"an unclosed quote", "common lineHeight=10\npage id=0 file=\"p.png\n",
         "line 2: the quoted value of 'file'"},
        // Control characters of the file's texts are shown as '?'.
        {"a page named with a carriage return and an escape",
         "common lineHeight=10\npage id=0 file=\"go\r\x1bne.png\"\nchar id=1 width=2 height=2 xadvance=2\n",
         "page 0 ('go??ne.png') cannot be read"},
        {"a number with an escape", common + "char id=1 xadvance=4\x1b\n", "xadvance='4?' is not"},
        {"a number that is none", common + "char id=1 xadvance=4x\n",
         "line 3: xadvance='4x' is not a whole number"},
        {"a number beyond 32 bits", common + "char id=1 xadvance=99999999999\n", "is not a whole number"},
        {"a char without id", common + "char xadvance=3\n", "a char line without an id"},
        {"a page without file", "common lineHeight=10\npage id=0\n", "a page line needs an id and a file"},
        {"no common line", "page id=0 file=p.png\nchar id=1 xadvance=2\n", "no common line"},
        {"a common line without a line height", "common base=3\nchar id=1\n", "gives no lineHeight"},
        {"line height 0", "common lineHeight=0\nchar id=1 xadvance=2\n", "lineHeight=0 is not a height"},
        {"line height 4097", "common lineHeight=4097\nchar id=1 xadvance=2\n", "not a height from 1 to 4096"},
        {"xadvance 4097", common + "char id=1 xadvance=4097\n", "xadvance=4097, not from 0 to 4096"},
        {"a negative xadvance", common + "char id=1 xadvance=-1\n", "xadvance=-1"},
        {"a negative width", common + "char id=1 width=-2 height=2 xadvance=2\n", "negative width"},
        {"a packed font", "common lineHeight=10 packed=1\nchar id=1 xadvance=2\n", "channel-packed"},
        {"a char in one channel", common + "char id=1 xadvance=2 chnl=4\n", "chnl=4 only"},
        {"no char at all", common, "names no char"},
        {"only chars beyond 255", common + "char id=256 xadvance=2\n", "names no char"},
        {"the binary form", "BMF\x03\x01\x02", "binary .fnt"},
        {"the XML form", "  <?xml version=\"1.0\"?>\n<font>\n", "XML .fnt"},
        {"an empty file", "", "no common line"},
        {"more pixels than a font is made of",
         "common lineHeight=4096\nchar id=0 xadvance=4096\nchar id=1 xadvance=4096\nchar id=2 xadvance=4096\n"
         "char id=3 xadvance=4096\nchar id=4 xadvance=4096\n",
         "more than a font is made of"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        add_text(files, "bad.fnt", c.text);
        // Holds one character of another size and colour, so that a font cleared or partly filled
        // by a refused import differs from the copy.
        Font font(2, 3, 3);
        font.character(1) = RgbaImage(1, 1, Rgba{1, 2, 3, 4});
        const Font before = font;
        // Reset right before the import, so that the pages and fonts made for the test do not
        // count.
        reset_largest_allocation();
        const FntImport imported = import_fnt("bad.fnt", files, font);
        EXPECT_FALSE(imported.imported);
        EXPECT_NE(imported.problem.find(c.reason), std::string::npos) << imported.problem;
        expect_same_font(font, before);
        // A single cell of 4096x4096 at four bytes a pixel would take 64 MiB. Staying under 1 MiB
        // shows that the sizes are refused before memory is taken for them.
        EXPECT_LT(peak_allocation(), std::size_t(1) << 20);
    }
    Font font(2, 3, 3);
    const FntImport missing = import_fnt("none.fnt", files, font);
    EXPECT_FALSE(missing.imported);
    // Compared in full: with no text read there is no line to name.
    EXPECT_EQ(missing.problem, "cannot be opened");
}

}  // namespace
