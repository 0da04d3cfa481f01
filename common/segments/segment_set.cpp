#include "segments/segment_set.h"

#include <algorithm>
#include <cmath>

namespace {

// Differences of two 32-bit coordinates need 33 bits, their products 66 and the sums of two products 67;
// 64-bit differences and 128-bit products hold every value exactly, so no input can overflow or wrap.
__extension__ typedef __int128 Wide;

// The square root of the exact squared distance between two points; where the squared distance fits 32
// bits this is the square root of that 32-bit integer, as the plain formula has it.
double point_distance(std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by)
{
    const Wide dx = bx - ax;
    const Wide dy = by - ay;
    return std::sqrt(static_cast<double>(dx * dx + dy * dy));
}

// Whether ratio n / d lies in 0 .. 1, bounds included, for d != 0. Decided on the exact integers: the
// quotient in double, which is what the plain formula compares, gives the same answer wherever its parts fit
// 32 bits (no quotient of such integers rounds onto 0 or 1 from outside), but could round onto 1 for the
// 67-bit parts of long segments.
bool ratio_in_unit_range(Wide n, Wide d)
{
    return d > 0 ? n >= 0 && n <= d : n <= 0 && n >= d;
}

}  // namespace

bool segments_intersect(const Segment& a, const Segment& b)
{
    const std::int64_t adx = std::int64_t(a.x2) - a.x1;
    const std::int64_t ady = std::int64_t(a.y2) - a.y1;
    const std::int64_t bdx = std::int64_t(b.x2) - b.x1;
    const std::int64_t bdy = std::int64_t(b.y2) - b.y1;
    // A zero sum of squares means both differences are 0: a segment of zero length meets nothing.
    if ((adx == 0 && ady == 0) || (bdx == 0 && bdy == 0)) return false;

    const std::int64_t ox = std::int64_t(a.x1) - b.x1;
    const std::int64_t oy = std::int64_t(a.y1) - b.y1;
    const Wide d = Wide(adx) * bdy - Wide(ady) * bdx;
    const Wide na = Wide(oy) * bdx - Wide(ox) * bdy;
    const Wide nb = Wide(adx) * oy - Wide(ady) * ox;

    if (d != 0) return ratio_in_unit_range(na, d) && ratio_in_unit_range(nb, d);
    if (na != 0) return false;  // parallel, on different lines

    // On one line: only the stored segment's ends are tested against the query's extent.
    const bool vertical = a.x1 == a.x2;
    const std::int32_t q1 = vertical ? a.y1 : a.x1;
    const std::int32_t q2 = vertical ? a.y2 : a.x2;
    const std::int32_t s1 = vertical ? b.y1 : b.x1;
    const std::int32_t s2 = vertical ? b.y2 : b.x2;
    const std::int32_t lo = std::min(q1, q2);
    const std::int32_t hi = std::max(q1, q2);
    return (lo <= s1 && s1 <= hi) || (lo <= s2 && s2 <= hi);
}

void SegmentSet::add_segment(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    segments_.push_back(Segment{x1, y1, x2, y2});
}

void SegmentSet::remove_segment(int index)
{
    segments_.erase(segments_.begin() + index);
}

bool SegmentSet::test_segment(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) const
{
    const Segment query{x1, y1, x2, y2};
    return std::any_of(segments_.begin(), segments_.end(),
                       [&](const Segment& stored) { return segments_intersect(query, stored); });
}

bool SegmentSet::test_rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) const
{
    return test_segment(x1, y1, x2, y1) || test_segment(x2, y1, x2, y2) || test_segment(x1, y2, x2, y2) ||
           test_segment(x1, y1, x1, y2);
}

double SegmentSet::distance_to_segment(std::int32_t x, std::int32_t y, int index) const
{
    const Segment& s = segments_[std::size_t(index)];
    const std::int64_t dx = std::int64_t(s.x2) - s.x1;
    const std::int64_t dy = std::int64_t(s.y2) - s.y1;
    const Wide len2 = Wide(dx) * dx + Wide(dy) * dy;
    if (len2 == 0) return point_distance(x, y, s.x1, s.y1);

    const Wide numerator = Wide(std::int64_t(x) - s.x1) * dx + Wide(std::int64_t(y) - s.y1) * dy;
    // The ends are chosen on the exact integers (t < 0 and t > 1), which agrees with the quotient in double
    // wherever the parts fit 32 bits.
    if (numerator < 0) return point_distance(x, y, s.x1, s.y1);
    if (numerator > len2) return point_distance(x, y, s.x2, s.y2);

    // Both parts are exact in double where they fit 32 bits; beyond, each is the nearest double, and the
    // quotient is kept at 1 at most so that the foot cannot round past the second end.
    const double t = std::min(static_cast<double>(numerator) / static_cast<double>(len2), 1.0);
    const double fx = double(s.x1) + t * double(dx);
    const double fy = double(s.y1) + t * double(dy);
    return point_distance(x, y, static_cast<std::int64_t>(fx), static_cast<std::int64_t>(fy));
}

int SegmentSet::find_nearest_segment(std::int32_t x, std::int32_t y) const
{
    if (segments_.empty()) return -1;
    int best = 0;
    double best_distance = distance_to_segment(x, y, 0);
    for (int i = 1; i < segment_count(); ++i) {
        const double distance = distance_to_segment(x, y, i);
        if (distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return best;
}

void SegmentSet::remove_nearest_segment(std::int32_t x, std::int32_t y)
{
    const int index = find_nearest_segment(x, y);
    if (index != -1) remove_segment(index);
}
