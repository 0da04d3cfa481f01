/*
 * Checks operations that flip, shift, turn, rescale, blur and recolour RGBA pixels, through
 * RgbaImage and through free functions on bare arrays. Geometry is mostly tested on small
 * pictures: picture() makes pixels from strings, the operation changes them in place, and
 * rows_of() makes strings again to compare. Blurs, flips and quarter turns of many sizes run on
 * random pixels with fixed seeds and are held against a plain formula applied to a copy of the
 * input. Tests build their own pixels; the noise test also depends on the process-wide std::rand
 * sequence, which it seeds before each use it predicts.
 */
#include "images/pixel_transforms.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "images/rgba_image.h"
#include "pixel_at.h"

namespace {

constexpr std::int32_t int_max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t int_min = std::numeric_limits<std::int32_t>::min();

// A pixel standing for a letter, so that pictures read as strings.
Rgba letter(char c)
{
    // Only red carries the character, and rows_of() reads it back from there. The green and blue
    // of 0 and the alpha of 255 matter where a test compares whole pixels with letter().
    return Rgba{std::uint8_t(c), 0, 0, 255};
}

// A picture from rows of letters, e.g. {"ABC", "DEF"}.
RgbaImage picture(const std::vector<std::string>& rows)
{
    // The first row sets the width, so there must be at least one row. Later rows must not be
    // longer, or their letters would run into the next row, or past the end on the last one; a
    // shorter row leaves opaque black behind it.
    RgbaImage image(int(rows[0].size()), int(rows.size()), opaque_black);
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x)
            image.pixels()[y * rows[0].size() + x] = letter(rows[y][x]);
    return image;
}

// The rows of letters of a picture; '.' for transparent black.
std::vector<std::string> rows_of(const RgbaImage& image)
{
    std::vector<std::string> rows;
    for (int y = 0; y < image.height(); ++y) {
        std::string row;
        for (int x = 0; x < image.width(); ++x) {
            const Rgba p = image.pixels()[y * image.width() + x];
            // A pixel has to equal transparent_black in all four channels to become '.'; otherwise
            // red alone decides the letter. Comparisons of Rows therefore show where pixels went,
            // not their other channels.
            row += p == transparent_black ? '.' : char(p.red);
        }
        rows.push_back(row);
    }
    return rows;
}

using Rows = std::vector<std::string>;

std::vector<Rgba> random_pixels(std::size_t count, unsigned seed)
{
    // The C++ standard fixes the sequence of mt19937 for a given seed, so a failing case comes
    // back with the same pixels on every platform.
    std::mt19937 random(seed);
    std::vector<Rgba> pixels(count);
    for (Rgba& p : pixels) {
        // One 32-bit draw fills all four channels of a pixel. The generator's result type may be
        // wider than 32 bits, but its values are not, so the conversion loses nothing.
        const std::uint32_t word = random();
        p = from_word(word);
    }
    return pixels;
}

TEST(PixelTransforms, FlipsMirrorAndUndoThemselves)
{
    // With three columns the middle letter has no partner and must stay where it is.
    RgbaImage row = picture({"ABC"});
    row.flip_horizontally();
    EXPECT_EQ(rows_of(row), (Rows{"CBA"}));
    RgbaImage column = picture({"A", "B"});
    column.flip_vertically();
    EXPECT_EQ(rows_of(column), (Rows{"B", "A"}));

    // One image goes through all four flips, so each expectation builds on the step before it. The
    // height of 3 keeps the middle row EFGH in place, while the width of 4 has no middle column.
    RgbaImage image = picture({"ABCD", "EFGH", "IJKL"});
    image.flip_vertically();
    EXPECT_EQ(rows_of(image), (Rows{"IJKL", "EFGH", "ABCD"}));
    image.flip_horizontally();
    EXPECT_EQ(rows_of(image), (Rows{"LKJI", "HGFE", "DCBA"}));
    // Repeating the two flips in the other order than needed for a strict undo would also do,
    // since they act on separate axes; here the last one is undone first.
    image.flip_horizontally();
    image.flip_vertically();
    EXPECT_EQ(rows_of(image), (Rows{"ABCD", "EFGH", "IJKL"}));
}

