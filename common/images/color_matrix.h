#pragma once

#include <cstdint>

// Twelve weights and offsets that recolour red, green and blue from the old red, green and blue.
// Offsets are in channel units; the weights' scale depends on the operation (255 means x1 in
// RgbaImage::apply_color_matrix, 256 in RgbaImage::apply_color_matrix_gradient).
struct ColorMatrix
{
    std::int32_t red_offset = 0;
    std::int32_t red_from_red = 0;
    std::int32_t red_from_green = 0;
    std::int32_t red_from_blue = 0;
    std::int32_t green_offset = 0;
    std::int32_t green_from_red = 0;
    std::int32_t green_from_green = 0;
    std::int32_t green_from_blue = 0;
    std::int32_t blue_offset = 0;
    std::int32_t blue_from_red = 0;
    std::int32_t blue_from_green = 0;
    std::int32_t blue_from_blue = 0;
};
