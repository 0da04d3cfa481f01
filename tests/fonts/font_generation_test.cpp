/*
 * Checks cutting a font's characters out of a picture and recolouring characters with a vertical
 * gradient. The import tests draw a sheet, save it through an in-memory provider and import it
 * from there, so they pass through the picture codec as well. Most sheets encode each pixel's
 * coordinates in its colour, which lets a test work out where an imported pixel was read. The
 * gradient tests put small images straight into a font and compare the result with integer
 * arithmetic worked out by hand. A refused import is checked against a second font built in the
 * same way.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "files/memory_file_provider.h"
#include "fonts/font.h"
#include "fonts/same_font.h"

namespace {

// A sheet whose pixel (x, y) is (x, y, 77, 255), so that every imported pixel tells where it was read.
RgbaImage position_sheet(std::int32_t width, std::int32_t height)
{
    // The coordinates are cast to 8 bits, so they are unique only while both sides stay at 256 or
    // less; the largest sheet used here is 160 by 50. Alpha 255 matters too, because an import
    // puts each pixel over black and would darken a translucent one.
    RgbaImage sheet(width, height, opaque_black);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x)
            sheet.set_pixel(x, y, Rgba{std::uint8_t(x), std::uint8_t(y), 77, 255});
    }
    return sheet;
}

// Saves sheet as a picture and imports it.
bool import_picture(Font& font, const RgbaImage& sheet, std::int32_t cell_width, std::int32_t cell_height)
{
    // The provider lives for this call alone, so no picture is left over from an earlier case. The
    // save is checked with EXPECT because the ASSERT macros return without a value and cannot
    // stand in a function that returns bool.
    MemoryFileProvider files;
    EXPECT_TRUE(sheet.save("sheet.png", files)) << "the picture codec cannot save";
    return font.import_sheet("sheet.png", cell_width, cell_height, files);
}

// Three 2x2 characters, each of its own colour, to show that a refused import changed nothing.
Font marked_font()
{
    // Codes 0 to 2 lie below the imported range, which starts at 32, so a successful import keeps
    // them as well. Each call builds an equal font, so a test can compare against a fresh one
    // instead of keeping a copy.
    Font font(3, 2, 2);
    for (std::int32_t i = 0; i < 3; ++i)
        font.character(i) = RgbaImage(2, 2, Rgba{std::uint8_t(i), 1, 2, 255});
    return font;
}

TEST(ImportSheet, SheetMustHoldFiveRowsOfTwentyCells)
{
    // Adding the one spacing column or row to this value already overflows, before the product
    // with 20 or 5 is taken.
    constexpr std::int32_t huge = std::numeric_limits<std::int32_t>::max();
    struct Case
    {
        std::int32_t sheet_width;
        std::int32_t sheet_height;
        std::int32_t cell_width;
        std::int32_t cell_height;
        bool imports;
    };
    // A cell takes one pixel more than its character in both directions, so the sheet size needed
    // is 20 * (width + 1) by 5 * (height + 1). For a width of -1 that is 0 columns and for a
    // height of -5 it is -20 rows, which would fit on every sheet, so negative sizes need a
    // refusal of their own.
    const Case cases[] = {
        {160, 50, 7, 9, true},                          // exactly 20 * 8 by 5 * 10
        {159, 50, 7, 9, false},                         // one column short
        {160, 49, 7, 9, false},                         // one row short
        {40, 10, 1, 1, true},                           // the smallest cells with a pixel
        {20, 25, 0, 4, true},                           // cells 0 wide need 20 * 1 by 5 * 5
        {19, 25, 0, 4, false},    {80, 5, 3, 0, true},  // cells 0 high need 20 * 4 by 5 * 1
        {80, 4, 3, 0, false},     {20, 5, 0, 0, true},      {40, 10, -1, 1, false},
        {40, 10, 1, -5, false},   {40, 10, huge, 1, false},  // sizes whose sheet dimensions overflow 32 bits
        {40, 10, 1, huge, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sheet_width << "x" << c.sheet_height << " sheet, "
                                        << c.cell_width << "x" << c.cell_height << " cells");
        Font font = marked_font();
        EXPECT_EQ(
            import_picture(font, position_sheet(c.sheet_width, c.sheet_height), c.cell_width, c.cell_height),
            c.imports);
        if (!c.imports) expect_same_font(font, marked_font());
    }
}

TEST(ImportSheet, UnreadableSheetLeavesTheFontUnchanged)
{
    MemoryFileProvider files;
    // This file opens but does not decode, while the missing one cannot be opened; the same font
    // goes through both failures.
    files.add("not a picture.png", std::vector<std::uint8_t>(100, 0x42));
    Font font = marked_font();
    EXPECT_FALSE(font.import_sheet("missing.png", 7, 9, files));
    EXPECT_FALSE(font.import_sheet("not a picture.png", 7, 9, files));
    expect_same_font(font, marked_font());
}

TEST(ImportSheet, EveryCodeIsCutFromItsCellWithASpacingColumn)
{
    const RgbaImage sheet = position_sheet(160, 50);
    Font font;
    // ASSERT, because a failed import would leave this font without a character 65 to read.
    ASSERT_TRUE(import_picture(font, sheet, 7, 9));

    // Code 65 (A) is cell 13 of row 1.
    EXPECT_EQ(font.character(65).pixels()[0], (Rgba{105, 11, 77, 255}));

    for (std::int32_t code = 32; code <= 126; ++code) {
        SCOPED_TRACE(code);
        // The 1 skips the spacing line at the left and top of each 8 by 10 cell. Code 126 has
        // index 94, cell 14 of row 4, so its pixels start at (1 + 14 * 8, 1 + 4 * 10) = (113, 41).
        const std::int32_t left = 1 + (code - 32) % 20 * 8;
        const std::int32_t top = 1 + (code - 32) / 20 * 10;
        const RgbaImage& image = font.character(code);
        // One column is added for spacing but no row, so 7 by 9 becomes 8 by 9. The loops below
        // index with a fixed row length of 8 and would compare the wrong pixels at another size.
        ASSERT_EQ(image.width(), 8);
        ASSERT_EQ(image.height(), 9);
        EXPECT_EQ(image.blend_mode(), BlendMode::Blend);
        for (std::int32_t y = 0; y < 9; ++y) {
            for (std::int32_t x = 0; x < 7; ++x) {
                ASSERT_EQ(image.pixels()[y * 8 + x], sheet.pixels()[(top + y) * 160 + left + x])
                    << x << "," << y;
            }
            // The spacing column is made, not read from the sheet: in the last cell of a row left
            // is 153, and left + 7 = 160 would be past the end of the sheet's row.
            ASSERT_EQ(image.pixels()[y * 8 + 7], transparent_black) << "row " << y;
        }
    }
}

TEST(ImportSheet, CellsOfWidthOrHeight0GiveSpacingOnly)
{
    struct Case
    {
        std::int32_t sheet_width, sheet_height, cell_width, cell_height;
        std::int32_t image_width, image_height;  // of every imported code
    };
    // Images are cell_width + 1 wide and cell_height high, so only a height of 0 leaves them
    // without pixels.
    const Case cases[] = {
        {20, 25, 0, 4, 1, 4},  // the spacing column alone, four rows of it
        {80, 5, 3, 0, 4, 0},   // no rows
        {20, 5, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cell_width << "x" << c.cell_height << " cells");
        Font font = marked_font();
        ASSERT_TRUE(
            import_picture(font, position_sheet(c.sheet_width, c.sheet_height), c.cell_width, c.cell_height));
        ASSERT_EQ(font.character_count(), 256);
        for (std::int32_t code = 32; code <= 126; ++code) {
            SCOPED_TRACE(code);
            const RgbaImage& image = font.character(code);
            EXPECT_TRUE(image.equals(RgbaImage(c.image_width, c.image_height, transparent_black)));
            EXPECT_EQ(image.blend_mode(), BlendMode::Blend);
        }
        // Code 2 is outside the imported codes and survives the growth from 3 characters to 256.
        EXPECT_TRUE(font.character(2).equals(marked_font().character(2)));
    }
}

TEST(ImportSheet, SheetPixelsArePutOverTransparentBlack)
{
    struct Case
    {
        Rgba sheet;
        Rgba imported;
    };
    // Each colour is multiplied by alpha / 255 and the result is opaque: 200 * 200 / 255 = 156.86
    // gives 156, and 3 * 200 / 255 = 2.35 gives 2.
    const Case cases[] = {
        {{255, 255, 255, 128}, {128, 128, 128, 255}},
        {{255, 255, 255, 0}, {0, 0, 0, 255}},
        {{100, 200, 3, 200}, {78, 156, 2, 255}},  // rounded down
        {{10, 20, 30, 255}, {10, 20, 30, 255}},
    };
    // One-pixel cells: code 32 + i is read from (1 + 2 * i, 1).
    RgbaImage sheet(40, 10, nullptr);
    // Replace stores the colours with their alpha as given; the mixing under test must happen in
    // the import, not while the sheet is drawn.
    sheet.set_blend_mode(BlendMode::Replace);
    for (std::int32_t i = 0; i < 4; ++i)
        sheet.set_pixel(1 + 2 * i, 1, cases[i].sheet);

    Font font;
    ASSERT_TRUE(import_picture(font, sheet, 1, 1));

    for (std::int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(font.character(32 + i).pixels()[0], cases[i].imported) << i;
}

TEST(ImportSheet, FontBecomes256LongAndOtherCodesKeepTheirImages)
{
    // 300 characters make the import shrink the font; the empty font at the end of the test makes
    // it grow.
    Font before(300, 1, 1);
    for (std::int32_t i = 0; i < 300; ++i) {
        // The high bits go into green, so that code 256 (0, 1) differs from code 0 (0, 0).
        before.character(i) = RgbaImage(1, 1, Rgba{std::uint8_t(i), std::uint8_t(i >> 8), 0, 255});
        before.character(i).set_blend_mode(BlendMode::Replace);
    }
    Font font = before;
    ASSERT_TRUE(import_picture(font, position_sheet(40, 10), 1, 1));

    ASSERT_EQ(font.character_count(), 256);
    for (std::int32_t code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        if (code >= 32 && code <= 126) {
            EXPECT_EQ(font.character(code).width(), 2);
            EXPECT_EQ(font.character(code).blend_mode(), BlendMode::Blend);
        } else {
            EXPECT_TRUE(font.character(code).equals(before.character(code)));
            EXPECT_EQ(font.character(code).blend_mode(), BlendMode::Replace);
        }
    }

    // Codes 31 and 127 border the imported range; in a font that had nothing there they come out
    // empty.
    Font empty;
    ASSERT_TRUE(import_picture(empty, position_sheet(40, 10), 1, 1));
    ASSERT_EQ(empty.character_count(), 256);
    EXPECT_EQ(empty.character(31).width(), 0);
    EXPECT_EQ(empty.character(127).width(), 0);
}

// The pixels of image, column by column within each row.
std::vector<Rgba> pixels_of(const RgbaImage& image)
{
    return std::vector<Rgba>(image.pixels(), image.pixels() + image.width() * image.height());
}

TEST(ApplyGradient, TwoRowsTakeTopThenBottomAndShortCharactersOnlyTheTop)
{
    Font font;
    ASSERT_TRUE(font.resize(2, 0, 0));
    // The images start out black, so any other colour in the result comes from the gradient, while
    // their own alpha stays in play as a factor.
    font.character(0) = RgbaImage(1, 2, Rgba{0, 0, 0, 255});
    font.character(1) = RgbaImage(2, 1, Rgba{0, 0, 0, 128});

    font.apply_gradient(Rgba{10, 20, 30, 255}, Rgba{200, 100, 50, 255});

    // Alpha is scaled by 256: 255 becomes 254 and 128 becomes 127.
    EXPECT_EQ(pixels_of(font.character(0)), (std::vector<Rgba>{{10, 20, 30, 254}, {200, 100, 50, 254}}));
    EXPECT_EQ(pixels_of(font.character(1)), (std::vector<Rgba>{{10, 20, 30, 127}, {10, 20, 30, 127}}));
}

TEST(ApplyGradient, RowsInBetweenRoundDown)
{
    // Two columns, alpha 200 and alpha 0, four rows: the gradient runs over three steps.
    const Rgba start[] = {{0, 0, 0, 200}, {0, 0, 0, 0}, {0, 0, 0, 200}, {0, 0, 0, 0},
                          {0, 0, 0, 200}, {0, 0, 0, 0}, {0, 0, 0, 200}, {0, 0, 0, 0}};
    Font font;
    ASSERT_TRUE(font.resize(1, 0, 0));
    font.character(0) = RgbaImage(2, 4, start);

    // In row 1 the alpha is 200 * 255 * 2 / 3 = 34000, and 34000 / 256 = 132.8 gives 132. Blue is
    // 7 at both ends and must stay 7 in between. Pixels of alpha 0 take the colour too.
    font.apply_gradient(Rgba{0, 255, 7, 255}, Rgba{100, 0, 7, 0});

    // Row y: red (100 * y) / 3, green (255 * (3 - y)) / 3, alpha ((200 * 255 * (3 - y)) / 3) / 256.
    EXPECT_EQ(pixels_of(font.character(0)), (std::vector<Rgba>{{0, 255, 7, 199},
                                                               {0, 255, 7, 0},
                                                               {33, 170, 7, 132},
                                                               {33, 170, 7, 0},
                                                               {66, 85, 7, 66},
                                                               {66, 85, 7, 0},
                                                               {100, 0, 7, 0},
                                                               {100, 0, 7, 0}}));
}

TEST(ApplyGradient, OneRowHighFontTakesTheTopColour)
{
    const Rgba start[] = {{0, 0, 0, 255}, {0, 0, 0, 128}, {0, 0, 0, 0}};
    Font font;
    ASSERT_TRUE(font.resize(2, 0, 0));
    font.character(0) = RgbaImage(3, 1, start);

    // One row leaves 0 steps between top and bottom, so the row formula of the test above would
    // divide by 0.
    font.apply_gradient(Rgba{1, 2, 3, 128}, Rgba{9, 9, 9, 255});

    // alpha * 128 / 256, rounded down.
    EXPECT_EQ(pixels_of(font.character(0)), (std::vector<Rgba>{{1, 2, 3, 127}, {1, 2, 3, 64}, {1, 2, 3, 0}}));
    EXPECT_EQ(font.character(1).width(), 0);

    Font empty;
    empty.apply_gradient(Rgba{1, 2, 3, 128}, Rgba{9, 9, 9, 255});
    EXPECT_EQ(empty.character_count(), 0);
}

}  // namespace
