#pragma once

#include <cstdint>

// How pixel writes, fills, shapes and blits combine a colour s with the pixel d already there.
// An image may hold any other value, which makes every such write do nothing.
enum class BlendMode : std::int32_t
{
    Replace = 0,    // all four channels become those of s
    Blend = 1,      // red, green and blue are mixed by the alpha of s; alpha depends on the operation
    RgbOnly = 2,    // red, green and blue become those of s; d keeps its alpha
    AlphaOnly = 3,  // alpha becomes that of s; d keeps red, green and blue
};
