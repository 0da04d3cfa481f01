// gamedata render of a map of 4 layers of 256x256 cells of 16x16 tiles (a 4096x4096 picture), through the
// function the program uses, against saving the picture it gives as PNG, which the program does next.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench_folder.h"
#include "files/stdio_file_provider.h"
#include "images/rgba_image.h"
#include "maps/map.h"
#include "drawing/map_drawing.h"

namespace {

constexpr std::int32_t cells = 256;
constexpr std::int32_t layers = 4;
constexpr std::int32_t tile_count = 64;
constexpr std::int32_t empty_tile = tile_count - 1;

// Tiles 0 to 31 opaque, 32 to 62 at alpha 128, 63 fully transparent, all of noisy gradients; layer 0 of
// opaque tiles, the layers above it mostly empty with translucent tiles here and there.
Map large_map()
{
    Map map(cells, cells, layers);
    Tileset& tileset = map.get_tileset();
    tileset.append_tiles(tile_count);
    std::uint32_t state = 11;
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return state >> 16;
    };
    for (std::int32_t t = 0; t < tile_count; ++t) {
        const auto alpha = std::uint8_t(t < 32 ? 255 : t < empty_tile ? 128 : 0);
        Rgba* pixels = tileset.get_tile(t).get_image().pixels();
        for (std::int32_t p = 0; p < 256; ++p)
            pixels[p] =
                Rgba{std::uint8_t(t * 4 + p % 16), std::uint8_t(p + next() % 8), std::uint8_t(t * 7), alpha};
    }
    for (std::int32_t l = 0; l < layers; ++l) {
        for (std::int32_t& cell : map.get_layer(l).get_tiles()) {
            const std::uint32_t roll = next();
            cell = l == 0          ? std::int32_t(roll % 32)
                   : roll % 4 == 0 ? std::int32_t(32 + roll % 31)
                                   : empty_tile;
        }
    }
    return map;
}

MapViewport whole(const Map& map)
{
    const MapPixelSize size = map_pixel_size(map, {});
    return MapViewport{0, 0, std::int32_t(size.width), std::int32_t(size.height)};
}

void BM_RenderLargeMap(benchmark::State& state)
{
    const Map map = large_map();
    for (auto _ : state) {
        RgbaImage picture;
        if (!draw_map(map, whole(map), {}, picture)) state.SkipWithError("render failed");
        benchmark::DoNotOptimize(picture.pixels());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * cells * cells * layers);
}

void BM_SaveRenderedLargeMap(benchmark::State& state)
{
    RgbaImage picture;
    const Map map = large_map();
    if (!draw_map(map, whole(map), {}, picture)) {
        state.SkipWithError("render failed");
        return;
    }
    const BenchFolder folder("render_save");
    const std::string path = folder.file("map.png");
    for (auto _ : state) {
        if (!picture.save(path, default_file_provider)) state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * cells * cells * layers);
}

}  // namespace

BENCHMARK(BM_RenderLargeMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveRenderedLargeMap)->Unit(benchmark::kMillisecond);
