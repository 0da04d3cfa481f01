/*
 * Exercises transform_blit, which stretches a whole source image over four destination corners.
 * The corners are given as four x and four y values, in the order that receives the source's
 * top-left, top-right, bottom-right and bottom-left pixels. Numbered sources make each drawn pixel
 * traceable to its source position, and Replace canvases store it unaltered, so the tests compare
 * positions rather than blended colours.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "images/rgba_image.h"
#include "pixel_at.h"

namespace {

using Corners = std::array<std::int32_t, 4>;

// A source whose pixels all differ: (x, y, 7, 255).
RgbaImage numbered(int width, int height)
{
    // Coordinates are narrowed to eight bits, so the pixels differ only while both sides stay at
    // or below 256.
    RgbaImage image(width, height, opaque_black);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.pixels()[y * width + x] = Rgba{std::uint8_t(x), std::uint8_t(y), 7, 255};
    return image;
}

RgbaImage canvas(int width, int height)
{
    // Numbered pixels have alpha 255, so one that is still transparent black was not drawn.
    RgbaImage image(width, height, transparent_black);
    image.set_blend_mode(BlendMode::Replace);
    return image;
}

TEST(QuadMapping, SourceRectangleReproducesTheSource)
{
    const RgbaImage source = numbered(8, 8);
    RgbaImage image = canvas(10, 10);
    // Corners are inclusive: 0 to 7 spans eight pixels, a one-to-one mapping that leaves rows and
    // columns 8 and 9 clear.
    image.transform_blit(source, {0, 7, 7, 0}, {0, 0, 7, 7});
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(at(image, x, y), x < 8 && y < 8 ? at(source, x, y) : transparent_black)
                << x << "," << y;
}

TEST(QuadMapping, TextureIsInterpolatedWithTruncatingDivision)
{
    // Eight columns onto four: tx = 7 * x / 3; mirrored, 7 + (0 - 7) * x / 3 truncated toward zero.
    const RgbaImage source = numbered(8, 2);
    RgbaImage narrow = canvas(4, 2);
    narrow.transform_blit(source, {0, 3, 3, 0}, {0, 0, 1, 1});
    RgbaImage mirrored = canvas(4, 2);
    mirrored.transform_blit(source, {3, 0, 0, 3}, {0, 0, 1, 1});
    // At x = 1 the mirrored column is 7 + (-7 / 3) = 5; rounding down instead of toward zero would
    // give 4.
    const int columns[] = {0, 2, 4, 7}, mirrored_columns[] = {7, 5, 3, 0};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(at(narrow, x, y), at(source, columns[x], y)) << x << "," << y;
            EXPECT_EQ(at(mirrored, x, y), at(source, mirrored_columns[x], y)) << x << "," << y;
        }

    // Two columns onto four: 1 * x / 3 reaches the second column only at the right end.
    RgbaImage wide = canvas(4, 4);
    wide.transform_blit(numbered(2, 2), {0, 3, 3, 0}, {0, 0, 3, 3});
    EXPECT_EQ(at(wide, 2, 2), (Rgba{0, 0, 7, 255}));
    EXPECT_EQ(at(wide, 3, 3), (Rgba{1, 1, 7, 255}));
    EXPECT_EQ(at(wide, 3, 0), (Rgba{1, 0, 7, 255}));
}

TEST(QuadMapping, ClipsToTheDestinationAndSkipsSinglePixelSpans)
{
    const RgbaImage source = numbered(8, 8);
    RgbaImage shifted = canvas(6, 6);
    // Destination (0, 0) lies three columns and two rows into the quad, so it shows source (3, 2).
    shifted.transform_blit(source, {-3, 4, 4, -3}, {-2, -2, 5, 5});
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(at(shifted, x, y), x <= 4 && y <= 5 ? at(source, x + 3, y + 2) : transparent_black)
                << x << "," << y;

    RgbaImage thin = canvas(10, 10);
    thin.transform_blit(source, {3, 3, 3, 3}, {0, 0, 7, 7});
    RgbaImage column = canvas(1, 10);
    // The quad is eight columns wide here, but only one is left after clipping, and that span is
    // skipped too.
    column.transform_blit(source, {0, 7, 7, 0}, {0, 0, 7, 7});
    for (const RgbaImage* image : {&thin, &column})
        for (int i = 0; i < image->width() * image->height(); ++i)
            ASSERT_EQ(image->pixels()[i], transparent_black);
}

TEST(QuadMapping, WritesWithTheBlitWriter)
{
    RgbaImage image(4, 4, transparent_black);
    image.transform_blit(RgbaImage(2, 2, Rgba{255, 255, 255, 128}), {0, 3, 3, 0}, {0, 0, 3, 3});
    // The blit writer also scales alpha, 128 * 128 / 255 = 64, where a shape write would leave
    // 255.
    EXPECT_EQ(at(image, 1, 1), (Rgba{128, 128, 128, 64}));

    RgbaImage ignored(4, 4, transparent_black);
    ignored.set_blend_mode(static_cast<BlendMode>(4));
    ignored.transform_blit(numbered(2, 2), {0, 3, 3, 0}, {0, 0, 3, 3}, 99);
    EXPECT_EQ(at(ignored, 1, 1), transparent_black);

    // A default image has null pixels, so there is nothing to sample.
    RgbaImage from_empty = canvas(4, 4);
    from_empty.transform_blit(RgbaImage(), {0, 3, 3, 0}, {0, 0, 3, 3});
    EXPECT_EQ(at(from_empty, 1, 1), transparent_black);
}

TEST(QuadMapping, MappingOntoItselfUsesThePictureAsItWas)
{
    RgbaImage image = numbered(8, 8);
    image.set_blend_mode(BlendMode::Replace);
    RgbaImage expected = image;
    const RgbaImage before = image;
    const Corners xs{7, 0, 0, 7}, ys{0, 0, 7, 7};
    expected.transform_blit(before, xs, ys);
    // Mirroring in place would overwrite columns still to be read: column 7 needs the old column
    // 0.
    image.transform_blit(image, xs, ys);
    EXPECT_TRUE(image.equals(expected));
    // Guards against both calls drawing nothing, which the comparison above would accept.
    EXPECT_EQ(at(image, 0, 3), at(before, 7, 3));
}

}  // namespace
