// Tilesets: the .rts file through memory files, cutting pictures into tiles, and the segment queries.

#include <benchmark/benchmark.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "files/memory_file_provider.h"
#include "segments/segment_set.h"
#include "tilesets/tileset.h"

namespace {

// 1024 tiles of 32 x 32, each with its own pixels, a name and two segments.
Tileset sample_tileset()
{
    Tileset tileset(1024);
    tileset.set_tile_size(32, 32, false);
    for (std::int32_t i = 0; i < tileset.get_num_tiles(); ++i) {
        Tile& tile = tileset.get_tile(i);
        Rgba* pixels = tile.get_image().pixels();
        for (std::int32_t p = 0; p < 32 * 32; ++p)
            pixels[p] = Rgba{std::uint8_t(i), std::uint8_t(i >> 8), std::uint8_t(p), std::uint8_t(p >> 8)};
        tile.set_name("tile " + std::to_string(i));
        tile.get_segments().add_segment(0, 0, 31, 0);
        tile.get_segments().add_segment(0, 0, 0, 31);
    }
    return tileset;
}

void BM_RtsSave(benchmark::State& state)
{
    const Tileset tileset = sample_tileset();
    MemoryFileProvider files;
    for (auto _ : state) {
        if (!tileset.save("tiles.rts", files)) state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(files.find("tiles.rts")->size()));
}
BENCHMARK(BM_RtsSave);

// The writer alone: into a stream over a buffer that already has the size, so that no time goes into
// growing it.
void BM_RtsSaveToStream(benchmark::State& state)
{
    const Tileset tileset = sample_tileset();
    MemoryFileStream stream(std::make_shared<std::vector<std::uint8_t>>());
    if (!tileset.save_to_stream(stream)) state.SkipWithError("save failed");
    for (auto _ : state) {
        stream.seek(0);
        if (!tileset.save_to_stream(stream)) state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(state.iterations() * stream.size());
}
BENCHMARK(BM_RtsSaveToStream);

void BM_RtsLoad(benchmark::State& state)
{
    MemoryFileProvider files;
    if (!sample_tileset().save("tiles.rts", files)) state.SkipWithError("save failed");
    for (auto _ : state) {
        Tileset tileset;
        if (!tileset.load("tiles.rts", files)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(tileset.get_tile(1023).get_image().pixels());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(files.find("tiles.rts")->size()));
}
BENCHMARK(BM_RtsLoad);

// A side x side picture of 16 x 16 cells that all differ (each has its number in its first pixel), or that
// all repeat one cell.
RgbaImage cell_picture(std::int32_t side, bool distinct)
{
    RgbaImage picture(side, side, opaque_black);
    for (std::int32_t y = 0; y < side; ++y) {
        for (std::int32_t x = 0; x < side; ++x) {
            const std::int32_t cell = (y / 16) * (side / 16) + x / 16;
            const bool numbered = distinct && x % 16 == 0 && y % 16 == 0;
            picture.pixels()[std::size_t(y) * std::size_t(side) + std::size_t(x)] =
                numbered ? Rgba{std::uint8_t(cell), std::uint8_t(cell >> 8), std::uint8_t(cell >> 16), 1}
                         : Rgba{std::uint8_t(x % 16 * 16), std::uint8_t(y % 16 * 16), 128, 255};
        }
    }
    return picture;
}

// Without duplicates: every cell is looked up among the tiles so far. The argument is the picture's side.
void build_from_image(benchmark::State& state, bool distinct)
{
    const auto side = std::int32_t(state.range(0));
    const RgbaImage picture = cell_picture(side, distinct);
    const std::int64_t cells = std::int64_t(side / 16) * (side / 16);
#if defined(__GLIBC__)
    // Freed memory stays with the process between runs. Otherwise the allocator hands back the tiles of the
    // large pictures only, and those sizes alone would measure the system clearing fresh pages.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
    for (auto _ : state) {
        Tileset tileset;
        if (!tileset.build_from_image(picture, 16, 16, false)) state.SkipWithError("build failed");
        if (tileset.get_num_tiles() != (distinct ? cells : 1)) state.SkipWithError("wrong tile count");
    }
    state.SetItemsProcessed(state.iterations() * cells);
    state.SetComplexityN(cells);
}

void BM_BuildFromImageDistinctCells(benchmark::State& state)
{
    build_from_image(state, true);
}
BENCHMARK(BM_BuildFromImageDistinctCells)
    ->Arg(1024)
    ->Arg(2048)
    ->Arg(4096)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

void BM_BuildFromImageRepeatedCell(benchmark::State& state)
{
    build_from_image(state, false);
}
BENCHMARK(BM_BuildFromImageRepeatedCell)
    ->Arg(1024)
    ->Arg(2048)
    ->Arg(4096)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// The reference for build_from_image: a plain C dedup of the same 16 x 16 cells. Each cell is copied into a
// block of its own, hashed eight bytes at a time and looked up in an open-addressed table of the kept
// blocks (sized for every cell, so never grown), a match confirmed with memcmp; a duplicate's block is
// freed. Argument as for build_from_image.
std::uint64_t plain_hash(const std::uint64_t* words, std::size_t count)
{
    std::uint64_t h = 0x9e3779b97f4a7c15ULL;
    for (std::size_t i = 0; i < count; ++i)
        h = (h ^ words[i]) * 0xff51afd7ed558ccdULL;
    return h ^ (h >> 29);
}

void plain_hash_dedup(benchmark::State& state, bool distinct)
{
    const auto side = std::int32_t(state.range(0));
    const RgbaImage picture = cell_picture(side, distinct);
    const std::size_t cells = std::size_t(side / 16) * std::size_t(side / 16);
    constexpr std::size_t cell_bytes = 16 * 16 * 4;
    std::size_t table_size = 1;
    while (table_size < 2 * cells)
        table_size *= 2;
#if defined(__GLIBC__)
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
    for (auto _ : state) {
        auto** kept = static_cast<std::uint64_t**>(std::malloc(cells * sizeof(std::uint64_t*)));
        auto* table = static_cast<std::int64_t*>(std::malloc(table_size * sizeof(std::int64_t)));
        std::memset(table, 0xff, table_size * sizeof(std::int64_t));
        std::size_t kept_count = 0;
        for (std::size_t cell = 0; cell < cells; ++cell) {
            auto* block = static_cast<std::uint64_t*>(std::malloc(cell_bytes));
            const std::size_t x = cell % std::size_t(side / 16) * 16, y = cell / std::size_t(side / 16) * 16;
            for (std::size_t row = 0; row < 16; ++row)
                std::memcpy(reinterpret_cast<char*>(block) + row * 64,
                            picture.pixels() + (y + row) * std::size_t(side) + x, 64);
            std::size_t slot = plain_hash(block, cell_bytes / 8) & (table_size - 1);
            bool duplicate = false;
            for (; table[slot] != -1; slot = (slot + 1) & (table_size - 1)) {
                if (std::memcmp(kept[table[slot]], block, cell_bytes) == 0) {
                    duplicate = true;
                    break;
                }
            }
            if (duplicate) {
                std::free(block);
                continue;
            }
            table[slot] = std::int64_t(kept_count);
            kept[kept_count++] = block;
        }
        if (kept_count != (distinct ? cells : 1)) state.SkipWithError("wrong tile count");
        for (std::size_t i = 0; i < kept_count; ++i)
            std::free(kept[i]);
        std::free(table);
        std::free(kept);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(cells));
}

void BM_PlainHashDedupDistinctCells(benchmark::State& state)
{
    plain_hash_dedup(state, true);
}
BENCHMARK(BM_PlainHashDedupDistinctCells)->Arg(1024)->Arg(2048)->Arg(4096)->Unit(benchmark::kMillisecond);

void BM_PlainHashDedupRepeatedCell(benchmark::State& state)
{
    plain_hash_dedup(state, false);
}
BENCHMARK(BM_PlainHashDedupRepeatedCell)->Arg(1024)->Arg(2048)->Arg(4096)->Unit(benchmark::kMillisecond);

// 10,000 random segments across a 4096 x 4096 area.
SegmentSet sample_segments()
{
    std::mt19937 random(1);
    std::uniform_int_distribution<std::int32_t> coordinate(0, 4095);
    SegmentSet set;
    for (int i = 0; i < 10000; ++i)
        set.add_segment(coordinate(random), coordinate(random), coordinate(random), coordinate(random));
    return set;
}

// A query outside the area, so that every segment is visited.
void BM_TestSegment(benchmark::State& state)
{
    const SegmentSet set = sample_segments();
    for (auto _ : state)
        benchmark::DoNotOptimize(set.test_segment(5000, 0, 5000, 4095));
    state.SetItemsProcessed(state.iterations() * set.segment_count());
}
BENCHMARK(BM_TestSegment);

void BM_FindNearestSegment(benchmark::State& state)
{
    const SegmentSet set = sample_segments();
    for (auto _ : state)
        benchmark::DoNotOptimize(set.find_nearest_segment(2048, 2048));
    state.SetItemsProcessed(state.iterations() * set.segment_count());
}
BENCHMARK(BM_FindNearestSegment);

}  // namespace
