// PNG reading through libpng's low-level interface: every colour type and bit depth read into 8-bit RGBA with
// the stored values (no gamma or colour-space correction). The encoder is in png_encoder.cpp.
//
// libpng reports errors by longjmp. The functions that call setjmp hold no object with a destructor, and
// keep everything that must survive a jump in a state object of their caller.

#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <optional>

#include "codec_internal.h"
#include "system_library.h"

namespace pixora {

namespace {

// The functions of libpng that the decoder calls, from the library opened on the first PNG file.
// clang-format off
#define PIXORA_PNG_FUNCTIONS(F)                                                                     \
    F(png_create_read_struct) F(png_create_info_struct) F(png_destroy_read_struct)                  \
    F(png_set_longjmp_fn) F(png_longjmp) F(png_error) F(png_get_io_ptr) F(png_set_read_fn)          \
    F(png_set_user_limits) F(png_set_chunk_malloc_max) F(png_set_chunk_cache_max)                   \
    F(png_set_keep_unknown_chunks) F(png_read_info) F(png_get_IHDR) F(png_get_channels)             \
    F(png_get_valid) F(png_set_scale_16) F(png_set_palette_to_rgb) F(png_set_expand_gray_1_2_4_to_8) \
    F(png_set_tRNS_to_alpha) F(png_set_gray_to_rgb) F(png_set_add_alpha)                            \
    F(png_set_interlace_handling) F(png_read_update_info) F(png_get_rowbytes) F(png_read_row)       \
    F(png_read_end)
// clang-format on

struct PngLibrary
{
#define PIXORA_POINTER(name) decltype(&::name) name = nullptr;
    PIXORA_PNG_FUNCTIONS(PIXORA_POINTER)
#undef PIXORA_POINTER
};

// Null when the library cannot be opened or lacks one of the functions.
const PngLibrary* png_library()
{
    static const std::optional<PngLibrary> library = []() -> std::optional<PngLibrary> {
        void* handle = open_system_library(PIXORA_PNG_SONAME);
        if (!handle) return std::nullopt;
        PngLibrary f;
        bool found = true;
#define PIXORA_FIND(name) found = found && find_function(handle, #name, f.name);
        PIXORA_PNG_FUNCTIONS(PIXORA_FIND)
#undef PIXORA_FIND
        if (!found) return std::nullopt;
        return f;
    }();
    return library ? &*library : nullptr;
}

// Only called once png_library has succeeded.
const PngLibrary& opened_png_library()
{
    return *png_library();
}

// Deflate turns at most this many bytes out of one compressed byte (a 258-byte match in two 1-bit codes).
constexpr std::uint64_t inflate_ratio = 1032;
// Room for the zlib and block headers that the ratio does not cover.
constexpr std::uint64_t inflate_slack = 4096;
// The largest ancillary chunk libpng may hold in memory; the only one kept is tRNS.
constexpr png_alloc_size_t chunk_limit = png_alloc_size_t(1) << 20;

[[noreturn]] void on_error(png_structp png, png_const_charp)
{
    opened_png_library().png_longjmp(png, 1);
    // png_longjmp does not return; the pointer to it has lost that mark.
    std::abort();
}

void on_warning(png_structp, png_const_charp)
{
    // Warnings are not errors and the codec prints nothing.
}

void read_bytes(png_structp png, png_bytep data, std::size_t length)
{
    const PngLibrary& lib = opened_png_library();
    auto* input = static_cast<Input*>(lib.png_get_io_ptr(png));
    if (input->read(data, length) != length) lib.png_error(png, "file ends early");
}

// The size of the image data once inflated: every row of every pass with its filter byte.
std::uint64_t inflated_size(std::uint32_t width, std::uint32_t height, int bits_per_pixel, bool interlaced)
{
    const auto row = [&](std::uint64_t columns) {
        return 1 + (columns * std::uint64_t(bits_per_pixel) + 7) / 8;
    };
    if (!interlaced) return std::uint64_t(height) * row(width);
    std::uint64_t total = 0;
    for (int pass = 0; pass < 7; ++pass) {
        const std::uint64_t columns = PNG_PASS_COLS(width, pass);
        const std::uint64_t rows = PNG_PASS_ROWS(height, pass);
        if (columns > 0 && rows > 0) total += rows * row(columns);
    }
    return total;
}

struct PngRead
{
    Input* input = nullptr;
    Destination* destination = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
};

bool read_png(PngRead& state)
{
    png_structp png = state.png;
    png_infop info = state.info;
    const PngLibrary& lib = opened_png_library();
    if (setjmp(*lib.png_set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf)))) return false;

    lib.png_read_info(png, info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colour = 0;
    int interlace = 0;
    lib.png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    if (!size_allowed(width, height)) return false;
    // png_read_info stops at the first IDAT: what is left of the file holds all the compressed data, and
    // so bounds what it can inflate to. A small file claiming a large picture ends here.
    const bool interlaced = interlace != PNG_INTERLACE_NONE;
    const std::uint64_t inflated =
        inflated_size(width, height, lib.png_get_channels(png, info) * depth, interlaced);
    const std::uint64_t compressed =
        inflated > inflate_slack ? (inflated - inflate_slack + inflate_ratio - 1) / inflate_ratio : 0;
    if (!state.input->holds(compressed)) return false;

    const bool has_trns = lib.png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (depth == 16) lib.png_set_scale_16(png);
    if (colour == PNG_COLOR_TYPE_PALETTE) lib.png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) lib.png_set_expand_gray_1_2_4_to_8(png);
    if (has_trns) lib.png_set_tRNS_to_alpha(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) lib.png_set_gray_to_rgb(png);
    if ((colour & PNG_COLOR_MASK_ALPHA) == 0 && !has_trns)
        lib.png_set_add_alpha(png, 0xFFFF, PNG_FILLER_AFTER);
    const int passes = lib.png_set_interlace_handling(png);
    lib.png_read_update_info(png, info);
    if (lib.png_get_rowbytes(png, info) != std::size_t(width) * 4) return false;

    // The destination's bytes need not be set: every pixel belongs to exactly one pass (libpng copies
    // whole 4-byte pixels and never reads the row it writes into).
    Destination& destination = *state.destination;
    if (!destination.allocate(width, height)) return false;
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y)
            lib.png_read_row(png, destination.row(std::int32_t(y)), nullptr);
    }
    // Through IEND, so that a file cut after its image data is refused too.
    lib.png_read_end(png, nullptr);
    return true;
}

}  // namespace

bool decode_png(Input& input, Destination& destination)
{
    const PngLibrary* opened = png_library();
    if (!opened) return false;
    const PngLibrary& lib = *opened;
    PngRead state;
    state.input = &input;
    state.destination = &destination;
    state.png = lib.png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, on_error, on_warning);
    if (!state.png) return false;
    state.info = lib.png_create_info_struct(state.png);
    bool ok = false;
    if (state.info) {
        lib.png_set_read_fn(state.png, &input, read_bytes);
        lib.png_set_user_limits(state.png, png_uint_32(PixMaxSide), png_uint_32(PixMaxSide));
        lib.png_set_chunk_malloc_max(state.png, chunk_limit);
        lib.png_set_chunk_cache_max(state.png, 64);
        // Ancillary chunks other than tRNS are skipped unread: text, profiles and the rest play no part.
        lib.png_set_keep_unknown_chunks(state.png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
        ok = read_png(state);
    }
    lib.png_destroy_read_struct(&state.png, state.info ? &state.info : nullptr, nullptr);
    return ok;
}

}  // namespace pixora
