/*
 * Tests the conversion between a 256-glyph font and a 145x145 picture, in both directions. The
 * picture holds 16 by 16 cells of 8x8 pixels between one-pixel separators, 16 * 9 + 1 = 145, so
 * glyph g has its top-left at (g % 16 * 9 + 1, g / 16 * 9 + 1). Where ink matters, encode_ohf
 * turns the resulting font into bytes, so its brightness limit plays a part here too.
 */
#include "glyph_grid.h"

#include <gtest/gtest.h>

#include "fonts/font.h"
#include "ohf_file.h"
#include "pixel_at.h"

namespace {

constexpr Rgba red{255, 0, 0, 255};
constexpr Rgba white{255, 255, 255, 255};

TEST(GlyphGrid, CellsAreReadFromTheirPlaceAndSeparatorsIgnored)
{
    RgbaImage picture(145, 145, white);  // white separators must not become ink
    for (int y = 0; y < 145; ++y)
        for (int x = 0; x < 145; ++x)
            if (x % 9 != 0 && y % 9 != 0) picture.pixels()[y * 145 + x] = opaque_black;
    // 0x41 is 65: column 1, row 4, so x = 9 + 1 = 10 and y = 36 + 1 = 37. Its average of 2 is too
    // dark for ink, so the byte check below can expect zeros throughout.
    picture.pixels()[37 * 145 + 10] = Rgba{1, 2, 3, 255};  // top-left of glyph 0x41
    Font font;
    ASSERT_TRUE(grid_to_glyphs(picture, font));
    ASSERT_EQ(font.character_count(), 256);
    EXPECT_EQ(at(font.character(0x41), 0, 0), (Rgba{1, 2, 3, 255}));
    for (std::size_t i = 7; i < ohf_file_size; ++i)
        ASSERT_EQ(encode_ohf(font)[i], 0) << i;
}

TEST(GlyphGrid, PixelsAreCompositedOverTheGlyphs)
{
    struct Case
    {
        Rgba pixel;
        Rgba glyph;
        bool ink;
    };
    // White over a black glyph turns its alpha into the grey value: 129 is just above the ink
    // limit, 128 is not, and alpha 0 leaves black.
    const Case cases[] = {
        {{255, 255, 255, 129}, {129, 129, 129, 255}, true},
        {{255, 255, 255, 128}, {128, 128, 128, 255}, false},
        {{255, 255, 255, 0}, {0, 0, 0, 255}, false},
    };
    for (const Case& c : cases) {
        RgbaImage picture(145, 145, opaque_black);
        picture.pixels()[1 * 145 + 1] = c.pixel;
        Font font;
        ASSERT_TRUE(grid_to_glyphs(picture, font));
        EXPECT_EQ(at(font.character(0), 0, 0), c.glyph);
        EXPECT_EQ(encode_ohf(font)[7], c.ink ? 1 : 0);
    }
}

TEST(GlyphGrid, OnlyAnExact145By145PictureConverts)
{
    Font font(2, 3, 3);
    font.character(0).pixels()[0] = red;
    // 146x146 has room for the whole grid and is still refused. A refusal must leave the font's
    // glyph count and pixels alone.
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{145, 144}, {144, 145}, {146, 146}, {0, 0}}) {
        EXPECT_FALSE(grid_to_glyphs(RgbaImage(w, h, opaque_black), font));
        ASSERT_EQ(font.character_count(), 2);
        EXPECT_EQ(at(font.character(0), 0, 0), red);
    }
}

TEST(GlyphGrid, ExistingGlyphsKeepTheirBlendMode)
{
    Font font(256, 8, 8);
    // Replace makes glyph 7 take the transparent pixel as it is, while glyph 8 blends it over
    // black and stays black.
    font.character(7).set_blend_mode(BlendMode::Replace);
    RgbaImage picture(145, 145, Rgba{9, 9, 9, 0});
    ASSERT_TRUE(grid_to_glyphs(picture, font));
    EXPECT_EQ(at(font.character(7), 3, 3), (Rgba{9, 9, 9, 0}));
    EXPECT_EQ(at(font.character(8), 3, 3), opaque_black);
}

TEST(GlyphGrid, GlyphsAreDrawnIntoRedSeparatedCells)
{
    Font font(256, 8, 8);
    font.character(0).pixels()[0] = white;
    RgbaImage picture(3, 3, white);
    ASSERT_TRUE(glyphs_to_grid(font, picture));
    ASSERT_EQ(picture.width(), 145);
    ASSERT_EQ(picture.height(), 145);
    EXPECT_EQ(at(picture, 0, 0), red);
    EXPECT_EQ(at(picture, 144, 144), red);
    EXPECT_EQ(at(picture, 9, 5), red);
    EXPECT_EQ(at(picture, 1, 1), white);
    EXPECT_EQ(at(picture, 2, 1), opaque_black);
    // Glyph 255 starts at 15 * 9 + 1 = 136, so this is its last pixel.
    EXPECT_EQ(at(picture, 143, 143), opaque_black);
}

TEST(GlyphGrid, LargerGlyphsSpreadAndLaterOnesCoverEarlierOnes)
{
    Font font(256, 8, 8);
    // Covers (1, 1) to (10, 10): its own cell, the separators beside it and the first pixels of
    // the next cells.
    font.character(0) = RgbaImage(10, 10, white);
    font.character(255) = RgbaImage(20, 20, white);
    RgbaImage picture;
    ASSERT_TRUE(glyphs_to_grid(font, picture));
    EXPECT_EQ(at(picture, 9, 9), white);          // glyph 0 over the separators
    EXPECT_EQ(at(picture, 10, 1), opaque_black);  // glyph 1 drawn after it
    EXPECT_EQ(at(picture, 144, 144), white);      // glyph 255 clipped to the picture
}

TEST(GlyphGrid, MissingGlyphsLeaveTheirCellsRed)
{
    Font font(1, 8, 8);
    RgbaImage picture;
    ASSERT_TRUE(glyphs_to_grid(font, picture));
    EXPECT_EQ(at(picture, 1, 1), opaque_black);
    // Glyph 1 would start here, but the font has only glyph 0, so the red fill shows.
    EXPECT_EQ(at(picture, 10, 1), red);
}

TEST(GlyphGrid, ThePictureDrawsUnderItsOwnBlendMode)
{
    Font font(256, 8, 8);
    // Blended, this transparent white would leave the red fill visible; under the picture's
    // Replace it is stored with its alpha of 0.
    font.character(0) = RgbaImage(8, 8, Rgba{255, 255, 255, 0});
    RgbaImage picture;
    picture.set_blend_mode(BlendMode::Replace);
    ASSERT_TRUE(glyphs_to_grid(font, picture));
    EXPECT_EQ(at(picture, 1, 1), (Rgba{255, 255, 255, 0}));
    EXPECT_EQ(picture.blend_mode(), BlendMode::Replace);
    // A mode outside 0..3 draws nothing: not even the red fill.
    RgbaImage odd;
    odd.set_blend_mode(static_cast<BlendMode>(9));
    ASSERT_TRUE(glyphs_to_grid(font, odd));
    EXPECT_EQ(at(odd, 0, 0), opaque_black);
}

}  // namespace
