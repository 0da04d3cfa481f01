// gamedata on the fonts that come from elsewhere: outline fonts drawn at a size, and bitmap-font descriptors
// read and written, each compared with what the library makes of the same file.

#include <gtest/gtest.h>

#include <filesystem>

#include "cli/fixtures.h"
#include "drawing/sheets.h"
#include "font_exchange/fnt_file.h"
#include "fonts/outline_font_import.h"
#include "fonts/same_font.h"

namespace {

// Checks that gamedata treats outline fonts and bitmap-font descriptors as the library does. SetUp
// copies an installed font into the test's folder as sans.ttf; the tests convert or render it by
// command line, then build the same font in process and compare the two. The last test runs a
// table of faulty command lines and expects one message from each. The path is that of the Debian
// and Ubuntu font package, so the tests need it installed.
const std::string dejavu_sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class FontFilesTest : public GamedataTest
{
protected:
    // The copy lets commands and expected messages use the short name sans.ttf. A failed ASSERT
    // here keeps the test body from running, so a missing font gives one clear failure and not a
    // row of later ones.
    void SetUp() override
    {
        ASSERT_TRUE(std::filesystem::exists(dejavu_sans))
            << "DejaVuSans.ttf is not installed (fonts-dejavu-core, which scripts/setup installs)";
        std::filesystem::copy_file(dejavu_sans, folder_ / "sans.ttf");
    }
    // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
    // After a failed load the test goes on with whatever font holds, and the name in the message
    // tells which file it was.
    Font font_file(const std::string& name) const
    {
        Font font;
        EXPECT_TRUE(font.load(path(name), default_file_provider)) << name;
        return font;
    }
    // The yardstick for the command line: the same copied file, drawn by the library in this
    // process with options set directly.
    Font outline_font(const OutlineFontOptions& options) const
    {
        Font font;
        EXPECT_EQ(import_outline_font(path("sans.ttf"), options, default_file_provider, font),
                  OutlineFontImport::Imported);
        return font;
    }
};

TEST_F(FontFilesTest, AnOutlineFontIsDrawnAsTheOptionsSay)
{
    // Starts from the library's defaults with a size of 16 and lets change alter the rest, so each
    // case states only what its arguments add. The parameter is auto because every lambda passed
    // in has a type of its own.
    const auto options = [](auto change) {
        OutlineFontOptions o;
        o.pixel_size = 16;
        change(o);
        return o;
    };
    // Each row pairs a command line with the options it should amount to. An option left out of
    // args must leave the library's default in place, since the other side keeps that default too.
    const struct
    {
        std::vector<std::string> args;
        OutlineFontOptions options;
    } cases[] = {
        {{"--size", "16"}, options([](auto&) {})},
        {{"--size", "12", "--mono", "--no-hinting"}, options([](auto& o) {
             // Replaces the 16 that the helper has already set.
             o.pixel_size = 12;
             o.monochrome = true;
             o.hinting = false;
         })},
        {{"--size", "16", "--code-page", "437", "--colour", "102030", "--line-height", "14"},
         options([](auto& o) {
             o.code_points = code_page_437_code_points();
             // The six hex digits are red, green and blue in pairs; alpha is not given and comes
             // out as 255.
             o.colour = Rgba{0x10, 0x20, 0x30, 255};
             o.line_height = 14;
         })},
        {{"--size", "16", "--chars", "32-126,0x2500-0x257F,9731", "--face", "0"}, options([](auto& o) {
             // --chars replaces the default list, so it is emptied first. Both ends of a range
             // count: 32 to 126 gives 95 characters, 0x2500 to 0x257F gives 128, and 9731 one
             // more, 224 in all, in the order listed.
             o.code_points.clear();
             for (char32_t c = 32; c <= 126; ++c)
                 o.code_points.push_back(c);
             for (char32_t c = 0x2500; c <= 0x257F; ++c)
                 o.code_points.push_back(c);
             o.code_points.push_back(9731);
         })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        std::vector<std::string> args = {"convert", "sans.ttf", "out.rfn"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        succeeds(args);
        // out.rfn is written anew in each round, so the comparison has to come before the next
        // case.
        expect_same_font(font_file("out.rfn"), outline_font(c.options));
    }

    succeeds({"convert", "sans.ttf", "shaded.rfn", "--size", "16", "--gradient", "FF0000,0000FF"});
    // The two colours after --gradient fill the pair in the order given, both opaque.
    expect_same_font(font_file("shaded.rfn"), outline_font(options([](auto& o) {
                         o.gradient = {{Rgba{255, 0, 0, 255}, Rgba{0, 0, 255, 255}}};
                     })));

    // The sheet that render draws is the sheet of the same font.
    succeeds({"render", "sans.ttf", "sheet.png", "--size", "16", "--columns", "32"});
    RgbaImage sheet;
    // The 32 must agree with --columns above, as the number of columns decides where each
    // character lands on the sheet.
    ASSERT_TRUE(draw_font_sheet(outline_font(options([](auto&) {})), 32, sheet));
    EXPECT_TRUE(picture("sheet.png").equals(sheet));

    // And a text, drawn with the font of the same options.
    succeeds({"render", "sans.ttf", "text.png", "--size", "16", "--mono", "--text", "Fonts from outlines"});
    const Font mono = outline_font(options([](auto& o) { o.monochrome = true; }));
    // The expected picture is just as wide as the text and as high as the font, with the text
    // drawn from its top left corner.
    RgbaImage text(std::int32_t(mono.text_width("Fonts from outlines")), mono.height(), nullptr);
    mono.draw_text(text, 0, 0, "Fonts from outlines");
    EXPECT_TRUE(picture("text.png").equals(text));
}

TEST_F(FontFilesTest, AFontGoesToADescriptorAndBack)
{
    succeeds({"convert", "sans.ttf", "sans.rfn", "--size", "16"});
    // The folder is made first because gamedata does not create one for its output, as the last
    // check of this test shows.
    std::filesystem::create_directory(folder_ / "out");
    succeeds({"convert", "sans.rfn", "out/sans.fnt"});
    // The page's picture is written beside the descriptor, with the descriptor's stem and the page
    // number.
    EXPECT_TRUE(std::filesystem::exists(folder_ / "out" / "sans_0.png"));
    // The program runs in the folder above out, so the page has to be found although it does not
    // lie in the working folder.
    succeeds({"convert", "out/sans.fnt", "back.rfn"});
    EXPECT_EQ(read("back.rfn"), read("sans.rfn"));
    succeeds({"convert", "sans.ttf", "direct.fnt", "--size", "16"});
    succeeds({"convert", "direct.fnt", "direct.rfn"});
    EXPECT_EQ(read("direct.rfn"), read("sans.rfn"));
    succeeds({"render", "direct.fnt", "direct.png"});
    RgbaImage sheet;
    // No --columns was given to render, so this also fixes its default at 16.
    ASSERT_TRUE(draw_font_sheet(font_file("sans.rfn"), 16, sheet));
    EXPECT_TRUE(picture("direct.png").equals(sheet));

    // A descriptor's warnings go to standard error; the conversion still succeeds.
    const std::string text =
        "common lineHeight=3\npage id=0 file=out/sans_0.png\nchar id=1 xadvance=2\n"
        "char id=400 xadvance=1\nkerning first=1 second=1 amount=1\n";
    // Borrows the page written above. Of its two chars, 1 is kept and 400 lies beyond 255;
    // together with the kerning pair that makes one warning for each kind of loss.
    write("kerned.fnt", std::vector<std::uint8_t>(text.begin(), text.end()));
    const ProgramRun run = gamedata({"convert", "kerned.fnt", "kerned.rfn"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err,
              "gamedata: kerned.fnt: warning: 1 kerning pairs dropped: a .rfn font has no kerning\n"
              "gamedata: kerned.fnt: warning: 1 chars with ids beyond 0 to 255 skipped: a font of codes 0 to "
              "255 is made\n");
    // Codes are counted from 0 up to the highest one kept: char 1 gives two characters, 0 and 1.
    EXPECT_EQ(font_file("kerned.rfn").character_count(), 2);
    // ... but a run that fails has its one message, and no warning.
    fails({"convert", "kerned.fnt", "no/folder/kerned.rfn"}, "no/folder/kerned.rfn", "could not be written");
}

TEST_F(FontFilesTest, InfoTellsFacesAndDescriptors)
{
    succeeds({"convert", "sans.ttf", "sans.fnt", "--size", "10", "--chars", "65-67"});
    const ProgramRun run = succeeds({"info", "sans.ttf", "sans.fnt"});
    // The glyph count and units come from the installed font file and change if that does. The
    // characters 65 to 67 become codes 0 to 2, hence a count of 3 and not 68. The descriptor gives
    // 13, the line height, as its size although --size was 10, and its face is the file's stem,
    // not the family name.
    EXPECT_EQ(
        run.out,
        "sans.ttf: outline font (TrueType or OpenType)\n"
        "  faces: 1\n"
        "    0 \"DejaVu Sans\" \"Book\": 6253 glyphs, outlines of 2048 units per em\n"
        "sans.fnt: bitmap-font descriptor (.fnt)\n"
        "  characters: 3, the widest 7, the tallest 13\n"
        "  sizes: 7x13 (3)\n"
        "  descriptor: face \"sans\", size 13, line height 13, base 13, 1 page, 3 chars, 0 kerning pairs\n");
    // The array follows the order of the arguments: 0 is the outline font, 1 the descriptor.
    const nlohmann::json json = parse(succeeds({"info", "--json", "sans.ttf", "sans.fnt"}).out);
    EXPECT_EQ(json[0]["format"], "outline-font");
    EXPECT_EQ(json[0]["kind"], "font");
    EXPECT_EQ(json[0]["faces"][0]["family"], "DejaVu Sans");
    EXPECT_EQ(json[1]["format"], "fnt");
    EXPECT_EQ(json[1]["character_count"], 3);
    EXPECT_EQ(json[1]["descriptor"]["line_height"], 13);
}

TEST_F(FontFilesTest, FaultsHaveOneMessage)
{
    write_truncated("sans.ttf", "cut.ttf");
    ASSERT_TRUE(sample_font().save(path("font.rfn"), default_file_provider));
    // The descriptor's text is sound; only the picture of its one page does not exist.
    const std::string missing_page =
        "common lineHeight=3\npage id=0 file=gone.png\nchar id=1 width=1 height=1\n";
    write("nopage.fnt", std::vector<std::uint8_t>(missing_page.begin(), missing_page.end()));
    // Several rows sit just past a limit: 0x110000 is one more than the last Unicode code point,
    // 0-65535 asks for 65536 characters where 65535 are allowed, and 65-60 runs backwards. Size
    // 1024 and line height 4096 are each the largest allowed, yet together they ask for too much,
    // so there the font file is blamed and not an option.
    const struct
    {
        std::vector<std::string> args;
        // Must follow "gamedata: " directly: the option at fault, or the file when no single
        // option is.
        std::string subject;
        // May stand anywhere in the message, so only its telling part is given.
        std::string problem;
    } cases[] = {
        {{"convert", "sans.ttf", "out.rfn"}, "--size", "is needed to draw an outline font"},
        {{"convert", "sans.ttf", "out.rfn", "--size", "0"}, "--size", "not a pixel size from 1 to 1024"},
        {{"convert", "sans.ttf", "out.rfn", "--size", "16px"}, "--size", "not a pixel size"},
        {{"convert", "sans.ttf", "out.rfn", "--size", "16", "--face", "2"},
         "--face",
         "2 names no face: sans.ttf has 1, numbered from 0"},
        {{"convert", "sans.ttf", "out.rfn", "--size", "16", "--chars", "65-60"}, "--chars", "not a list"},
        {{"convert", "sans.ttf", "out.rfn", "--size", "16", "--chars", "0x110000"}, "--chars", "not a list"},
        {{"convert", "sans.ttf", "out.rfn", "--size", "16", "--chars", "0-65535"},
         "--chars",
         "at most 65535"},
        {{"convert", "sans.ttf", "out.rfn", "--size", "16", "--chars", "65", "--code-page", "437"},
         "--chars",
         "give one of the two"},
        {{"convert", "sans.ttf", "out.rfn", "--size", "16", "--code-page", "850"},
         "--code-page",
         "neither latin1 nor 437"},
        {{"convert", "sans.ttf", "out.rfn", "--size", "16", "--colour", "FFFFFF80"},
         "--colour",
         "not a colour RRGGBB"},
        {{"convert", "sans.ttf", "out.rfn", "--size", "16", "--colour", "FFFFFF", "--gradient",
          "FF0000,00FF00"},
         "--colour",
         "has no use with --gradient"},
        {{"convert", "sans.ttf", "out.rfn", "--size", "16", "--line-height", "0"},
         "--line-height",
         "not a height from 1 to 4096"},
        {{"convert", "sans.ttf", "out.rfn", "--size", "1024", "--line-height", "4096"},
         "sans.ttf",
         "give a smaller --size or fewer characters"},
        {{"convert", "cut.ttf", "out.rfn", "--size", "16"}, "cut.ttf", "not a readable outline font"},
        {{"info", "cut.ttf"}, "cut.ttf", "not a readable outline font"},
        {{"convert", "font.rfn", "out.rfn", "--size", "16"}, "--size", "has no use"},
        {{"convert", "font.rfn", "out.rfn", "--mono"}, "--mono", "has no use"},
        {{"render", "font.rfn", "out.png", "--chars", "65"}, "--chars", "has no use"},
        {{"render", "sans.ttf", "out.png"}, "--size", "is needed"},
        {{"convert", "nopage.fnt", "out.rfn"}, "nopage.fnt", "page 0 ('gone.png') cannot be read"},
        {{"info", "nopage.fnt"}, "nopage.fnt", "cannot be read"},
        {{"convert", "font.rfn", "no/folder/out.fnt"}, "no/folder/out.fnt", "could not be written"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        fails(c.args, c.subject, c.problem);
    }
    // Checked once after the loop, as a file left by any of the refused conversions to out.rfn
    // would still be there.
    EXPECT_FALSE(std::filesystem::exists(folder_ / "out.rfn"));
}

}  // namespace
