// Fonts made from outline fonts, compared with what FreeType itself draws for the same glyphs.

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/memory_file_provider.h"
#include "fonts/font.h"
#include "fonts/outline_font_import.h"
#include "fonts/same_font.h"

#define ALLOCATION_PROBE_DEFINE
#include "allocation_probe.h"

namespace {

// The DejaVu fonts of Debian's fonts-dejavu-core; no font file is kept with the tests.
const std::string dejavu_folder = "/usr/share/fonts/truetype/dejavu/";

// A path that cannot be opened gives an empty vector and no error, because the iterator of a
// failed stream equals the end iterator at once. SetUp() relies on this to notice a font that is
// not installed.
std::vector<std::uint8_t> file_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Loads the real font afresh for each test and keeps the same bytes in two places: in files_,
// where the import finds them by name, and in sans_, from which the tests build their FreeType
// reference and their altered fonts. Both sides of a comparison therefore start from identical
// data.
class OutlineFontTest : public testing::Test
{
protected:
    void SetUp() override
    {
        sans_ = file_bytes(dejavu_folder + "DejaVuSans.ttf");
        // A fatal failure in SetUp() makes GoogleTest skip the test body, so no test goes on to
        // compare against an empty font.
        ASSERT_FALSE(sans_.empty())
            << "DejaVuSans.ttf is not installed (fonts-dejavu-core, which scripts/setup "
               "installs)";
        files_.add("sans.ttf", sans_);
    }

    // Takes the font by reference and hands back the result code, so a test can check both the
    // code and what became of a font that already had content.
    OutlineFontImport import(const OutlineFontOptions& options, Font& font,
                             const std::string& name = "sans.ttf")
    {
        return import_outline_font(name, options, files_, font);
    }

    std::vector<std::uint8_t> sans_;
    MemoryFileProvider files_;
};

// FreeType on its own, as the import should use it.
class Reference
{
public:
    // Uses EXPECT rather than ASSERT, since the ASSERT macros return from the function and cannot
    // be used in a constructor. The face reads from the given bytes for as long as it lives, so
    // they must outlive this object; the tests pass sans_, which the fixture holds.
    Reference(const std::vector<std::uint8_t>& bytes, const OutlineFontOptions& options) : options_(options)
    {
        EXPECT_EQ(FT_Init_FreeType(&library_), 0);
        // FreeType does not copy a memory face's data, which is why a temporary vector must not be
        // passed here.
        EXPECT_EQ(FT_New_Memory_Face(library_, bytes.data(), FT_Long(bytes.size()), options.face, &face_), 0);
        // A width of 0 means the same as the height, so the pixel size applies in both directions.
        EXPECT_EQ(FT_Set_Pixel_Sizes(face_, 0, FT_UInt(options.pixel_size)), 0);
    }
    ~Reference()
    {
        // The face goes first: closing the library also destroys the faces still open in it, and a
        // later FT_Done_Face would then work on freed memory.
        FT_Done_Face(face_);
        FT_Done_FreeType(library_);
    }
    // A copy would hold the same two handles, and its destructor would release them a second time.
    Reference(const Reference&) = delete;
    Reference& operator=(const Reference&) = delete;

    // FreeType gives these metrics in 64ths of a pixel, so the shift by 6 leaves whole pixels: 960
    // becomes 15.
    std::int32_t ascender() const { return std::int32_t(face_->size->metrics.ascender >> 6); }
    std::int32_t height() const
    {
        // The descender is negative below the baseline, so subtracting it adds its depth: 960 -
        // (-256) = 1216, and 1216 >> 6 = 19 rows.
        return std::int32_t((face_->size->metrics.ascender - face_->size->metrics.descender) >> 6);
    }