TEST(PixelTransforms, TranslateWrapsAroundByAnyAmount)
{
    // Positive amounts move right and down, and what leaves on one side enters on the other: with
    // dx = 1 the D of ABCD comes to the front, and with dy = 1 the last row IJKL comes to the top.
    // A shift by the full size, as in 4 and 3, gives the same picture again.
    const struct
    {
        std::int32_t dx, dy;
        Rows expected;
    } cases[] = {
        {1, 0, {"DABC", "HEFG", "LIJK"}},
        {-1, 0, {"BCDA", "FGHE", "JKLI"}},
        {0, 1, {"IJKL", "ABCD", "EFGH"}},
        {4, 3, {"ABCD", "EFGH", "IJKL"}},
        {-4, -3, {"ABCD", "EFGH", "IJKL"}},
        {9, -7, {"HEFG", "LIJK", "DABC"}},             // 9 = 2 * 4 + 1 right, -7 = -3 * 3 + 2 down
        {int_min, int_max, {"IJKL", "ABCD", "EFGH"}},  // a multiple of 4; 3 * 715827882 + 1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        // The shift works in place, so each case needs a fresh picture.
        RgbaImage image = picture({"ABCD", "EFGH", "IJKL"});
        image.translate(c.dx, c.dy);
        EXPECT_EQ(rows_of(image), c.expected);
    }
}

TEST(PixelTransforms, QuarterTurnsMovePixelsAndExchangeTheSize)
{
    RgbaImage clockwise = picture({"ABC", "DEF"});
    EXPECT_TRUE(clockwise.rotate_clockwise());
    // A pixel (x, y) goes to row x, column h - 1 - y. A at (0, 0) of the 3 x 2 picture lands in
    // row 0, column 1, which makes the first row DA.
    EXPECT_EQ(rows_of(clockwise), (Rows{"DA", "EB", "FC"}));

    RgbaImage counter = picture({"ABC", "DEF"});
    EXPECT_TRUE(counter.rotate_counter_clockwise());
    // Here (x, y) goes to row w - 1 - x, column y, so C at (2, 0) becomes the top-left pixel.
    EXPECT_EQ(rows_of(counter), (Rows{"CF", "BE", "AD"}));

    // A picture without pixels still has a size of 5 x 0, and the turn must exchange it to 0 x 5
    // and report success.
    RgbaImage empty(5, 0, opaque_black);
    EXPECT_TRUE(empty.rotate_clockwise());
    EXPECT_EQ(empty.width(), 0);
    EXPECT_EQ(empty.height(), 5);

    // The free functions on a bare array of 1 x 3.
    Rgba column[] = {letter('A'), letter('B'), letter('C')};
    // A bare array carries no size, so the caller has to read the result as 3 x 1 afterwards. The
    // column A, B, C becomes the row C, B, A, with the bottom pixel on the left.
    EXPECT_TRUE(rotate_pixels_clockwise(1, 3, column));
    EXPECT_EQ(column[0], letter('C'));
    EXPECT_EQ(column[2], letter('A'));
}

TEST(PixelTransforms, RotateSamplesTheNearestPixelByInverseMapping)
{
    for (const bool expand : {false, true}) {
        SCOPED_TRACE(expand);
        RgbaImage still = picture({"ABCD", "EFGH"});
        still.rotate(0, expand);
        EXPECT_EQ(rows_of(still), (Rows{"ABCD", "EFGH"}));

        // The cosine of the double nearest pi / 2 is not 0, and truncation does the rest.
        RgbaImage quarter = picture({"ABC", "DEF", "GHI"});
        quarter.rotate(std::acos(-1.0) / 2, expand);
        // A positive angle turns counter-clockwise, and an exact quarter turn would give CFI, BEH,
        // ADG. Two source coordinates that should be 1 fall just below it and truncate to 0, so C
        // stands in for F and A for B.
        EXPECT_EQ(rows_of(quarter), (Rows{"CCI", "AEH", "ADG"}));
    }

    // Without expand the corners turn out of the frame and come back transparent.
    RgbaImage cut(10, 10, letter('X'));
    // At 45 degrees the corner is about 7.07 from the centre, while the picture reaches only 5
    // from it, so there is no source pixel for the corner.
    cut.rotate(std::acos(-1.0) / 4, false);
    EXPECT_EQ(cut.width(), 10);
    EXPECT_EQ(at(cut, 0, 0), transparent_black);
    EXPECT_EQ(at(cut, 5, 5), letter('X'));

    // With expand the size grows by the truncated growth of the bounding box: 10 * sqrt(2) = 14.14.
    RgbaImage grown(10, 10, letter('X'));
    grown.rotate(std::acos(-1.0) / 4, true);
    EXPECT_EQ(grown.width(), 14);
    EXPECT_EQ(grown.height(), 14);
    EXPECT_EQ(at(grown, 0, 0), transparent_black);
    EXPECT_EQ(at(grown, 7, 7), letter('X'));

    RgbaImage not_a_number = picture({"AB"});
    // An angle that is not a number gives no source position for any pixel. The size stays 2 x 1
    // even with expand, and both pixels become transparent.
    not_a_number.rotate(std::nan(""), true);
    EXPECT_EQ(rows_of(not_a_number), (Rows{".."}));
}

