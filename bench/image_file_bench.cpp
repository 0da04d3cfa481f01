// Loading and saving pictures through RgbaImage, the codec and an in-memory provider: the 145x145 glyph-grid
// picture and a 1024x1024 one; and saving a 2048x2048 one to a file on disk.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench_folder.h"
#include "files/memory_file_provider.h"
#include "files/stdio_file_provider.h"
#include "images/rgba_image.h"

namespace {

// Whether pixel (x, y) of the 8x8 glyph of code is inked: up to eight strokes, one for each bit of the code,
// so that the cells look like the white-on-black glyphs of a font (codes below 33 are blank).
bool inked(std::int32_t code, std::int32_t x, std::int32_t y)
{
    if (code < 33) return false;
    const bool across = x >= 1 && x <= 5;
    const bool down = y >= 1 && y <= 6;
    return ((code & 1) && y == 1 && across) || ((code & 2) && y == 6 && across) ||
           ((code & 4) && y == 3 && across) || ((code & 8) && x == 1 && down) ||
           ((code & 16) && x == 5 && down) || ((code & 32) && x == y - 1 && across) ||
           ((code & 64) && x == 3 && down) || ((code & 128) && x == 3 && y == 0);
}

// A glyph-grid picture: red one-pixel lines every 9 pixels around 16x16 cells of glyphs.
RgbaImage grid_picture()
{
    RgbaImage picture(145, 145, Rgba{255, 0, 0, 255});
    for (std::int32_t y = 0; y < 145; ++y) {
        for (std::int32_t x = 0; x < 145; ++x) {
            if (x % 9 == 0 || y % 9 == 0) continue;
            const std::uint8_t v = inked(y / 9 * 16 + x / 9, x % 9 - 1, y % 9 - 1) ? 255 : 0;
            picture.pixels()[y * 145 + x] = Rgba{v, v, v, 255};
        }
    }
    return picture;
}

// Smooth gradients with some noise, like a photograph more than a drawing; side pixels square.
RgbaImage large_picture(std::int32_t side = 1024)
{
    RgbaImage picture(side, side, Rgba{0, 0, 0, 255});
    std::uint32_t state = 7;
    for (std::int32_t y = 0; y < side; ++y) {
        for (std::int32_t x = 0; x < side; ++x) {
            state = state * 1103515245u + 12345u;
            const auto noise = std::uint8_t((state >> 16) & 7);
            picture.pixels()[std::size_t(y) * std::size_t(side) + std::size_t(x)] = Rgba{
                std::uint8_t(x / 4 + noise), std::uint8_t(y / 4 + noise), std::uint8_t((x + y) / 8), 255};
        }
    }
    return picture;
}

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
    save(state, large_picture());
}

void BM_LoadLargePicture(benchmark::State& state)
{
    load(state, large_picture());
}

// Replaces a file on disk each time, through the default provider.
void BM_SaveHugePictureToFile(benchmark::State& state)
{
    const RgbaImage picture = large_picture(2048);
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
BENCHMARK(BM_SaveHugePictureToFile)->Unit(benchmark::kMillisecond)->UseRealTime();
