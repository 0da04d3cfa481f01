// The animated PNG reader. The chunks are walked in order; each frame's image data (IDAT, or the fdAT
// chunks after its frame control) is gathered and decoded by the PNG decoder as a picture of its own: the
// file's header with the frame's size, its palette and transparency chunks, and that data. The frame is
// then copied or blended onto the canvas and handed over, and disposed of as its control says.
//
// A PNG without an animation control chunk is one frame, the picture itself, of time 0. Where the first
// frame control follows the IDAT data, that picture is no frame of the animation and is skipped. Every
// chunk's CRC is checked; a frame rectangle outside the canvas refuses the file.

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "apng_chunks.h"
#include "codec_internal.h"

namespace pixora {

namespace {

constexpr std::size_t chunk_head = 8;
constexpr std::size_t ihdr_length = 13;
constexpr std::size_t actl_length = 8;
constexpr std::size_t fctl_length = 26;
// At most what deflate expands a byte to: a canvas larger than this many times the rest of the file is
// refused before it is allocated, as the PNG decoder refuses such a picture.
constexpr std::uint64_t inflate_ratio = 1032;

struct FrameControl
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::int32_t milliseconds = 0;
    std::uint8_t dispose = apng_dispose_none;
    std::uint8_t blend = apng_blend_source;
};

FrameControl read_frame_control(const std::uint8_t* p)
{
    FrameControl control;
    control.width = be32(p + 4);
    control.height = be32(p + 8);
    control.x = be32(p + 12);
    control.y = be32(p + 16);
    const std::uint32_t numerator = be16(p + 20);
    const std::uint32_t denominator = be16(p + 22) == 0 ? 100 : be16(p + 22);
    control.milliseconds = std::int32_t((std::uint64_t(numerator) * 1000 + denominator / 2) / denominator);
    control.dispose = p[24];
    control.blend = p[25];
    return control;
}

// Reading state: the canvas and the chunks every frame's picture is made of.
struct Reader
{
    Reader(Input& in, PixFrameSink to, void* with) : input(in), sink(to), context(with) {}