    // The alphas of the cell FreeType's glyph for code_point fills: its bitmap placed at its bearings on
    // the baseline, cut to advance x cell_height; and the advance rounded to whole pixels.
    std::vector<std::uint8_t> cell(char32_t code_point, std::int32_t cell_height, std::int32_t& advance)
    {
        // Loading and rendering are separate steps here. The mono target only selects how the
        // outline is hinted; the one-bit bitmap comes from the render mode passed to
        // FT_Render_Glyph below, so the two must both follow options_.monochrome.
        FT_Int32 flags = FT_LOAD_DEFAULT;
        if (options_.monochrome) flags |= FT_LOAD_TARGET_MONO;
        if (!options_.hinting) flags |= FT_LOAD_NO_HINTING;
        // Goes through the face's character map. A code point the face lacks loads glyph 0 without
        // an error, so this check does not tell a missing character from a present one.
        EXPECT_EQ(FT_Load_Char(face_, FT_ULong(code_point), flags), 0);
        EXPECT_EQ(
            FT_Render_Glyph(face_->glyph, options_.monochrome ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL),
            0);
        const FT_GlyphSlot slot = face_->glyph;
        // Adding 32 before dividing by 64 rounds to the nearest pixel, halves upwards: 672 (10.5
        // pixels) gives 11, while 671 gives 10.
        advance = std::int32_t((slot->advance.x + 32) / 64);
        // One byte per pixel, row after row, starting at 0, so whatever the bitmap does not cover
        // stays transparent. A glyph with no advance gives an empty vector.
        std::vector<std::uint8_t> alphas(std::size_t(advance * cell_height), 0);
        const FT_Bitmap& bitmap = slot->bitmap;
        for (std::int32_t r = 0; r < std::int32_t(bitmap.rows); ++r) {
            for (std::int32_t c = 0; c < std::int32_t(bitmap.width); ++c) {
                // The left bearing is negative for a glyph that starts before its origin, so x can
                // be below 0.
                const std::int32_t x = slot->bitmap_left + c;
                // bitmap_top counts upwards from the baseline while rows count downwards from the
                // top of the cell. With an ascender of 15 and a bitmap_top of 12, the first bitmap
                // row lands on row 3.
                const std::int32_t y = ascender() - slot->bitmap_top + r;
                // Ink outside the cell is dropped, not wrapped: without the check on x, a pixel
                // just past the right edge would be written at the start of the next row.
                if (x < 0 || x >= advance || y < 0 || y >= cell_height) continue;
                // Rows are stepped by pitch, the distance in bytes between them, since it can
                // differ from the width through padding, and in a mono bitmap it counts bytes that
                // hold eight pixels each.
                const unsigned char* row = bitmap.buffer + r * bitmap.pitch;
                // Mono rows pack eight pixels to a byte with the leftmost in the highest bit:
                // column 10 is in byte 1, shifted right by 5. The bit times 255 gives the same 0
                // to 255 scale as the grey bitmap, whose bytes are taken as they are.
                const std::uint8_t alpha = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                                               ? ((row[c / 8] >> (7 - c % 8)) & 1) * 255
                                               : row[c];
                alphas[std::size_t(y * advance + x)] = alpha;
            }
        }
        return alphas;
    }

private:
    OutlineFontOptions options_;
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

// Gives the alphas in the same row by row order as Reference::cell(), so the two vectors can be
// compared directly. Colours are left out and have a test of their own.
std::vector<std::uint8_t> alphas_of(const RgbaImage& image)
{
    std::vector<std::uint8_t> alphas;
    for (std::int32_t i = 0; i < image.width() * image.height(); ++i)
        alphas.push_back(image.pixels()[i].alpha);
    return alphas;
}

// Imports the font with the default code points under four combinations of size, rendering and
// hinting, then builds each printable Latin-1 cell again with Reference and compares size and
// alphas. The character number doubles as the code point here.
TEST_F(OutlineFontTest, EveryCharacterIsFreeTypesGlyphOnTheCommonBaseline)
{
    struct Case
    {
        const char* what;
        std::int32_t size;
        bool monochrome;
        bool hinting;
    };
    const Case cases[] = {
        {"anti-aliased at 16", 16, false, true},
        {"monochrome at 16", 16, true, true},
        {"unhinted at 13", 13, false, false},
        {"monochrome unhinted at 31", 31, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OutlineFontOptions options;
        options.pixel_size = c.size;
        options.monochrome = c.monochrome;
        options.hinting = c.hinting;
        Font font;
        ASSERT_EQ(import(options, font), OutlineFontImport::Imported);
        ASSERT_EQ(font.character_count(), 256);
        Reference reference(sans_, options);
        for (char32_t code = 0; code < 256; ++code) {
            // The import makes control codes blank, whereas FreeType would draw whatever glyph the
            // face gives for them, so they cannot be compared with the reference. The test of
            // control codes covers them.
            if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) continue;
            SCOPED_TRACE(testing::Message() << "code " << std::uint32_t(code));
            std::int32_t advance = 0;
            const std::vector<std::uint8_t> expected = reference.cell(code, reference.height(), advance);
            const RgbaImage& image = font.character(std::int32_t(code));
            // Width and height are settled before the alphas, because two flat vectors can be
            // equal although their images have different shapes, such as 4x6 and 6x4 blanks.
            ASSERT_EQ(image.width(), advance);
            ASSERT_EQ(image.height(), reference.height());
            const std::vector<std::uint8_t> alphas = alphas_of(image);
            EXPECT_EQ(alphas, expected);
            // Equality alone would also hold if both sides came out grey, so this separately
            // demands that no partial coverage appears.
            if (c.monochrome) {
                EXPECT_TRUE(
                    std::all_of(alphas.begin(), alphas.end(), [](int a) { return a == 0 || a == 255; }));
            }
        }
    }
}

// Checks whole pixels and not just alphas: the colour must stay unscaled by the coverage, and
// uncovered pixels must carry no colour.
TEST_F(OutlineFontTest, InkIsTheColourWithCoverageAsAlphaOnTransparentBlack)
{
    OutlineFontOptions options;
    options.colour = Rgba{10, 200, 30, 255};
    Font font;
    ASSERT_EQ(import(options, font), OutlineFontImport::Imported);
    const RgbaImage& a = font.character('A');
    std::int32_t inked = 0;
    for (std::int32_t i = 0; i < a.width() * a.height(); ++i) {
        const Rgba pixel = a.pixels()[i];
        if (pixel.alpha == 0) {
            // Alpha 0 is not enough; red, green and blue must be zero too, or a copy that ignores
            // alpha would show the ink colour around the glyph.
            EXPECT_EQ(pixel, transparent_black);
        } else {
            // The expected alpha is taken from the pixel itself, so this line tests only the
            // colour. A half covered pixel must be 10, 200, 30 and not 5, 100, 15.
            EXPECT_EQ(pixel, (Rgba{10, 200, 30, pixel.alpha}));
            ++inked;
        }
    }
    // Keeps the test from passing on a blank image, for which the loop above would find nothing
    // wrong.
    EXPECT_GT(inked, 20);
}

// Imports the same characters with and without a gradient and applies Font::apply_gradient to the
// plain ones as the yardstick. Inked pixels must agree with it exactly.
TEST_F(OutlineFontTest, AGradientColoursTheInkAndLeavesTheRestTransparentBlack)
{
    OutlineFontOptions options;
    // The characters are numbered by their place in this list: 'A' is 0, 'g' with its descender 1,
    // the space without ink 2, and the full block 3.
    options.code_points = {'A', 'g', ' ', 0x2588};
    Font plain;
    ASSERT_EQ(import(options, plain), OutlineFontImport::Imported);
    const Rgba top{200, 10, 0, 255}, bottom{0, 30, 200, 128};
    options.gradient = {{top, bottom}};
    Font shaded;
    ASSERT_EQ(import(options, shaded), OutlineFontImport::Imported);
    Font expected = plain;
    expected.apply_gradient(top, bottom);
    ASSERT_EQ(shaded.character_count(), 4);
    for (std::int32_t code = 0; code < 4; ++code) {
        SCOPED_TRACE(code);
        const RgbaImage& image = shaded.character(code);
        // The sizes must agree first, since one index i runs through the pixels of both images
        // below.
        ASSERT_EQ(image.width(), plain.character(code).width());
        ASSERT_EQ(image.height(), plain.character(code).height());
        for (std::int32_t i = 0; i < image.width() * image.height(); ++i) {
            // Where the gradient's result has alpha 0 its colour is disregarded and transparent
            // black is required, so the import may differ from apply_gradient in those pixels
            // alone.
            const Rgba gradient = expected.character(code).pixels()[i];
            EXPECT_EQ(image.pixels()[i], gradient.alpha == 0 ? transparent_black : gradient) << i;
        }
    }
}

// Three kinds of code point without an ordinary glyph cell are told apart: control codes become
// blanks the size of the space, code points the face lacks become its glyph 0, and a mark without
// advance becomes a character of no size.
TEST_F(OutlineFontTest, ControlCodesAreEmptySpacesAndMissingCodePointsTheMissingGlyph)
{
    OutlineFontOptions options;
    // Order matters, as the checks below use positions: 1 and 2 are the control codes, 3 and 4 the
    // code points the face lacks, 5 is 'A' and 6 the combining mark.
    options.code_points = {' ', 0x01, 0x9F, 0x10FFFD, 0xF0000, 'A', 0x0301};
    Font font;
    ASSERT_EQ(import(options, font), OutlineFontImport::Imported);
    ASSERT_EQ(font.character_count(), 7);
    // A combining mark does not advance: an empty character that a .rfn file reads back.
    EXPECT_EQ(font.character(6).width() + font.character(6).height(), 0);
    const RgbaImage& space = font.character(0);
    // These are positions in the list above, not code points: 1 stands for 0x01 and 2 for 0x9F.
    for (const std::int32_t control : {1, 2}) {
        EXPECT_TRUE(
            font.character(control).equals(RgbaImage(space.width(), space.height(), transparent_black)));
    }
    // Both lacking code points give glyph 0, the box, drawn as FreeType draws glyph 0.
    EXPECT_TRUE(font.character(3).equals(font.character(4)));
    // FreeType is used directly because Reference::cell() loads by code point, while this needs a
    // glyph by its index.
    FT_Library library;
    FT_Face face;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    ASSERT_EQ(FT_New_Memory_Face(library, sans_.data(), FT_Long(sans_.size()), 0, &face), 0);
    // Proves that the face really lacks this code point. Were it present, the checks on character
    // 3 would concern an ordinary glyph.
    EXPECT_EQ(FT_Get_Char_Index(face, 0x10FFFD), 0u);
    // The import above kept the default pixel size, so the widths below can be compared only while
    // that default gives the same advance as 16 pixels.
    ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, 16), 0);
    ASSERT_EQ(FT_Load_Glyph(face, 0, FT_LOAD_DEFAULT), 0);
    EXPECT_EQ(font.character(3).width(), (face->glyph->advance.x + 32) / 64);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    // Without this, an import that drew the box for every code point would pass the checks above.
    EXPECT_FALSE(font.character(3).equals(font.character(5)));
}

