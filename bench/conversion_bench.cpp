// The two programs' conversions: picture to ohf bytes, and ohf bytes to picture.

#include <benchmark/benchmark.h>

#include "fonts/font.h"
#include "glyph_grid.h"
#include "ohf_file.h"

namespace {

// Times both directions between ohf bytes and a grid picture, with the same fixed input, so each
// run measures the same work.
OhfBytes patterned_bytes()
{
    OhfBytes bytes{};
    // The cast keeps the low eight bits, so i = 7 gives 270, stored as 14; the odd factor runs
    // through all 256 values before repeating.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
    return bytes;
}

void grid_to_ohf(benchmark::State& state)
{
    Font glyphs;
    decode_ohf(patterned_bytes(), glyphs);
    RgbaImage picture;
    // An error set before the loop makes the loop run no iterations.
    if (!glyphs_to_grid(glyphs, picture)) state.SkipWithError("no grid");
    for (auto _ : state) {
        Font font;
        if (!grid_to_glyphs(picture, font)) state.SkipWithError("not converted");
        benchmark::DoNotOptimize(encode_ohf(font));
    }
}

void ohf_to_grid(benchmark::State& state)
{
    const OhfBytes bytes = patterned_bytes();
    for (auto _ : state) {
        // Built inside the loop, so its construction is timed too.
        Font font;
        decode_ohf(bytes, font);
        RgbaImage picture;
        if (!glyphs_to_grid(font, picture)) state.SkipWithError("no grid");
        benchmark::DoNotOptimize(picture.pixels());
    }
}

BENCHMARK(grid_to_ohf)->Unit(benchmark::kMicrosecond);
BENCHMARK(ohf_to_grid)->Unit(benchmark::kMicrosecond);

}  // namespace