TEST(PixelTransforms, RescaleTakesTheNearestPixelDividingByTheRatio)
{
    RgbaImage grown = picture({"AB", "CD"});
    // The ratio is 4 / 2 = 2, so the columns 0, 1, 2, 3 divide and truncate to the source columns
    // 0, 0, 1, 1, and the rows likewise.
    grown.rescale(4, 4);
    EXPECT_EQ(rows_of(grown), (Rows{"AABB", "AABB", "CCDD", "CCDD"}));

    RgbaImage shrunk = picture({"AB", "CD"});
    shrunk.rescale(1, 1);
    EXPECT_EQ(rows_of(shrunk), (Rows{"A"}));

    // A size of zero or less in either direction leaves the picture alone. The pair -2, -3 has a
    // positive product, so a check of the area alone would let it through.
    for (const auto& [w, h] : {std::pair{0, 3}, std::pair{3, 0}, std::pair{-2, -3}}) {
        RgbaImage unchanged = picture({"AB"});
        unchanged.rescale(w, h);
        EXPECT_EQ(rows_of(unchanged), (Rows{"AB"}));
    }

    // 14 to 18 columns: 9 / (18 / 14.0) is just below 7, where 9 * (14 / 18.0) would give 7.
    RgbaImage row = picture({"ABCDEFGHIJKLMN"});
    row.rescale(18, 1);
    // Just below 7 truncates to column 6, which is G; column 7 would be H.
    EXPECT_EQ(at(row, 9, 0), letter('G'));

    RgbaImage empty;
    // A default-constructed picture takes on the new size and is transparent throughout.
    empty.rescale(2, 1);
    EXPECT_EQ(rows_of(empty), (Rows{".."}));
}

TEST(PixelTransforms, RescaleFilteredAveragesInTwoTruncatingStages)
{
    RgbaImage same = picture({"AB", "CD"});
    // Filtering to the same size must give back every pixel unchanged, without blurring across
    // neighbours.
    same.rescale_filtered(2, 2, false);
    EXPECT_EQ(rows_of(same), (Rows{"AB", "CD"}));

    // Across: (1 + 2) / 2 -> 1 and (2 + 3) / 2 -> 2; then down: (1 + 2) / 2 -> 1, where the exact mean is 2.
    for (const bool spacing : {false, true}) {
        // The left half holds 1, 2 over 2, 3 and the right half zeros. Each target pixel covers a
        // 2 x 2 block, so the zero expected at (1, 0) also shows that nothing leaks over from the
        // left block.
        RgbaImage half(4, 2, opaque_black);
        const std::uint8_t values[] = {1, 2, 0, 0, 2, 3, 0, 0};
        for (int i = 0; i < 8; ++i)
            half.pixels()[i] = Rgba{values[i], values[i], values[i], values[i]};
        half.rescale_filtered(2, 1, spacing);
        ASSERT_EQ(half.width(), 2);
        EXPECT_EQ(at(half, 0, 0), (Rgba{1, 1, 1, 1}));
        EXPECT_EQ(at(half, 1, 0), (Rgba{0, 0, 0, 0}));
    }

    // With spacing the weights are the sample distance (here 1/6), and rounding makes 3 * w + 3 * w over 2 *
    // w fall just short of 3.
    RgbaImage spaced(1, 1, Rgba{3, 3, 3, 3});
    spaced.rescale_filtered(3, 1, true);
    // The quotient just short of 3 is truncated, not rounded, so every channel loses one. The same
    // picture without spacing, below, keeps its 3.
    EXPECT_EQ(at(spaced, 0, 0), (Rgba{2, 2, 2, 2}));
    RgbaImage unspaced(1, 1, Rgba{3, 3, 3, 3});
    unspaced.rescale_filtered(3, 1, false);
    EXPECT_EQ(at(unspaced, 0, 0), (Rgba{3, 3, 3, 3}));

    RgbaImage empty;
    empty.rescale_filtered(1, 2, false);
    EXPECT_EQ(rows_of(empty), (Rows{".", "."}));
}

