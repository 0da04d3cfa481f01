/*
 * Checks the intersection test and the segment set against hand-worked tables and against a
 * second, plain implementation in 32-bit arithmetic. The literal functions are that reference:
 * they hold only while no product overflows, so the random test keeps to small coordinates and the
 * expected results for larger ones are written out by hand. set_of turns a list into a set whose
 * indices are the positions in the list, which lets the tests name a segment by its place and
 * compare whole sets after a removal.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "segments/segment_set.h"

namespace {

constexpr std::int32_t lo = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t hi = std::numeric_limits<std::int32_t>::max();

// The plain formulas in 32-bit arithmetic, term for term, for coordinates small enough not to overflow.
bool literal_intersect(const Segment& a, const Segment& b)
{
    const std::int32_t la = (a.x2 - a.x1) * (a.x2 - a.x1) + (a.y2 - a.y1) * (a.y2 - a.y1);
    const std::int32_t lb = (b.x2 - b.x1) * (b.x2 - b.x1) + (b.y2 - b.y1) * (b.y2 - b.y1);
    // A zero-length segment meets nothing, not even a segment it lies on. Past this line both
    // segments have a direction, which the parallel and collinear tests below rely on.
    if (la == 0 || lb == 0) return false;
    // d is the cross product of the two directions, 0 when they are parallel; na / d and nb / d
    // are the positions of the crossing along a and b. For (0, 0)-(10, 10) and (0, 10)-(10, 0), d
    // = -200 and na = nb = -100, so both positions are 0.5.
    const std::int32_t d = (a.x2 - a.x1) * (b.y2 - b.y1) - (a.y2 - a.y1) * (b.x2 - b.x1);
    const std::int32_t na = (a.y1 - b.y1) * (b.x2 - b.x1) - (a.x1 - b.x1) * (b.y2 - b.y1);
    const std::int32_t nb = (a.x2 - a.x1) * (a.y1 - b.y1) - (a.y2 - a.y1) * (a.x1 - b.x1);
    // With d == 0, na == 0 says that a starts on b's line, so the two are collinear. Only b's ends
    // are looked up in a's range: b from -5 to 20 does not meet a from 0 to 10, while the same two
    // swapped do meet. The order of the arguments matters here.
    if (d == 0 && na == 0) {
        // A vertical a has a single x, which every point of its line shares, so y has to decide
        // instead.
        if (a.x1 == a.x2) {
            const std::int32_t low = std::min(a.y1, a.y2), high = std::max(a.y1, a.y2);
            return (low <= b.y1 && b.y1 <= high) || (low <= b.y2 && b.y2 <= high);
        }
        const std::int32_t low = std::min(a.x1, a.x2), high = std::max(a.x1, a.x2);
        return (low <= b.x1 && b.x1 <= high) || (low <= b.x2 && b.x2 <= high);
    }
    if (d == 0) return false;
    const double ua = double(na) / d;
    const double ub = double(nb) / d;
    // Both bounds are included, so touching ends count: (0, 0)-(10, 0) and (10, 0)-(10, 5) give ua
    // = 1 and ub = 0.
    return ua >= 0 && ua <= 1 && ub >= 0 && ub <= 1;
}

double literal_point_distance(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by)
{
    return std::sqrt(double((bx - ax) * (bx - ax) + (by - ay) * (by - ay)));
}

double literal_distance(std::int32_t x, std::int32_t y, const Segment& s)
{
    const std::int32_t dx = s.x2 - s.x1, dy = s.y2 - s.y1;
    const std::int32_t len2 = dx * dx + dy * dy;
    // A point has no direction to project on, and len2 would be the divisor below.
    if (len2 == 0) return literal_point_distance(x, y, s.x1, s.y1);
    const double t = double((x - s.x1) * dx + (y - s.y1) * dy) / len2;
    if (t < 0) return literal_point_distance(x, y, s.x1, s.y1);
    if (t > 1) return literal_point_distance(x, y, s.x2, s.y2);
    // The foot is cut to whole coordinates, towards zero, so -1.5 becomes -1. The distance is then
    // measured to that grid point, and the set is expected to do the same.
    const auto qx = std::int32_t(s.x1 + t * dx), qy = std::int32_t(s.y1 + t * dy);
    return literal_point_distance(x, y, qx, qy);
}

struct IntersectCase
{
    const char* name;
    Segment query;
    Segment stored;
    bool meets;
};

SegmentSet set_of(const std::vector<Segment>& segments)
{
    SegmentSet set;
    for (const Segment& s : segments)
        set.add_segment(s.x1, s.y1, s.x2, s.y2);
    return set;
}

TEST(SegmentsIntersect, Cases)
{
    const IntersectCase cases[] = {
        {"crossing", {0, 0, 10, 10}, {0, 10, 10, 0}, true},
        {"sharing an end point", {0, 0, 10, 0}, {10, 0, 10, 5}, true},
        {"one beyond the end", {0, 0, 10, 0}, {11, 0, 11, 5}, false},
        {"parallel", {0, 0, 10, 0}, {0, 5, 10, 5}, false},
        {"collinear, first end inside", {0, 0, 10, 0}, {5, 0, 20, 0}, true},
        {"collinear, touching end", {0, 0, 10, 0}, {10, 0, 20, 0}, true},
        {"collinear, one beyond", {0, 0, 10, 0}, {11, 0, 20, 0}, false},
        {"collinear, covering the query", {0, 0, 10, 0}, {-5, 0, 20, 0}, false},
        {"collinear, inside the query", {-5, 0, 20, 0}, {0, 0, 10, 0}, true},
        {"collinear vertical, overlapping", {3, 0, 3, 10}, {3, 8, 3, 30}, true},
        {"collinear vertical, apart", {3, 0, 3, 10}, {3, -5, 3, -1}, false},
        {"collinear diagonal, judged along x", {0, 0, 10, 10}, {10, 10, 20, 20}, true},
        {"zero-length query on the stored segment", {5, 0, 5, 0}, {0, 0, 10, 0}, false},
        {"zero-length stored on the query", {0, 0, 10, 0}, {5, 0, 5, 0}, false},
        {"both zero length, same point", {1, 1, 1, 1}, {1, 1, 1, 1}, false},
    };
    for (const IntersectCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(segments_intersect(c.query, c.stored), c.meets);
        EXPECT_EQ(set_of({c.stored}).test_segment(c.query.x1, c.query.y1, c.query.x2, c.query.y2), c.meets);
    }
}

// A rectangle is hit when one of its edges meets a stored segment, so a segment wholly inside is a
// miss. The row from (3, 0) to (8, 0) also fixes the roles: the edge from 0 to 10 has to be the
// query, since the shorter segment's range holds neither corner.
TEST(SegmentSet, TestSegmentAndRectangle)
{
    const SegmentSet empty;
    EXPECT_FALSE(empty.test_segment(0, 0, 10, 10));
    EXPECT_FALSE(empty.test_rectangle(0, 0, 10, 10));

    struct Case
    {
        const char* name;
        Segment stored;
        bool hits;
    };
    const Case cases[] = {
        {"wholly inside", {2, 2, 8, 8}, false},
        {"through the right edge", {5, 5, 15, 5}, true},
        {"through the top edge", {5, -5, 5, 5}, true},
        {"through the bottom edge", {5, 5, 5, 15}, true},
        {"through the left edge", {-5, 5, 5, 5}, true},
        {"on the top edge, between its corners", {3, 0, 8, 0}, true},
        {"on the top edge's line, beyond it", {11, 0, 20, 0}, false},
        {"outside", {20, 20, 30, 30}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The later segments show that a miss of the first one does not stop the pass.
        const SegmentSet set = set_of({{100, 100, 101, 101}, c.stored});
        EXPECT_EQ(set.test_rectangle(0, 0, 10, 10), c.hits);
        EXPECT_EQ(set.test_rectangle(10, 10, 0, 0), c.hits);
    }
    // A rectangle of zero width has zero-length top and bottom edges, but its sides still count.
    EXPECT_FALSE(set_of({{-5, 5, 5, 5}}).test_rectangle(0, 0, 10, 0));
    EXPECT_TRUE(set_of({{-5, 5, 5, 5}}).test_rectangle(0, 0, 0, 10));
}

TEST(SegmentSet, DistanceAndNearest)
{
    const SegmentSet set = set_of({{0, 0, 10, 0}, {1, 1, 1, 1}, {0, 0, 0, 3}});
    EXPECT_DOUBLE_EQ(set.distance_to_segment(5, 5, 0), 5.0);
    // Beyond either end the distance is to that end: 3 across and 4 up from (0, 0), and likewise
    // from (10, 0), make 5.
    EXPECT_DOUBLE_EQ(set.distance_to_segment(-3, 4, 0), 5.0);
    EXPECT_DOUBLE_EQ(set.distance_to_segment(13, 4, 0), 5.0);
    EXPECT_DOUBLE_EQ(set.distance_to_segment(4, 5, 1), 5.0);
    // The foot (1.5, 1.5) of (0, 3) on (0, 0)-(3, 3) is truncated to (1, 1): sqrt(5), not the exact 2.12.
    EXPECT_DOUBLE_EQ(set_of({{0, 0, 3, 3}}).distance_to_segment(0, 3, 0), std::sqrt(5.0));

    EXPECT_EQ(SegmentSet().find_nearest_segment(0, 0), -1);
    EXPECT_EQ(set.find_nearest_segment(5, -1), 0);
    EXPECT_EQ(set.find_nearest_segment(1, 2), 1);
    // Equally near (distance 1 to both): the lower index wins.
    EXPECT_EQ(set.find_nearest_segment(-1, 0), 0);
    EXPECT_EQ(set_of({{0, 0, 0, 3}, {0, 0, 10, 0}}).find_nearest_segment(-1, 0), 0);
}

TEST(SegmentSet, RemovingKeepsTheOrderOfTheOthers)
{
    SegmentSet set = set_of({{0, 0, 1, 0}, {2, 0, 3, 0}, {4, 0, 5, 0}});
    set.remove_segment(0);
    EXPECT_EQ(set, set_of({{2, 0, 3, 0}, {4, 0, 5, 0}}));

    set.remove_nearest_segment(5, 1);
    EXPECT_EQ(set, set_of({{2, 0, 3, 0}}));
    // There is no limit on distance: the last segment goes however far away the point is. On an
    // empty set the call does nothing.
    set.remove_nearest_segment(100, 100);
    EXPECT_EQ(set.segment_count(), 0);
    set.remove_nearest_segment(0, 0);
    EXPECT_EQ(set.segment_count(), 0);
}

TEST(SegmentSet, AgreesWithThe32BitFormulasWhereTheyDoNotOverflow)
{
    std::mt19937 random(7);
    // Tiny coordinates give many collinear, touching and zero-length cases; the wide ones keep every
    // product of the 32-bit formulas below 2^31.
    for (const std::int32_t range : {3, 12, 10000}) {
        // At 10000 a difference is at most 20000, a product of two 4 * 10^8, and a sum of two such
        // products 8 * 10^8, well under 2^31.
        std::uniform_int_distribution<std::int32_t> coordinate(-range, range);
        auto segment = [&] {
            return Segment{coordinate(random), coordinate(random), coordinate(random), coordinate(random)};
        };
        for (int i = 0; i < 100000; ++i) {
            const Segment a = segment(), b = segment();
            ASSERT_EQ(segments_intersect(a, b), literal_intersect(a, b))
                << a.x1 << "," << a.y1 << "-" << a.x2 << "," << a.y2 << " / " << b.x1 << "," << b.y1 << "-"
                << b.x2 << "," << b.y2;
        }
        for (int i = 0; i < 2000; ++i) {
            std::vector<Segment> segments(8);
            for (Segment& s : segments)
                s = segment();
            const SegmentSet set = set_of(segments);
            const std::int32_t x = coordinate(random), y = coordinate(random);
            int literal_nearest = 0;
            for (int k = 0; k < 8; ++k) {
                // Exact equality, not a tolerance: the set has to cut the foot to whole
                // coordinates and round just as the reference does.
                ASSERT_EQ(set.distance_to_segment(x, y, k), literal_distance(x, y, segments[std::size_t(k)]));
                // Strictly less, so among equally near segments the lowest index stays, as the set
                // is expected to choose.
                if (literal_distance(x, y, segments[std::size_t(k)]) <
                    literal_distance(x, y, segments[std::size_t(literal_nearest)]))
                    literal_nearest = k;
            }
            ASSERT_EQ(set.find_nearest_segment(x, y), literal_nearest);
        }
    }
}

TEST(SegmentSet, CoordinatesBeyondThe32BitProducts)
{
    // The reference is not called here, since its products would overflow int32_t, which is
    // undefined.
    const IntersectCase cases[] = {
        // The squared length 2^32 wraps to 0 in 32 bits, which would make the query meet nothing.
        {"65536 long, crossed", {0, 0, 65536, 0}, {10, -5, 10, 5}, true},
        {"65536 long, touched at its end", {0, 0, 65536, 0}, {65536, 0, 65536, 5}, true},
        {"65536 long, missed by one", {0, 0, 65536, 0}, {65537, -5, 65537, 5}, false},
        {"the full range, crossing", {lo, 0, hi, 0}, {0, lo, 0, hi}, true},
        {"the full diagonals, crossing", {lo, lo, hi, hi}, {lo, hi, hi, lo}, true},
        {"parallel diagonals one apart", {lo, lo, hi, hi}, {lo + 1, lo, hi, hi - 1}, false},
        {"collinear far out", {lo, lo, 0, 0}, {0, 0, hi, hi}, true},
        // The crossing lies 2^-31 beyond the query's end: ua = 1 + 2^-62, which rounds to 1 in double.
        {"crossing just beyond the end", {0, 0, hi - 1, 0}, {hi, -1, 0, hi}, false},
        {"crossing just within the end", {0, 0, hi, 0}, {hi, -1, 0, hi}, true},
    };
    for (const IntersectCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(segments_intersect(c.query, c.stored), c.meets);
    }

    const SegmentSet set = set_of({{lo, 0, hi, 0}, {hi, hi, hi, hi}, {65536, 0, 65536, 0}, {10, 0, 10, 0}});
    // The tolerance leaves room for a foot rounded to the neighbouring coordinate: one unit
    // sideways adds only about 0.0005 to 1000.
    EXPECT_NEAR(set.distance_to_segment(0, 1000, 0), 1000.0, 1e-3);
    // hi is turned into a double before lo is subtracted, because the difference 2^32 - 1 does not
    // fit in 32 bits.
    EXPECT_NEAR(set.distance_to_segment(lo, lo, 1), (double(hi) - lo) * std::sqrt(2.0), 1.0);
    EXPECT_NEAR(set.distance_to_segment(lo, 5, 0), 5.0, 1e-9);
    // In 32 bits the squared distance 2^32 to segment 2 wraps to 0, and it would be taken as the nearest.
    EXPECT_DOUBLE_EQ(set.distance_to_segment(0, 0, 2), 65536.0);
    EXPECT_EQ(set_of({{65536, 0, 65536, 0}, {10, 0, 10, 0}}).find_nearest_segment(0, 0), 1);
    SegmentSet removed = set_of({{65536, 0, 65536, 0}, {10, 0, 10, 0}});
    removed.remove_nearest_segment(0, 0);
    EXPECT_EQ(removed, set_of({{65536, 0, 65536, 0}}));
}

}  // namespace
