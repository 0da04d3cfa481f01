// fill_rectangle and blit under each blend mode over a whole image of 512, 2048 and 4096 pixels a side,
// beside the same work done by memset and memcpy (what Replace should cost) and, when it is installed, by
// pixman's OVER operator (a solid fill and an image composite), the yardstick for Blend. The other modes have
// no direct counterpart there; OVER is the bar they are held to as well.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "images/rgba_image.h"

#if GLYPH_BENCH_PIXMAN
#include <pixman.h>
#endif

namespace {

// A translucent colour: Blend mixes every channel. (An opaque one takes the Replace path.)
constexpr Rgba translucent{200, 100, 50, 128};

std::int64_t side_of(const benchmark::State& state)
{
    return state.range(0);
}

void count_pixels(benchmark::State& state)
{
    const std::int64_t side = side_of(state);
    state.SetItemsProcessed(state.iterations() * side * side);
    state.SetBytesProcessed(state.iterations() * side * side * 4);
}

// Arguments: the side and the blend mode, Replace (0) to AlphaOnly (3).
void fill_rectangle(benchmark::State& state)
{
    const auto side = std::int32_t(side_of(state));
    RgbaImage image(side, side, opaque_black);
    image.set_blend_mode(static_cast<BlendMode>(state.range(1)));
    for (auto _ : state) {
        image.fill_rectangle(0, 0, side - 1, side - 1, translucent);
        benchmark::ClobberMemory();
    }
    count_pixels(state);
}

// Argument: the side. Under Blend an opaque colour covers the pixels as Replace would.
void fill_rectangle_opaque_blend(benchmark::State& state)
{
    const auto side = std::int32_t(side_of(state));
    RgbaImage image(side, side, opaque_black);
    for (auto _ : state) {
        image.fill_rectangle(0, 0, side - 1, side - 1, Rgba{200, 100, 50, 255});
        benchmark::ClobberMemory();
    }
    count_pixels(state);
}

// Arguments: the side and the blend mode.
void blit(benchmark::State& state)
{
    const auto side = std::int32_t(side_of(state));
    RgbaImage image(side, side, opaque_black);
    image.set_blend_mode(static_cast<BlendMode>(state.range(1)));
    const RgbaImage source(side, side, translucent);
    for (auto _ : state) {
        image.blit(source, 0, 0);
        benchmark::ClobberMemory();
    }
    count_pixels(state);
}

// The same number of bytes set by one memset: the bar for a Replace fill.
void reference_memset(benchmark::State& state)
{
    const auto side = std::int32_t(side_of(state));
    RgbaImage image(side, side, opaque_black);
    for (auto _ : state) {
        std::memset(static_cast<void*>(image.pixels()), 0x5A, std::size_t(side) * std::size_t(side) * 4);
        benchmark::ClobberMemory();
    }
    count_pixels(state);
}

// The same number of bytes copied by one memcpy: the bar for a Replace blit.
void reference_memcpy(benchmark::State& state)
{
    const auto side = std::int32_t(side_of(state));
    RgbaImage image(side, side, opaque_black);
    const RgbaImage source(side, side, translucent);
    for (auto _ : state) {
        std::memcpy(image.pixels(), source.pixels(), std::size_t(side) * std::size_t(side) * 4);
        benchmark::ClobberMemory();
    }
    count_pixels(state);
}

#if GLYPH_BENCH_PIXMAN

// A pixman image over the pixels of image (32 bits a pixel; pixman reads the channels in another order,
// which costs the same).
pixman_image_t* pixman_view(RgbaImage& image)
{
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, image.width(), image.height(),
                                    reinterpret_cast<std::uint32_t*>(image.pixels()), image.width() * 4);
}

// A translucent solid colour composited OVER the whole image.
void reference_pixman_fill_over(benchmark::State& state)
{
    const auto side = std::int32_t(side_of(state));
    RgbaImage image(side, side, opaque_black);
    pixman_image_t* target = pixman_view(image);
    const pixman_color_t colour{0x6464, 0x3232, 0x1919, 0x8080};
    pixman_image_t* solid = pixman_image_create_solid_fill(&colour);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, solid, nullptr, target, 0, 0, 0, 0, 0, 0, side, side);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(solid);
    pixman_image_unref(target);
    count_pixels(state);
}

// A translucent image composited OVER another of the same size.
void reference_pixman_blit_over(benchmark::State& state)
{
    const auto side = std::int32_t(side_of(state));
    RgbaImage image(side, side, opaque_black);
    RgbaImage source(side, side, Rgba{100, 50, 25, 128});
    pixman_image_t* target = pixman_view(image);
    pixman_image_t* from = pixman_view(source);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, from, nullptr, target, 0, 0, 0, 0, 0, 0, side, side);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(from);
    pixman_image_unref(target);
    count_pixels(state);
}

#endif

void modes_and_sides(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"side", "mode"});
    for (const std::int64_t side : {512, 2048, 4096})
        for (std::int64_t mode = 0; mode <= 3; ++mode)
            b->Args({side, mode});
    b->Unit(benchmark::kMicrosecond);
}

void sides(benchmark::internal::Benchmark* b)
{
    b->ArgName("side")->Arg(512)->Arg(2048)->Arg(4096)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(fill_rectangle)->Apply(modes_and_sides);
BENCHMARK(fill_rectangle_opaque_blend)->Apply(sides);
BENCHMARK(reference_memset)->Apply(sides);
BENCHMARK(blit)->Apply(modes_and_sides);
BENCHMARK(reference_memcpy)->Apply(sides);
#if GLYPH_BENCH_PIXMAN
BENCHMARK(reference_pixman_fill_over)->Apply(sides);
BENCHMARK(reference_pixman_blit_over)->Apply(sides);
#endif

}  // namespace
