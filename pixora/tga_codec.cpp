// TGA: true-colour (15, 16, 24 and 32 bits), grey (8 bits, and 16 with alpha) and colour-mapped pictures
// (8- or 16-bit indices into a map of 8-bit grey or 15-, 16-, 24- or 32-bit colours), uncompressed and
// run-length, read row by row into the destination.
//
// The values follow the common reading of the format:
// - 24 and 32 bits are blue, green, red (and alpha); 15 and 16 bits are 5-5-5 red, green, blue, each
//   widened as v * 255 / 31 rounded down, and opaque (the sixteenth bit is not taken for alpha);
// - an index beyond the colour map takes its first entry;
// - rows run bottom to top unless the descriptor says top to bottom (0x20), and right to left when it says
//   so (0x10); interleaved rows are not read;
// - a run-length packet may run on from one row into the next, and the last one may run beyond the
//   picture, whose end cuts it.
// A colour map that does not start at entry 0 is refused.

#include <algorithm>
#include <array>
#include <vector>

#include "codec_internal.h"

namespace pixora {

namespace {

constexpr std::uint64_t header_size = 18;

// Bytes per colour-map entry.
std::uint64_t entry_bytes(std::uint32_t bits)
{
    return bits == 15 ? 2 : (bits + 7) / 8;
}

// Turns the bytes of one stored value (a pixel or a colour-map entry) of bits bits into RGBA; grey tells
// an 8- or 16-bit value from an index or a colour.
void to_rgba(const std::uint8_t* in, std::uint32_t bits, bool grey, std::uint8_t* out)
{
    if (grey) {
        out[0] = out[1] = out[2] = in[0];
        out[3] = bits == 16 ? in[1] : 255;
    } else if (bits == 15 || bits == 16) {
        const std::uint32_t v = le16(in);
        out[0] = std::uint8_t((v >> 10 & 31) * 255 / 31);
        out[1] = std::uint8_t((v >> 5 & 31) * 255 / 31);
        out[2] = std::uint8_t((v & 31) * 255 / 31);
        out[3] = 255;
    } else {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
        out[3] = bits == 32 ? in[3] : 255;
    }
}

// The stored pixels one after another, through a small buffer, undoing the run-length packets when there
// are any.
class PixelReader
{
public:
    PixelReader(Input& input, std::size_t pixel_bytes, bool run_length)
        : input_(input), pixel_bytes_(pixel_bytes), run_length_(run_length)
    {
    }

    // The next stored pixel, or null when the file ends first.
    const std::uint8_t* next()
    {
        if (!run_length_) return take(pixel_) ? pixel_.data() : nullptr;
        if (left_ == 0) {
            std::uint8_t packet = 0;
            if (!take_bytes(&packet, 1)) return nullptr;
            left_ = (packet & 127u) + 1;
            repeating_ = (packet & 128) != 0;
            if (repeating_ && !take(pixel_)) return nullptr;
        }
        --left_;
        if (!repeating_ && !take(pixel_)) return nullptr;
        return pixel_.data();
    }

private:
    bool take(std::array<std::uint8_t, 4>& pixel) { return take_bytes(pixel.data(), pixel_bytes_); }

    bool take_bytes(std::uint8_t* out, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i) {
            if (at_ == size_) {
                size_ = input_.read(buffer_.data(), buffer_.size());
                at_ = 0;
                if (size_ == 0) return false;
            }
            out[i] = buffer_[at_++];
        }
        return true;
    }

    Input& input_;
    std::size_t pixel_bytes_;
    bool run_length_;
    std::array<std::uint8_t, 4096> buffer_{};
    std::size_t at_ = 0;
    std::size_t size_ = 0;
    std::array<std::uint8_t, 4> pixel_{};
    std::uint32_t left_ = 0;  // pixels left in the packet
    bool repeating_ = false;
};

}  // namespace