TEST(PixelTransforms, MixColorsWeighsTruncatesAndGuardsItsWeights)
{
    // The channels differ by 1, 0, 1 and 255, so that truncation shows: equal weights give 10.5,
    // 20, 30.5 and 127.5, which become 10, 20, 30 and 127.
    const Rgba a{10, 20, 30, 255}, b{11, 20, 31, 0};
    const double inf = std::numeric_limits<double>::infinity();
    // A negative weight or one that is not a number counts as 0, so -5 and 2 give b alone. If no
    // weight is left the result is opaque black. An infinite weight beats a finite one, two
    // infinite ones count as equal, and two of DBL_MAX must still mix evenly although their sum
    // overflows to infinity. Weights 3 and 1 give an alpha of 765 / 4 = 191.25, cut to 191.
    const struct
    {
        double wa, wb;
        Rgba expected;
    } cases[] = {
        {1, 1, {10, 20, 30, 127}},
        {-1, 0, opaque_black},
        {0, 0, opaque_black},
        {3, 1, {10, 20, 30, 191}},
        {-5, 2, b},
        {std::nan(""), 1, b},
        {inf, 1, a},
        {inf, inf, {10, 20, 30, 127}},
        {DBL_MAX, DBL_MAX, {10, 20, 30, 127}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wa << "," << c.wb);
        EXPECT_EQ(mix_colors(a, b, c.wa, c.wb), c.expected);
    }
}

// The box sum taken literally: every one of the kernel's samples, wrapped into the picture.
std::vector<Rgba> naive_blur(int w, int h, const std::vector<Rgba>& pixels, int kw, int kh)
{
    // The result goes to a separate array because every sum has to read unblurred pixels.
    std::vector<Rgba> out(pixels.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint64_t sum[4] = {};
            for (int j = 0; j < kh; ++j)
                for (int i = 0; i < kw; ++i) {
                    // The window starts kw / 2 to the left of x, so an even kernel reaches one
                    // further left than right: width 2 covers x - 1 and x. In C++ the remainder of
                    // a negative number is not positive, hence the second step: -1 % 7 is -1, plus
                    // 7 is 6.
                    const int sx = ((x + i - kw / 2) % w + w) % w;
                    const int sy = ((y + j - kh / 2) % h + h) % h;
                    const Rgba p = pixels[std::size_t(sy * w + sx)];
                    sum[0] += p.red;
                    sum[1] += p.green;
                    sum[2] += p.blue;
                    sum[3] += p.alpha;
                }
            // A kernel larger than the picture meets the same pixels several times, and each
            // meeting counts. The divisor is therefore the kernel's area, not the number of
            // distinct pixels, and the division truncates.
            const std::uint64_t n = std::uint64_t(kw) * kh;
            out[std::size_t(y * w + x)] = Rgba{std::uint8_t(sum[0] / n), std::uint8_t(sum[1] / n),
                                               std::uint8_t(sum[2] / n), std::uint8_t(sum[3] / n)};
        }
    return out;
}

TEST(PixelTransforms, BlurEqualsTheDirectBoxSumForAnyKernel)
{
    // The 1 x 1 picture sends every sample back to its only pixel, and the largest kernels are
    // wider or taller than each of these pictures, so windows wrap more than once.
    const std::pair<int, int> sizes[] = {{7, 5}, {1, 1}, {4, 9}, {16, 3}};
    const int kernels[] = {1, 2, 3, 4, 5, 8, 9, 10, 17, 22};
    unsigned seed = 1;
    for (const auto& [w, h] : sizes)
        for (const int kw : kernels)
            for (const int kh : {1, 2, 3, 6, 13}) {
                SCOPED_TRACE(testing::Message() << w << "x" << h << " kernel " << kw << "x" << kh);
                // Each combination gets its own seed. The seeds follow the loop order, so adding a
                // size or kernel changes the pixels of the cases after it.
                const std::vector<Rgba> original = random_pixels(std::size_t(w * h), seed++);
                // The blur overwrites its input, so the reference needs the untouched copy.
                std::vector<Rgba> blurred = original;
                blur_pixels(w, h, blurred.data(), kw, kh);
                ASSERT_EQ(blurred, naive_blur(w, h, original, kw, kh));
            }
}

