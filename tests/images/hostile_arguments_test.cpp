// Arguments at the ends of their ranges for every pixel operation. Under the sanitizer build these show
// that no operation reads or writes outside its pixel array, overflows or converts an out-of-range float;
// in every build they show that the work stays bounded by the picture.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "images/color_matrix.h"
#include "images/pixel_transforms.h"
#include "images/rgba_image.h"

namespace {

// Feeds boundary coordinates, sizes, angles and matrices to the free pixel functions and to the
// RgbaImage operations. Pictures come from patterned, whose varied pixels make a stray write
// visible against a copy taken beforehand. Where nothing may change, the tests compare with that
// copy. Where drawing is legitimate, they expect nothing of the pixels, and getting through the
// calls is the test.
constexpr std::int32_t lo = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t hi = std::numeric_limits<std::int32_t>::max();
// Nested loops over this list give 100 pairings. lo has no positive counterpart in 32 bits, while
// lo + 1 negates to hi, and 17 lies just outside the 16 x 12 picture used for the shapes.
constexpr std::int32_t extremes[] = {lo, lo + 1, -1000000, -1, 0, 1, 17, 1000000, hi - 1, hi};
constexpr Rgba colour{200, 100, 50, 128};

RgbaImage patterned(int width, int height)
{
    RgbaImage image(width, height, opaque_black);
    // The casts keep the low eight bits, so pixel 40 becomes 40, 24, 8, 120. Red alone differs
    // between any two of the first 256 pixels, so a moved pixel changes the picture.
    for (int i = 0; i < width * height; ++i)
        image.pixels()[i] =
            Rgba{std::uint8_t(i), std::uint8_t(i * 7), std::uint8_t(i * 13), std::uint8_t(i * 3)};
    return image;
}

TEST(HostileArguments, FreeFunctionsWithoutPixelsTouchNothing)
{
    // With a null array, an access by one of these calls shows up as a crash. The sizes include a
    // single zero side beside a positive one, and lo x lo, whose product of 2^62 does not fit in
    // 32 bits.
    for (const auto& [w, h] :
         {std::pair{0, 0}, std::pair{0, 5}, std::pair{5, 0}, std::pair{-3, 4}, std::pair{lo, lo}}) {
        flip_pixels_horizontally(w, h, nullptr);
        flip_pixels_vertically(w, h, nullptr);
        translate_pixels(w, h, nullptr, 3, -3);
        // The rotations report success when there is nothing to turn.
        EXPECT_TRUE(rotate_pixels_clockwise(w, h, nullptr));
        EXPECT_TRUE(rotate_pixels_counter_clockwise(w, h, nullptr));
        blur_pixels(w, h, nullptr, 3, 3);
        add_noise(w, h, nullptr);
        invert_channels(w, h, true, true, true, true, nullptr);
        solarize(w, h, 5, nullptr);
        adjust_channels(w, h, nullptr, 1, 2, 3, 4);
        apply_gamma(w, h, nullptr, 1, 2, 3, 4);
        blend_pixels(w, h, w, h, nullptr, nullptr);
    }
    // One side without pixels: nothing is blended into or out of it.
    Rgba pixel{1, 2, 3, 4};
    blend_pixels(1, 1, 0, 7, &pixel, nullptr);
    blend_pixels(1, 1, -1, -1, &pixel, nullptr);
    EXPECT_EQ(pixel, (Rgba{1, 2, 3, 4}));
}

TEST(HostileArguments, TransformsOfExtremeAndEmptyImages)
{
    for (const std::int32_t value : extremes) {
        RgbaImage image = patterned(5, 3);
        image.translate(value, value);
        blur_pixels(5, 3, image.pixels(), value, hi);
        blur_pixels(5, 3, image.pixels(), hi, value);
    }
    // Sine and cosine of infinity and NaN are NaN, and converting NaN to an integer is undefined
    // in C++, so such a value must not reach a pixel index.
    for (const double angle : {1e300, -1e-300, std::numeric_limits<double>::infinity(), std::nan("")}) {
        RgbaImage image = patterned(6, 4);
        image.rotate(angle, true);
        image.rotate(angle, false);
    }
    RgbaImage empty;
    empty.flip_horizontally();
    empty.translate(lo, hi);
    empty.rotate(1, true);
    empty.rotate(1, false);
    EXPECT_TRUE(empty.rotate_clockwise());
    EXPECT_EQ(empty.width() * empty.height(), 0);

    // Sizes whose pixels cannot be held leave the image as it was.
    RgbaImage image = patterned(4, 4);
    const RgbaImage before = image;
    // hi x hi pixels of four bytes come to almost 2^64 bytes, far beyond what 32-bit arithmetic
    // can judge.
    image.rescale(hi, hi);
    image.rescale_filtered(hi, hi, true);
    image.rescale(lo, 5);
    image.rescale_filtered(5, lo, false);
    EXPECT_TRUE(image.equals(before));
}

TEST(HostileArguments, ShapesFarOutsideDrawNothing)
{
    const RgbaImage before = patterned(16, 12);
    // Some shapes miss the 16 x 12 picture by a single pixel: a circle or ellipse centred on lo
    // with radius hi reaches lo + hi = -1. The line from (lo, 30) to (hi, 29) crosses every
    // column, but below the last row, 11.
    const std::function<void(RgbaImage&)> shapes[] = {
        [](RgbaImage& i) { i.draw_line(lo, lo, hi, lo, colour); },
        [](RgbaImage& i) { i.draw_line(hi, lo, hi, hi, colour); },
        [](RgbaImage& i) { i.draw_line(lo, -1, -1, lo, colour); },
        [](RgbaImage& i) { i.draw_line(lo, 30, hi, 29, colour); },
        [](RgbaImage& i) { i.draw_line(lo, 0, 5, 5, colour, 0, 0, -1, -1); },
        [](RgbaImage& i) { i.draw_circle(lo, lo, hi, colour); },
        [](RgbaImage& i) { i.draw_circle(hi, hi, 1000, colour); },
        [](RgbaImage& i) { i.draw_ellipse(8, 6 + 1000000, hi, 100, colour, true); },
        [](RgbaImage& i) { i.draw_ellipse(lo, lo, hi, hi, colour, false); },
        [](RgbaImage& i) { i.draw_ellipse(hi, 5, 1000, hi, colour, true); },
        [](RgbaImage& i) { i.fill_triangle(lo, lo, hi, lo, 0, -1, colour); },
        [](RgbaImage& i) { i.fill_triangle(hi, 0, hi, hi, hi - 5, 3, colour); },
        [](RgbaImage& i) {
            // The corners are (lo, 0), (-1, 0), (-1, hi) and (lo, hi), so the area ends one column
            // left of the picture.
            i.transform_blit(patterned(3, 3), {lo, -1, -1, lo}, {0, 0, hi, hi});
        },
        [](RgbaImage& i) {
            i.transform_blit(patterned(3, 3), {0, 15, 15, 0}, {lo, lo, -1, -1});
        },
    };
    for (std::size_t s = 0; s < std::size(shapes); ++s) {
        SCOPED_TRACE(s);
        for (const BlendMode mode : {BlendMode::Replace, BlendMode::Blend}) {
            // A fresh copy for each shape and mode keeps one shape's stray write from being blamed
            // on the next. equals does not look at the blend mode, so setting it does not disturb
            // the comparison.
            RgbaImage image = before;
            image.set_blend_mode(mode);
            shapes[s](image);
            EXPECT_TRUE(image.equals(before));
        }
    }
}

TEST(HostileArguments, ShapesWithExtremeCoordinatesStayInsideTheArray)
{
    for (const BlendMode mode : {BlendMode::Replace, BlendMode::Blend, BlendMode::AlphaOnly}) {
        RgbaImage image = patterned(16, 12);
        image.set_blend_mode(mode);
        for (const std::int32_t a : extremes)
            for (const std::int32_t b : extremes) {
                image.draw_line(a, b, b, a, colour);
                image.draw_line(a, 3, b, 7, colour);
                // Halving before negating keeps a = lo representable: -(lo / 2) is 1073741824,
                // while -lo would overflow.
                image.draw_line(a, b, -(a / 2), 5, colour, a, b, hi, hi);
                image.draw_line(a, b, 5, 5, colour, lo, lo, hi, hi);
                image.draw_circle(a, b, hi, colour);
                image.draw_circle(8, 6, a, colour);
                image.fill_triangle(a, b, b, a, 8, 6, colour);
                image.fill_triangle(lo, a, hi, b, a, hi, colour);
                image.transform_blit(patterned(4, 2), {a, b, hi, lo}, {b, a, a, hi});
                image.transform_blit(patterned(1, 1), {a, a, a, a}, {b, b, b, b});
                // The picture is its own source here, so reading and writing share one array. Its
                // corners lie 2^32 - 1 apart, more than a 32-bit difference can hold.
                image.transform_blit(image, {lo, hi, hi, lo}, {lo, lo, hi, hi});
            }
        // Ellipses with huge radii about centres inside and outside: exact arithmetic and bounded work.
        for (const std::int32_t a : extremes)
            for (const std::int32_t b : {lo, 0, 6, 1000000, hi})
                for (const bool filled : {false, true}) {
                    // hi squared is about 2^62, so a product of two squared radii needs about 124
                    // bits.
                    image.draw_ellipse(8, 6, a, b, colour, filled);
                    image.draw_ellipse(a, b, hi, hi, colour, filled);
                    image.draw_ellipse(b, 6, a, 2, colour, filled);
                }
    }
}

TEST(HostileArguments, ShapesOnImagesWithoutPixels)
{
    // In 0 x 5 and 5 x 0 one side is positive, so a check of that side alone would let a shape
    // through to an empty array.
    for (RgbaImage image : {RgbaImage(), RgbaImage(0, 5, colour), RgbaImage(5, 0, colour)}) {
        image.draw_line(0, 0, 5, 5, colour);
        image.draw_line(0, 0, 5, 5, colour, -10, -10, 10, 10);
        image.draw_circle(0, 0, 3, colour);
        image.draw_ellipse(0, 0, 3, 3, colour, true);
        image.fill_triangle(0, 0, 5, 0, 0, 5, colour);
        image.transform_blit(patterned(2, 2), {0, 5, 5, 0}, {0, 0, 5, 5});
        RgbaImage target = patterned(3, 3);
        const RgbaImage before = target;
        target.transform_blit(image, {0, 2, 2, 0}, {0, 0, 2, 2});
        EXPECT_TRUE(target.equals(before));
    }
}

TEST(HostileArguments, ColourOperationsWithExtremeRectanglesAndMatrices)
{
    // Three channels of 255 times hi add up to about 1.6e12, so the sums need more than 32 bits
    // before they are clamped.
    const ColorMatrix big{hi, hi, hi, hi, hi, hi, hi, hi, hi, hi, hi, hi};
    const ColorMatrix small{lo, lo, lo, lo, lo, lo, lo, lo, lo, lo, lo, lo};
    std::array<std::uint8_t, 256> table{};
    for (const std::int32_t a : extremes)
        for (const std::int32_t b : extremes) {
            RgbaImage image = patterned(7, 5);
            image.set_alpha_where(a, b, b, a, colour, 1);
            image.apply_lookup(a, b, hi, hi, table, table, table, table);
            image.apply_color_matrix(a, b, b, hi, big);
            image.apply_color_matrix(b, a, hi, a, small);
            image.apply_color_matrix_gradient(a, b, hi, hi, big, small, small, big);
            image.apply_color_matrix_gradient(b, a, b, a, small, big, big, small);
            // The picture's columns lie a billion columns into this rectangle, so the gradient is
            // weighted with large distances from its unclipped left edge, between matrices whose
            // entries differ by 2^32 - 1.
            image.apply_color_matrix_gradient(-1000000000, a, hi, b, big, small, big, small);
        }
    RgbaImage empty;
    empty.set_alpha(3);
    empty.set_alpha_where(colour, 3);
    empty.replace_color(colour, colour);
    empty.apply_lookup(0, 0, 1, 1, table, table, table, table);
    empty.apply_color_matrix(0, 0, 1, 1, big);
    empty.apply_color_matrix_gradient(0, 0, 1, 1, big, big, big, big);
    EXPECT_EQ(empty.pixels(), nullptr);
}

}  // namespace
