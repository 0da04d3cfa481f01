/*
 * Checks lines, circles, ellipses and triangles by the exact pixels they change. Most tests draw
 * on an opaque black image, collect the changed positions as a set and compare it with a listed
 * set, with row spans or with model_line, which recomputes a line separately. Sets cannot show
 * repeated writes, so the ellipse and circle tests also blend a translucent colour and compare the
 * resulting pixels. The ellipse reference draws through draw_line and set_pixel, so its verdict
 * depends on those two working.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "images/rgba_image.h"

namespace {

using Points = std::set<std::pair<int, int>>;

constexpr Rgba white{255, 255, 255, 255};

// The positions of the pixels that differ from opaque black.
Points written(const RgbaImage& image)
{
    // A pixel drawn in opaque black itself would go unnoticed, and a pixel drawn twice appears
    // once.
    Points points;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixels()[y * image.width() + x] != opaque_black) points.insert({x, y});
    return points;
}

RgbaImage blank(int width, int height)
{
    // Opaque black is the colour that written treats as untouched, and Replace stores the drawn
    // colour without mixing it.
    RgbaImage image(width, height, opaque_black);
    image.set_blend_mode(BlendMode::Replace);
    return image;
}

Points row_span(int left, int right, int y)
{
    // Both ends are included; left > right gives an empty set.
    Points points;
    for (int x = left; x <= right; ++x)
        points.insert({x, y});
    return points;
}

struct LineCase
{
    int x1, y1, x2, y2;
    Points expected;
};

TEST(Shapes, LinesClipToTheImageAndStepInSinglePrecision)
{
    // Horizontal, vertical and single-point lines, lines wholly outside, and lines that need one
    // or more clipping steps. The pixel lists depend on the order of those steps and on their
    // truncation, so a line clipped by exact geometry may fail here.
    const LineCase cases[] = {
        // v runs 0, 1/3, 2/3 and reaches 1.0 only at the last column.
        {0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 1}}},
        {0, 0, 1, 3, {{0, 0}, {0, 1}, {0, 2}, {1, 3}}},
        {-5, 3, 1000, 3, row_span(0, 9, 3)},
        {4, -20, 4, 1000, {{4, 0}, {4, 1}, {4, 2}, {4, 3}, {4, 4}, {4, 5}, {4, 6}, {4, 7}, {4, 8}, {4, 9}}},
        {2, 2, 2, 2, {{2, 2}}},
        {-5, 0, -1, 9, {}},
        {10, -3, 30, 20, {}},
        // Clipped at the left edge, then at the bottom.
        {-10, 0, 20, 15, {{0, 5}, {1, 5}, {2, 6}, {3, 6}, {4, 7}, {5, 7}, {6, 8}, {7, 9}}},
        {-3, -7, 12, 11, {{3, 0}, {3, 1}, {4, 2}, {5, 3}, {6, 4}, {6, 5}, {7, 6}, {8, 7}, {9, 8}}},
        {1, 9, 7, -30, {{1, 9}, {1, 8}, {1, 7}, {1, 6}, {1, 5}, {2, 4}, {2, 3}, {2, 2}, {2, 1}, {3, 0}}},
        // Clipping at the left edge moves the end to (0, -5): still above the image, so nothing is drawn.
        {-10, 5, 5, -10, {}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2);
        RgbaImage image = blank(10, 10);
        image.draw_line(c.x1, c.y1, c.x2, c.y2, white);
        EXPECT_EQ(written(image), c.expected);
    }
}

// draw_line on the whole image, step by step as the algorithm is written, as an independent model: the
// coordinates that the clipping steps move are long doubles (exact for every value they reach), where
// draw_line carries them in 64-bit integers.
Points model_line(long double x1, long double y1, long double x2, long double y2, int width, int height)
{
    // All four bounds are inclusive, so the last column is width - 1.
    const long double left = 0, top = 0, right = width - 1, bottom = height - 1;
    Points points;
    const auto plot = [&](long double x, long double y) {
        if (x >= left && x <= right && y >= top && y <= bottom) points.insert({int(x), int(y)});
    };
    // True when both ends lie beyond the same edge. The captures are references, so each call sees
    // the ends as the clipping steps have moved them.
    const auto rejected = [&] {
        return (x1 < left && x2 < left) || (x1 > right && x2 > right) || (y1 < top && y2 < top) ||
               (y1 > bottom && y2 > bottom);
    };
    if (rejected()) return points;
    if (x1 == x2 || y1 == y2) {
        // Clamping is right only because rejected() came first: a horizontal line at y = -3 would
        // otherwise be pulled onto row 0. One of the two loops runs once, and a single point runs
        // both once. Returning here also keeps zero out of both divisors below.
        const long double ya = std::clamp(std::min(y1, y2), top, bottom);
        const long double yb = std::clamp(std::max(y1, y2), top, bottom);
        const long double xa = std::clamp(std::min(x1, x2), left, right);
        const long double xb = std::clamp(std::max(x1, x2), left, right);
        for (long double y = ya; y <= yb; ++y)
            for (long double x = xa; x <= xb; ++x)
                plot(x, y);
        return points;
    }
    // The quotient in double, then rounded to single precision.
    const float s = float(double(y2 - y1) / double(x2 - x1));
    {
        // References name the left end a and the right end b, so clipping changes x1 to y2
        // themselves and the drawing direction survives.
        long double& xa = x1 < x2 ? x1 : x2;
        long double& ya = x1 < x2 ? y1 : y2;
        long double& xb = x1 < x2 ? x2 : x1;
        long double& yb = x1 < x2 ? y2 : y1;
        // For (-10, 0) to (20, 15) the slope is 0.5: the left end moves down by 5 to (0, 5), and
        // at right = 9 the other end moves up by trunc(5.5) = 5 to (9, 10).
        if (xa < left) {
            ya -= std::trunc(float(xa - left) * s);
            xa = left;
        }
        if (xb > right) {
            yb -= std::trunc(float(xb - right) * s);
            xb = right;
        }
    }
    // Moving the ends sideways also changes their heights, so a line that passed the first test
    // may now lie wholly above or below.
    if (rejected()) return points;
    {
        // The inverse comes from the already rounded slope, but this step multiplies in double,
        // while the step before multiplied in float. The mix decides which column a long line
        // lands on.
        const double i = 1.0 / double(s);
        long double& xa = y1 < y2 ? x1 : x2;
        long double& ya = y1 < y2 ? y1 : y2;
        long double& xb = y1 < y2 ? x2 : x1;
        long double& yb = y1 < y2 ? y2 : y1;
        if (ya < top) {
            xa -= std::trunc(double(ya - top) * i);
            ya = top;
        }
        // In the same example (9, 10) is one row too low, so x moves back by trunc(1 * 2) = 2 and
        // the end becomes (7, 9).
        if (yb > bottom) {
            xb -= std::trunc(double(yb - bottom) * i);
            yb = bottom;
        }
    }
    if (rejected()) return points;
    // Truncated corrections can leave an end outside although the line is not wholly beyond one
    // edge. Such a line is dropped, not clipped again.
    for (const long double x : {x1, x2})
        if (x < left || x > right) return points;
    for (const long double y : {y1, y2})
        if (y < top || y > bottom) return points;

    // The slope is taken afresh from the clipped ends: (0, 5) to (7, 9) is drawn at 4/7, not at
    // the original 0.5. Clipping can also bring both ends into one column; infinity then selects
    // the row-by-row branch, where w is 0.
    const double t = x1 == x2 ? INFINITY : double(y2 - y1) / double(x2 - x1);
    const float u = float(t);
    // A slope of exactly 1 or -1 goes to the other branch and steps by rows.
    if (std::fabs(t) < 1) {
        float v = float(y1);
        const long double step = x2 > x1 ? 1 : -1;
        for (long double x = x1;; x += step) {
            plot(x, std::trunc(v));
            // Testing after plotting includes the end point. Both values are whole numbers, so the
            // equality is exact and the loop ends.
            if (x == x2) break;
            // The sum is kept in single precision and its rounding builds up, so computing each
            // height as y1 + k * u could truncate to another row.
            v = step > 0 ? v + u : v - u;
        }
    } else {
        // The reciprocal is taken of the rounded slope u rather than computed from the ends, which
        // can differ in the last bit.
        const float w = x1 == x2 ? 0.0f : 1.0f / u;
        float a = float(x1);
        const long double step = y2 > y1 ? 1 : -1;
        for (long double y = y1;; y += step) {
            plot(std::trunc(a), y);
            if (y == y2) break;
            a = step > 0 ? a + w : a - w;
        }
    }
    return points;
}

TEST(Shapes, SlopeIsTheQuotientRoundedOnceToSinglePrecision)
{
    // -20000001 / 3 is exactly -6666667; rounding both differences to float first gives -6666666.5, which
    // moves the lower end to column 2 instead of 1.
    RgbaImage image = blank(3, 1);
    // Clipping at column 0 moves the upper end to y = 20000000 - 6666667 = 13333333. Bringing that
    // down to row 0 moves x by trunc(13333333 / 6666667) = 1, as the quotient is just below 2.
    // With the slope -6666666.5 it would be just above 2.
    image.draw_line(-1, 20000000, 2, -1, white);
    EXPECT_EQ(written(image), (Points{{1, 0}, {2, 0}}));
    EXPECT_EQ(model_line(-1, 20000000, 2, -1, 3, 1), (Points{{1, 0}, {2, 0}}));
}

TEST(Shapes, LinesWithDifferencesBeyond2To24MatchTheModel)
{
    // The seed is fixed, so a failing line comes up again on the next run.
    std::mt19937_64 random(2025);
    const auto between = [&](std::int64_t low, std::int64_t high) {
        return std::uniform_int_distribution<std::int64_t>(low, high)(random);
    };
    // A point plus 2^31 does not fit in an int. Clamping an end can bend the line away from the
    // chosen point, so not every line meets the picture.
    const auto coordinate = [](std::int64_t v) { return std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX); };
    constexpr int width = 24, height = 16;
    int drawn = 0;
    for (int n = 0; n < 4000; ++n) {
        // Through a point near the picture, with at least one difference between 2^24 and 2^32, the other
        // anything from 0 up to as large.
        const std::int64_t px = between(-4, width + 4), py = between(-4, height + 4);
        // From 2^24 on, a float can no longer hold every whole number, so the place where a
        // difference is rounded starts to matter.
        const std::int64_t huge = between(std::int64_t(1) << 24, std::int64_t(1) << 31);
        const std::int64_t other = between(0, n % 3 == 0 ? huge : n % 3 == 1 ? 64 : 1 << 20);
        // Odd n gives the huge difference to x and even n to y, so shallow and steep lines both
        // occur.
        std::int64_t dx = n % 2 ? huge : other, dy = n % 2 ? other : huge;
        if (between(0, 1)) dx = -dx;
        if (between(0, 1)) dy = -dy;
        const std::int64_t back = between(0, 1000);  // the far side of the point, in thousandths
        const int x1 = int(coordinate(px + dx)), y1 = int(coordinate(py + dy));
        // With back = 0 the line ends at the point itself; with 1000 it reaches equally far on
        // both sides, up to about 2^32 in total. The product with back stays far within 64 bits.
        const int x2 = int(coordinate(px - dx * back / 1000)), y2 = int(coordinate(py - dy * back / 1000));
        SCOPED_TRACE(testing::Message() << x1 << "," << y1 << " to " << x2 << "," << y2);
        RgbaImage image = blank(width, height);
        image.draw_line(x1, y1, x2, y2, white);
        const Points expected = model_line(x1, y1, x2, y2, width, height);
        ASSERT_EQ(written(image), expected);
        // Only lines for which the model draws something are counted.
        drawn += !expected.empty();
    }
    // Most of the lines cross the picture, so the comparison is about pixels, not about empty pictures.
    EXPECT_GT(drawn, 2000);
}

TEST(Shapes, LinePixelsDependOnTheDirection)
{
    // Forward starts at exactly 3 in column 6. Backward starts at 0 in column 15 and adds a
    // single-precision third nine times, which ends just below 3 and truncates to row 2. Both
    // still draw one pixel in each of the ten columns.
    RgbaImage forward = blank(16, 16), backward = blank(16, 16);
    forward.draw_line(6, 3, 15, 0, white);
    backward.draw_line(15, 0, 6, 3, white);
    EXPECT_TRUE(written(forward).count({6, 3}));
    EXPECT_TRUE(written(backward).count({6, 2}));
    EXPECT_EQ(written(forward).size(), 10u);
    EXPECT_EQ(written(backward).size(), 10u);
}

TEST(Shapes, ClippedLinesStayInTheirRectangle)
{
    RgbaImage diagonal = blank(10, 10);
    // The line clip is inclusive on the right, since column 5 is drawn, unlike the exclusive right
    // bound of fill_rectangle.
    diagonal.draw_line(0, 0, 9, 9, white, 2, 3, 5, 7);
    EXPECT_EQ(written(diagonal), (Points{{3, 3}, {4, 4}, {5, 5}}));

    RgbaImage backwards = blank(10, 10);
    // The slope is -5/9. The left end goes to (2, 5) and the right end to (5, 3), and stepping
    // left from 3 by 2/3 gives 3, 3.67, 4.33 and 5, truncated to rows 3, 3, 4 and 5.
    backwards.draw_line(9, 1, 0, 6, white, 2, 3, 5, 7);
    EXPECT_EQ(written(backwards), (Points{{5, 3}, {4, 3}, {3, 4}, {2, 5}}));

    // A clip reaching beyond the image is cut to it; an empty clip draws nothing.
    RgbaImage wide = blank(10, 10);
    wide.draw_line(-5, -5, 20, 20, white, -100, -100, 100, 100);
    EXPECT_EQ(written(wide).size(), 10u);
    RgbaImage empty = blank(10, 10);
    // The left bound 6 lies beyond the right bound 3, so no column qualifies.
    empty.draw_line(0, 5, 9, 5, white, 6, 0, 3, 9);
    EXPECT_TRUE(written(empty).empty());
}

// The pixel under after colour has been written over it n times under mode.
Rgba written_times(Rgba under, Rgba colour, BlendMode mode, int n)
{
    RgbaImage pixel(1, 1, under);
    pixel.set_blend_mode(mode);
    // Each write blends with the rounded result of the one before, so n writes cannot be replaced
    // by one blend with a stronger alpha.
    for (int i = 0; i < n; ++i)
        pixel.set_pixel(0, 0, colour);
    return pixel.pixels()[0];
}

TEST(Shapes, CircleIsTwentyLinesFromTheVertexBelowTheCentre)
{
    const Rgba under{0, 0, 0, 255}, translucent{255, 255, 255, 20};
    RgbaImage dot(5, 5, under);
    // Radius 0 puts all the vertices on the centre, so each of the twenty lines writes that one
    // pixel, and the blended colour reveals the count.
    dot.draw_circle(2, 2, 0, translucent);
    EXPECT_EQ(dot.pixels()[2 * 5 + 2], written_times(under, translucent, BlendMode::Blend, 20));
    EXPECT_EQ(dot.pixels()[2 * 5 + 1], under);

    RgbaImage ring = blank(21, 21);
    ring.draw_circle(10, 10, 4, white);
    const Points points = written(ring);
    // Quarter turns of the outline, which fall on exact pixels at radius 4.
    for (const auto& vertex : {std::pair{10, 14}, std::pair{14, 10}, std::pair{10, 6}})
        EXPECT_TRUE(points.count(vertex)) << vertex.first << "," << vertex.second;
    EXPECT_FALSE(points.count({10, 10}));
    for (const auto& [x, y] : points)
        EXPECT_TRUE(std::abs(x - 10) <= 4 && std::abs(y - 10) <= 4);
}

// The incremental ellipse exactly as written: lines through draw_line, single pixels through set_pixel.
void stepwise_ellipse(RgbaImage& image, int cx, int cy, int rx, int ry, Rgba colour, bool filled)
{
    // Starts on the centre row at full width; the loop then moves the rows outward and the two
    // sides inward.
    std::int64_t left = cx - rx, right = cx + rx, lower = cy, upper = cy;
    if (filled) {
        image.draw_line(int(left), cy, int(right), cy, colour);
    } else {
        // With rx = 0 both calls hit the same pixel, which is therefore written twice; the filled
        // form writes it once.
        image.set_pixel(int(right), cy, colour);
        image.set_pixel(int(left), cy, colour);
    }
    const std::int64_t rx2 = std::int64_t(rx) * rx, ry2 = std::int64_t(ry) * ry;
    // d decides the next step. e stays 2 * ry2 * n, with n the columns still to go on each side,
    // and s is 2 * rx2 times the rows moved so far.
    std::int64_t d = ry2 * rx, e = 2 * ry2 * rx, s = 0, n = rx;
    // A zero or negative rx skips the loop, so only the centre row's pixels are drawn, whatever ry
    // is.
    while (n > 0) {
        if (d > 0) {
            ++lower;
            --upper;
            s += 2 * rx2;
            d -= s;
        }
        // Tests d after the step above may have changed it, so one pass can move a row and a
        // column. With rx = 2 and ry = 1, d goes from 2 to -6 and then to -4, and the first pass
        // lands one pixel in and one row out.
        if (d <= 0) {
            ++left;
            --right;
            --n;
            e -= 2 * ry2;
            d += e;
        }
        // This runs on every pass, even if only the columns moved, so a row can be written again
        // with a narrower span. In that example rows 1 and -1 are each written twice, which a
        // translucent colour makes visible.
        if (filled) {
            image.draw_line(int(left), int(lower), int(right), int(lower), colour);
            image.draw_line(int(left), int(upper), int(right), int(upper), colour);
        } else {
            image.set_pixel(int(left), int(lower), colour);
            image.set_pixel(int(right), int(lower), colour);
            image.set_pixel(int(left), int(upper), colour);
            image.set_pixel(int(right), int(upper), colour);
        }
    }
}

TEST(Shapes, EllipseMatchesTheStepwiseAlgorithmPixelForPixel)
{
    // A translucent colour under BlendMode::Blend shows how often each pixel is written.
    std::mt19937 random(2024);
    auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const BlendMode modes[] = {BlendMode::Blend, BlendMode::Replace, BlendMode::AlphaOnly};
    for (int i = 0; i < 600; ++i) {
        // Now and then a flat ellipse on the picture's rows and much wider than it, whose full-width rows
        // repeat hundreds of times.
        const bool flat = i % 50 == 0;
        // Centres and radii reach well past the 30 by 20 picture, so shapes can be cut at an edge
        // or missed entirely, and negative radii occur as well.
        const int cx = between(-50, 80), cy = flat ? between(0, 19) : between(-40, 60);
        const int rx = flat ? between(300, 3000) : between(-3, 60);
        const int ry = flat ? between(0, 2) : between(-5, 60);
        // Multiples of 50 are even, so the flat ellipses are all filled ones. Fill and mode run
        // through their six combinations every six rounds.
        const bool filled = i % 2 == 0;
        const BlendMode mode = modes[i % 3];
        SCOPED_TRACE(testing::Message()
                     << cx << "," << cy << " radii " << rx << "," << ry << " filled " << filled);
        RgbaImage expected(30, 20, Rgba{10, 200, 30, 40});
        expected.set_blend_mode(mode);
        // Copied before either drawing, so both start from the same pixels and the same mode.
        RgbaImage actual = expected;
        // Alpha 1 moves a channel by at most one per write: 200 needs 195 writes to come down to 5.
        const Rgba colour{250, 5, 120, std::uint8_t(flat ? 1 : 30)};
        stepwise_ellipse(expected, cx, cy, rx, ry, colour, filled);
        actual.draw_ellipse(cx, cy, rx, ry, colour, filled);
        ASSERT_TRUE(actual.equals(expected));
    }
}

TEST(Shapes, EllipseWithoutWidthOrHeight)
{
    const Rgba under{0, 0, 0, 255}, translucent{255, 255, 255, 20};
    for (const int ry : {0, 3, 50}) {
        RgbaImage outline(9, 9, under);
        outline.draw_ellipse(4, 4, 0, ry, translucent, false);
        // Left and right pixel coincide when rx is 0, hence two writes for the outline against one
        // for the filled line. The height has no effect, as the three values of ry show.
        EXPECT_EQ(outline.pixels()[4 * 9 + 4], written_times(under, translucent, BlendMode::Blend, 2));
        RgbaImage filled(9, 9, under);
        filled.draw_ellipse(4, 4, 0, ry, translucent, true);
        EXPECT_EQ(filled.pixels()[4 * 9 + 4], written_times(under, translucent, BlendMode::Blend, 1));
        EXPECT_EQ(written(filled).size(), 1u);
    }
    for (const bool fill : {false, true}) {
        RgbaImage flat = blank(20, 9);
        // With ry = 0 the rows never leave the centre, so both forms stay on row 4 and reach from
        // 10 - 6 = 4 to 10 + 6 = 16.
        flat.draw_ellipse(10, 4, 6, 0, white, fill);
        for (const auto& [x, y] : written(flat))
            EXPECT_EQ(y, 4);
        EXPECT_TRUE(written(flat).count({4, 4}));
        EXPECT_TRUE(written(flat).count({16, 4}));
    }
}

TEST(Shapes, TriangleRowsAreHalfOpen)
{
    RgbaImage corner = blank(20, 20);
    corner.fill_triangle(0, 0, 10, 0, 0, 10, white);
    Points expected;
    // Row y runs from 0 to 10 - y with both ends included, while row 10, which holds the bottom
    // vertex, is left out: half-open applies to rows, not to columns.
    for (int y = 0; y < 10; ++y)
        expected.merge(row_span(0, 10 - y, y));
    EXPECT_EQ(written(corner), expected);

    // Covering the whole picture: every column, every row but the last.
    RgbaImage covered = blank(10, 10);
    covered.fill_triangle(-100, -100, 500, -100, -100, 500, white);
    Points all_but_last;
    // The triangle continues far below the picture, yet row 9 stays empty: the last row is left
    // out after clipping too.
    for (int y = 0; y < 9; ++y)
        all_but_last.merge(row_span(0, 9, y));
    EXPECT_EQ(written(covered), all_but_last);

    RgbaImage flat = blank(10, 10);
    // The top and bottom rows are the same, so a half-open range of rows is empty.
    flat.fill_triangle(0, 5, 5, 5, 9, 5, white);
    EXPECT_TRUE(written(flat).empty());
}

TEST(Shapes, TriangleClippedAboveKeepsTheUnclippedRows)
{
    const int vertices[][6] = {{3, -5, 15, 4, -2, 12}, {17, -9, 1, 3, 9, 16}, {8, -30, 8, 14, 19, 2}};
    for (const auto& v : vertices) {
        RgbaImage clipped = blank(20, 20), whole = blank(20, 50);
        clipped.fill_triangle(v[0], v[1], v[2], v[3], v[4], v[5], white);
        // Moving the triangle down 30 rows puts the highest vertex, y = -30, on row 0 and the
        // lowest, 16, on row 46 of 50, so nothing is clipped above or below. The edges must
        // therefore be followed from their true top vertex, not restarted at the picture's edge.
        whole.fill_triangle(v[0], v[1] + 30, v[2], v[3] + 30, v[4], v[5] + 30, white);
        Points visible;
        for (const auto& [x, y] : written(whole))
            if (y >= 30) visible.insert({x, y - 30});
        EXPECT_EQ(written(clipped), visible);
        EXPECT_FALSE(visible.empty());
    }
}

TEST(Shapes, EveryBlendModePathCoversTheSamePixels)
{
    // The line starts and ends outside the 30 by 20 picture, so the comparison includes a clipped
    // shape.
    const std::function<void(RgbaImage&, Rgba)> shapes[] = {
        [](RgbaImage& image, Rgba c) { image.fill_triangle(2, 1, 28, 9, 7, 18, c); },
        [](RgbaImage& image, Rgba c) { image.draw_ellipse(15, 9, 11, 6, c, true); },
        [](RgbaImage& image, Rgba c) { image.draw_line(-4, 3, 40, 12, c); },
        [](RgbaImage& image, Rgba c) { image.draw_circle(14, 10, 7, c); },
    };
    for (const auto& shape : shapes) {
        RgbaImage replace = blank(30, 20);
        shape(replace, white);
        // Opaque colour over opaque pixels: RgbOnly and Blend write what Replace writes.
        for (const BlendMode mode : {BlendMode::RgbOnly, BlendMode::Blend}) {
            RgbaImage other = blank(30, 20);
            other.set_blend_mode(mode);
            shape(other, white);
            EXPECT_TRUE(other.equals(replace));
        }
        // A translucent colour under Blend keeps red, green and blue but makes the pixel opaque.
        RgbaImage clear(30, 20, Rgba{0, 0, 255, 0});
        // The new image is in Blend mode by default. Alpha 0 adds no red, so a raised alpha is the
        // only trace of a write.
        shape(clear, Rgba{255, 0, 0, 0});
        int touched = 0;
        for (int i = 0; i < 600; ++i) {
            const Rgba p = clear.pixels()[i];
            touched += p == Rgba{0, 0, 255, 255};
            ASSERT_TRUE(p == (Rgba{0, 0, 255, 0}) || p == (Rgba{0, 0, 255, 255}));
        }
        // Repeated writes leave the same result here, so the count is of pixels touched and must
        // match the coverage under Replace.
        EXPECT_EQ(touched, int(written(replace).size()));

        RgbaImage ignored(30, 20, opaque_black);
        // The value 7 names no mode, so each shape must leave the image as it was.
        ignored.set_blend_mode(static_cast<BlendMode>(7));
        shape(ignored, white);
        EXPECT_TRUE(written(ignored).empty());
    }
}

}  // namespace
