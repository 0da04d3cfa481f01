// The animated PNG writer: 8-bit RGBA. The first frame is the whole canvas; each later one is the smallest
// rectangle that holds every pixel in which it differs from the frame before (one pixel where there is
// none), copied over the canvas (blend source, dispose none), so that every frame shows exactly its pixels
// and a sprite that moves little costs little. Each rectangle is compressed as the PNG encoder compresses a
// picture and its image data carried over: into IDAT for the first frame, which is also the picture that
// readers without animation show, and into fdAT chunks for the rest. The file is written frame by frame,
// one frame's compressed data held at a time.

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "apng_chunks.h"
#include "codec_internal.h"
#include "system_library.h"

namespace pixora {

namespace {

decltype(&libdeflate_crc32) crc32_function()
{
    static const decltype(&libdeflate_crc32) function = []() -> decltype(&libdeflate_crc32) {
        void* handle = open_system_library(PIXORA_DEFLATE_SONAME);
        decltype(&libdeflate_crc32) f = nullptr;
        if (!handle || !find_function(handle, "libdeflate_crc32", f)) return nullptr;
        return f;
    }();
    return function;
}

constexpr std::size_t chunk_head = 8;

// The compressed image data (the zlib stream of the filtered rows) of one frame, appended to data. The one
// place that knows how the PNG encoder is reached: it encodes the frame as a PNG in memory and takes its
// IDAT data.
bool frame_image_data(std::int32_t width, std::int32_t height, const std::uint8_t* pixels,
                      std::vector<std::uint8_t>& data)
{
    std::vector<std::uint8_t> png;
    MemoryFile file(png);
    if (!encode_png(file, width, height, pixels)) return false;
    std::size_t at = sizeof png_signature_bytes;
    while (at + chunk_head <= png.size()) {
        const std::size_t length = be32(&png[at]);
        if (at + chunk_head + length + 4 > png.size()) return false;
        if (std::memcmp(&png[at + 4], "IDAT", 4) == 0)
            data.insert(data.end(), png.begin() + std::ptrdiff_t(at + chunk_head),
                        png.begin() + std::ptrdiff_t(at + chunk_head + length));
        at += chunk_head + length + 4;
    }
    return true;
}

// The part of a frame that the file holds.
struct Rectangle
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The smallest rectangle holding every pixel in which pixels differs from before; 1 x 1 at the origin when
// they are equal.
Rectangle changed_part(std::int32_t width, std::int32_t height, const std::uint8_t* before,
                       const std::uint8_t* pixels)
{
    const std::size_t stride = std::size_t(width) * 4;
    const auto row_differs = [&](std::int32_t y) {
        return std::memcmp(before + std::size_t(y) * stride, pixels + std::size_t(y) * stride, stride) != 0;
    };
    std::int32_t top = 0;
    while (top < height && !row_differs(top))
        ++top;
    if (top == height) return {0, 0, 1, 1};
    std::int32_t bottom = height - 1;
    while (!row_differs(bottom))
        --bottom;
    std::int32_t left = width;
    std::int32_t right = -1;
    for (std::int32_t y = top; y <= bottom; ++y) {
        const std::uint8_t* a = before + std::size_t(y) * stride;
        const std::uint8_t* b = pixels + std::size_t(y) * stride;
        std::int32_t x = 0;
        while (x < left && std::memcmp(a + std::size_t(x) * 4, b + std::size_t(x) * 4, 4) == 0)
            ++x;
        left = std::min(left, x);
        x = width - 1;
        while (x > right && std::memcmp(a + std::size_t(x) * 4, b + std::size_t(x) * 4, 4) == 0)
            --x;
        right = std::max(right, x);
    }
    return {left, top, right - left + 1, bottom - top + 1};
}

// Delay as a fraction: milliseconds over 1000, or hundredths over 100 where the milliseconds do not fit.
void append_delay(std::vector<std::uint8_t>& out, std::int32_t milliseconds)
{
    const std::int64_t ms = std::max<std::int64_t>(milliseconds, 0);
    if (ms <= 0xFFFF) {
        append_be16(out, std::uint32_t(ms));
        append_be16(out, 1000);
    } else {
        append_be16(out, std::uint32_t(std::min<std::int64_t>((ms + 5) / 10, 0xFFFF)));
        append_be16(out, 100);
    }
}

bool encode(PixFile& file, std::int32_t width, std::int32_t height, const PixAnimationFrame* frames,
            std::int32_t count, std::int32_t loops)
{
    std::vector<std::uint8_t> out(std::begin(png_signature_bytes), std::end(png_signature_bytes));
    std::vector<std::uint8_t> fields;
    append_be32(fields, std::uint32_t(width));
    append_be32(fields, std::uint32_t(height));
    for (const std::uint8_t field : {8, 6, 0, 0, 0})  // 8 bits, RGBA, deflate, the five filters, not interlaced
        fields.push_back(field);
    if (!append_chunk(out, "IHDR", fields.data(), fields.size())) return false;
    fields.clear();
    append_be32(fields, std::uint32_t(count));
    append_be32(fields, std::uint32_t(loops));
    if (!append_chunk(out, "acTL", fields.data(), fields.size())) return false;

    std::uint32_t sequence = 0;
    std::vector<std::uint8_t> data;
    std::vector<std::uint8_t> part;
    for (std::int32_t i = 0; i < count; ++i) {
        const Rectangle rect =
            i == 0 ? Rectangle{0, 0, width, height} : changed_part(width, height, frames[i - 1].pixels, frames[i].pixels);
        fields.clear();
        append_be32(fields, sequence++);
        append_be32(fields, std::uint32_t(rect.width));
        append_be32(fields, std::uint32_t(rect.height));
        append_be32(fields, std::uint32_t(rect.x));
        append_be32(fields, std::uint32_t(rect.y));
        append_delay(fields, frames[i].milliseconds);
        fields.push_back(apng_dispose_none);
        fields.push_back(apng_blend_source);
        if (!append_chunk(out, "fcTL", fields.data(), fields.size())) return false;

        const std::uint8_t* pixels = frames[i].pixels;
        if (rect.width != width || rect.height != height) {
            const std::size_t row = std::size_t(rect.width) * 4;
            part.resize(row * std::size_t(rect.height));
            for (std::int32_t y = 0; y < rect.height; ++y)
                std::memcpy(part.data() + std::size_t(y) * row,
                            pixels + (std::size_t(rect.y + y) * std::size_t(width) + std::size_t(rect.x)) * 4, row);
            pixels = part.data();
        }
        data.clear();
        if (!frame_image_data(rect.width, rect.height, pixels, data)) return false;
        // An fdAT chunk holds its sequence number before the data.
        const std::size_t piece_max = png_chunk_data_max - 4;
        for (std::size_t at = 0; at < data.size() || at == 0; at += piece_max) {
            const std::size_t piece = std::min(piece_max, data.size() - at);
            if (i == 0) {
                if (!append_chunk(out, "IDAT", data.data() + at, piece)) return false;
            } else {
                fields.clear();
                append_be32(fields, sequence++);
                fields.insert(fields.end(), data.begin() + std::ptrdiff_t(at),
                              data.begin() + std::ptrdiff_t(at + piece));
                if (!append_chunk(out, "fdAT", fields.data(), fields.size())) return false;
            }
            if (data.empty()) break;
        }
        if (!write_fully(file, out.data(), out.size())) return false;
        out.clear();
    }
    return append_chunk(out, "IEND", nullptr, 0) && write_fully(file, out.data(), out.size());
}

}  // namespace

bool chunk_crc(const char* type, const std::uint8_t* data, std::size_t length, std::uint32_t& crc)
{
    const auto crc32 = crc32_function();
    if (!crc32) return false;
    // libdeflate answers 0 for a null buffer, whatever the CRC so far.
    crc = length == 0 ? crc32(0, type, 4) : crc32(crc32(0, type, 4), data, length);
    return true;
}

bool append_chunk(std::vector<std::uint8_t>& out, const char* type, const std::uint8_t* data,
                  std::size_t length)
{
    std::uint32_t crc = 0;
    if (length > png_chunk_data_max || !chunk_crc(type, data, length, crc)) return false;
    append_be32(out, std::uint32_t(length));
    out.insert(out.end(), type, type + 4);
    if (length > 0) out.insert(out.end(), data, data + length);
    append_be32(out, crc);
    return true;
}

bool encode_apng(PixFile& file, std::int32_t width, std::int32_t height, const PixAnimationFrame* frames,
                 std::int32_t count, std::int32_t loops)
{
    try {
        return encode(file, width, height, frames, count, loops);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace pixora
