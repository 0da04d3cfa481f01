// fill_rectangle and blit under each blend mode on a large image.

#include <benchmark/benchmark.h>

#include "images/rgba_image.h"

namespace {

constexpr int side = 2048;

void fill_rectangle(benchmark::State& state)
{
    RgbaImage image(side, side, opaque_black);
    image.set_blend_mode(static_cast<BlendMode>(state.range(0)));
    const Rgba colour{200, 100, 50, 128};
    for (auto _ : state) {
        image.fill_rectangle(0, 0, side - 1, side - 1, colour);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * side * side);
}

void blit(benchmark::State& state)
{
    RgbaImage image(side, side, opaque_black);
    image.set_blend_mode(static_cast<BlendMode>(state.range(0)));
    const RgbaImage source(side, side, Rgba{200, 100, 50, 128});
    for (auto _ : state) {
        image.blit(source, 0, 0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * side * side);
}

// Arguments: the blend mode, Replace (0) to AlphaOnly (3).
BENCHMARK(fill_rectangle)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(blit)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
