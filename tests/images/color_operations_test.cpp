#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "images/color_matrix.h"
#include "images/rgba_image.h"
#include "pixel_at.h"

namespace {

constexpr Rgba magenta{255, 0, 255, 255};

// A picture whose pixels all differ: (10 * x, 10 * y, 100, 200).
RgbaImage numbered(int width, int height)
{
    RgbaImage image(width, height, opaque_black);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.pixels()[y * width + x] = Rgba{std::uint8_t(10 * x), std::uint8_t(10 * y), 100, 200};
    return image;
}

// The pixels inside the rectangle (inclusive bounds) changed as change says, the others kept.
void expect_only_inside(const RgbaImage& before, const RgbaImage& after, int left, int top, int right,
                        int bottom, Rgba (*change)(Rgba))
{
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x) {
            const bool inside = left <= x && x <= right && top <= y && y <= bottom;
            ASSERT_EQ(at(after, x, y), inside ? change(at(before, x, y)) : at(before, x, y)) << x << "," << y;
        }
}

ColorMatrix identity(std::int32_t one)
{
    ColorMatrix m;
    m.red_from_red = m.green_from_green = m.blue_from_blue = one;
    return m;
}

TEST(ColorOperations, SetAlphaAndKeying)
{
    RgbaImage image(3, 1, opaque_black);
    image.pixels()[0] = Rgba{255, 0, 255, 17};
    image.pixels()[1] = Rgba{255, 0, 254, 255};
    image.pixels()[2] = magenta;
    image.set_alpha_where(Rgba{255, 0, 255, 0}, 9);
    EXPECT_EQ(at(image, 0, 0), (Rgba{255, 0, 255, 9}));
    EXPECT_EQ(at(image, 1, 0), (Rgba{255, 0, 254, 255}));
    EXPECT_EQ(at(image, 2, 0), (Rgba{255, 0, 255, 9}));

    image.set_alpha(0);
    EXPECT_EQ(at(image, 1, 0), (Rgba{255, 0, 254, 0}));

    RgbaImage replaced(2, 1, magenta);
    replaced.pixels()[1].alpha = 254;
    replaced.replace_color(magenta, transparent_black);
    EXPECT_EQ(at(replaced, 0, 0), transparent_black);
    EXPECT_EQ(at(replaced, 1, 0), (Rgba{255, 0, 255, 254}));
}

struct Rectangle
{
    int x, y, w, h;
    int left, top, right, bottom;  // the area changed, inclusive; left > right when none
};

// Rectangles as given and as cut to a 5 x 4 image.
const Rectangle rectangles[] = {
    {1, 1, 2, 2, 1, 1, 2, 2},
    {-2, 1, 4, 100, 0, 1, 1, 3},
    {3, -5, 10, 7, 3, 0, 4, 1},
    {0, 0, 5, 4, 0, 0, 4, 3},
    {5, 0, 3, 3, 1, 0, 0, 0},
    {0, -3, 5, 3, 1, 0, 0, 0},
    {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 1, 0, 0, 0},
    {INT32_MAX, 0, INT32_MAX, 1, 1, 0, 0, 0},
    {-1, -1, INT32_MAX, INT32_MAX, 0, 0, 4, 3},
};

TEST(ColorOperations, RectangleOperationsCutTheirRectangleToTheImage)
{
    std::array<std::uint8_t, 256> invert{}, half{}, same{}, nine{};
    for (int i = 0; i < 256; ++i) {
        invert[i] = std::uint8_t(255 - i);
        half[i] = std::uint8_t(i / 2);
        same[i] = std::uint8_t(i);
        nine[i] = 9;
    }
    for (const Rectangle& r : rectangles) {
        SCOPED_TRACE(testing::Message() << r.x << "," << r.y << " " << r.w << "x" << r.h);
        const RgbaImage before = numbered(5, 4);

        RgbaImage looked_up = before;
        looked_up.apply_lookup(r.x, r.y, r.w, r.h, invert, half, same, nine);
        expect_only_inside(before, looked_up, r.left, r.top, r.right, r.bottom, [](Rgba p) {
            return Rgba{std::uint8_t(255 - p.red), std::uint8_t(p.green / 2), p.blue, 9};
        });

        // Every pixel's red, green and blue are keyed: here the blue of 100 is what they share.
        RgbaImage keyed = before;
        for (int i = 0; i < 20; ++i)
            keyed.pixels()[i].red = keyed.pixels()[i].green = 0;
        const RgbaImage keyed_before = keyed;
        keyed.set_alpha_where(r.x, r.y, r.w, r.h, Rgba{0, 0, 100, 0}, 3);
        expect_only_inside(keyed_before, keyed, r.left, r.top, r.right, r.bottom, [](Rgba p) {
            return Rgba{p.red, p.green, p.blue, 3};
        });

        RgbaImage matrix = before;
        ColorMatrix swap;
        swap.red_from_blue = swap.green_from_red = swap.blue_from_green = 255;
        matrix.apply_color_matrix(r.x, r.y, r.w, r.h, swap);
        expect_only_inside(before, matrix, r.left, r.top, r.right, r.bottom, [](Rgba p) {
            return Rgba{p.blue, p.red, p.green, p.alpha};
        });

        RgbaImage gradient = before;
        gradient.apply_color_matrix_gradient(r.x, r.y, r.w, r.h, identity(256), identity(256), identity(256),
                                             identity(256));
        EXPECT_TRUE(gradient.equals(before));
    }
}

