// PNG reading through libpng's low-level interface: every colour type and bit depth read into 8-bit RGBA with
// the stored values (no gamma or colour-space correction). The encoder is in png_encoder.cpp.
//
// libpng reports errors by longjmp. The functions that call setjmp hold no object with a destructor, and
// keep everything that must survive a jump in a state object of their caller.

#include <png.h>

#include <csetjmp>

#include "codec_internal.h"

namespace pixora {

namespace {

// Deflate turns at most this many bytes out of one compressed byte (a 258-byte match in two 1-bit codes).
constexpr std::uint64_t inflate_ratio = 1032;
// Room for the zlib and block headers that the ratio does not cover.
constexpr std::uint64_t inflate_slack = 4096;
// The largest ancillary chunk libpng may hold in memory; the only one kept is tRNS.
constexpr png_alloc_size_t chunk_limit = png_alloc_size_t(1) << 20;

[[noreturn]] void on_error(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp)
{
    // Warnings are not errors and the codec prints nothing.
}

void read_bytes(png_structp png, png_bytep data, std::size_t length)
{
    auto* input = static_cast<Input*>(png_get_io_ptr(png));
    if (input->read(data, length) != length) png_error(png, "file ends early");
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
    if (setjmp(png_jmpbuf(png))) return false;

    png_read_info(png, info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colour = 0;
    int interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    if (!size_allowed(width, height)) return false;
    // png_read_info stops at the first IDAT: what is left of the file holds all the compressed data, and
    // so bounds what it can inflate to. A small file claiming a large picture ends here.
    const bool interlaced = interlace != PNG_INTERLACE_NONE;
    const std::uint64_t inflated =
        inflated_size(width, height, png_get_channels(png, info) * depth, interlaced);
    const std::uint64_t compressed =
        inflated > inflate_slack ? (inflated - inflate_slack + inflate_ratio - 1) / inflate_ratio : 0;
    if (!state.input->holds(compressed)) return false;

    const bool has_trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (depth == 16) png_set_scale_16(png);
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (has_trns) png_set_tRNS_to_alpha(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if ((colour & PNG_COLOR_MASK_ALPHA) == 0 && !has_trns) png_set_add_alpha(png, 0xFFFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t(width) * 4) return false;

    // The destination's bytes need not be set: every pixel belongs to exactly one pass (libpng copies
    // whole 4-byte pixels and never reads the row it writes into).
    Destination& destination = *state.destination;
    if (!destination.allocate(width, height)) return false;
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, destination.row(std::int32_t(y)), nullptr);
    }
    // Through IEND, so that a file cut after its image data is refused too.
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

bool decode_png(Input& input, Destination& destination)
{
    PngRead state;
    state.input = &input;
    state.destination = &destination;
    state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, on_error, on_warning);
    if (!state.png) return false;
    state.info = png_create_info_struct(state.png);
    bool ok = false;
    if (state.info) {
        png_set_read_fn(state.png, &input, read_bytes);
        png_set_user_limits(state.png, png_uint_32(PixMaxSide), png_uint_32(PixMaxSide));
        png_set_chunk_malloc_max(state.png, chunk_limit);
        png_set_chunk_cache_max(state.png, 64);
        // Ancillary chunks other than tRNS are skipped unread: text, profiles and the rest play no part.
        png_set_keep_unknown_chunks(state.png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
        ok = read_png(state);
    }
    png_destroy_read_struct(&state.png, state.info ? &state.info : nullptr, nullptr);
    return ok;
}

}  // namespace pixora