TEST(PixelTransforms, BlurOfLargerPicturesEqualsTheDirectBoxSum)
{
    // Kernels up to the picture's own size, where the blur works without a copy of the picture, and one past
    // it in each direction.
    const std::pair<int, int> sizes[] = {{40, 33}, {37, 9}, {5, 41}};
    unsigned seed = 500;
    // The 31 x 31 kernel fits only the 40 x 33 picture and exceeds the other two in one direction.
    // With a kernel of w x h each window covers the whole picture, so all pixels get the same
    // mean.
    for (const auto& [w, h] : sizes)
        for (const auto& [kw, kh] :
             {std::pair{3, 3}, std::pair{2, 7}, std::pair{31, 31}, std::pair{w, h}, std::pair{w, 1},
              std::pair{1, h}, std::pair{w + 1, 3}, std::pair{3, h + 1}}) {
            SCOPED_TRACE(testing::Message() << w << "x" << h << " kernel " << kw << "x" << kh);
            const std::vector<Rgba> original = random_pixels(std::size_t(w * h), seed++);
            std::vector<Rgba> blurred = original;
            blur_pixels(w, h, blurred.data(), kw, kh);
            ASSERT_EQ(blurred, naive_blur(w, h, original, kw, kh));
        }
}

TEST(PixelTransforms, BlurAtTheLimitsOfTheNarrowSums)
{
    // 257 rows of 255 reach the 16-bit column sum's top, and 256 x 257 x 255 the last window sum that a
    // single-precision quotient divides exactly; one more row or column takes the general way.
    for (const auto& [kw, kh] : {std::pair{256, 257}, std::pair{256, 258}, std::pair{257, 257}}) {
        // The 258 rows bring a column sum to 258 * 255 = 65790, above the 16-bit limit of 65535.
        // With 257 x 257 the columns still fit, but the window sum of 16842495 passes 2^24 =
        // 16777216.
        SCOPED_TRACE(testing::Message() << kw << "x" << kh);
        // The picture is larger than each kernel in both directions, so a window meets no pixel
        // twice. The count of dark pixels below depends on that.
        const int w = 260, h = 260;
        std::vector<Rgba> pixels(std::size_t(w * h), Rgba{255, 255, 254, 1});
        // One dark column and one dark row: each window holds the dark column once on kw rows and the dark
        // row once on kh columns (the crossing only once).
        for (int i = 0; i < w; ++i) {
            pixels[std::size_t(100 * w + i)] = Rgba{0, 0, 0, 0};
            pixels[std::size_t(i * w + 100)] = Rgba{0, 0, 0, 0};
        }
        const std::vector<Rgba> original = pixels;
        blur_pixels(w, h, pixels.data(), kw, kh);
        // For 256 x 257 the area is 65792 and 512 pixels are dark, which leaves 65280 lit ones. A
        // channel of 255 then averages 253, one of 254 gives 252, and an alpha of 1 drops to 0.
        const std::uint64_t area = std::uint64_t(kw) * kh, dark = std::uint64_t(kw) + kh - 1;
        for (const auto& [x, y] :
             {std::pair{0, 0}, std::pair{100, 100}, std::pair{259, 3}, std::pair{17, 259}}) {
            // Whether the window of (x, y) covers column 100 and row 100.
            const bool column = ((100 - (x - kw / 2)) % w + w) % w < kw;
            // Measures how far row 100 lies below the window's first row, going around the edge.
            // For y = 259 and kh = 257 the window starts at row 131, and 100 - 131 = -31 wraps to
            // 229, which is less than 257, so the row is covered.
            const bool row = ((100 - (y - kh / 2)) % h + h) % h < kh;
            const std::uint64_t dark_pixels = column && row ? dark
                                              : column      ? std::uint64_t(kh)
                                              : row         ? std::uint64_t(kw)
                                                            : 0;
            const std::uint64_t lit = area - dark_pixels;
            EXPECT_EQ(pixels[std::size_t(y * w + x)],
                      (Rgba{std::uint8_t(lit * 255 / area), std::uint8_t(lit * 255 / area),
                            std::uint8_t(lit * 254 / area), std::uint8_t(lit / area)}))
                << x << "," << y;
        }
        EXPECT_NE(pixels, original);
    }
}

