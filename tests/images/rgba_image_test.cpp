/*
 * Checks the pixel storage of RgbaImage and its basic writers: construction, copying, resizing,
 * comparison, single pixels, filled rectangles and blits. Many expectations sit in tables that
 * pair inputs with a resulting colour or an inclusive area, and loops then compare whole images
 * against them. Shape writes and blits get separate expected colours because they treat
 * destination alpha differently under Blend.
 */
#include "images/rgba_image.h"
#include "pixel_at.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr Rgba red{255, 0, 0, 255};
// Zero alpha with a non-zero blue shows that hidden colour survives a copy; transparent black
// could not show that.
constexpr Rgba blue_clear{0, 0, 255, 0};

// An image whose pixels all differ: (x, y, x + y, 255).
RgbaImage numbered(int width, int height)
{
    // The eight-bit casts keep pixels distinct only for sides up to 256; the tests here use at
    // most 8.
    RgbaImage image(width, height, opaque_black);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.pixels()[y * width + x] = Rgba{std::uint8_t(x), std::uint8_t(y), std::uint8_t(x + y), 255};
    return image;
}

// How many pixels of image differ from colour.
int count_not(const RgbaImage& image, Rgba colour)
{
    int n = 0;
    for (int i = 0; i < image.width() * image.height(); ++i)
        n += image.pixels()[i] != colour;
    return n;
}

TEST(RgbaImage, ConstructionGivesBlendAndTheDocumentedPixels)
{
    const RgbaImage empty;
    EXPECT_EQ(empty.width(), 0);
    EXPECT_EQ(empty.height(), 0);
    EXPECT_EQ(empty.pixels(), nullptr);
    EXPECT_EQ(empty.blend_mode(), BlendMode::Blend);

    RgbaImage created;
    created.set_blend_mode(BlendMode::RgbOnly);
    // create must leave alone the mode that was set before it, and it fills with opaque black,
    // whereas a null pixel pointer below gives transparent black.
    created.create(2, 3);
    EXPECT_EQ(count_not(created, opaque_black), 0);
    EXPECT_EQ(created.blend_mode(), BlendMode::RgbOnly);

    const RgbaImage from_null(2, 2, static_cast<const Rgba*>(nullptr));
    EXPECT_EQ(count_not(from_null, transparent_black), 0);
    EXPECT_EQ(from_null.blend_mode(), BlendMode::Blend);

    const Rgba source[] = {red, blue_clear};
    const RgbaImage copied(2, 1, source);
    EXPECT_EQ(at(copied, 0, 0), red);
    EXPECT_EQ(at(copied, 1, 0), blue_clear);

    EXPECT_EQ(count_not(RgbaImage(3, 2, red), red), 0);
    // A negative side must not leave a negative product behind: -4 * 3 would be -12, and here the
    // area has to be zero.
    const RgbaImage negative(-4, 3, red);
    EXPECT_EQ(negative.width() * negative.height(), 0);
}

TEST(RgbaImage, CopiesAreDeepAndKeepTheBlendMode)
{
    RgbaImage original = numbered(3, 3);
    original.set_blend_mode(BlendMode::AlphaOnly);
    RgbaImage copy(original);
    // If the copy shared its storage, this write would also turn the original's first pixel red.
    copy.pixels()[0] = red;
    EXPECT_NE(at(original, 0, 0), red);
    EXPECT_EQ(copy.blend_mode(), BlendMode::AlphaOnly);

    // Starts with another size and colour, so the assignment has to replace dimensions, pixels and
    // mode together.
    RgbaImage assigned(5, 5, red);
    assigned = original;
    EXPECT_TRUE(assigned.equals(original));
    EXPECT_EQ(assigned.blend_mode(), BlendMode::AlphaOnly);
    const RgbaImage& same = assigned;
    // Self-assignment through a reference: releasing the old pixels before copying would destroy
    // the source.
    assigned = same;
    EXPECT_TRUE(assigned.equals(original));
}

TEST(RgbaImage, ResizeKeepsTopLeftAndIgnoresEmptySizes)
{
    RgbaImage image = numbered(2, 2);
    const RgbaImage before = image;
    // A zero or negative side makes resize a no-op, so the old size and pixels stay, unlike
    // construction with a negative side.
    image.resize(0, 5);
    image.resize(-1, 4);
    EXPECT_TRUE(image.equals(before));

    image.set_blend_mode(BlendMode::Replace);
    // Wider and shorter at once: the second row is dropped, the new third column is opaque black,
    // and the mode stays.
    image.resize(3, 1);
    ASSERT_EQ(image.width(), 3);
    ASSERT_EQ(image.height(), 1);
    EXPECT_EQ(at(image, 0, 0), at(before, 0, 0));
    EXPECT_EQ(at(image, 1, 0), at(before, 1, 0));
    EXPECT_EQ(at(image, 2, 0), opaque_black);
    EXPECT_EQ(image.blend_mode(), BlendMode::Replace);

    RgbaImage grown = numbered(2, 2);
    grown.resize(3, 3);
    // Rows must be copied one by one. In a flat copy, index 3, which is (1, 1) at width 2, would
    // become (0, 1) at width 3.
    EXPECT_EQ(at(grown, 1, 1), at(before, 1, 1));
    EXPECT_EQ(at(grown, 2, 1), opaque_black);
    EXPECT_EQ(at(grown, 0, 2), opaque_black);
}

