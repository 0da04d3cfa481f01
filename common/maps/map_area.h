#pragma once

#include <cstdint>
#include <string>

// A rectangle of a map in pixels, from (x1, y1) to (x2, y2) with both ends inclusive, on one layer, with a
// number and a text that the library stores but gives no meaning. The map keeps x1 <= x2 and y1 <= y2 in
// every rectangle it stores through add_area and set_area_rect.
struct MapArea
{
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    std::int32_t x2 = 0;
    std::int32_t y2 = 0;
    // Index of the area's layer; not checked against the map's layers.
    std::int32_t layer = 0;
    std::int32_t number = 0;
    std::string text;

    friend bool operator==(const MapArea&, const MapArea&) = default;
};
