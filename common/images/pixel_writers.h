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

// Whole runs, written by vector loops where the processor has them (pixel_writers.cpp), each with the same
// result as its writer applied pixel by pixel.
//
// Every pixel becomes word (as 0xAABBGGRR).
void fill_words(Rgba* to, std::size_t count, std::uint32_t word);
// Every pixel d becomes (d & keep) | (word & ~keep), as words.
void fill_masked(Rgba* to, std::size_t count, std::uint32_t word, std::uint32_t keep);
// ShapeBlend of colour over every pixel.
void fill_blend(Rgba* to, std::size_t count, Rgba colour);
// Every pixel d becomes (d & keep) | (s & ~keep), as words, s the pixel of from at the same place.
void copy_masked(Rgba* to, const Rgba* from, std::size_t count, std::uint32_t keep);
// BlitBlend of every pixel of from over the pixel of to at the same place.
void copy_blend(Rgba* to, const Rgba* from, std::size_t count);

// Each writer combines one pixel (operator()) and, where an operation needs it, a run of one colour (fill)
// or a run of source pixels (copy); the run forms never overlap their source and destination.
struct Replace
{
    static constexpr BlendMode mode = BlendMode::Replace;
    void operator()(Rgba& d, Rgba s) const { d = s; }
    static void fill(Rgba* to, std::size_t count, Rgba colour) { fill_words(to, count, to_word(colour)); }
    static void copy(Rgba* to, const Rgba* from, std::size_t count) { std::memcpy(to, from, count * 4); }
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
    static void fill(Rgba* to, std::size_t count, Rgba colour) { fill_blend(to, count, colour); }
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
    static void copy(Rgba* to, const Rgba* from, std::size_t count) { copy_blend(to, from, count); }
};

inline constexpr std::uint32_t alpha_mask = 0xFF000000u;
inline constexpr std::uint32_t colour_mask = 0x00FFFFFFu;

struct RgbOnly
{
    static constexpr BlendMode mode = BlendMode::RgbOnly;
    void operator()(Rgba& d, Rgba s) const
    {
        d = from_word((to_word(s) & colour_mask) | (to_word(d) & alpha_mask));
    }
    static void fill(Rgba* to, std::size_t count, Rgba colour)
    {
        fill_masked(to, count, to_word(colour), alpha_mask);
    }
    static void copy(Rgba* to, const Rgba* from, std::size_t count)
    {
        copy_masked(to, from, count, alpha_mask);
    }
};

struct AlphaOnly
{
    static constexpr BlendMode mode = BlendMode::AlphaOnly;
    void operator()(Rgba& d, Rgba s) const { d.alpha = s.alpha; }
    static void fill(Rgba* to, std::size_t count, Rgba colour)
    {
        fill_masked(to, count, to_word(colour), colour_mask);
    }
    static void copy(Rgba* to, const Rgba* from, std::size_t count)
    {
        copy_masked(to, from, count, colour_mask);
    }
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
    pixel_writers::fill_words(to, count, to_word(colour));
}

// Writes colour over count pixels with write: a short run pixel by pixel in place, a longer one with the
// writer's run form.
template <typename Writer>
void write_run(Writer write, Rgba* to, std::size_t count, Rgba colour)
{
    if (count < 8) {
        for (std::size_t i = 0; i < count; ++i)
            write(to[i], colour);
    } else {
        Writer::fill(to, count, colour);
    }
}

// Writes the count pixels of from over those of to with write, as write_run does; the two runs must not
// overlap.
template <typename Writer>
void copy_run(Writer write, Rgba* to, const Rgba* from, std::size_t count)
{
    if (count < 8) {
        for (std::size_t i = 0; i < count; ++i)
            write(to[i], from[i]);
    } else {
        Writer::copy(to, from, count);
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
