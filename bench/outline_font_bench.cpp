// Making a font of 256 characters at 16 px from DejaVu Sans (Debian's fonts-dejavu-core), anti-aliased and
// monochrome, beside FreeType's own work on the same glyphs: the face opened from the same file, every
// glyph of the same code points loaded and rendered with the same flags and its bitmap copied into one
// buffer. Both start from the file, so the reading and opening of the face is in both. Also a font of
// that size written as a bitmap-font descriptor with its page and read back, through memory files.

#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include "files/memory_file_provider.h"
#include "files/stdio_file_provider.h"
#include "font_exchange/fnt_file.h"
#include "fonts/font.h"
#include "fonts/outline_font_import.h"

namespace {

const char* const sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

bool have_sans(benchmark::State& state)
{
    if (std::filesystem::exists(sans)) return true;
    state.SkipWithError("DejaVuSans.ttf is not installed (fonts-dejavu-core)");
    return false;
}

void BM_OutlineFontImport(benchmark::State& state)
{
    if (!have_sans(state)) return;
    OutlineFontOptions options;
    options.pixel_size = 16;
    options.monochrome = state.range(0) != 0;
    for (auto _ : state) {
        Font font;
        if (import_outline_font(sans, options, default_file_provider, font) != OutlineFontImport::Imported)
            state.SkipWithError("the import failed");
        benchmark::DoNotOptimize(font.character(65).pixels());
    }
}
BENCHMARK(BM_OutlineFontImport)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same glyphs by FreeType alone: each rendered bitmap copied, row by row, into one strip of coverage.
void BM_FreeTypeRenderIntoOneBuffer(benchmark::State& state)
{
    if (!have_sans(state)) return;
    const bool mono = state.range(0) != 0;
    const FT_Int32 flags = FT_LOAD_DEFAULT | (mono ? FT_LOAD_TARGET_MONO : 0);
    const FT_Render_Mode mode = mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL;
    std::vector<std::uint8_t> strip;
    for (auto _ : state) {
        FT_Library library;
        FT_Face face;
        if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, sans, 0, &face) != 0 ||
            FT_Set_Pixel_Sizes(face, 0, 16) != 0) {
            state.SkipWithError("FreeType cannot open the font");
            return;
        }
        const std::size_t height =
            std::size_t((face->size->metrics.ascender - face->size->metrics.descender) >> 6);
        strip.assign(256 * 32 * height, 0);
        std::size_t left = 0;
        for (FT_ULong code = 0; code < 256; ++code) {
            if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) continue;
            if (FT_Load_Char(face, code, flags) != 0 || FT_Render_Glyph(face->glyph, mode) != 0) continue;
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            const std::size_t bytes = std::min<std::size_t>(std::size_t(bitmap.pitch), 32);
            for (unsigned row = 0; row < bitmap.rows && row < height; ++row)
                std::memcpy(strip.data() + row * 256 * 32 + left, bitmap.buffer + row * bitmap.pitch, bytes);
            left += 32;
        }
        benchmark::DoNotOptimize(strip.data());
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
}
BENCHMARK(BM_FreeTypeRenderIntoOneBuffer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FntExportAndImport(benchmark::State& state)
{
    if (!have_sans(state)) return;
    OutlineFontOptions options;
    Font font;
    if (import_outline_font(sans, options, default_file_provider, font) != OutlineFontImport::Imported) {
        state.SkipWithError("the import failed");
        return;
    }
    for (auto _ : state) {
        MemoryFileProvider files;
        Font back;
        if (!export_fnt(font, "font.fnt", files).saved || !import_fnt("font.fnt", files, back).imported)
            state.SkipWithError("the round trip failed");
        benchmark::DoNotOptimize(back.character(65).pixels());
    }
}
BENCHMARK(BM_FntExportAndImport)->Unit(benchmark::kMillisecond);

}  // namespace
