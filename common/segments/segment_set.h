#pragma once

#include <cstdint>
#include <vector>

// One line segment from (x1, y1) to (x2, y2). Both ends may coincide.
struct Segment
{
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    std::int32_t x2 = 0;
    std::int32_t y2 = 0;

    friend bool operator==(const Segment&, const Segment&) = default;
};

// Whether the query segment a meets the stored segment b, end points included. A segment of zero length
// meets nothing. When both lie on one line, only b's end points are tested against a's extent (along y when
// a is vertical, else along x), so a stored segment reaching beyond the query on both sides does not count:
// the rule is not symmetric. Exact for every 32-bit coordinate (the arithmetic is wide enough never to
// overflow); where 32-bit arithmetic would not overflow the answers are those of the plain formulas.
[[nodiscard]] bool segments_intersect(const Segment& a, const Segment& b);

// Blocking segments in the order they were added, with intersection, rectangle and nearest-segment
// queries. Each query is one pass over the segments in index order. Index arguments are not checked: they
// must lie in 0 .. segment_count() - 1.
class SegmentSet
{
public:
    // Appends the segment at the end.
    void add_segment(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    // Removes the segment at index; later segments move down by one.
    void remove_segment(int index);
    [[nodiscard]] int segment_count() const { return static_cast<int>(segments_.size()); }
    [[nodiscard]] const Segment& get_segment(int index) const { return segments_[std::size_t(index)]; }

    // Whether the segment (x1, y1)-(x2, y2), as the query of segments_intersect, meets any stored one.
    [[nodiscard]] bool test_segment(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) const;
    // Whether an edge of the rectangle with opposite corners (x1, y1) and (x2, y2) meets a stored segment;
    // the edges are tested top, right, bottom, left. Only the outline counts.
    [[nodiscard]] bool test_rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                      std::int32_t y2) const;
    // Distance from (x, y) to the segment at index: to the nearer end when the foot of the perpendicular
    // falls outside the segment, else to that foot with its coordinates truncated toward zero, so slightly
    // more than the exact perpendicular distance.
    [[nodiscard]] double distance_to_segment(std::int32_t x, std::int32_t y, int index) const;
    // Index of the segment nearest to (x, y), the lowest among equally near ones; -1 for an empty set.
    [[nodiscard]] int find_nearest_segment(std::int32_t x, std::int32_t y) const;
    // Removes the segment find_nearest_segment names; nothing for an empty set.
    void remove_nearest_segment(std::int32_t x, std::int32_t y);

    friend bool operator==(const SegmentSet&, const SegmentSet&) = default;

private:
    std::vector<Segment> segments_;
};
