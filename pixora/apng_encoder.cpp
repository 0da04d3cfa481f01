// The animated PNG writer: 8-bit RGBA. The first frame is the whole canvas; each later one is the smallest
// rectangle that holds every pixel in which it differs from the frame before (one pixel where there is
// none), copied over the canvas (blend source, dispose none), so that every frame shows exactly its pixels
// and a sprite that moves little costs little. Each rectangle is compressed as the PNG encoder compresses a
// picture (compress_image_data, straight from the caller's rows) and each piece of its image data written as
// it comes: into IDAT chunks for the first frame, which is also the picture that readers without animation
// show, and into fdAT chunks for the rest. Besides the caller's frames the writer holds only what the
// compression holds and one chunk.

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "apng_chunks.h"
#include "codec_internal.h"

namespace pixora {

namespace {

constexpr std::size_t chunk_head = 8;

// Each piece of a frame's image data as a chunk, written at once: IDAT for the first frame, else fdAT, whose
// data starts with the chunk's sequence number.
class FrameDataWriter final : public ImageDataSink
{
public:
    FrameDataWriter(PixFile& file, bool first, std::uint32_t& sequence, std::vector<std::uint8_t>& chunk)
        : file_(file), first_(first), sequence_(sequence), chunk_(chunk)
    {
    }

    bool put(const std::uint8_t* data, std::size_t size) override
    {
        const std::size_t piece_max = first_ ? png_chunk_data_max : png_chunk_data_max - 4;
        while (size > 0) {
            const std::size_t piece = std::min(size, piece_max);
            chunk_.clear();
            if (first_) {
                if (!append_chunk(chunk_, "IDAT", data, piece)) return false;
            } else {
                frame_data_.clear();
                append_be32(frame_data_, sequence_++);
                frame_data_.insert(frame_data_.end(), data, data + piece);
                if (!append_chunk(chunk_, "fdAT", frame_data_.data(), frame_data_.size())) return false;
            }
            if (!write_fully(file_, chunk_.data(), chunk_.size())) return false;
            data += piece;
            size -= piece;
        }
        return true;
    }

private:
    PixFile& file_;
    bool first_;
    std::uint32_t& sequence_;
    std::vector<std::uint8_t>& chunk_;
    std::vector<std::uint8_t> frame_data_;
};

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
    for (const std::uint8_t field :
         {8, 6, 0, 0, 0})  // 8 bits, RGBA, deflate, the five filters, not interlaced
        fields.push_back(field);
    if (!append_chunk(out, "IHDR", fields.data(), fields.size())) return false;
    fields.clear();
    append_be32(fields, std::uint32_t(count));
    append_be32(fields, std::uint32_t(loops));
    if (!append_chunk(out, "acTL", fields.data(), fields.size())) return false;

    std::uint32_t sequence = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const Rectangle rect = i == 0 ? Rectangle{0, 0, width, height}
                                      : changed_part(width, height, frames[i - 1].pixels, frames[i].pixels);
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

        if (!write_fully(file, out.data(), out.size())) return false;
        out.clear();
        const std::size_t stride = std::size_t(width) * 4;
        const std::uint8_t* corner =
            frames[i].pixels + std::size_t(rect.y) * stride + std::size_t(rect.x) * 4;
        FrameDataWriter writer(file, i == 0, sequence, out);
        if (!compress_image_data(rect.width, rect.height, corner, stride, writer)) return false;
        out.clear();
    }
    return append_chunk(out, "IEND", nullptr, 0) && write_fully(file, out.data(), out.size());
}

}  // namespace

bool chunk_crc(const char* type, const std::uint8_t* data, std::size_t length, std::uint32_t& crc)
{
    const Crc32 crc32 = png_crc32();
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
