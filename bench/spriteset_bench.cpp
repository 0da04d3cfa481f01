// Spritesets: the .rss file saved and loaded through memory files, the version 2 pool, the character import
// of a run-length file, and the sprite-sheet JSON import of many frames.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "files/memory_file_provider.h"
#include "images/rgba_image.h"
#include "sheet_formats/sheet_json.h"
#include "spritesets/spriteset.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends the low byte first, whatever the host's byte order: 0x1234 goes out as 0x34, 0x12.
void put_u16(Bytes& out, std::uint16_t value)
{
    out.push_back(std::uint8_t(value));
    out.push_back(std::uint8_t(value >> 8));
}

// The low half goes first, so all four bytes end up least significant first.
void put_u32(Bytes& out, std::uint32_t value)
{
    put_u16(out, std::uint16_t(value));
    put_u16(out, std::uint16_t(value >> 16));
}

// 256 images of 64x64, each of its own pattern, and 8 directions of 32 frames.
Spriteset sample_spriteset()
{
    Spriteset spriteset;
    spriteset.create(64, 64, 256, 8, 32);
    for (std::int32_t i = 0; i < 256; ++i) {
        Rgba* pixel = spriteset.get_image(i).pixels();
        for (std::int32_t p = 0; p < 64 * 64; ++p)
            pixel[p] = Rgba{std::uint8_t(i), std::uint8_t(p), std::uint8_t(p >> 8), 255};
    }
    // The 8 * 32 frames use each of the 256 images exactly once: direction 7, frame 31 shows image
    // 255.
    for (std::int32_t d = 0; d < 8; ++d) {
        spriteset.set_direction_name(d, "direction " + std::to_string(d));
        for (std::int32_t f = 0; f < 32; ++f)
            spriteset.set_frame_index(d, f, 32 * d + f);
    }
    return spriteset;
}

// Worked out by hand from the numbers in sample_spriteset, 4,196,656 bytes in all, and not
// measured from a saved file; change both together or the reported throughput is wrong.
constexpr std::int64_t sample_size = 128 + 256 * 64 * 64 * 4 + 8 * (10 + 12 + 32 * 8);

