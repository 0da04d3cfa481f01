// Animations: 64 frames of 256x256, cut from the game-like picture (a frame moving across it, so that each
// differs from the one before), written as an animated PNG beside the same 64 pictures saved as PNG files,
// and as a GIF, whose time is mostly the colour reduction: BM_SaveGif times libimagequant alone on the same
// frames, with the writer's settings, and states its share of the whole save as the counter
// colour_reduction_share. Last, the animated PNG read back frame by frame, and a GIF of 2000 frames of one
// pixel on a 512x512 canvas read frame by frame (each frame the whole canvas, copied) and for its times
// alone (as gamedata info reads it). All through an in-memory provider.

#include <benchmark/benchmark.h>
#include <libimagequant.h>

#include <chrono>

#include <cstdint>
#include <vector>

#include "bench_pictures.h"
#include "files/memory_file_provider.h"
#include "images/animation.h"
#include "images/rgba_image.h"

namespace {

constexpr std::int32_t frame_count = 64;
constexpr std::int32_t side = 256;

const std::vector<RgbaImage>& frames()
{
    static const std::vector<RgbaImage> made = [] {
        const RgbaImage art = bench_pictures::game_picture(1024);
        std::vector<RgbaImage> cut;
        for (std::int32_t i = 0; i < frame_count; ++i) {
            RgbaImage frame(side, side, nullptr);
            const std::int32_t left = (i * 11) % (1024 - side);
            const std::int32_t top = (i * 5) % (1024 - side);
            for (std::int32_t y = 0; y < side; ++y)
                for (std::int32_t x = 0; x < side; ++x)
                    frame.pixels()[y * side + x] = art.pixels()[(top + y) * 1024 + left + x];
            cut.push_back(frame);
        }
        return cut;
    }();
    return made;
}

std::vector<AnimationFrame> timed()
{
    std::vector<AnimationFrame> out;
    for (const RgbaImage& frame : frames())
        out.push_back({&frame, 100});
    return out;
}

void BM_SaveFramesAsPngs(benchmark::State& state)
{
    MemoryFileProvider provider;
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const RgbaImage& frame : frames()) {
            const bool saved = frame.save("frame.png", provider);
            benchmark::DoNotOptimize(saved);
            bytes += provider.find("frame.png")->size();
        }
    }
    state.counters["bytes"] = double(bytes);
}

void save_animated(benchmark::State& state, AnimationFormat format)
{
    MemoryFileProvider provider;
    const std::vector<AnimationFrame> animation = timed();
    for (auto _ : state) {
        const bool saved = save_animation("walk", provider, format, animation);
        benchmark::DoNotOptimize(saved);
    }
    state.counters["bytes"] = double(provider.find("walk")->size());
}

void BM_SaveAnimatedPng(benchmark::State& state)
{
    save_animated(state, AnimationFormat::Png);
}

// Seconds that libimagequant takes to reduce and remap every frame as the GIF writer has it do: on the
// frames as the writer hands them over, each pixel opaque or transparent black.
double colour_reduction_seconds()
{
    std::vector<RgbaImage> seen = frames();
    for (RgbaImage& frame : seen) {
        for (std::int32_t i = 0; i < side * side; ++i) {
            Rgba& p = frame.pixels()[i];
            p = p.alpha < 128 ? Rgba{0, 0, 0, 0} : Rgba{p.red, p.green, p.blue, 255};
        }
    }
    const auto start = std::chrono::steady_clock::now();
    std::vector<unsigned char> indices(std::size_t(side) * side);
    for (const RgbaImage& frame : seen) {
        liq_attr* attr = liq_attr_create();
        liq_set_max_colors(attr, 256);
        liq_image* image = liq_image_create_rgba(attr, frame.pixels(), side, side, 0);
        liq_result* result = nullptr;
        if (liq_image_quantize(image, attr, &result) == LIQ_OK) {
            liq_set_dithering_level(result, 0.0f);
            liq_write_remapped_image(result, image, indices.data(), indices.size());
            liq_result_destroy(result);
        }
        liq_image_destroy(image);
        liq_attr_destroy(attr);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_SaveGif(benchmark::State& state)
{
    const auto start = std::chrono::steady_clock::now();
    save_animated(state, AnimationFormat::Gif);
    const double per_save = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                            double(state.iterations());
    double reduction = 0;
    for (int i = 0; i < 3; ++i)
        reduction += colour_reduction_seconds() / 3;
    state.counters["colour_reduction_ms"] = reduction * 1000;
    state.counters["colour_reduction_share"] = reduction / per_save;
}

void BM_LoadAnimatedPng(benchmark::State& state)
{
    MemoryFileProvider provider;
    if (!save_animation("walk", provider, AnimationFormat::Png, timed())) {
        state.SkipWithError("save failed");
        return;
    }
    for (auto _ : state) {
        std::int64_t read = 0;
        const bool ok =
            load_animation("walk", provider, [&](const RgbaImage&, std::int32_t) { return ++read > 0; });
        benchmark::DoNotOptimize(ok);
    }
}

// A GIF of a side x side canvas with a two-colour table, then count images of one pixel each.
std::vector<std::uint8_t> gif_of_one_pixel_frames(std::uint16_t canvas, int count)
{
    const auto low = std::uint8_t(canvas);
    const auto high = std::uint8_t(canvas >> 8);
    std::vector<std::uint8_t> gif{'G',  'I', 'F', '8', '9', 'a', low, high, low, high,
                                  0x80, 0,   0,   0,   0,   0,   255, 255,  255};
    const std::uint8_t image[] = {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0};
    for (int i = 0; i < count; ++i)
        gif.insert(gif.end(), std::begin(image), std::end(image));
    gif.push_back(0x3B);
    return gif;
}

// Argument 0: every frame handed over as a picture; 1: the times alone.
void BM_ReadManyFrames(benchmark::State& state)
{
    MemoryFileProvider provider;
    provider.add("many.gif", gif_of_one_pixel_frames(512, 2000));
    const bool times_alone = state.range(0) == 1;
    for (auto _ : state) {
        std::int64_t read = 0;
        const bool ok =
            times_alone
                ? load_animation_times("many.gif", provider,
                                       [&](std::int32_t, std::int32_t, std::int32_t) { return ++read > 0; })
                : load_animation("many.gif", provider,
                                 [&](const RgbaImage&, std::int32_t) { return ++read > 0; });
        if (!ok || read != 2000) {
            state.SkipWithError("read failed");
            return;
        }
    }
    state.SetLabel(times_alone ? "times alone" : "whole frames");
}

}  // namespace

BENCHMARK(BM_SaveFramesAsPngs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAnimatedPng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveGif)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAnimatedPng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadManyFrames)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