TEST(PixelTransforms, FlipsOfAnySizeMirrorEveryPixel)
{
    // Widths around the groups of four and eight pixels that the flips move at once, odd ones included.
    unsigned seed = 700;
    // A width or height of 1 must leave that flip without effect, and an odd one has a middle
    // column or row that stays.
    for (const int w : {1, 2, 7, 8, 9, 15, 16, 17, 33})
        for (const int h : {1, 2, 3, 6}) {
            SCOPED_TRACE(testing::Message() << w << "x" << h);
            const std::vector<Rgba> original = random_pixels(std::size_t(w * h), seed++);
            // Each flip gets its own copy, so an error in one cannot hide or cause one in the
            // other.
            std::vector<Rgba> across = original, down = original;
            flip_pixels_horizontally(w, h, across.data());
            flip_pixels_vertically(w, h, down.data());
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const Rgba p = original[std::size_t(y * w + x)];
                    ASSERT_EQ(across[std::size_t(y * w + (w - 1 - x))], p) << x << "," << y;
                    ASSERT_EQ(down[std::size_t((h - 1 - y) * w + x)], p) << x << "," << y;
                }
        }
}

TEST(PixelTransforms, QuarterTurnsOfAnySizeMoveEveryPixel)
{
    // Sizes around the 4 x 4 blocks and the strips of 16 rows the turns work in.
    const std::pair<int, int> sizes[] = {{1, 1},   {3, 5},   {4, 4},   {8, 3},  {9, 13},
                                         {64, 64}, {65, 67}, {130, 7}, {6, 48}, {19, 32}};
    unsigned seed = 900;
    for (const auto& [w, h] : sizes) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        const std::vector<Rgba> original = random_pixels(std::size_t(w * h), seed++);
        std::vector<Rgba> clockwise = original, counter = original;
        // The size of the result is h x w, so the indices below use h as the row length. A turn
        // that reports failure ends the test before its pixels are compared.
        ASSERT_TRUE(rotate_pixels_clockwise(w, h, clockwise.data()));
        ASSERT_TRUE(rotate_pixels_counter_clockwise(w, h, counter.data()));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Rgba p = original[std::size_t(y * w + x)];
                // For the 3 x 5 picture the pixel (2, 1) goes to 2 * 5 + 3 = 13 clockwise and to 0
                // * 5 + 1 = 1 counter-clockwise.
                ASSERT_EQ(clockwise[std::size_t(x * h + (h - 1 - y))], p) << x << "," << y;
                ASSERT_EQ(counter[std::size_t((w - 1 - x) * h + y)], p) << x << "," << y;
            }
    }
}

