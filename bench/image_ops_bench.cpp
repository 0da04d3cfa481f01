// rescale_filtered, rotate by an angle, shapes, quadrilateral mapping and colour matrix on a 2048 x 2048
// image.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "images/color_matrix.h"
#include "images/rgba_image.h"

namespace {

constexpr int side = 2048;

// A picture of random pixels, the same on every run.
RgbaImage noise_picture(int width, int height)
{
    RgbaImage image(width, height, opaque_black);
    std::mt19937 random(7);
    for (int i = 0; i < width * height; ++i)
        image.pixels()[i] = from_word(random());
    return image;
}

const RgbaImage& source_picture()
{
    static const RgbaImage picture = noise_picture(side, side);
    return picture;
}

// Runs operation on a fresh copy of the source picture each iteration; the copy is not timed.
template <typename Operation>
void on_fresh_copy(benchmark::State& state, Operation operation)
{
    for (auto _ : state) {
        state.PauseTiming();
        RgbaImage image = source_picture();
        state.ResumeTiming();
        operation(image);
        benchmark::DoNotOptimize(image.pixels());
    }
    state.SetItemsProcessed(state.iterations() * side * side);
}

void rescale_filtered(benchmark::State& state)
{
    const auto size = static_cast<std::int32_t>(state.range(0));
    on_fresh_copy(state, [&](RgbaImage& image) { image.rescale_filtered(size, size, state.range(1) != 0); });
}

// Argument: 1 to expand the image to the turned rectangle.
void rotate(benchmark::State& state)
{
    const bool expand = state.range(0) != 0;
    on_fresh_copy(state, [&](RgbaImage& image) { image.rotate(0.3, expand); });
}

// Argument: the blend mode. A triangle covering half the image.
void fill_triangle(benchmark::State& state)
{
    RgbaImage image = source_picture();
    image.set_blend_mode(static_cast<BlendMode>(state.range(0)));
    for (auto _ : state) {
        image.fill_triangle(0, 0, side, 0, 0, side, Rgba{200, 100, 50, 128});
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * side * side / 2);
}

// Argument: the blend mode. A fan of 1024 lines from the centre to every other pixel of the edges.
void draw_line(benchmark::State& state)
{
    RgbaImage image = source_picture();
    image.set_blend_mode(static_cast<BlendMode>(state.range(0)));
    std::int64_t pixels = 0;
    for (auto _ : state) {
        for (int i = 0; i < side; i += 8) {
            image.draw_line(side / 2, side / 2, i, 0, Rgba{200, 100, 50, 128});
            image.draw_line(side / 2, side / 2, side - 1, i, Rgba{200, 100, 50, 128});
            image.draw_line(side / 2, side / 2, i, side - 1, Rgba{200, 100, 50, 128});
            image.draw_line(side / 2, side / 2, 0, i, Rgba{200, 100, 50, 128});
        }
        benchmark::ClobberMemory();
        pixels += 1024 * side / 2;
    }
    state.SetItemsProcessed(pixels);
}

// Argument: the blend mode. The source onto a turned square that covers about half the destination.
void transform_blit(benchmark::State& state)
{
    RgbaImage image(side, side, opaque_black);
    image.set_blend_mode(static_cast<BlendMode>(state.range(0)));
    const RgbaImage& source = source_picture();
    for (auto _ : state) {
        image.transform_blit(source, {side / 2, side - 1, side / 2, 0}, {0, side / 2, side - 1, side / 2});
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * side * side / 2);
}

void apply_color_matrix(benchmark::State& state)
{
    RgbaImage image = source_picture();
    // A sepia-like matrix with an offset, so that every channel is clamped now and then.
    const ColorMatrix matrix{10, 100, 196, 48, 5, 89, 175, 43, -20, 69, 136, 33};
    for (auto _ : state) {
        image.apply_color_matrix(0, 0, side, side, matrix);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * side * side);
}

void apply_color_matrix_gradient(benchmark::State& state)
{
    RgbaImage image = source_picture();
    const ColorMatrix a{10, 256, 0, 0, 0, 0, 256, 0, 0, 0, 0, 256},
        b{-10, 100, 196, 48, 5, 89, 175, 43, 0, 69, 136, 33};
    for (auto _ : state) {
        image.apply_color_matrix_gradient(0, 0, side, side, a, b, b, a);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * side * side);
}

// Arguments: the new side, and 1 to weigh the samples by their spacing.
BENCHMARK(rescale_filtered)->Args({1024, 0})->Args({3000, 0})->Args({3000, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(rotate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// Blend modes: Replace (0) and Blend (1).
BENCHMARK(fill_triangle)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(draw_line)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(transform_blit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(apply_color_matrix)->Unit(benchmark::kMillisecond);
BENCHMARK(apply_color_matrix_gradient)->Unit(benchmark::kMillisecond);

}  // namespace