// First checks the code page table at chosen positions, including the ends of its ranges, then
// that a font imported with it has each symbol at its code page position rather than at its
// Unicode value.
TEST_F(OutlineFontTest, CodePage437DrawsItsSymbols)
{
    const std::vector<char32_t> points = code_page_437_code_points();
    ASSERT_EQ(points.size(), 256u);
    const std::pair<int, char32_t> known[] = {{0, 0},        {1, 0x263A},   {31, 0x25BC},  {32, ' '},
                                              {126, '~'},    {127, 0x2302}, {128, 0x00C7}, {176, 0x2591},
                                              {219, 0x2588}, {224, 0x03B1}, {254, 0x25A0}, {255, 0x00A0}};
    for (const auto& [code, point] : known)
        EXPECT_EQ(points[std::size_t(code)], point) << "code " << code;

    OutlineFontOptions options;
    options.code_points = points;
    Font font;
    ASSERT_EQ(import(options, font), OutlineFontImport::Imported);
    // The same two symbols are imported again by their code points alone, as characters 0 and 1,
    // to compare with positions 1 and 176 of the whole code page.
    options.code_points = {0x263A, 0x2591};
    Font symbols;
    ASSERT_EQ(import(options, symbols), OutlineFontImport::Imported);
    EXPECT_TRUE(font.character(1).equals(symbols.character(0)));
    EXPECT_TRUE(font.character(176).equals(symbols.character(1)));
    // Code 0 alone is a control code there: an empty character as wide as the space.
    EXPECT_EQ(font.character(0).width(), font.character(32).width());
}