TEST(PixelTransforms, BlurWithHugeOrEmptyKernels)
{
    // Whatever the accumulator width the kernel needs, a uniform picture stays uniform.
    const std::pair<int, int> kernels[] = {{70000, 70000}, {int_max, int_max}, {int_max, 1}, {1000, 1}};
    // The area of 70000 x 70000 is 4.9 thousand million and no longer fits 32 bits. With int_max
    // both ways, a literal sum of 255s would not fit 64 bits either.
    for (const auto& [kw, kh] : kernels) {
        SCOPED_TRACE(testing::Message() << kw << "x" << kh);
        std::vector<Rgba> pixels(6, Rgba{255, 7, 0, 128});
        blur_pixels(3, 2, pixels.data(), kw, kh);
        EXPECT_EQ(pixels, std::vector<Rgba>(6, (Rgba{255, 7, 0, 128})));
    }
    // Two columns 0 and 254: each is counted (int_max - 1) / 2 times and the one the window starts on once
    // more, so the means fall on either side of 127.
    for (const int kh : {1, int_max}) {
        // For pixel 0 the window starts int_max / 2 = 1073741823 columns to the left. That is odd,
        // so it starts and ends on column 1, and the bright column has the extra count: the mean
        // is just over 127. For pixel 1 it starts on column 0 and the mean is just under.
        Rgba pair[] = {Rgba{0, 0, 0, 0}, Rgba{254, 254, 254, 254}};
        blur_pixels(2, 1, pair, int_max, kh);
        EXPECT_EQ(pair[0], (Rgba{127, 127, 127, 127}));
        EXPECT_EQ(pair[1], (Rgba{126, 126, 126, 126}));
    }
    // 4001 columns: 2000 of each and one more of the first column for pixel 0, so 508000 / 4001 and
    // 508254 / 4001. Kernel areas of 4001 and of 16004000 take the two ways of dividing 32-bit sums.
    for (const int kh : {1, 4000}) {
        // Here kw / 2 = 2000 is even, so pixel 0 starts on its own column and the two results are
        // the other way round from the case above: 126.97 and 127.03 before truncation.
        Rgba pair[] = {Rgba{0, 0, 0, 0}, Rgba{254, 254, 254, 254}};
        blur_pixels(2, 1, pair, 4001, kh);
        EXPECT_EQ(pair[0], (Rgba{126, 126, 126, 126}));
        EXPECT_EQ(pair[1], (Rgba{127, 127, 127, 127}));
    }
    const std::vector<Rgba> original = random_pixels(12, 99);
    // A kernel with a side of zero or less has no samples to average, and the picture has to come
    // back unchanged.
    for (const auto& [kw, kh] : {std::pair{0, 3}, std::pair{3, 0}, std::pair{-1, int_min}}) {
        std::vector<Rgba> pixels = original;
        blur_pixels(4, 3, pixels.data(), kw, kh);
        EXPECT_EQ(pixels, original);
    }
}

TEST(PixelTransforms, AddNoiseDrawsRedGreenBlueInOrderAndKeepsAlpha)
{
    std::vector<Rgba> pixels = {{128, 128, 128, 9}, {0, 255, 5, 200}};
    std::srand(12345);
    std::vector<int> draws;
    // Predicts the noise: a remainder from 0 to 32 less 16 gives -16 to 16. Two pixels use six
    // draws, three each, so a draw spent on alpha would shift the second pixel.
    for (int i = 0; i < 6; ++i)
        draws.push_back(std::rand() % 33 - 16);
    // Seeding again with the same number restarts the sequence, so add_noise meets the very draws
    // recorded above. It must not seed or draw anything extra itself.
    std::srand(12345);
    add_noise(2, 1, pixels.data());
    EXPECT_EQ(pixels[0], (Rgba{std::uint8_t(128 + draws[0]), std::uint8_t(128 + draws[1]),
                               std::uint8_t(128 + draws[2]), 9}));
    // Red starts at 0 and green at 255, so noise that leads out of the range has to stop at the
    // limit instead of wrapping around.
    EXPECT_EQ(pixels[1].red, std::max(0, draws[3]));
    EXPECT_EQ(pixels[1].green, std::min(255, 255 + draws[4]));
    EXPECT_EQ(pixels[1].alpha, 200);

    std::vector<Rgba> many(4096, Rgba{250, 3, 128, 77});
    add_noise(64, 64, many.data());
    // The bounds are the start values plus or minus 16. Wrapping would break them: 250 + 6 would
    // turn into 0, below 234, and 3 - 4 into 255, above 19.
    for (const Rgba& p : many) {
        ASSERT_EQ(p.alpha, 77);
        ASSERT_GE(p.red, 234);
        ASSERT_LE(p.green, 19);
        ASSERT_TRUE(p.blue >= 112 && p.blue <= 144);
    }
}

