// JPEG through libjpeg(-turbo): grey, RGB and YCbCr read as RGBA directly, CMYK and YCCK converted here.
//
// libjpeg reports errors by calling error_exit, which longjmps back to read_jpeg; that function holds no
// object with a destructor, and everything that must survive the jump lives in its caller's JpegRead.

#include <cstddef>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first

#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>
#include <optional>

#include "codec_internal.h"
#include "system_library.h"

namespace pixora {

namespace {

// What libjpeg may allocate for one picture; a progressive file needs its whole coefficient buffer
// (about 2 bytes per pixel and component), so this also bounds the size of progressive pictures.
constexpr long memory_limit = 256L << 20;
// Progressive files of real encoders have about ten scans; thousands of tiny scans over a large picture
// would take minutes.
constexpr int scan_limit = 100;
// A Huffman-coded scan spends at least one bit on each 8x8 block of each component it codes (two in a
// sequential file), and a real file codes every component. A file with fewer than half a bit for each
// block is refused before anything is decoded, so that a few bytes cannot claim a large picture.
constexpr std::uint64_t blocks_per_byte = 16;
constexpr std::uint64_t always_allowed_pixels = std::uint64_t(1) << 20;
constexpr std::size_t source_buffer_size = 4096;

struct ErrorManager
{
    jpeg_error_mgr base;  // first, so that cinfo->err points at the whole object
    std::jmp_buf jump;
};

struct SourceManager
{
    jpeg_source_mgr base;  // first, so that cinfo->src points at the whole object
    Input* input;
    JOCTET buffer[source_buffer_size];
};

[[noreturn]] void on_error_exit(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

void on_output_message(j_common_ptr) {}

void on_emit_message(j_common_ptr cinfo, int level)
{
    // Level -1 is a warning. libjpeg warns of corrupt data (a premature end, a bad Huffman code, a missing
    // marker) and then makes up the rest of the picture; such a file is refused instead. Only an unknown
    // JFIF revision is harmless.
    if (level < 0) {
        if (cinfo->err->msg_code != JWRN_JFIF_MAJOR) on_error_exit(cinfo);
        ++cinfo->err->num_warnings;
    }
}

void on_progress(j_common_ptr cinfo)
{
    if (cinfo->is_decompressor && reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > scan_limit) {
        on_error_exit(cinfo);
    }
}

void init_source(j_decompress_ptr) {}

boolean fill_input_buffer(j_decompress_ptr cinfo)
{
    auto* source = reinterpret_cast<SourceManager*>(cinfo->src);
    const std::size_t count = source->input->read(source->buffer, source_buffer_size);
    if (count == 0) ERREXIT(cinfo, JERR_INPUT_EOF);
    source->base.next_input_byte = source->buffer;
    source->base.bytes_in_buffer = count;
    return TRUE;
}

void skip_input_data(j_decompress_ptr cinfo, long count)
{
    if (count <= 0) return;
    auto* source = reinterpret_cast<SourceManager*>(cinfo->src);
    const auto wanted = static_cast<std::size_t>(count);
    if (wanted <= source->base.bytes_in_buffer) {
        source->base.next_input_byte += wanted;
        source->base.bytes_in_buffer -= wanted;
        return;
    }
    const std::size_t rest = wanted - source->base.bytes_in_buffer;
    source->base.bytes_in_buffer = 0;
    // A skip past the end leaves nothing to read, and the next fill fails.
    (void)source->input->skip(rest);
}

void term_source(j_decompress_ptr) {}

// CMYK as 4 bytes per pixel to RGBA, in place. Adobe's files store the inks inverted (255 is no ink).
void cmyk_to_rgba(std::uint8_t* row, std::size_t width, bool inverted)
{
    for (std::size_t x = 0; x < width; ++x, row += 4) {
        unsigned c = row[0], m = row[1], y = row[2], k = row[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        row[0] = std::uint8_t((c * k + 127) / 255);
        row[1] = std::uint8_t((m * k + 127) / 255);
        row[2] = std::uint8_t((y * k + 127) / 255);
        row[3] = 255;
    }
}

// The functions of libjpeg that the decoder calls, from the library opened on the first JPEG file.
struct JpegLibrary
{
    decltype(&jpeg_std_error) std_error = nullptr;
    decltype(&jpeg_CreateDecompress) create_decompress = nullptr;
    decltype(&jpeg_read_header) read_header = nullptr;
    decltype(&jpeg_start_decompress) start_decompress = nullptr;
    decltype(&jpeg_read_scanlines) read_scanlines = nullptr;
    decltype(&jpeg_finish_decompress) finish_decompress = nullptr;
    decltype(&jpeg_resync_to_restart) resync_to_restart = nullptr;
    decltype(&jpeg_destroy_decompress) destroy_decompress = nullptr;
};

// Null when the library cannot be opened or lacks one of the functions.
const JpegLibrary* jpeg_library()
{
    static const std::optional<JpegLibrary> library = []() -> std::optional<JpegLibrary> {
        void* handle = open_system_library(PIXORA_JPEG_SONAME);
        JpegLibrary f;
        if (handle && find_function(handle, "jpeg_std_error", f.std_error) &&
            find_function(handle, "jpeg_CreateDecompress", f.create_decompress) &&
            find_function(handle, "jpeg_read_header", f.read_header) &&
            find_function(handle, "jpeg_start_decompress", f.start_decompress) &&
            find_function(handle, "jpeg_read_scanlines", f.read_scanlines) &&
            find_function(handle, "jpeg_finish_decompress", f.finish_decompress) &&
            find_function(handle, "jpeg_resync_to_restart", f.resync_to_restart) &&
            find_function(handle, "jpeg_destroy_decompress", f.destroy_decompress)) {
            return f;
        }
        return std::nullopt;
    }();
    return library ? &*library : nullptr;
}

struct JpegRead
{
    const JpegLibrary* jpeg = nullptr;
    jpeg_decompress_struct cinfo{};
    ErrorManager error{};
    SourceManager source{};
    jpeg_progress_mgr progress{};
    Destination* destination = nullptr;
};

bool read_jpeg(JpegRead& state)
{
    j_decompress_ptr cinfo = &state.cinfo;
    const JpegLibrary& jpeg = *state.jpeg;
    if (setjmp(state.error.jump)) return false;

    jpeg.create_decompress(cinfo, JPEG_LIB_VERSION, sizeof(jpeg_decompress_struct));
    cinfo->mem->max_memory_to_use = memory_limit;
    cinfo->src = &state.source.base;
    cinfo->progress = &state.progress;
    jpeg.read_header(cinfo, TRUE);

    if (!size_allowed(cinfo->image_width, cinfo->image_height)) return false;
    // jpeg_read_header stops at the first scan, with the components' sizes in blocks known.
    std::uint64_t blocks = 0;
    for (int c = 0; c < cinfo->num_components; ++c) {
        blocks += std::uint64_t(cinfo->comp_info[c].width_in_blocks) * cinfo->comp_info[c].height_in_blocks;
    }
    const std::uint64_t pixels = std::uint64_t(cinfo->image_width) * cinfo->image_height;
    const std::uint64_t least_bytes = blocks / blocks_per_byte;
    const std::uint64_t buffered = cinfo->src->bytes_in_buffer;
    if (pixels > always_allowed_pixels && least_bytes > buffered &&
        !state.source.input->holds(least_bytes - buffered)) {
        return false;
    }
    // The arithmetic decoder makes up zeros where data is missing without a warning, so that a few bytes
    // can stand for a picture of any size.
    if (cinfo->arith_code) return false;

    bool cmyk = false;
    switch (cinfo->jpeg_color_space) {
        case JCS_GRAYSCALE:
        case JCS_RGB:
        case JCS_YCbCr: cinfo->out_color_space = JCS_EXT_RGBA; break;
        case JCS_CMYK:
        case JCS_YCCK:
            cinfo->out_color_space = JCS_CMYK;
            cmyk = true;
            break;
        default: return false;
    }
    jpeg.start_decompress(cinfo);
    if (cinfo->output_width != cinfo->image_width || cinfo->output_height != cinfo->image_height ||
        cinfo->output_components != 4) {
        return false;
    }

    Destination& destination = *state.destination;
    if (!destination.allocate(cinfo->output_width, cinfo->output_height)) return false;
    while (cinfo->output_scanline < cinfo->output_height) {
        const auto y = static_cast<std::int32_t>(cinfo->output_scanline);
        JSAMPROW row = destination.row(y);
        if (jpeg.read_scanlines(cinfo, &row, 1) != 1) return false;
        if (cmyk) cmyk_to_rgba(row, cinfo->output_width, cinfo->saw_Adobe_marker);
    }
    // Through EOI, so that a file cut after its last scan is refused too.
    jpeg.finish_decompress(cinfo);
    return true;
}

}  // namespace

bool decode_jpeg(Input& input, Destination& destination)
{
    const JpegLibrary* jpeg = jpeg_library();
    if (!jpeg) return false;
    JpegRead state;
    state.jpeg = jpeg;
    state.destination = &destination;
    state.cinfo.err = jpeg->std_error(&state.error.base);
    state.error.base.error_exit = on_error_exit;
    state.error.base.output_message = on_output_message;
    state.error.base.emit_message = on_emit_message;
    state.source.input = &input;
    state.source.base.init_source = init_source;
    state.source.base.fill_input_buffer = fill_input_buffer;
    state.source.base.skip_input_data = skip_input_data;
    state.source.base.resync_to_restart = jpeg->resync_to_restart;
    state.source.base.term_source = term_source;
    state.progress.progress_monitor = on_progress;
    const bool ok = read_jpeg(state);
    jpeg->destroy_decompress(&state.cinfo);
    return ok;
}

}  // namespace pixora