// Compares each line height with the font's natural one. Rows are kept from the top, so the
// baseline does not move: a smaller height loses the lowest rows and a larger one gains
// transparent rows below.
TEST_F(OutlineFontTest, LineHeightAddsOrCutsRowsAtTheBottom)
{
    OutlineFontOptions options;
    options.code_points = {'g', 'A', 0x2588};
    Font natural;
    ASSERT_EQ(import(options, natural), OutlineFontImport::Imported);
    const std::int32_t height = natural.character(0).height();
    // Covers the smallest height, a cut of three rows, the natural height given explicitly, which
    // must change nothing, and five added rows.
    for (const std::int32_t line_height : {1, height - 3, height, height + 5}) {
        SCOPED_TRACE(line_height);
        options.line_height = line_height;
        Font font;
        ASSERT_EQ(import(options, font), OutlineFontImport::Imported);
        for (std::int32_t code = 0; code < 3; ++code) {
            const RgbaImage& image = font.character(code);
            const RgbaImage& full = natural.character(code);
            ASSERT_EQ(image.height(), line_height);
            ASSERT_EQ(image.width(), full.width());
            for (std::int32_t y = 0; y < line_height; ++y)
                for (std::int32_t x = 0; x < image.width(); ++x)
                    ASSERT_EQ(image.pixels()[y * image.width() + x],
                              y < height ? full.pixels()[y * full.width() + x] : transparent_black)
                        << x << "," << y;
        }
    }
}