TEST(RgbaImage, EqualsComparesSizeAndPixelsButNotTheBlendMode)
{
    RgbaImage a = numbered(3, 2);
    RgbaImage b = numbered(3, 2);
    b.set_blend_mode(BlendMode::Replace);
    EXPECT_TRUE(a.equals(b));
    // Index 5 is the last of the six pixels, and only its alpha changes, so the comparison has to
    // reach the end and include alpha.
    b.pixels()[5].alpha = 254;
    EXPECT_FALSE(a.equals(b));
    EXPECT_FALSE(numbered(3, 2).equals(numbered(2, 3)));
    EXPECT_TRUE(RgbaImage().equals(RgbaImage()));
}

// One colour written over one underlying pixel in a given mode, with the result expected from each
// of the two writers.
struct WriteCase
{
    BlendMode mode;
    Rgba colour;
    Rgba under;
    Rgba shape_result;  // set_pixel, fill_rectangle
    Rgba blit_result;
};

TEST(RgbaImage, ShapeAndBlitWritersUnderEveryBlendMode)
{
    // White at alpha 128 over transparent black gives 128 per channel in both writers, but a shape
    // write forces alpha to 255 while a blit stores 128 * 128 / 255 = 64. With source alpha 0, a
    // shape write still makes the pixel opaque and a blit changes nothing. The values 4 and -1
    // name no mode, so nothing is written.
    const WriteCase cases[] = {
        {BlendMode::Replace, {1, 2, 3, 4}, {9, 9, 9, 9}, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {BlendMode::Blend, {255, 255, 255, 128}, {0, 0, 0, 0}, {128, 128, 128, 255}, {128, 128, 128, 64}},
        {BlendMode::Blend, {200, 100, 50, 0}, {10, 20, 30, 40}, {10, 20, 30, 255}, {10, 20, 30, 40}},
        {BlendMode::Blend, {255, 0, 0, 0}, {0, 0, 255, 0}, {0, 0, 255, 255}, {0, 0, 255, 0}},
        {BlendMode::Blend, {7, 8, 9, 255}, {1, 1, 1, 1}, {7, 8, 9, 255}, {7, 8, 9, 255}},
        {BlendMode::RgbOnly, {1, 2, 3, 77}, {9, 9, 9, 9}, {1, 2, 3, 9}, {1, 2, 3, 9}},
        {BlendMode::AlphaOnly, {1, 2, 3, 77}, {9, 9, 9, 9}, {9, 9, 9, 77}, {9, 9, 9, 77}},
        {static_cast<BlendMode>(4), {1, 2, 3, 77}, {9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}},
        {static_cast<BlendMode>(-1), {1, 2, 3, 77}, {9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        RgbaImage pixel(1, 1, c.under);
        pixel.set_blend_mode(c.mode);
        pixel.set_pixel(0, 0, c.colour);
        EXPECT_EQ(at(pixel, 0, 0), c.shape_result);

        RgbaImage filled(3, 2, c.under);
        filled.set_blend_mode(c.mode);
        // The corners are inclusive, so 0 to 2 by 0 to 1 covers all six pixels and each of them
        // must show the result.
        filled.fill_rectangle(0, 0, 2, 1, c.colour);
        EXPECT_EQ(count_not(filled, c.shape_result), 0);

        RgbaImage blitted(3, 2, c.under);
        blitted.set_blend_mode(c.mode);
        blitted.blit(RgbaImage(3, 2, c.colour), 0, 0);
        EXPECT_EQ(count_not(blitted, c.blit_result), 0);
    }
}

TEST(RgbaImage, SetPixelIgnoresPositionsOutside)
{
    RgbaImage image(4, 3, opaque_black);
    // At width 4 an unchecked (4, 0) would hit index 4, which is pixel (0, 1), so x needs its own
    // test; checking the index alone is not enough. The extreme values would overflow the index
    // calculation in 32 bits.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{
             {4, 0}, {-1, 0}, {0, 3}, {0, -1}, {INT32_MAX, 0}, {INT32_MIN, INT32_MIN}})
        image.set_pixel(x, y, red);
    EXPECT_EQ(count_not(image, opaque_black), 0);
    image.set_pixel(3, 2, red);
    EXPECT_EQ(at(image, 3, 2), red);
}

struct FillCase
{
    int x1, y1, x2, y2;
    // The right and bottom clip bounds are exclusive, and -1 stands for the image's own edge: a
    // clip_right of 4 lets column 3 be the last one filled.
    int clip_left, clip_top, clip_right, clip_bottom;
    int left, top, right, bottom;  // the expected filled area, inclusive; left > right when nothing
};

TEST(RgbaImage, FillRectangleSortsCornersAndClips)
{
    // Corners may come in either order and anywhere in the 32-bit range, where x2 - x1 no longer
    // fits in an int. Equal left and right clip bounds, as in the last row, leave no column at
    // all.
    const FillCase cases[] = {
        {5, 5, 2, 2, 0, 0, -1, -1, 2, 2, 5, 5},
        {5, 5, 2, 2, 0, 0, 4, -1, 2, 2, 3, 5},
        {0, 0, 145, 145, 0, 0, -1, -1, 0, 0, 9, 9},
        {-20, -20, 3, 1, 0, 0, -1, -1, 0, 0, 3, 1},
        {2, 2, 8, 8, 3, 4, 6, 7, 3, 4, 5, 6},
        {2, 2, 8, 8, -5, -5, 99, 99, 2, 2, 8, 8},  // a clip beyond the image is cut to it
        {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 0, 0, -1, -1, 0, 0, 9, 9},
        {11, 0, 20, 5, 0, 0, -1, -1, 1, 0, 0, 0},
        {2, 2, 8, 8, 5, 0, 5, -1, 1, 0, 0, 0},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
        RgbaImage image(10, 10, opaque_black);
        image.set_blend_mode(BlendMode::Replace);
        image.fill_rectangle(c.x1, c.y1, c.x2, c.y2, red, c.clip_left, c.clip_top, c.clip_right,
                             c.clip_bottom);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                const bool inside = c.left <= x && x <= c.right && c.top <= y && y <= c.bottom;
                // Checking pixels outside the area as well catches a fill that goes too far, not
                // just one that stops short.
                ASSERT_EQ(at(image, x, y), inside ? red : opaque_black) << x << "," << y;
            }
    }
}

