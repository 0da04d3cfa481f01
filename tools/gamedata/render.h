#pragma once

#include <cstdint>

#include "drawing/map_drawing.h"

// The largest picture gamedata draws or pads: 2^28 pixels, 1 GiB of RGBA (the library's own bound).
inline constexpr std::int64_t max_picture_pixels = max_drawn_pixels;

// The widest and highest picture gamedata writes: a side of a PNG picture the codec writes is at most this.
inline constexpr std::int64_t max_picture_side = 65535;
