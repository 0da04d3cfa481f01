// The editor's files: a map of 4 layers of 1024 x 1024 cells over 4096 tiles of 16 x 16, exported to and
// imported from .tmx (CSV and zlib layer data) and .tmj, beside its .rmp save and load and the PNG sheet of
// its tiles alone, all in memory.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "editor_maps/editor_files.h"
#include "files/memory_file_provider.h"
#include "images/rgba_image.h"
#include "maps/map.h"

namespace {

Map editor_bench_map()
{
    constexpr std::int32_t side = 1024, tiles = 4096;
    Map map(side, side, 4);
    Tileset& tileset = map.get_tileset();
    tileset.append_tiles(tiles);
    for (std::int32_t t = 0; t < tiles; ++t) {
        Rgba* pixels = tileset.get_tile(t).get_image().pixels();
        for (std::int32_t p = 0; p < 256; ++p)
            pixels[p] = Rgba{std::uint8_t(t), std::uint8_t(t >> 8), std::uint8_t(p), 255};
    }
    std::uint32_t state = 12345;
    for (std::int32_t l = 0; l < 4; ++l)
        for (std::int32_t& cell : map.get_layer(l).get_tiles()) {
            state = state * 1103515245u + 12345u;
            cell = std::int32_t((state >> 8) % tiles);
        }
    return map;
}

const Map& bench_map()
{
    static const Map map = editor_bench_map();
    return map;
}

void BM_EditorRmpSave(benchmark::State& state)
{
    Map map = bench_map();
    MemoryFileProvider files;
    for (auto _ : state)
        if (!map.save("map.rmp", files)) state.SkipWithError("save failed");
}
BENCHMARK(BM_EditorRmpSave)->Unit(benchmark::kMillisecond);

void BM_EditorRmpLoad(benchmark::State& state)
{
    Map map = bench_map();
    MemoryFileProvider files;
    if (!map.save("map.rmp", files)) state.SkipWithError("save failed");
    for (auto _ : state) {
        Map loaded;
        if (!loaded.load("map.rmp", files)) state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_EditorRmpLoad)->Unit(benchmark::kMillisecond);

// The PNG sheet of the 4096 tiles alone: what every export writes beside the map.
void BM_EditorSheetSave(benchmark::State& state)
{
    const Tileset& tileset = bench_map().get_tileset();
    RgbaImage sheet(16 * 16, 256 * 16, nullptr);
    for (std::int32_t t = 0; t < tileset.get_num_tiles(); ++t)
        sheet.blit(tileset.get_tile(t).get_image(), (t % 16) * 16, (t / 16) * 16);
    MemoryFileProvider files;
    for (auto _ : state)
        if (!sheet.save("sheet.png", files)) state.SkipWithError("save failed");
}
BENCHMARK(BM_EditorSheetSave)->Unit(benchmark::kMillisecond);

// 0: .tmx with CSV, 1: .tmx with zlib, 2: .tmj.
void BM_EditorExport(benchmark::State& state)
{
    const Map& map = bench_map();
    MemoryFileProvider files;
    EditorOptions options;
    options.csv = state.range(0) != 1;
    for (auto _ : state) {
        const bool saved = state.range(0) == 2 ? save_tmj(map, "map.tmj", files, options)
                                               : save_tmx(map, "map.tmx", files, options);
        if (!saved) state.SkipWithError("export failed");
    }
}
BENCHMARK(BM_EditorExport)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_EditorImport(benchmark::State& state)
{
    const Map& map = bench_map();
    MemoryFileProvider files;
    EditorOptions options;
    options.csv = state.range(0) != 1;
    const bool json = state.range(0) == 2;
    if (!(json ? save_tmj(map, "map.tmj", files, options) : save_tmx(map, "map.tmx", files, options)))
        state.SkipWithError("export failed");
    for (auto _ : state) {
        Map loaded;
        const bool read = json ? load_tmj(loaded, "map.tmj", files) : load_tmx(loaded, "map.tmx", files);
        if (!read) state.SkipWithError("import failed");
    }
}
BENCHMARK(BM_EditorImport)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