TEST(ColorOperations, ColorMatrixDividesBy255ThenAddsTheOffset)
{
    const RgbaImage before = numbered(3, 3);
    RgbaImage unchanged = before;
    unchanged.apply_color_matrix(0, 0, 3, 3, identity(255));
    EXPECT_TRUE(unchanged.equals(before));

    ColorMatrix m = identity(255);
    m.green_offset = 300;
    m.red_from_red = -1;  // -200 / 255 truncates to 0, not -1
    m.red_offset = 10;
    m.blue_from_red = 510;
    m.blue_offset = -25;
    RgbaImage recoloured(1, 1, Rgba{200, 7, 0, 33});
    recoloured.apply_color_matrix(0, 0, 1, 1, m);
    EXPECT_EQ(at(recoloured, 0, 0), (Rgba{10, 255, 255, 33}));
    RgbaImage dark(1, 1, Rgba{10, 7, 0, 33});
    dark.apply_color_matrix(0, 0, 1, 1, m);
    EXPECT_EQ(at(dark, 0, 0), (Rgba{10, 255, 0, 33}));  // blue: -25 + 20 clamps to 0

    // Rows 0 and 1 of a rectangle starting three rows above the image.
    RgbaImage top = before;
    top.apply_color_matrix(0, -3, 3, 5, ColorMatrix{});
    expect_only_inside(before, top, 0, 0, 2, 1, [](Rgba p) { return Rgba{0, 0, 0, p.alpha}; });
}

TEST(ColorOperations, GradientInterpolatesAcrossAndDownTheUnclippedRectangle)
{
    // Across: red = (u * R >> 8) + v with v = 64 * x, the right matrix adding an offset of 256 (x1 at 256).
    ColorMatrix left = identity(256), right = identity(256);
    right.red_from_red = 0;
    right.red_offset = 256;
    RgbaImage across(4, 1, Rgba{200, 200, 200, 1});
    across.apply_color_matrix_gradient(0, 0, 4, 1, left, right, left, right);
    const std::uint8_t reds[] = {200, 214, 228, 242};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(at(across, x, 0), (Rgba{reds[x], 200, 200, 1})) << x;

    // The same rectangle starting two columns to the left: the image's columns are its last two.
    RgbaImage clipped(2, 1, Rgba{200, 200, 200, 1});
    clipped.apply_color_matrix_gradient(-2, 0, 4, 1, left, right, left, right);
    EXPECT_EQ(at(clipped, 0, 0).red, 228);
    EXPECT_EQ(at(clipped, 1, 0).red, 242);

    // Down: the offset runs 0, 25, 50, 75; the bottom matrix's 100 would come one row below.
    ColorMatrix bottom = identity(256);
    bottom.red_offset = 100;
    RgbaImage down(1, 4, Rgba{10, 10, 10, 1});
    down.apply_color_matrix_gradient(0, 0, 1, 4, identity(256), identity(256), bottom, bottom);
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(at(down, 0, y).red, 10 + 25 * y) << y;

    // Shifts are arithmetic: an offset of -1 weighted by 192 / 256 gives -1, not 0.
    ColorMatrix minus = identity(256);
    minus.red_offset = -1;
    RgbaImage shifted(4, 1, Rgba{50, 50, 50, 1});
    shifted.apply_color_matrix_gradient(0, 0, 4, 1, minus, identity(256), minus, identity(256));
    EXPECT_EQ(at(shifted, 1, 0).red, 49);
    EXPECT_EQ(at(shifted, 3, 0).red, 49);  // -64 >> 8
}

}  // namespace
