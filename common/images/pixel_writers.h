#pragma once

// The two pixel writers of RgbaImage, one type per blend mode, and the dispatch that picks one per
// operation. Internal to common/images: hot loops take the writer as a template argument, so that no loop
// switches on the blend mode per pixel.
//
//     with_shape_writer(image.blend_mode(), [&](auto write) {
//         for (...) write(pixel, colour);
//     });

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "images/blend_mode.h"
#include "images/rgba.h"

namespace pixel_writers {

// (s * a + d * (255 - a)) / 255, rounded down.
constexpr std::uint8_t mix(std::uint8_t s, std::uint8_t d, std::uint32_t a)
{
    // (v + 1) * 257 >> 16 equals v / 255 for every v below 65536, and vectorises better.
    const std::uint32_t v = s * a + d * (255 - a);
    return static_cast<std::uint8_t>(((v + 1) * 257) >> 16);
}

struct Replace
{
    static constexpr BlendMode mode = BlendMode::Replace;
    void operator()(Rgba& d, Rgba s) const { d = s; }
};

// Shape writer under BlendMode::Blend: colour mixed by the source alpha, the pixel made opaque.
struct ShapeBlend
{
    static constexpr BlendMode mode = BlendMode::Blend;
    void operator()(Rgba& d, Rgba s) const
    {
        d = Rgba{mix(s.red, d.red, s.alpha), mix(s.green, d.green, s.alpha), mix(s.blue, d.blue, s.alpha),
                 255};
    }
};

// Blit writer under BlendMode::Blend: all four channels mixed by the source alpha.
struct BlitBlend
{
    static constexpr BlendMode mode = BlendMode::Blend;
    void operator()(Rgba& d, Rgba s) const
    {
        d = Rgba{mix(s.red, d.red, s.alpha), mix(s.green, d.green, s.alpha), mix(s.blue, d.blue, s.alpha),
                 mix(s.alpha, d.alpha, s.alpha)};
    }
};

struct RgbOnly
{
    static constexpr BlendMode mode = BlendMode::RgbOnly;
    void operator()(Rgba& d, Rgba s) const
    {
        d = from_word((to_word(s) & 0x00FFFFFFu) | (to_word(d) & 0xFF000000u));
    }
};

struct AlphaOnly
{
    static constexpr BlendMode mode = BlendMode::AlphaOnly;
    void operator()(Rgba& d, Rgba s) const { d.alpha = s.alpha; }
};

template <typename BlendWriter, typename Operation>
bool with_writer(BlendMode mode, Operation&& operation)
{
    switch (mode) {
        case BlendMode::Replace: operation(Replace{}); return true;
        case BlendMode::Blend: operation(BlendWriter{}); return true;
        case BlendMode::RgbOnly: operation(RgbOnly{}); return true;
        case BlendMode::AlphaOnly: operation(AlphaOnly{}); return true;
    }
    return false;  // a mode outside 0..3 writes nothing
}

}  // namespace pixel_writers

// Stores colour into count pixels as 32-bit words.
inline void store_run(Rgba* to, std::size_t count, Rgba colour)
{
    const std::uint32_t word = to_word(colour);
    auto* bytes = reinterpret_cast<unsigned char*>(to);
    for (std::size_t i = 0; i < count; ++i)
        std::memcpy(bytes + 4 * i, &word, 4);
}

// Writes colour over count pixels with write: 32-bit word stores under BlendMode::Replace, the writer once
// per pixel otherwise.
template <typename Writer>
void write_run(Writer write, Rgba* to, std::size_t count, Rgba colour)
{
    if constexpr (Writer::mode == BlendMode::Replace) {
        store_run(to, count, colour);
    } else {
        for (std::size_t i = 0; i < count; ++i)
            write(to[i], colour);
    }
}

// Runs operation once with the shape writer of mode; false, without running it, for a mode outside 0..3.
// The writer's static member `mode` lets an operation take a faster path for BlendMode::Replace.
template <typename Operation>
bool with_shape_writer(BlendMode mode, Operation&& operation)
{
    return pixel_writers::with_writer<pixel_writers::ShapeBlend>(mode, operation);
}

// Runs operation once with the blit writer of mode; false, without running it, for a mode outside 0..3.
template <typename Operation>
bool with_blit_writer(BlendMode mode, Operation&& operation)
{
    return pixel_writers::with_writer<pixel_writers::BlitBlend>(mode, operation);
}
