#pragma once

#include "images/rgba_image.h"

// The pixel at (x, y) of image; the position is not checked.
inline Rgba at(const RgbaImage& image, int x, int y)
{
    return image.pixels()[y * image.width() + x];
}
