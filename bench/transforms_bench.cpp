// The box blur, nearest-neighbour rescale, quarter turns and flips on square pictures of random pixels, 512,
// 2048 and 4096 pixels a side, beside OpenCV's counterparts on one thread when OpenCV is installed. OpenCV
// writes into a result made once (the project's operations work in place, with a working copy of their own
// where they need one); for the resize, which makes a new picture on both sides, also into a new result.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <random>

#include "images/pixel_transforms.h"
#include "images/rgba_image.h"

#if GLYPH_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

std::int32_t side_of(const benchmark::State& state)
{
    return std::int32_t(state.range(0));
}

// A picture of random pixels, the same on every run, made once per side.
const RgbaImage& noise_picture(std::int32_t side)
{
    static std::map<std::int32_t, RgbaImage> pictures;
    RgbaImage& picture = pictures[side];
    if (picture.width() != side) {
        picture = RgbaImage(side, side, opaque_black);
        std::mt19937 random(7);
        for (std::int64_t i = 0; i < std::int64_t(side) * side; ++i)
            picture.pixels()[i] = from_word(random());
    }
    return picture;
}

void count_pixels(benchmark::State& state)
{
    const std::int64_t side = side_of(state);
    state.SetItemsProcessed(state.iterations() * side * side);
}

// Arguments: the side and the square kernel's size.
void blur_pixels(benchmark::State& state)
{
    const auto kernel = std::int32_t(state.range(1));
    RgbaImage image = noise_picture(side_of(state));
    for (auto _ : state) {
        ::blur_pixels(image.width(), image.height(), image.pixels(), kernel, kernel);
        benchmark::ClobberMemory();
    }
    count_pixels(state);
}

// Argument: the side; the picture grows to 1.5 times it. A fresh copy each time, not timed.
void rescale(benchmark::State& state)
{
    const std::int32_t side = side_of(state);
    for (auto _ : state) {
        state.PauseTiming();
        RgbaImage image = noise_picture(side);
        state.ResumeTiming();
        image.rescale(side * 3 / 2, side * 3 / 2);
        benchmark::DoNotOptimize(image.pixels());
    }
    count_pixels(state);
}

void rotate_clockwise(benchmark::State& state)
{
    RgbaImage image = noise_picture(side_of(state));
    for (auto _ : state)
        benchmark::DoNotOptimize(image.rotate_clockwise());
    count_pixels(state);
}

void rotate_counter_clockwise(benchmark::State& state)
{
    RgbaImage image = noise_picture(side_of(state));
    for (auto _ : state)
        benchmark::DoNotOptimize(image.rotate_counter_clockwise());
    count_pixels(state);
}

void flip_horizontally(benchmark::State& state)
{
    RgbaImage image = noise_picture(side_of(state));
    for (auto _ : state) {
        image.flip_horizontally();
        benchmark::ClobberMemory();
    }
    count_pixels(state);
}

void flip_vertically(benchmark::State& state)
{
    RgbaImage image = noise_picture(side_of(state));
    for (auto _ : state) {
        image.flip_vertically();
        benchmark::ClobberMemory();
    }
    count_pixels(state);
}

#if GLYPH_BENCH_OPENCV

// The picture as an OpenCV matrix of four 8-bit channels, sharing its pixels; OpenCV on one thread.
cv::Mat opencv_view(std::int32_t side)
{
    cv::setNumThreads(1);
    auto* pixels = const_cast<Rgba*>(noise_picture(side).pixels());
    return cv::Mat(side, side, CV_8UC4, pixels);
}

// Runs operation(picture, result) each iteration with a result made once, so that OpenCV writes into memory
// it has written before, as the project's in-place operations do.
template <typename Operation>
void opencv_into_one_result(benchmark::State& state, Operation operation)
{
    const cv::Mat picture = opencv_view(side_of(state));
    cv::Mat result;
    operation(picture, result);
    for (auto _ : state) {
        operation(picture, result);
        benchmark::DoNotOptimize(result.data);
    }
    count_pixels(state);
}

// OpenCV's normalised box filter; its borders do not wrap, which costs no more.
void opencv_blur(benchmark::State& state)
{
    const auto kernel = int(state.range(1));
    opencv_into_one_result(state, [&](const cv::Mat& picture, cv::Mat& result) {
        cv::blur(picture, result, cv::Size(kernel, kernel));
    });
}

// A new picture each time, as rescale makes one.
void opencv_resize_nearest(benchmark::State& state)
{
    const std::int32_t side = side_of(state);
    const cv::Mat picture = opencv_view(side);
    for (auto _ : state) {
        cv::Mat scaled;
        cv::resize(picture, scaled, cv::Size(side * 3 / 2, side * 3 / 2), 0, 0, cv::INTER_NEAREST);
        benchmark::DoNotOptimize(scaled.data);
    }
    count_pixels(state);
}

// Into memory written before: the work alone, without the cost of fresh pages.
void opencv_resize_nearest_into_one_result(benchmark::State& state)
{
    const std::int32_t side = side_of(state);
    opencv_into_one_result(state, [&](const cv::Mat& picture, cv::Mat& result) {
        cv::resize(picture, result, cv::Size(side * 3 / 2, side * 3 / 2), 0, 0, cv::INTER_NEAREST);
    });
}

// Argument of the template: the OpenCV rotation code.
template <int code>
void opencv_rotate(benchmark::State& state)
{
    opencv_into_one_result(
        state, [](const cv::Mat& picture, cv::Mat& result) { cv::rotate(picture, result, code); });
}

// Argument of the template: the OpenCV flip code.
template <int code>
void opencv_flip(benchmark::State& state)
{
    opencv_into_one_result(state,
                           [](const cv::Mat& picture, cv::Mat& result) { cv::flip(picture, result, code); });
}

#endif

void sides(benchmark::internal::Benchmark* b)
{
    b->ArgName("side")->Arg(512)->Arg(2048)->Arg(4096)->Unit(benchmark::kMicrosecond);
}

void kernels_and_sides(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"side", "kernel"});
    for (const std::int64_t side : {512, 2048, 4096})
        for (const std::int64_t kernel : {3, 31})
            b->Args({side, kernel});
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(blur_pixels)->Apply(kernels_and_sides);
BENCHMARK(rescale)->Apply(sides);
BENCHMARK(rotate_clockwise)->Apply(sides);
BENCHMARK(rotate_counter_clockwise)->Apply(sides);
BENCHMARK(flip_horizontally)->Apply(sides);
BENCHMARK(flip_vertically)->Apply(sides);
#if GLYPH_BENCH_OPENCV
BENCHMARK(opencv_blur)->Apply(kernels_and_sides);
BENCHMARK(opencv_resize_nearest)->Apply(sides);
BENCHMARK(opencv_resize_nearest_into_one_result)->Apply(sides);
BENCHMARK(opencv_rotate<cv::ROTATE_90_CLOCKWISE>)->Name("opencv_rotate_clockwise")->Apply(sides);
BENCHMARK(opencv_rotate<cv::ROTATE_90_COUNTERCLOCKWISE>)
    ->Name("opencv_rotate_counter_clockwise")
    ->Apply(sides);
BENCHMARK(opencv_flip<1>)->Name("opencv_flip_horizontally")->Apply(sides);
BENCHMARK(opencv_flip<0>)->Name("opencv_flip_vertically")->Apply(sides);
#endif

}  // namespace
