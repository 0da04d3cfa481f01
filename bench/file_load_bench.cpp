// Loads of the game-data files from the disk through the stdio provider, each beside the least a load can do:
// fopen, one fread of the whole file into new memory, fclose. The file is in the system's cache.
//
// Every case runs in two states (the last argument):
// - 0, reused memory: the allocator hands back what the previous run freed, as in a long-running process;
//   the cost is the copies and fills.
// - 1, fresh pages: before each run everything freed is given back to the system (malloc_trim), so that the
//   run's allocations are new pages as a one-shot program sees them; the cost is mostly first touches.
// The previous run's result is released outside the timed part, so that only the load into new memory is
// timed on both sides.

#include <benchmark/benchmark.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "bench_folder.h"
#include "files/stdio_file_provider.h"
#include "fonts/font.h"
#include "maps/map.h"
#include "spritesets/spriteset.h"
#include "tilesets/tileset.h"

namespace {

// count tiles of side x side, each with its own pixels.
void add_distinct_tiles(Tileset& tileset, std::int32_t count, std::int32_t side)
{
    tileset.set_tile_size(side, side, false);
    tileset.append_tiles(count);
    for (std::int32_t t = 0; t < count; ++t) {
        Rgba* pixels = tileset.get_tile(t).get_image().pixels();
        for (std::int32_t p = 0; p < side * side; ++p)
            pixels[p] = Rgba{std::uint8_t(t), std::uint8_t(t >> 8), std::uint8_t(p), 255};
    }
}

// The four sample files; the argument is the size where a format is timed at more than one.
bool write_tileset(const std::string& path, std::int64_t tiles)
{
    Tileset tileset;
    add_distinct_tiles(tileset, std::int32_t(tiles), 16);
    return tileset.save(path, default_file_provider);
}

// 256 images of 64 x 64, each of its own pattern, and 8 directions of 32 frames.
bool write_spriteset(const std::string& path, std::int64_t)
{
    Spriteset spriteset;
    spriteset.create(64, 64, 256, 8, 32);
    for (std::int32_t i = 0; i < 256; ++i) {
        Rgba* pixel = spriteset.get_image(i).pixels();
        for (std::int32_t p = 0; p < 64 * 64; ++p)
            pixel[p] = Rgba{std::uint8_t(i), std::uint8_t(p), std::uint8_t(p >> 8), 255};
    }
    for (std::int32_t d = 0; d < 8; ++d)
        for (std::int32_t f = 0; f < 32; ++f)
            spriteset.set_frame_index(d, f, 32 * d + f);
    return spriteset.save(path, default_file_provider);
}

// 4 layers of 1024 x 1024 cells over 1024 tiles of 16 x 16, the cells spread over every tile.
bool write_map(const std::string& path, std::int64_t)
{
    Map map(1024, 1024, 4);
    add_distinct_tiles(map.get_tileset(), 1024, 16);
    std::uint32_t state = 12345;
    for (std::int32_t l = 0; l < 4; ++l) {
        for (std::int32_t& cell : map.get_layer(l).get_tiles()) {
            state = state * 1103515245u + 12345u;
            cell = std::int32_t((state >> 8) % 1024u);
        }
    }
    return map.save(path, default_file_provider);
}

// 256 characters of 32 x 32.
bool write_font(const std::string& path, std::int64_t)
{
    Font font(256, 32, 32);
    for (std::int32_t code = 0; code < 256; ++code) {
        Rgba* pixel = font.character(code).pixels();
        for (std::int32_t p = 0; p < 32 * 32; ++p)
            pixel[p] = Rgba{std::uint8_t(code), std::uint8_t(p), std::uint8_t(p >> 5), 255};
    }
    return font.save(path, default_file_provider);
}

using Writer = bool (*)(const std::string&, std::int64_t);

// Every allocation of these sizes comes from the heap, and freed memory stays with the process (glibc would
// otherwise give back the top of its heap, and blocks of more than 128 KiB, after each run, so that even
// the reused state would see new pages); in the fresh-page state it is then given back before each run.
void prepare_memory([[maybe_unused]] bool fresh)
{
#if defined(__GLIBC__)
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    if (fresh) malloc_trim(0);
#endif
}

template <typename Model>
void load_from_disk(benchmark::State& state, Writer write)
{
    const BenchFolder folder("file_load");
    const std::string path = folder.file("sample");
    if (!write(path, state.range(0))) state.SkipWithError("save failed");
    const bool fresh = state.range(1) == 1;
    std::optional<Model> loaded;
    for (auto _ : state) {
        state.PauseTiming();
        loaded.reset();
        prepare_memory(fresh);
        state.ResumeTiming();
        loaded.emplace();
        if (!loaded->load(path, default_file_provider)) state.SkipWithError("load failed");
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(std::filesystem::file_size(path)));
}

void fread_into_new_memory(benchmark::State& state, Writer write)
{
    const BenchFolder folder("file_fread");
    const std::string path = folder.file("sample");
    if (!write(path, state.range(0))) state.SkipWithError("save failed");
    const bool fresh = state.range(1) == 1;
    const auto size = std::size_t(std::filesystem::file_size(path));
    std::unique_ptr<std::uint8_t[]> bytes;
    for (auto _ : state) {
        state.PauseTiming();
        bytes.reset();
        prepare_memory(fresh);
        state.ResumeTiming();
        bytes = std::make_unique_for_overwrite<std::uint8_t[]>(size);
        std::FILE* in = std::fopen(path.c_str(), "rb");
        if (in == nullptr || std::fread(bytes.get(), 1, size, in) != size)
            state.SkipWithError("fread failed");
        if (in != nullptr) std::fclose(in);
        benchmark::DoNotOptimize(bytes.get());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(size));
}

void tile_counts(benchmark::internal::Benchmark* b)
{
    for (const std::int64_t tiles : {256, 1024, 4096})
        for (const std::int64_t fresh : {0, 1})
            b->Args({tiles, fresh});
    b->ArgNames({"tiles", "fresh"})->Unit(benchmark::kMicrosecond);
}

void one_size(benchmark::internal::Benchmark* b)
{
    b->Args({0, 0})->Args({0, 1})->ArgNames({"size", "fresh"})->Unit(benchmark::kMicrosecond);
}

// Named for the output: <format>_load beside <format>_fread.
void rts_load(benchmark::State& state)
{
    load_from_disk<Tileset>(state, write_tileset);
}
void rts_fread(benchmark::State& state)
{
    fread_into_new_memory(state, write_tileset);
}
void rss_load(benchmark::State& state)
{
    load_from_disk<Spriteset>(state, write_spriteset);
}
void rss_fread(benchmark::State& state)
{
    fread_into_new_memory(state, write_spriteset);
}
void rmp_load(benchmark::State& state)
{
    load_from_disk<Map>(state, write_map);
}
void rmp_fread(benchmark::State& state)
{
    fread_into_new_memory(state, write_map);
}
void rfn_load(benchmark::State& state)
{
    load_from_disk<Font>(state, write_font);
}
void rfn_fread(benchmark::State& state)
{
    fread_into_new_memory(state, write_font);
}

BENCHMARK(rts_load)->Apply(tile_counts);
BENCHMARK(rts_fread)->Apply(tile_counts);
BENCHMARK(rss_load)->Apply(one_size);
BENCHMARK(rss_fread)->Apply(one_size);
BENCHMARK(rmp_load)->Apply(one_size);
BENCHMARK(rmp_fread)->Apply(one_size);
BENCHMARK(rfn_load)->Apply(one_size);
BENCHMARK(rfn_fread)->Apply(one_size);

}  // namespace