    Input& input;
    PixFrameSink sink;
    void* context;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> header;  // the IHDR data
    std::vector<std::uint8_t> tables;  // the PLTE and tRNS chunks, whole
    std::vector<std::uint8_t> canvas;
    std::vector<std::uint8_t> frame;
    std::vector<std::uint8_t> saved;  // what a frame disposed of as "previous" covered
    std::vector<std::uint8_t> picture;
    bool first_frame = true;
};

std::uint8_t* allocate_frame(void* context, std::int32_t width, std::int32_t height)
{
    auto& frame = *static_cast<std::vector<std::uint8_t>*>(context);
    frame.resize(std::size_t(width) * std::size_t(height) * 4);
    return frame.data();
}

// Decodes data as a picture of the control's size into reader.frame.
bool decode_frame(Reader& reader, const FrameControl& control, const std::vector<std::uint8_t>& data)
{
    std::vector<std::uint8_t>& png = reader.picture;
    png.assign(std::begin(png_signature_bytes), std::end(png_signature_bytes));
    std::vector<std::uint8_t> header = reader.header;
    for (int i = 0; i < 4; ++i) {
        header[std::size_t(i)] = std::uint8_t(control.width >> (24 - 8 * i));
        header[std::size_t(4 + i)] = std::uint8_t(control.height >> (24 - 8 * i));
    }
    if (!append_chunk(png, "IHDR", header.data(), header.size())) return false;
    png.insert(png.end(), reader.tables.begin(), reader.tables.end());
    if (!append_chunk(png, "IDAT", data.data(), data.size()) || !append_chunk(png, "IEND", nullptr, 0))
        return false;
    MemoryFile file(png.data(), png.size());
    Input input(file);
    input.measure();
    Destination destination(allocate_frame, &reader.frame);
    return decode_png(input, destination) && destination.width() == std::int32_t(control.width) &&
           destination.height() == std::int32_t(control.height);
}

// Puts the decoded frame onto the canvas: copied, or blended over it (non-premultiplied, rounded down).
void compose(Reader& reader, const FrameControl& control)
{
    const std::size_t row_bytes = std::size_t(control.width) * 4;
    for (std::uint32_t y = 0; y < control.height; ++y) {
        const std::uint8_t* from = reader.frame.data() + std::size_t(y) * row_bytes;
        std::uint8_t* to = reader.canvas.data() + (std::size_t(control.y + y) * reader.width + control.x) * 4;
        if (control.blend == apng_blend_source) {
            std::memcpy(to, from, row_bytes);
            continue;
        }
        for (std::uint32_t x = 0; x < control.width; ++x, from += 4, to += 4) {
            const unsigned alpha = from[3];
            if (alpha == 255) {
                std::memcpy(to, from, 4);
            } else if (alpha != 0) {
                const unsigned below = to[3] * (255 - alpha) / 255;
                const unsigned out = alpha + below;
                for (int c = 0; c < 3; ++c)
                    to[c] = std::uint8_t((from[c] * alpha + to[c] * below) / out);
                to[3] = std::uint8_t(out);
            }
        }
    }
}

// Copies the control's rectangle between the canvas and saved, in the direction asked.
void copy_rectangle(Reader& reader, const FrameControl& control, bool to_saved)
{
    const std::size_t row_bytes = std::size_t(control.width) * 4;
    if (to_saved) reader.saved.resize(row_bytes * control.height);
    for (std::uint32_t y = 0; y < control.height; ++y) {
        std::uint8_t* canvas =
            reader.canvas.data() + (std::size_t(control.y + y) * reader.width + control.x) * 4;
        std::uint8_t* saved = reader.saved.data() + std::size_t(y) * row_bytes;
        if (to_saved)
            std::memcpy(saved, canvas, row_bytes);
        else
            std::memcpy(canvas, saved, row_bytes);
    }
}

bool show_frame(Reader& reader, FrameControl control, const std::vector<std::uint8_t>& data)
{
    if (!decode_frame(reader, control, data)) return false;
    // The first frame has no earlier canvas to go back to.
    if (reader.first_frame && control.dispose == apng_dispose_previous)
        control.dispose = apng_dispose_background;
    reader.first_frame = false;
    if (control.dispose == apng_dispose_previous) copy_rectangle(reader, control, true);
    compose(reader, control);
    if (!reader.sink(reader.context, reader.canvas.data(), std::int32_t(reader.width),
                     std::int32_t(reader.height), control.milliseconds))
        return false;
    if (control.dispose == apng_dispose_previous) {
        copy_rectangle(reader, control, false);
    } else if (control.dispose == apng_dispose_background) {
        for (std::uint32_t y = 0; y < control.height; ++y)
            std::memset(reader.canvas.data() + (std::size_t(control.y + y) * reader.width + control.x) * 4, 0,
                        std::size_t(control.width) * 4);
    }
    return true;
}

bool frame_fits(const Reader& reader, const FrameControl& control)
{
    return control.width >= 1 && control.height >= 1 && control.dispose <= apng_dispose_previous &&
           control.blend <= apng_blend_over && std::uint64_t(control.x) + control.width <= reader.width &&
           std::uint64_t(control.y) + control.height <= reader.height;
}

bool read_animation(Reader& reader, std::int32_t& loops)
{
    Input& input = reader.input;
    std::uint8_t signature[8];
    if (input.read(signature, 8) != 8 || std::memcmp(signature, png_signature_bytes, 8) != 0) return false;

    bool animated = false;
    bool seen_image_data = false;
    bool in_frame = false;  // image data now read belongs to a frame of the animation
    FrameControl control;   // of the frame being gathered
    std::vector<std::uint8_t> data;
    std::vector<std::uint8_t> chunk;
    loops = 1;
    for (;;) {
        std::uint8_t head[chunk_head];
        if (input.read(head, chunk_head) != chunk_head) return false;
        const std::uint32_t length = be32(head);
        char type[5] = {char(head[4]), char(head[5]), char(head[6]), char(head[7]), 0};
        if (length > png_chunk_data_max || !input.holds(std::uint64_t(length) + 4)) return false;
        const bool is_data = std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "fdAT", 4) == 0;
        const bool wanted = is_data || std::memcmp(type, "IHDR", 4) == 0 ||
                            std::memcmp(type, "acTL", 4) == 0 || std::memcmp(type, "fcTL", 4) == 0 ||
                            std::memcmp(type, "PLTE", 4) == 0 || std::memcmp(type, "tRNS", 4) == 0 ||
                            std::memcmp(type, "IEND", 4) == 0;
        if (!wanted) {
            if (!input.skip(std::uint64_t(length) + 4)) return false;
            continue;
        }
        chunk.resize(length + 4);
        if (input.read(chunk.data(), chunk.size()) != chunk.size()) return false;
        std::uint32_t crc = 0;
        if (!chunk_crc(type, chunk.data(), length, crc) || crc != be32(chunk.data() + length)) return false;
        const std::uint8_t* body = chunk.data();

        if (std::memcmp(type, "IHDR", 4) == 0) {
            if (length != ihdr_length || !reader.header.empty()) return false;
            reader.header.assign(body, body + length);
            reader.width = be32(body);
            reader.height = be32(body + 4);
            if (reader.width < 1 || reader.height < 1 || !size_allowed(reader.width, reader.height))
                return false;
            const std::uint64_t canvas_bytes = std::uint64_t(reader.width) * reader.height * 4;
            if (!input.holds(canvas_bytes / inflate_ratio)) return false;
            reader.canvas.assign(canvas_bytes, 0);
            continue;
        }
        if (reader.header.empty()) return false;
        if (std::memcmp(type, "PLTE", 4) == 0 || std::memcmp(type, "tRNS", 4) == 0) {
            if (seen_image_data) continue;
            reader.tables.insert(reader.tables.end(), head, head + chunk_head);
            reader.tables.insert(reader.tables.end(), chunk.begin(), chunk.end());
        } else if (std::memcmp(type, "acTL", 4) == 0) {
            if (length != actl_length || seen_image_data) return false;
            animated = true;
            loops = std::int32_t(std::min<std::uint32_t>(be32(body + 4), 0x7FFFFFFF));
        } else if (std::memcmp(type, "fcTL", 4) == 0) {
            if (!animated || length != fctl_length) return false;
            if (in_frame && !show_frame(reader, control, data)) return false;
            control = read_frame_control(body);
            if (!frame_fits(reader, control)) return false;
            // The first frame, which the IDAT data makes, covers the canvas.
            if (!seen_image_data && (control.x != 0 || control.y != 0 || control.width != reader.width ||
                                     control.height != reader.height))
                return false;
            in_frame = true;
            data.clear();
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            if (!animated && !in_frame) {
                in_frame = true;
                control =
                    FrameControl{reader.width, reader.height, 0, 0, 0, apng_dispose_none, apng_blend_source};
            }
            seen_image_data = true;
            if (in_frame) data.insert(data.end(), body, body + length);
        } else if (std::memcmp(type, "fdAT", 4) == 0) {
            if (!in_frame || !seen_image_data || length < 4) return false;
            data.insert(data.end(), body + 4, body + length);
        } else {  // IEND
            // An animation control without a frame control has no frame at all.
            if (!seen_image_data) return false;
            return in_frame ? show_frame(reader, control, data) : !reader.first_frame;
        }
    }
}

}  // namespace

bool decode_apng(Input& input, PixFrameSink sink, void* context, std::int32_t& loops)
{
    try {
        Reader reader(input, sink, context);
        return read_animation(reader, loops);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace pixora