// A collection of two faces, both the DejaVu Sans of the test: the table offsets of a font in a
// collection count from the start of the collection file.
std::vector<std::uint8_t> collection_of_two(const std::vector<std::uint8_t>& ttf)
{
    // Writes the highest byte first, as font files store their numbers: the shifts are 24, 16, 8
    // and 0, so 20 is written as 0, 0, 0, 20.
    const auto be32 = [](std::vector<std::uint8_t>& v, std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            v[at + std::size_t(i)] = std::uint8_t(value >> (24 - 8 * i));
    };
    // The collection header takes 12 bytes and is followed by two face offsets of 4 bytes each: 12
    // + 2 * 4 = 20, where the font's copy begins.
    const std::uint32_t start = 20;
    std::vector<std::uint8_t> ttc(start + ttf.size(), 0);
    be32(ttc, 0, 0x74746366);  // "ttcf"
    be32(ttc, 4, 0x00010000);
    be32(ttc, 8, 2);
    // Both face offsets point to the one copy of the font, so faces 0 and 1 must come out
    // identical.
    be32(ttc, 12, start);
    be32(ttc, 16, start);
    std::copy(ttf.begin(), ttf.end(), ttc.begin() + start);
    // The number of tables is a big-endian 16-bit value at bytes 4 and 5 of the font.
    const std::size_t tables = std::size_t(ttf[4] << 8 | ttf[5]);
    for (std::size_t t = 0; t < tables; ++t) {
        // The directory entries follow the font's 12-byte header, 16 bytes each, with the table's
        // offset 8 bytes in. For t = 0 that is 20 + 12 + 0 + 8 = 40.
        const std::size_t at = start + 12 + 16 * t + 8;
        const std::uint32_t offset =
            std::uint32_t(ttc[at] << 24 | ttc[at + 1] << 16 | ttc[at + 2] << 8 | ttc[at + 3]);
        // A table at 300 in the single font lies at 320 here. Left unshifted, each entry would
        // point 20 bytes too early.
        be32(ttc, at, offset + start);
    }
    return ttc;
}

