// Drawing maps: the chain table of a large tileset built and asked for every tile at a time; a whole map of 4 layers of 256x256 cells of 16x16 tiles (a 4096x4096 picture), and a
// 1024x1024 viewport in the middle of maps of 256, 1024 and 4096 cells a side, each beside the blit of the
// same tiles (RgbaImage::blit cell by cell, nothing else), and saving the whole picture as PNG, which
// gamedata render does next.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "bench_folder.h"
#include "drawing/map_drawing.h"
#include "drawing/tile_animation.h"
#include "files/stdio_file_provider.h"
#include "images/rgba_image.h"
#include "maps/map.h"

namespace {

constexpr std::int32_t layers = 4;
constexpr std::int32_t tile_count = 64;
constexpr std::int32_t empty_tile = tile_count - 1;
constexpr std::int32_t side = 16;
constexpr std::int32_t view_side = 1024;

// Tiles 0 to 31 opaque, 32 to 62 at alpha 128, 63 fully transparent, all of noisy gradients; layer 0 of
// opaque tiles, the layers above it mostly empty with translucent tiles here and there; tiles 0 to 3 are
// an animated chain.
Map make_map(std::int32_t cells)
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
        if (t < 4) {
            tileset.get_tile(t).set_animated(true);
            tileset.get_tile(t).set_next_tile((t + 1) % 4);
            tileset.get_tile(t).set_delay(8);
        }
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

// One map of each size, made once for all the cases that use it.
const Map& map_of(std::int32_t cells)
{
    static std::map<std::int32_t, std::unique_ptr<Map>> maps;
    std::unique_ptr<Map>& map = maps[cells];
    if (!map) map = std::make_unique<Map>(make_map(cells));
    return *map;
}

MapViewport middle_view(std::int32_t cells)
{
    const std::int32_t centre = cells * side / 2;
    return MapViewport{centre - view_side / 2, centre - view_side / 2, view_side, view_side};
}

// The plain blit of the cells the viewport covers (it lies on whole cells), every layer from the first.
void blit_cells(const Map& map, const MapViewport& view, RgbaImage& picture)
{
    const Tileset& tileset = map.get_tileset();
    for (std::int32_t l = 0; l < map.get_num_layers(); ++l) {
        const MapLayer& layer = map.get_layer(l);
        for (std::int32_t y = view.y / side; y < (view.y + view.height) / side; ++y)
            for (std::int32_t x = view.x / side; x < (view.x + view.width) / side; ++x)
                picture.blit(tileset.get_tile(layer.get_tile(x, y)).get_image(), x * side - view.x,
                             y * side - view.y);
    }
}

void BM_DrawWholeMap(benchmark::State& state)
{
    const Map& map = map_of(256);
    const MapViewport whole{0, 0, 256 * side, 256 * side};
    MapDrawOptions options;
    options.time = 12;
    for (auto _ : state) {
        RgbaImage picture;
        if (!draw_map(map, whole, options, picture)) state.SkipWithError("draw failed");
        benchmark::DoNotOptimize(picture.pixels());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * 256 * 256 * layers);
}

void BM_BlitWholeMapTiles(benchmark::State& state)
{
    const Map& map = map_of(256);
    for (auto _ : state) {
        RgbaImage picture(256 * side, 256 * side, nullptr);
        blit_cells(map, MapViewport{0, 0, 256 * side, 256 * side}, picture);
        benchmark::DoNotOptimize(picture.pixels());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * 256 * 256 * layers);
}

void BM_DrawViewport(benchmark::State& state)
{
    const auto cells = std::int32_t(state.range(0));
    const Map& map = map_of(cells);
    MapDrawOptions options;
    options.time = 12;
    for (auto _ : state) {
        RgbaImage picture;
        if (!draw_map(map, middle_view(cells), options, picture)) state.SkipWithError("draw failed");
        benchmark::DoNotOptimize(picture.pixels());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * 64 * 64 * layers);
}

void BM_BlitViewportTiles(benchmark::State& state)
{
    const auto cells = std::int32_t(state.range(0));
    const Map& map = map_of(cells);
    for (auto _ : state) {
        RgbaImage picture(view_side, view_side, nullptr);
        blit_cells(map, middle_view(cells), picture);
        benchmark::DoNotOptimize(picture.pixels());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * 64 * 64 * layers);
}

void BM_DrawViewportWithOverlay(benchmark::State& state)
{
    const Map& map = map_of(4096);
    MapDrawOptions options;
    options.overlay = true;
    for (auto _ : state) {
        RgbaImage picture;
        if (!draw_map(map, middle_view(4096), options, picture)) state.SkipWithError("draw failed");
        benchmark::DoNotOptimize(picture.pixels());
    }
}

// The chain table of 65535 tiles: cycles of four, each with a lead-in of four more tiles in front of it,
// built once, then the tile shown in place of every tile at a time.
Tileset chained_tileset()
{
    Tileset tileset;
    tileset.set_tile_size(1, 1, false);
    tileset.append_tiles(65535);
    for (std::int32_t t = 0; t < 65535; ++t) {
        Tile& tile = tileset.get_tile(t);
        const std::int32_t group = t / 8 * 8;
        const std::int32_t place = t % 8;
        tile.set_animated(true);
        tile.set_delay(1 + t % 5);
        tile.set_next_tile(place < 4 ? t + 1 : group + 4 + (place - 3) % 4);
    }
    return tileset;
}

void BM_TileAnimationBuild(benchmark::State& state)
{
    const Tileset tileset = chained_tileset();
    for (auto _ : state) {
        const TileAnimation animation(tileset);
        benchmark::DoNotOptimize(animation.size());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * 65535);
}

void BM_TileAnimationFramesAt(benchmark::State& state)
{
    const TileAnimation animation(chained_tileset());
    std::vector<std::int32_t> frames;
    std::int64_t t = 0;
    for (auto _ : state) {
        animation.frames_at(t++, frames);
        benchmark::DoNotOptimize(frames.data());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * 65535);
}

void BM_SaveDrawnWholeMap(benchmark::State& state)
{
    RgbaImage picture;
    if (!draw_map(map_of(256), MapViewport{0, 0, 256 * side, 256 * side}, {}, picture)) {
        state.SkipWithError("draw failed");
        return;
    }
    const BenchFolder folder("render_save");
    const std::string path = folder.file("map.png");
    for (auto _ : state) {
        if (!picture.save(path, default_file_provider)) state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * 256 * 256 * layers);
}

}  // namespace

BENCHMARK(BM_DrawWholeMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlitWholeMapTiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawViewport)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlitViewportTiles)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawViewportWithOverlay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TileAnimationBuild)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TileAnimationFramesAt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveDrawnWholeMap)->Unit(benchmark::kMillisecond);