TEST(PixelTransforms, ChannelMappings)
{
    const Rgba start{0, 100, 200, 255};
    struct Case
    {
        const char* name;
        // A plain function pointer, so the lambdas in the table must not capture anything.
        void (*apply)(Rgba*);
        Rgba expected;
    };
    // Solarizing inverts values strictly above the threshold: at 100 the green of 100 stays and
    // the blue of 200 becomes 55, while alpha is left out. Adjusting stops at 0 and 255, even
    // where the 32-bit sum 255 + int_max would overflow. Gamma 2 takes the square root: 255 *
    // sqrt(100 / 255) = 159.7, cut to 159.
    const Case cases[] = {
        {"invert red and alpha",
         [](Rgba* p) { invert_channels(1, 1, true, false, false, true, p); },
         {255, 100, 200, 0}},
        {"invert nothing", [](Rgba* p) { invert_channels(1, 1, false, false, false, false, p); }, start},
        {"solarize above 100", [](Rgba* p) { solarize(1, 1, 100, p); }, {0, 100, 55, 255}},
        {"solarize above -1", [](Rgba* p) { solarize(1, 1, -1, p); }, {255, 155, 55, 255}},
        {"adjust", [](Rgba* p) { adjust_channels(1, 1, p, -5, 50, 100, int_min); }, {0, 150, 255, 0}},
        {"adjust by extremes",
         [](Rgba* p) { adjust_channels(1, 1, p, int_max, int_min, 0, int_max); },
         {255, 0, 200, 255}},
        {"gamma 0 everywhere", [](Rgba* p) { apply_gamma(1, 1, p, 0, 0, 0, 0); }, {0, 0, 0, 0}},
        {"gamma 2 on green", [](Rgba* p) { apply_gamma(1, 1, p, 1, 2, 1, 1); }, {0, 159, 200, 255}},
        {"gamma that is not a number",
         [](Rgba* p) { apply_gamma(1, 1, p, 1, std::nan(""), 1, 1); },
         {0, 0, 200, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rgba pixel = start;
        c.apply(&pixel);
        EXPECT_EQ(pixel, c.expected);
    }
}

TEST(PixelTransforms, GammaOneLowersTwentyFourValues)
{
    std::vector<Rgba> ramp(256);
    for (int i = 0; i < 256; ++i)
        ramp[std::size_t(i)] = Rgba{std::uint8_t(i), std::uint8_t(i), std::uint8_t(i), std::uint8_t(i)};
    // The 256 values are laid out as 16 x 16 pixels, with the same value in all four channels, so
    // that the channels can also be checked against each other.
    apply_gamma(16, 16, ramp.data(), 1, 1, 1, 1);
    std::vector<int> lowered;
    for (int i = 0; i < 256; ++i) {
        const Rgba p = ramp[std::size_t(i)];
        // Gamma 1 should change nothing, but the computed value can fall just short of a whole
        // number and is then truncated, which costs exactly one step.
        ASSERT_TRUE(p.red == i || p.red == i - 1) << i;
        ASSERT_TRUE(p.red == p.green && p.green == p.blue && p.blue == p.alpha) << i;
        if (p.red != i) lowered.push_back(i);
    }
    // Pins the exact count and the first three values, so that a change of precision or an added
    // rounding shows up here.
    ASSERT_EQ(lowered.size(), 24u);
    EXPECT_EQ(lowered[0], 33);
    EXPECT_EQ(lowered[1], 37);
    EXPECT_EQ(lowered[2], 41);
}

TEST(PixelTransforms, BlendPixelsDrawsTheOverlapOnly)
{
    // Destination 3 x 2, source 2 x 3 with rows of two: only the top-left 2 x 2 is covered.
    std::vector<Rgba> destination(6, Rgba{100, 100, 100, 100});
    const std::vector<Rgba> source = {{50, 60, 70, 0}, {50, 60, 70, 255}, {255, 255, 255, 128},
                                      {0, 0, 0, 51},   {9, 9, 9, 255},    {9, 9, 9, 255}};
    // The rows have different lengths, so the second source row starts at source[2] but lands on
    // destination[3]. The third source row has no destination row, and the last destination column
    // has no source.
    blend_pixels(3, 2, 2, 3, destination.data(), source.data());
    EXPECT_EQ(destination[0], (Rgba{100, 100, 100, 100}));
    // An alpha of 0 leaves the destination as it was, and one of 255 replaces it entirely, alpha
    // included.
    EXPECT_EQ(destination[1], (Rgba{50, 60, 70, 255}));
    EXPECT_EQ(destination[2], (Rgba{100, 100, 100, 100}));
    EXPECT_EQ(destination[3],
              (Rgba{177, 177, 177, 114}));  // (100 * 127 + 255 * 128) / 255, (100 * 127 + 128^2) / 255
    EXPECT_EQ(destination[4], (Rgba{80, 80, 80, 90}));  // (100 * 204) / 255, (100 * 204 + 51^2) / 255
    EXPECT_EQ(destination[5], (Rgba{100, 100, 100, 100}));
}

}  // namespace
