// Loading and saving pictures through RgbaImage, the codec and an in-memory provider: the 145x145 glyph-grid
// picture, a 1024x1024 one and a 2048x2048 one like a game's artwork; and saving a 2048x2048 one to a file on
// disk. png_vs_pillow.py compares the saving with Pillow's.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench_folder.h"
#include "bench_pictures.h"
#include "files/memory_file_provider.h"
#include "files/stdio_file_provider.h"
#include "images/rgba_image.h"

namespace {

using bench_pictures::game_picture;
using bench_pictures::grid_picture;

void save(benchmark::State& state, const RgbaImage& picture)
{
    MemoryFileProvider provider;
    for (auto _ : state) {
        const bool saved = picture.save("picture.png", provider);
        benchmark::DoNotOptimize(saved);
    }
    state.counters["bytes"] = double(provider.find("picture.png")->size());
    state.SetItemsProcessed(std::int64_t(state.iterations()) * picture.width() * picture.height());
}

void load(benchmark::State& state, const RgbaImage& picture)
{
    MemoryFileProvider provider;
    if (!picture.save("picture.png", provider)) {
        state.SkipWithError("save failed");
        return;
    }
    RgbaImage loaded;
    for (auto _ : state) {
        const bool ok = loaded.load("picture.png", provider);
        benchmark::DoNotOptimize(ok);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * picture.width() * picture.height());
}

void BM_SaveGridPicture(benchmark::State& state)
{
    save(state, grid_picture());
}

void BM_LoadGridPicture(benchmark::State& state)
{
    load(state, grid_picture());
}

void BM_SaveLargePicture(benchmark::State& state)
{
    save(state, bench_pictures::noisy_gradients());
}

void BM_LoadLargePicture(benchmark::State& state)
{
    load(state, bench_pictures::noisy_gradients());
}

void BM_SaveGamePicture(benchmark::State& state)
{
    save(state, game_picture());
}

void BM_LoadGamePicture(benchmark::State& state)
{
    load(state, game_picture());
}

// Replaces a file on disk each time, through the default provider.
void BM_SaveHugePictureToFile(benchmark::State& state)
{
    const RgbaImage picture = bench_pictures::noisy_gradients(2048);
    const BenchFolder folder("picture_save");
    const std::string path = folder.file("huge.png");
    for (auto _ : state) {
        if (!picture.save(path, default_file_provider)) state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * picture.width() * picture.height());
}

}  // namespace

BENCHMARK(BM_SaveGridPicture)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadGridPicture)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveLargePicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLargePicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveGamePicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadGamePicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveHugePictureToFile)->Unit(benchmark::kMillisecond)->UseRealTime();