bool looks_like_tga(const std::uint8_t* header)
{
    const std::uint32_t map_type = header[1];
    const std::uint32_t image_type = header[2];
    const std::uint32_t map_length = le16(header + 5);
    const std::uint32_t map_bits = header[7];
    const std::uint32_t width = le16(header + 12);
    const std::uint32_t height = le16(header + 14);
    const std::uint32_t bpp = header[16];
    const std::uint32_t descriptor = header[17];
    const std::uint32_t kind = image_type & ~8u;  // 8 marks run-length coding
    if (map_type > 1 || (image_type != kind && image_type != kind + 8) || kind < 1 || kind > 3) return false;
    if (width == 0 || height == 0 || (descriptor & 0xC0) != 0) return false;  // interleaved rows: not read
    if (map_type == 1) {
        return kind == 1 && map_length > 0 &&
               (map_bits == 8 || map_bits == 15 || map_bits == 16 || map_bits == 24 || map_bits == 32) &&
               (bpp == 8 || bpp == 16);
    }
    if (map_length != 0) return false;
    if (kind == 2) return bpp == 15 || bpp == 16 || bpp == 24 || bpp == 32;
    return kind == 3 && (bpp == 8 || bpp == 16);
}

bool decode_tga(Input& input, Destination& destination)
{
    const std::uint8_t* header = nullptr;
    if (input.peek(header_size, &header) < header_size || !looks_like_tga(header)) return false;
    const std::uint64_t id_length = header[0];
    const bool mapped = header[1] == 1;
    const bool grey = (header[2] & ~8u) == 3;
    const bool run_length = (header[2] & 8) != 0;
    const std::uint32_t map_first = le16(header + 3);
    const std::uint64_t map_length = le16(header + 5);
    const std::uint32_t map_bits = header[7];
    const std::int64_t width = le16(header + 12);
    const std::int64_t height = le16(header + 14);
    const std::uint32_t bpp = header[16];
    const std::uint64_t pixel_bytes = (bpp + 7) / 8;
    const bool top_down = (header[17] & 0x20) != 0;
    const bool right_to_left = (header[17] & 0x10) != 0;
    if (mapped && map_first != 0) return false;
    if (!size_allowed(width, height)) return false;
    const auto pixels = std::uint64_t(width) * std::uint64_t(height);
    // A run-length packet holds at most 128 pixels.
    const std::uint64_t least_data =
        run_length ? (pixels + 127) / 128 * (1 + pixel_bytes) : pixels * pixel_bytes;
    const std::uint64_t map_bytes = mapped ? map_length * entry_bytes(map_bits) : 0;
    if (!input.holds(header_size + id_length + map_bytes + least_data)) return false;
    if (!input.skip(header_size + id_length)) return false;

    std::vector<std::array<std::uint8_t, 4>> map(map_length);
    if (mapped) {
        std::vector<std::uint8_t> stored(map_bytes);
        if (input.read(stored.data(), stored.size()) != stored.size()) return false;
        for (std::size_t i = 0; i < map.size(); ++i)
            to_rgba(stored.data() + i * entry_bytes(map_bits), map_bits, map_bits == 8, map[i].data());
    }

    if (!destination.allocate(width, height)) return false;
    PixelReader reader(input, pixel_bytes, run_length);
    for (std::int64_t r = 0; r < height; ++r) {
        std::uint8_t* row = destination.row(std::int32_t(top_down ? r : height - 1 - r));
        for (std::int64_t x = 0; x < width; ++x) {
            const std::uint8_t* stored = reader.next();
            if (!stored) return false;
            std::uint8_t* out = row + std::size_t(right_to_left ? width - 1 - x : x) * 4;
            if (mapped) {
                const std::uint32_t index = bpp == 8 ? stored[0] : le16(stored);
                const auto& entry = map[index < map_length ? index : 0];
                std::copy(entry.begin(), entry.end(), out);
            } else {
                to_rgba(stored, bpp, grey, out);
            }
        }
    }
    return true;
}

}  // namespace pixora