void BM_RssSave(benchmark::State& state)
{
    const Spriteset spriteset = sample_spriteset();
    MemoryFileProvider files;
    for (auto _ : state) {
        if (!spriteset.save("sprites.rss", files)) state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(state.iterations() * sample_size);
}
BENCHMARK(BM_RssSave);

void BM_RssLoad(benchmark::State& state)
{
    MemoryFileProvider files;
    if (!sample_spriteset().save("sprites.rss", files)) state.SkipWithError("save failed");
    // One object takes all the loads, so from the second pass on a load also replaces the contents
    // of the one before.
    Spriteset spriteset;
    for (auto _ : state) {
        if (!spriteset.load("sprites.rss", files)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(spriteset.get_image(255).pixels());
    }
    state.SetBytesProcessed(state.iterations() * sample_size);
}
BENCHMARK(BM_RssLoad);

// A version 2 file of the given number of 32x32 frames in 8 directions showing 100 distinct pictures in
// turn: the pool grows to 100 and every later frame finds its equal.
void BM_RssLoadVersion2(benchmark::State& state)
{
    const auto frames = static_cast<std::uint16_t>(state.range(0));
    Bytes file = {'.', 'r', 's', 's'};
    for (const std::uint16_t value : {2, 0, 32, 32, 8})
        put_u16(file, value);
    // Zeros fill the header up to 128 bytes, after the 14 written so far.
    file.resize(128, 0);
    for (std::uint16_t d = 0; d < 8; ++d) {
        // Rounds down: 250 gives 31 frames per direction, 248 in all. The total must stay at 100
        // or more for the image count checked below.
        const std::uint16_t count = std::uint16_t(frames / 8);
        put_u16(file, count);
        file.resize(file.size() + 62, 0);
        for (std::uint16_t f = 0; f < count; ++f) {
            // Numbers the frames on across directions, modulo 100: with a count of 125, direction
            // 1 starts at picture 25.
            const std::uint32_t picture = (d * count + f) % 100u;
            for (const std::uint16_t value : {32, 32, 8})
                put_u16(file, value);
            file.resize(file.size() + 26, 0);
            // Pictures that differ only in their last pixel, so that every comparison reads them whole.
            for (std::uint32_t p = 0; p < 32 * 32; ++p)
                put_u32(file, p == 32 * 32 - 1 ? picture : 0xff00ff00u);
        }
    }
    // Taken before the move below, after which the vector's size can't be relied on.
    const auto size = std::int64_t(file.size());
    MemoryFileProvider files;
    files.add("sprites.rss", std::move(file));
    Spriteset spriteset;
    for (auto _ : state) {
        if (!spriteset.load("sprites.rss", files) || spriteset.image_count() != 100)
            state.SkipWithError("load failed");
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.SetComplexityN(frames);
}
// The pool ends at 100 pictures for each argument, so the frame count is what varies in the linear
// fit.
BENCHMARK(BM_RssLoadVersion2)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Complexity(benchmark::oN);

// A sheet's JSON in the hash form, its frames of 1x1 named one by one over a sheet of 16x16: the time of its
// import (argument 0) and of the export of what it imports (1) follows the number of frames (the object of
// their names is read and written with one look-up a name).
void BM_SheetJsonManyFrames(benchmark::State& state)
{
    const auto frames = std::int32_t(state.range(0));
    const bool exporting = state.range(1) != 0;
    MemoryFileProvider files;
    RgbaImage sheet(16, 16, nullptr);
    for (std::int32_t i = 0; i < 256; ++i)
        sheet.pixels()[i] = Rgba{std::uint8_t(i), 0, 0, 255};
    if (!sheet.save("sheet.png", files)) state.SkipWithError("sheet not saved");
    std::string json = "{\"frames\": {";
    for (std::int32_t f = 0; f < frames; ++f) {
        json += (f ? ",\"f" : "\"f") + std::to_string(f) + "\": {\"frame\": {\"x\": " + std::to_string(f % 16) +
                ", \"y\": " + std::to_string(f / 16 % 16) + ", \"w\": 1, \"h\": 1}}";
    }
    json += "}, \"meta\": {\"image\": \"sheet.png\"}}";
    const auto size = std::int64_t(json.size());
    files.add("s.json", Bytes(json.begin(), json.end()));
    Spriteset spriteset;
    if (!import_sheet_json(spriteset, "s.json", {}, files) || spriteset.frame_count(0) != frames)
        state.SkipWithError("import failed");
    for (auto _ : state) {
        if (exporting ? !export_sheet_json(spriteset, "out.json", {}, files)
                      : !import_sheet_json(spriteset, "s.json", {}, files))
            state.SkipWithError(exporting ? "export failed" : "import failed");
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.SetComplexityN(frames);
}
BENCHMARK(BM_SheetJsonManyFrames)
    ->ArgsProduct({{4000, 16000, 64000}, {0}})
    ->Complexity(benchmark::oN);
BENCHMARK(BM_SheetJsonManyFrames)
    ->ArgsProduct({{4000, 16000, 64000}, {1}})
    ->Complexity(benchmark::oN);

// A character file of 100 frames of 32x32 in runs of 8 pixels and a few single ones: the paletted layout or
// the 16-bit one.
Bytes character_file(bool paletted)
{
    Bytes data;
    // A single pixel is stored as its colour alone; a longer run gets a marker first, 255 or a
    // high byte of 0xff. Colours must therefore stay below 255 in the paletted layout.
    const auto put_pixels = [&](std::uint8_t colour, std::uint8_t count) {
        if (count == 1) {
            if (paletted) {
                data.push_back(colour);
            } else {
                put_u16(data, colour);
            }
        } else if (paletted) {
            data.insert(data.end(), {255, count, colour});
        } else {
            put_u16(data, std::uint16_t(0xff00 | count));
            put_u16(data, colour);
        }
    };
    // Each 64 pixels are 8 singles and 7 runs of 8, so no run crosses a row or a frame. That takes
    // 29 bytes paletted and 44 in 16 bits, 46,400 and 70,400 for the whole file.
    for (std::uint32_t p = 0; p < 100 * 32 * 32;) {
        const std::uint8_t count = p % 64 < 8 ? 1 : 8;
        // Colours run from 1 to 200, clear of the run marker.
        put_pixels(std::uint8_t(p / 8 % 200 + 1), count);
        p += count;
    }
    // Four equal scripts, each a 32-bit length (23 here) and its characters without a terminator.
    Bytes scripts;
    for (int s = 0; s < 4; ++s) {
        const std::string script = "F1 W5 F2 W5 F3 W5 F4 W5";
        put_u32(scripts, std::uint32_t(script.size()));
        scripts.insert(scripts.end(), script.begin(), script.end());
    }

    Bytes file = {std::uint8_t(paletted ? 2 : 1)};
    put_u16(file, 32);
    put_u16(file, 32);
    file.resize(file.size() + 8, 0);
    // The order differs by layout: paletted pixel data comes before the scripts, 16-bit data after
    // them.
    if (paletted) {
        put_u16(file, 100);
        put_u32(file, std::uint32_t(data.size()));
        file.insert(file.end(), data.begin(), data.end());
        file.resize(file.size() + 16, 0);
        file.insert(file.end(), scripts.begin(), scripts.end());
    } else {
        file.resize(file.size() + 8, 0);
        put_u16(file, 100);
        file.insert(file.end(), scripts.begin(), scripts.end());
        put_u32(file, std::uint32_t(data.size()));
        file.insert(file.end(), data.begin(), data.end());
    }
    return file;
}

bool write_file(const std::string& path, const Bytes& bytes)
{
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // Closing comes first in the test so that it also happens after a short write; buffered bytes
    // may fail to reach the file only then.
    return std::fclose(out) == 0 && written;
}

// Argument 2: the paletted layout, 1: the 16-bit one; both read from temporary files.
void BM_ImportCharacter(benchmark::State& state)
{
    const Bytes file = character_file(state.range(0) == 2);
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    // The process id keeps benchmarks running at the same time off each other's files.
    const std::string stem = "spriteset_bench_" + std::to_string(getpid());
    const std::string character = (folder / (stem + ".chr")).string();
    const std::string palette = (folder / (stem + ".pal")).string();
    if (!write_file(character, file) || !write_file(palette, Bytes(768, 40)))
        state.SkipWithError("write failed");
    for (auto _ : state) {
        Spriteset spriteset;
        // Expects one image per frame even though pixels repeat: frame 25 starts at colour step
        // 3200, a multiple of 200, and so equals frame 0.
        if (!spriteset.import_character(character, palette) || spriteset.image_count() != 100)
            state.SkipWithError("import failed");
        benchmark::DoNotOptimize(spriteset.get_image(99).pixels());
    }
    // Counts the character file alone, without the 768 palette bytes.
    state.SetBytesProcessed(state.iterations() * std::int64_t(file.size()));
    std::remove(character.c_str());
    std::remove(palette.c_str());
}
BENCHMARK(BM_ImportCharacter)->Arg(2)->Arg(1);

}  // namespace