// Lists the faces of a collection, then imports its face 1 and expects the same font as from the
// single file, which shows that the face number is followed and the offsets are read from the
// start of the collection.
TEST_F(OutlineFontTest, FacesOfACollection)
{
    files_.add("two.ttc", collection_of_two(sans_));
    std::vector<OutlineFace> faces;
    ASSERT_EQ(read_outline_faces("two.ttc", files_, faces), OutlineFontImport::Imported);
    ASSERT_EQ(faces.size(), 2u);
    EXPECT_EQ(faces[1].family, "DejaVu Sans");
    EXPECT_EQ(faces[1].style, "Book");
    EXPECT_TRUE(faces[1].outlines);
    EXPECT_EQ(faces[1].units_per_em, 2048);

    OutlineFontOptions options;
    Font single;
    ASSERT_EQ(import(options, single), OutlineFontImport::Imported);
    options.face = 1;
    Font second;
    ASSERT_EQ(import(options, second, "two.ttc"), OutlineFontImport::Imported);
    expect_same_font(second, single);
}

// The font with 16 units to its em instead of 2048, and every glyph's advance 0: each outline 128 times as
// large as the font meant it, in characters of no width, as a damaged or hostile font may have them.
std::vector<std::uint8_t> huge_outlines(std::vector<std::uint8_t> ttf)
{
    const auto be16 = [&](std::size_t at) { return std::size_t(ttf[at] << 8 | ttf[at + 1]); };
    // Searches the directory for the four-byte tag and joins the two halves of its 32-bit offset.
    // A missing table is reported as a test failure and gives 0.
    const auto table = [&](const char* tag) {
        for (std::size_t t = 0; t < be16(4); ++t)
            if (std::memcmp(&ttf[12 + 16 * t], tag, 4) == 0)
                return std::size_t(be16(12 + 16 * t + 8) << 16 | be16(12 + 16 * t + 10));
        ADD_FAILURE() << "no table " << tag;
        return std::size_t(0);
    };
    const std::size_t head = table("head");
    ttf[head + 18] = 0;  // unitsPerEm
    // The two bytes read as 0 * 256 + 16 = 16 units per em; 2048 / 16 gives the factor of 128.
    ttf[head + 19] = 16;
    // The count of full advance entries. Glyphs beyond it share the last entry's advance, so
    // clearing these entries sets the advance of the remaining glyphs to 0 as well.
    const std::size_t metrics = be16(table("hhea") + 34);
    const std::size_t hmtx = table("hmtx");
    // Each entry is four bytes, the advance and then the left bearing. Only the first two are
    // cleared, so the outlines keep their bearings.
    for (std::size_t g = 0; g < metrics; ++g)
        ttf[hmtx + 4 * g] = ttf[hmtx + 4 * g + 1] = 0;
    return ttf;
}

