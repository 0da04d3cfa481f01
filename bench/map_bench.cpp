// Maps: the .rmp file (4 layers of 1024 x 1024 cells over 1024 tiles of 16 x 16) against reading its bytes
// with fread; build_from_image of a 4096 x 4096 picture; prune_tiles and import_layer at two sizes, to show
// that they grow with cells + tiles.

#include <benchmark/benchmark.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_folder.h"
#include "files/memory_file_provider.h"
#include "files/stdio_file_provider.h"
#include "images/rgba_image.h"
#include "maps/map.h"

namespace {

// count tiles of 16 x 16, each with its own pixels.
void add_distinct_tiles(Tileset& tileset, std::int32_t count)
{
    tileset.append_tiles(count);
    for (std::int32_t t = 0; t < count; ++t) {
        Rgba* pixels = tileset.get_tile(t).get_image().pixels();
        for (std::int32_t p = 0; p < 256; ++p)
            pixels[p] = Rgba{std::uint8_t(t), std::uint8_t(t >> 8), std::uint8_t(p), 255};
    }
}

// layers layers of side x side cells over tiles tiles; cell values are spread over every tile_step-th tile.
Map sample_map(std::int32_t layers, std::int32_t side, std::int32_t tiles, std::int32_t tile_step)
{
    Map map(side, side, layers);
    add_distinct_tiles(map.get_tileset(), tiles);
    std::uint32_t state = 12345;
    for (std::int32_t l = 0; l < layers; ++l) {
        for (std::int32_t& cell : map.get_layer(l).get_tiles()) {
            state = state * 1103515245u + 12345u;
            cell = std::int32_t((state >> 8) % std::uint32_t(tiles / tile_step)) * tile_step;
        }
    }
    return map;
}

std::int64_t file_size(MemoryFileProvider& files)
{
    return std::int64_t(files.find("map.rmp")->size());
}

void BM_MapSave(benchmark::State& state)
{
    Map map = sample_map(4, 1024, 1024, 1);
    MemoryFileProvider files;
    for (auto _ : state) {
        if (!map.save("map.rmp", files)) state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(state.iterations() * file_size(files));
}
BENCHMARK(BM_MapSave)->Unit(benchmark::kMillisecond);

void BM_MapLoad(benchmark::State& state)
{
    Map map = sample_map(4, 1024, 1024, 1);
    MemoryFileProvider files;
    if (!map.save("map.rmp", files)) state.SkipWithError("save failed");
    for (auto _ : state) {
        Map loaded;
        if (!loaded.load("map.rmp", files)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(loaded.get_layer(3).get_tiles().data());
    }
    state.SetBytesProcessed(state.iterations() * file_size(files));
}
BENCHMARK(BM_MapLoad)->Unit(benchmark::kMillisecond);

// The same file on disk: Map::load through the stdio provider, and its bytes read with one fread.
std::filesystem::path saved_on_disk(std::int64_t& size)
{
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "glyphtools_map_bench.rmp";
    Map map = sample_map(4, 1024, 1024, 1);
    if (!map.save(path.string(), default_file_provider)) return {};
    size = std::int64_t(std::filesystem::file_size(path));
    return path;
}

void BM_MapLoadFromDisk(benchmark::State& state)
{
    std::int64_t size = 0;
    const std::filesystem::path path = saved_on_disk(size);
    for (auto _ : state) {
        Map loaded;
        if (!loaded.load(path.string(), default_file_provider)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(loaded.get_layer(3).get_tiles().data());
    }
    state.SetBytesProcessed(state.iterations() * size);
    std::filesystem::remove(path);
}
BENCHMARK(BM_MapLoadFromDisk)->Unit(benchmark::kMillisecond);

// Argument 0: into one buffer kept from run to run; 1: into a new buffer each run, as a load has to put
// what it reads into new memory.
void BM_MapFileFread(benchmark::State& state)
{
    std::int64_t size = 0;
    const std::filesystem::path path = saved_on_disk(size);
    const auto byte_count = static_cast<std::size_t>(size);
    std::unique_ptr<std::uint8_t[]> kept(new std::uint8_t[byte_count]);
    for (auto _ : state) {
        std::unique_ptr<std::uint8_t[]> fresh(state.range(0) == 1 ? new std::uint8_t[byte_count] : nullptr);
        std::uint8_t* bytes = fresh ? fresh.get() : kept.get();
        std::FILE* file = std::fopen(path.string().c_str(), "rb");
        if (!file || std::fread(bytes, 1, byte_count, file) != byte_count)
            state.SkipWithError("fread failed");
        if (file) std::fclose(file);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(state.iterations() * size);
    std::filesystem::remove(path);
}
BENCHMARK(BM_MapFileFread)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A durable save to the disk through the stdio provider (a new file, synced, renamed over the old one, the
// folder synced), beside the same bytes written as durably with fwrite, fflush, fsync, rename and the
// folder's fsync.
void BM_MapSaveToDisk(benchmark::State& state)
{
    Map map = sample_map(4, 1024, 1024, 1);
    const BenchFolder folder("map_save");
    const std::string path = folder.file("map.rmp");
    for (auto _ : state) {
        if (!map.save(path, default_file_provider)) state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(std::filesystem::file_size(path)));
}
BENCHMARK(BM_MapSaveToDisk)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MapFileFwriteDurably(benchmark::State& state)
{
    Map map = sample_map(4, 1024, 1024, 1);
    MemoryFileProvider files;
    if (!map.save("map.rmp", files)) state.SkipWithError("save failed");
    const std::vector<std::uint8_t>& bytes = *files.find("map.rmp");
    const BenchFolder folder("map_fwrite");
    const std::string path = folder.file("map.rmp"), temporary = folder.file("map.rmp.new");
    const std::string folder_path = path.substr(0, path.rfind('/'));
    for (auto _ : state) {
        std::FILE* out = std::fopen(temporary.c_str(), "wb");
        bool written = out != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
        written = written && std::fflush(out) == 0 && fsync(fileno(out)) == 0;
        if (out == nullptr || std::fclose(out) != 0 || !written ||
            std::rename(temporary.c_str(), path.c_str()) != 0)
            state.SkipWithError("fwrite failed");
        const int descriptor = open(folder_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (descriptor < 0 || fsync(descriptor) != 0) state.SkipWithError("folder sync failed");
        if (descriptor >= 0) close(descriptor);
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(bytes.size()));
}
BENCHMARK(BM_MapFileFwriteDurably)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 4096 x 4096 picture of 16 x 16 cells: argument 0, every cell different; 1, sixteen cells repeated.
void BM_MapBuildFromImage(benchmark::State& state)
{
    const bool repeated = state.range(0) == 1;
    RgbaImage picture(4096, 4096, Rgba{0, 0, 0, 255});
    for (std::int32_t y = 0; y < 4096; ++y) {
        for (std::int32_t x = 0; x < 4096; ++x) {
            const std::int32_t cell = (y / 16) * 256 + x / 16;
            const std::int32_t pattern = repeated ? cell % 16 : cell;
            picture.pixels()[y * 4096 + x] = Rgba{std::uint8_t(pattern), std::uint8_t(pattern >> 8),
                                                  std::uint8_t(x % 16 + y % 16 * 16), 255};
        }
    }
#if defined(__GLIBC__)
    // Freed memory stays with the process between runs, as for the tileset's build_from_image (whose plain
    // C reference, BM_PlainHashDedupDistinctCells/4096, cuts the same number of cells).
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
    for (auto _ : state) {
        Map map;
        if (!map.build_from_image(picture, 16, 16, false)) state.SkipWithError("build failed");
        benchmark::DoNotOptimize(map.get_tileset().get_num_tiles());
    }
}
BENCHMARK(BM_MapBuildFromImage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 4 layers of side x side cells over tiles tiles of which every other one is used: half of them go.
void BM_MapPruneTiles(benchmark::State& state)
{
    const auto side = std::int32_t(state.range(0));
    const auto tiles = std::int32_t(state.range(1));
    const Map map = sample_map(4, side, tiles, 2);
    for (auto _ : state) {
        state.PauseTiming();
        Map pruned = map;
        state.ResumeTiming();
        pruned.prune_tiles();
        benchmark::DoNotOptimize(pruned.get_tileset().get_num_tiles());
    }
}
BENCHMARK(BM_MapPruneTiles)->Args({512, 2500})->Args({1024, 10000})->Unit(benchmark::kMillisecond);

// A layer of side x side cells over tiles tiles imported into a map that has every other one of them.
void BM_MapImportLayer(benchmark::State& state)
{
    const auto side = std::int32_t(state.range(0));
    const auto tiles = std::int32_t(state.range(1));
    const Map other = sample_map(1, side, tiles, 1);
    Map target = sample_map(1, 1, tiles, 1);
    target.prune_tiles(std::vector<std::int32_t>{1, 3, 5});
    for (auto _ : state) {
        state.PauseTiming();
        Map map = target;
        state.ResumeTiming();
        map.import_layer(0, other, 0);
        benchmark::DoNotOptimize(map.get_tileset().get_num_tiles());
    }
}
BENCHMARK(BM_MapImportLayer)->Args({512, 2500})->Args({1024, 10000})->Unit(benchmark::kMillisecond);

}  // namespace
