#pragma once

#include <bit>
#include <cstdint>

// One pixel: four bytes in memory order red, green, blue, alpha. Alpha 255 is opaque, 0 fully transparent.
// As one 32-bit little-endian word, red is the least significant byte (0xAABBGGRR).
struct Rgba
{
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0;

    friend constexpr bool operator==(const Rgba&, const Rgba&) = default;
};

static_assert(sizeof(Rgba) == 4 && alignof(Rgba) == 1);

inline constexpr Rgba opaque_black{0, 0, 0, 255};
inline constexpr Rgba transparent_black{0, 0, 0, 0};

// The pixel as the 32-bit word 0xAABBGGRR.
constexpr std::uint32_t to_word(Rgba c)
{
    return std::uint32_t(c.red) | std::uint32_t(c.green) << 8 | std::uint32_t(c.blue) << 16 |
           std::uint32_t(c.alpha) << 24;
}

// The pixel of the 32-bit word 0xAABBGGRR.
constexpr Rgba from_word(std::uint32_t w)
{
    return Rgba{std::uint8_t(w), std::uint8_t(w >> 8), std::uint8_t(w >> 16), std::uint8_t(w >> 24)};
}