// Runs the import on unusable files and out of range options, always into a font that already has
// content. Each case must give its own result code, leave that font unchanged and keep within the
// memory bound checked at the end.
TEST_F(OutlineFontTest, RefusalsLeaveTheFontAsItWas)
{
    // The table directory at the front survives the cut, but tables it places beyond byte 4000 are
    // gone, unlike in the damaged file, where the directory itself is overwritten.
    std::vector<std::uint8_t> cut(sans_.begin(), sans_.begin() + 4000);
    files_.add("cut.ttf", cut);
    std::vector<std::uint8_t> damaged = sans_;
    std::fill(damaged.begin() + 12, damaged.begin() + 400, 0xFF);  // the table directory
    files_.add("damaged.ttf", damaged);
    files_.add("junk.ttf", std::vector<std::uint8_t>(3000, 0x41));
    files_.add("empty.ttf", {});
    files_.add("two.ttc", collection_of_two(sans_));
    files_.add("huge.ttf", huge_outlines(sans_));

    struct Case
    {
        const char* what;
        std::string file;
        OutlineFontOptions options;
        OutlineFontImport expected;
    };
    // Starts from default options and changes only what the case is about, so a refusal can be put
    // down to that one change.
    const auto with = [](auto change) {
        OutlineFontOptions options;
        change(options);
        return options;
    };
    const Case cases[] = {
        {"missing file", "none.ttf", {}, OutlineFontImport::NotOpened},
        {"cut short", "cut.ttf", {}, OutlineFontImport::NotAFont},
        {"damaged table directory", "damaged.ttf", {}, OutlineFontImport::NotAFont},
        {"junk", "junk.ttf", {}, OutlineFontImport::NotAFont},
        {"empty", "empty.ttf", {}, OutlineFontImport::NotAFont},
        {"face beyond a single font", "sans.ttf", with([](auto& o) { o.face = 1; }),
         OutlineFontImport::NoSuchFace},
        {"face beyond a collection", "two.ttc", with([](auto& o) { o.face = 2; }),
         OutlineFontImport::NoSuchFace},
        {"negative face", "sans.ttf", with([](auto& o) { o.face = -1; }), OutlineFontImport::BadOptions},
        {"face beyond 16 bits, which FreeType reads as an instance of face 0", "two.ttc",
         with([](auto& o) { o.face = 0x10000; }), OutlineFontImport::BadOptions},
        {"size 0", "sans.ttf", with([](auto& o) { o.pixel_size = 0; }), OutlineFontImport::BadOptions},
        {"huge size", "sans.ttf", with([](auto& o) { o.pixel_size = 1 << 20; }),
         OutlineFontImport::BadOptions},
        {"line height 0", "sans.ttf", with([](auto& o) { o.line_height = 0; }),
         OutlineFontImport::BadOptions},
        {"no code points", "sans.ttf", with([](auto& o) { o.code_points.clear(); }),
         OutlineFontImport::BadOptions},
        {"too many code points", "sans.ttf", with([](auto& o) { o.code_points.assign(65536, 'A'); }),
         OutlineFontImport::BadOptions},
        {"more pixels than a font may hold", "sans.ttf", with([](auto& o) {
             // The options pass on their own, as 65535 code points is one below the refused count,
             // so the refusal must come from the total. One cell of 4096 rows already holds over 4
             // million pixels if it is about 1024 wide, and repeated code points count each time.
             o.pixel_size = 1024;
             o.line_height = 4096;
             o.code_points.assign(65535, 'W');
         }),
         OutlineFontImport::TooLarge},
        // FreeType draws a glyph's whole outline before its cell is cut from it: 'A' at 300 px would take
        // over a gigabyte, and at 40 px all of Latin-1 some gigabytes, in characters of no pixels at all.
        {"a glyph drawn far beyond its cell", "huge.ttf", with([](auto& o) {
             // With 16 units to the em, 300 px makes one unit 18.75 pixels, so an outline 1000
             // units high is drawn 18750 pixels high. The cell itself has no width, so counting
             // cell pixels would not reveal this.
             o.pixel_size = 300;
             o.line_height = 10;
             o.code_points = {'A'};
         }),
         OutlineFontImport::GlyphFailed},
        {"glyphs that together draw far beyond their cells", "huge.ttf", with([](auto& o) {
             // Here a unit is 2.5 pixels, and the result is TooLarge rather than GlyphFailed: it
             // is the sum over the default code points that goes too far, not a single glyph.
             o.pixel_size = 40;
             o.line_height = 10;
         }),
         OutlineFontImport::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A font with content and one character of a different size makes it visible if a refused
        // import clears, resizes or partly fills its target.
        Font font(3, 2, 2);
        font.character(1) = RgbaImage(5, 1, Rgba{1, 2, 3, 4});
        const Font before = font;
        // Reset after the fonts above are made, so that the peak read below does not include them.
        reset_largest_allocation();
        EXPECT_EQ(import(c.options, font, c.file), c.expected);
        expect_same_font(font, before);
        // What a refused font may hold is bounded, whatever its options ask for.
        EXPECT_LT(peak_allocation(), std::size_t(max_outline_font_pixels) * 4 + (64u << 20));
    }
}

// A pixel font of one strike, 8 pixels high (6 above the baseline, 2 below), in the text format BDF, which
// the rasteriser reads too: 'A' is 5x6 on the baseline advancing 6, 'g' 4x5 reaching 2 below it.
const char* const strike_font =
    "STARTFONT 2.1\n"
    "FONT -test-strike-medium-r-normal--8-80-75-75-c-60-iso10646-1\n"
    "SIZE 8 75 75\n"
    "FONTBOUNDINGBOX 6 8 0 -2\n"
    "STARTPROPERTIES 4\n"
    "FONT_ASCENT 6\n"
    "FONT_DESCENT 2\n"
    "CHARSET_REGISTRY \"ISO10646\"\n"
    "CHARSET_ENCODING \"1\"\n"
    "ENDPROPERTIES\n"
    "CHARS 2\n"
    "STARTCHAR A\nENCODING 65\nSWIDTH 750 0\nDWIDTH 6 0\nBBX 5 6 0 0\nBITMAP\n"
    "20\n50\n88\nF8\n88\n88\nENDCHAR\n"
    "STARTCHAR g\nENCODING 103\nSWIDTH 625 0\nDWIDTH 5 0\nBBX 4 5 0 -2\nBITMAP\n"
    "70\n90\n70\n10\n60\nENDCHAR\n"
    "ENDFONT\n";

// Uses a font without outlines: the face must be listed with its strike size, and the import must
// take the strike's own bitmaps and metrics even though another pixel size is asked for.
TEST_F(OutlineFontTest, AFaceOfStrikesOnlyIsDrawnFromItsStrike)
{
    // The length comes from strlen, so the string's closing zero byte does not become part of the
    // file.
    files_.add("strike.bdf", std::vector<std::uint8_t>(strike_font, strike_font + std::strlen(strike_font)));
    std::vector<OutlineFace> faces;
    ASSERT_EQ(read_outline_faces("strike.bdf", files_, faces), OutlineFontImport::Imported);
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_FALSE(faces[0].outlines);
    EXPECT_EQ(faces[0].strike_sizes, std::vector<std::int32_t>{8});

    OutlineFontOptions options;
    options.pixel_size = 20;  // the nearest strike, and the only one, is 8
    options.code_points = {'A', 'g'};
    Font font;
    ASSERT_EQ(import(options, font, "strike.bdf"), OutlineFontImport::Imported);
    ASSERT_EQ(font.character_count(), 2);
    // Turns an image into text, one string per row. Only opaque white counts as '#', so a grey
    // edge or another colour would show up as a missing pixel.
    const auto rows_of = [](const RgbaImage& image) {
        std::vector<std::string> rows;
        for (std::int32_t y = 0; y < image.height(); ++y) {
            std::string row;
            for (std::int32_t x = 0; x < image.width(); ++x)
                row += image.pixels()[y * image.width() + x] == Rgba{255, 255, 255, 255} ? '#' : '.';
            rows.push_back(row);
        }
        return rows;
    };
    // Bitmap byte 20 is binary 00100000, which gives "..#.." over the 5 columns, and the advance
    // of 6 adds the empty sixth. The last two rows are the descent below the baseline.
    EXPECT_EQ(rows_of(font.character(0)), (std::vector<std::string>{"..#...", ".#.#..", "#...#.", "#####.",
                                                                    "#...#.", "#...#.", "......", "......"}));
    // The bitmap's 5 rows end 2 below the baseline, so 3 lie above it, and with an ascent of 6 the
    // first is row 6 - 3 = 3. Byte 70 is 01110000, giving ".###" and the empty column of the
    // advance.
    EXPECT_EQ(rows_of(font.character(1)), (std::vector<std::string>{".....", ".....", ".....", ".###.",
                                                                    "#..#.", ".###.", "...#.", ".##.."}));
}

// Needs no font file, so it stands outside the fixture. The five-byte case shows that bytes after
// the signature do not matter, and the three-byte one that an incomplete signature is refused.
TEST(OutlineFontSignature, TellsOutlineFontsByTheirFirstBytes)
{
    const std::pair<std::vector<std::uint8_t>, bool> cases[] = {
        {{0x00, 0x01, 0x00, 0x00, 0x00}, true}, {{'O', 'T', 'T', 'O'}, true}, {{'t', 't', 'c', 'f'}, true},
        {{'t', 'r', 'u', 'e'}, true},           {{0x00, 0x01, 0x00}, false},  {{'.', 'r', 'f', 'n'}, false},
        {{'w', 'O', 'F', 'F'}, false},
    };
    for (const auto& [bytes, outline] : cases)
        EXPECT_EQ(looks_like_outline_font(bytes.data(), bytes.size()), outline);
}

}  // namespace
