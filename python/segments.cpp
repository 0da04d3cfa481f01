// Segment and SegmentSet: blocking line segments and their queries.

#include "binding.h"
#include "segments/segment_set.h"

namespace {

// Takes a 64-bit index from Python and gives the 32-bit one SegmentSet works with, resolved
// against the current count. The result holds only until the next removal: after segment 2 of 5 is
// removed, the old segment 3 is number 2.
std::int32_t segment_index(const SegmentSet& set, std::int64_t index)
{
    return list_index(index, set.segment_count(), "segment");
}

}  // namespace

void bind_segments(py::module_& module)
{
    py::class_<Segment> segment_type(module, "Segment",
                                     "One line segment from (x1, y1) to (x2, y2); both ends may coincide.");
    // Iterating yields the coordinates in the order x1, y1, x2, y2, the order the queries below
    // take them, so test_segment(*segment) works. The iterator runs over a tuple made at that
    // moment, and later changes to the segment do not reach it.
    segment_type
        .def(py::init([](std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
                 // The braces fill the fields by position, so this order must stay the same as the
                 // order of the arguments.
                 return Segment{x1, y1, x2, y2};
             }),
             py::arg("x1") = 0, py::arg("y1") = 0, py::arg("x2") = 0, py::arg("y2") = 0)
        .def_readwrite("x1", &Segment::x1)
        .def_readwrite("y1", &Segment::y1)
        .def_readwrite("x2", &Segment::x2)
        .def_readwrite("y2", &Segment::y2)
        .def("__eq__", [](const Segment& a, const Segment& b) { return a == b; })
        .def("__iter__", [](const Segment& s) { return py::iter(py::make_tuple(s.x1, s.y1, s.x2, s.y2)); })
        .def("__repr__", [](const Segment& s) {
            return "Segment(" + std::to_string(s.x1) + ", " + std::to_string(s.y1) + ", " +
                   std::to_string(s.x2) + ", " + std::to_string(s.y2) + ")";
        });
    def_value_type(segment_type);

    // Bound after Segment because pybind11 writes the argument types into the signature here, and
    // would show the raw C++ name of a class not yet registered.
    module.def("segments_intersect", &segments_intersect, py::arg("a"), py::arg("b"),
               "Whether the query segment a meets the stored segment b, end points included (not symmetric "
               "when both lie on one line: only b's ends are tested against a's extent).");

    py::class_<SegmentSet> set_type(
        module, "SegmentSet",
        "Blocking segments in the order they were added, with intersection, rectangle and nearest-segment "
        "queries. len() and iteration give the segments.");
    // Methods bound directly take 32-bit coordinates, and pybind11 raises TypeError for a value
    // outside that range. Methods that take an index are wrapped in lambdas so that it passes
    // through segment_index first.
    set_type.def(py::init<>())
        .def("add_segment", &SegmentSet::add_segment, py::arg("x1"), py::arg("y1"), py::arg("x2"),
             py::arg("y2"), "Appends the segment at the end.")
        .def(
            "remove_segment",
            [](SegmentSet& set, std::int64_t index) { set.remove_segment(segment_index(set, index)); },
            py::arg("index"), "Removes the segment at index; later segments move down by one.")
        .def("__len__", &SegmentSet::segment_count)
        .def(
            "__getitem__",
            [](const SegmentSet& set, std::int64_t index) {
                // The lambda returns by value, so Python gets a copy: changing x1 of set[0] leaves
                // the stored segment as it was.
                return set.get_segment(segment_index(set, index));
            },
            py::arg("index"))
        .def("__iter__",
             [](const SegmentSet& set) {
                 // Iteration walks a list filled beforehand, so a loop may add or remove segments
                 // without disturbing its own progress. The items are copies here too.
                 py::list segments;
                 for (int i = 0; i < set.segment_count(); ++i)
                     segments.append(set.get_segment(i));
                 // The Python iterator keeps its own reference to the list, which therefore
                 // outlives this local variable.
                 return py::iter(segments);
             })
        .def("__eq__", [](const SegmentSet& a, const SegmentSet& b) { return a == b; })
        .def("__repr__",
             [](const SegmentSet& set) {
                 return "<SegmentSet of " + std::to_string(set.segment_count()) + " segments>";
             })
        .def("test_segment", &SegmentSet::test_segment, py::arg("x1"), py::arg("y1"), py::arg("x2"),
             py::arg("y2"), "Whether the segment meets any stored one.")
        .def("test_rectangle", &SegmentSet::test_rectangle, py::arg("x1"), py::arg("y1"), py::arg("x2"),
             py::arg("y2"),
             "Whether an edge of the rectangle meets a stored segment (only the outline counts).")
        .def(
            "distance_to_segment",
            [](const SegmentSet& set, std::int32_t x, std::int32_t y, std::int64_t index) {
                // The index is resolved before the distance is computed, and it comes last in the
                // call, after the point.
                return set.distance_to_segment(x, y, segment_index(set, index));
            },
            py::arg("x"), py::arg("y"), py::arg("index"),
            "Distance from (x, y) to the segment at index (the foot of the perpendicular truncated).")
        .def("find_nearest_segment", &SegmentSet::find_nearest_segment, py::arg("x"), py::arg("y"),
             "Index of the nearest segment, the lowest among equally near ones; -1 for an empty set.")
        .def("remove_nearest_segment", &SegmentSet::remove_nearest_segment, py::arg("x"), py::arg("y"),
             "Removes the segment find_nearest_segment names.");
    def_value_type(set_type);
}