TEST(RgbaImage, FillRectangleFillsTheWholeGrid)
{
    RgbaImage grid(145, 145, opaque_black);
    // The far corner lies one past the last pixel, 144, and is cut back to it.
    grid.fill_rectangle(0, 0, 145, 145, red);
    EXPECT_EQ(count_not(grid, red), 0);
}

// The position of the source's top-left corner in the destination, with the area expected to
// change.
struct BlitCase
{
    int x, y;
    int left, top, right, bottom;  // destination area written, inclusive; left > right when nothing
};

TEST(RgbaImage, BlitClipsToTheDestination)
{
    const RgbaImage glyph = numbered(8, 8);
    // At 140 the eight columns would end at 147 and are cut at 144, leaving five. At -3 the first
    // visible source pixel is (3, 3), again leaving five. At -8 the last column falls on -1, so
    // nothing shows, and INT32_MAX plus the width overflows 32 bits.
    const BlitCase cases[] = {
        {140, 140, 140, 140, 144, 144},
        {-3, -3, 0, 0, 4, 4},
        {145, 0, 1, 0, 0, 0},
        {-8, 0, 1, 0, 0, 0},
        {1, 1, 1, 1, 8, 8},
        {INT32_MAX, 0, 1, 0, 0, 0},
        {INT32_MIN, INT32_MIN, 1, 0, 0, 0},
    };
    for (const BlitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        // The source is opaque, so both modes must store the same pixels.
        for (const BlendMode mode : {BlendMode::Replace, BlendMode::Blend}) {
            RgbaImage grid(145, 145, red);
            grid.set_blend_mode(mode);
            grid.blit(glyph, c.x, c.y);
            int written = 0;
            for (int y = 0; y < 145; ++y)
                for (int x = 0; x < 145; ++x) {
                    const bool inside = c.left <= x && x <= c.right && c.top <= y && y <= c.bottom;
                    const Rgba expected = inside ? at(glyph, x - c.x, y - c.y) : red;
                    ASSERT_EQ(at(grid, x, y), expected) << x << "," << y;
                    written += inside;
                }
            // The sum counts grid pixels that the table row marks as inside, so equality proves
            // that the expected area lies wholly in the grid.
            EXPECT_EQ(written, c.left > c.right ? 0 : (c.right - c.left + 1) * (c.bottom - c.top + 1));
        }
    }
}

TEST(RgbaImage, ReplaceBlitOfTransparentSourceMakesTheAreaTransparent)
{
    RgbaImage image(4, 4, red);
    image.set_blend_mode(BlendMode::Replace);
    // Replace copies alpha 0 as it is; under Blend the same source would leave the red pixels
    // unchanged.
    image.blit(RgbaImage(2, 2, transparent_black), 1, 1);
    EXPECT_EQ(at(image, 1, 1), transparent_black);
    EXPECT_EQ(at(image, 2, 2), transparent_black);
    EXPECT_EQ(at(image, 3, 3), red);
}

TEST(RgbaImage, BlitOntoItselfDrawsTheImageAsItWas)
{
    for (const BlendMode mode : {BlendMode::Replace, BlendMode::Blend}) {
        RgbaImage image = numbered(6, 5);
        image.set_blend_mode(mode);
        const RgbaImage before = image;
        // A plain forward copy would read its own output: (4, 2) needs the old (2, 1), which by
        // then already holds the old (0, 0).
        image.blit(image, 2, 1);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x) {
                const bool moved = x >= 2 && y >= 1;
                ASSERT_EQ(at(image, x, y), moved ? at(before, x - 2, y - 1) : at(before, x, y))
                    << x << "," << y;
            }
    }
}

}  // namespace
