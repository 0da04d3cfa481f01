/*
 * Checks how a font builds, resizes and copies its characters. The tests fill images with pixels
 * that name their origin, or change the original after a copy, and then compare sizes, pixels and
 * blend modes.
 */
#include "fonts/font.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// An 8x8 image whose pixel (x, y) is (x, y, tag, 255), so that a kept pixel shows where it came from.
RgbaImage tagged_image(std::uint8_t tag)
{
    RgbaImage image(8, 8, opaque_black);
    for (std::int32_t y = 0; y < 8; ++y) {
        for (std::int32_t x = 0; x < 8; ++x)
            image.set_pixel(x, y, Rgba{std::uint8_t(x), std::uint8_t(y), tag, 255});
    }
    return image;
}

TEST(Font, ConstructorMakesOpaqueBlackBlendImages)
{
    const Font font(256, 8, 8);
    ASSERT_EQ(font.character_count(), 256);
    const RgbaImage black(8, 8, opaque_black);
    for (std::int32_t i = 0; i < font.character_count(); ++i) {
        EXPECT_TRUE(font.character(i).equals(black)) << i;
        EXPECT_EQ(font.character(i).blend_mode(), BlendMode::Blend) << i;
    }
    // A count of 0 or below gives a font without characters.
    EXPECT_EQ(Font(0, 8, 8).character_count(), 0);
    EXPECT_EQ(Font(-3, 8, 8).character_count(), 0);
}

TEST(Font, ResizeKeepsTheFirstCharactersAndTheirTopLeftPixels)
{
    Font font(5, 8, 8);
    for (std::int32_t i = 0; i < 5; ++i)
        font.character(i) = tagged_image(std::uint8_t(i));

    // The resize cuts in two ways at once: characters 3 and 4 go, and the others keep only their
    // top left 4 by 4 pixels.
    EXPECT_TRUE(font.resize(3, 4, 4));

    ASSERT_EQ(font.character_count(), 3);
    for (std::int32_t i = 0; i < 3; ++i) {
        const RgbaImage& image = font.character(i);
        ASSERT_EQ(image.width(), 4);
        ASSERT_EQ(image.height(), 4);
        EXPECT_EQ(image.pixels()[0], (Rgba{0, 0, std::uint8_t(i), 255}));
        // The index uses the new row length of 4. Had the rows not been moved together, index 15
        // would still hold pixel (7, 1) of the 8 wide image.
        EXPECT_EQ(image.pixels()[4 * 3 + 3], (Rgba{3, 3, std::uint8_t(i), 255}));
    }
}

TEST(Font, ResizeToZeroAreaOnlyAppendsEmptyCharacters)
{
    Font font(1, 8, 8);
    font.character(0) = tagged_image(7);

    // A size of 0 by 0 applies to the added character only; the existing 8x8 image is not cut.
    EXPECT_TRUE(font.resize(2, 0, 0));

    ASSERT_EQ(font.character_count(), 2);
    EXPECT_TRUE(font.character(0).equals(tagged_image(7)));
    EXPECT_EQ(font.character(1).width(), 0);
    EXPECT_EQ(font.character(1).height(), 0);
    EXPECT_EQ(font.character(1).blend_mode(), BlendMode::Blend);
}

TEST(Font, CopyIsDeep)
{
    Font original(2, 8, 8);
    original.character(1).set_blend_mode(BlendMode::Replace);
    const Font copy = original;

    // The change comes after the copy, so a pixel buffer shared by the two fonts would show it in
    // both.
    original.character(1).set_pixel(0, 0, Rgba{9, 9, 9, 9});

    EXPECT_TRUE(copy.character(1).equals(RgbaImage(8, 8, opaque_black)));
    EXPECT_EQ(copy.character(1).blend_mode(), BlendMode::Replace);
}

}  // namespace
