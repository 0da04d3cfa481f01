// BMP: uncompressed pictures of 1, 4, 8, 16, 24 and 32 bits per pixel and bit fields of 16 and 32, with
// headers of 12 (OS/2), 40, 56, 108 and 124 bytes, read row by row into the destination.
//
// The values follow the common reading of the format:
// - palette pictures (1, 4 and 8 bits) are opaque; their palette is whatever lies between the header (and
//   its masks) and the pixel data, at most 256 entries of 4 bytes (3 after a 12-byte header). A picture
//   with no room for a palette, or with an index beyond it, is refused;
// - 24 bits are blue, green, red, opaque;
// - 16 and 32 bits are split by masks: the default 5-5-5 (16 bits) and 8-8-8-8 blue, green, red, alpha
//   (32 bits), or the masks of a bit-field file (after a 40-byte header; inside the larger ones). Each
//   field of up to 8 bits is widened to 8 by repeating its bits; a field without a mask, or a 16-bit
//   picture's alpha, is 255. A 32-bit picture without bit fields whose alpha is 0 everywhere is opaque, as
//   the writers that leave that byte at 0 mean;
// - rows are stored bottom row first, top row first when the height is negative, each padded to 4 bytes.
//
// The pixel data starts at the offset the file header gives: bytes between the header (or its masks) and
// that offset, beyond the palette, are skipped, whatever they hold.

#include <algorithm>
#include <array>
#include <vector>

#include "codec_internal.h"

namespace pixora {

namespace {

constexpr std::uint64_t file_header_size = 14;
constexpr std::uint32_t bit_fields = 3;

// One channel's mask: the bits are moved so that the mask's highest one lands on bit 7, the top `count`
// bits taken, and those widened to 8 by repetition.
struct Channel
{
    std::uint32_t mask = 0;
    int shift = 0;  // right shift that puts the mask's highest bit on bit 7 (negative: left)
    int count = 0;  // bits in the mask

    explicit Channel(std::uint32_t m) : mask(m)
    {
        if (m == 0) return;
        int high = 31;
        while (!(m >> high & 1))
            --high;
        shift = high - 7;
        for (std::uint32_t bits = m; bits; bits &= bits - 1)
            ++count;
    }

    [[nodiscard]] std::uint8_t operator()(std::uint32_t value) const
    {
        value &= mask;
        value = shift < 0 ? value << -shift : value >> shift;
        value >>= 8 - count;
        std::uint32_t widened = 0;
        int bits = 0;
        while (bits < 8) {
            widened = widened << count | value;
            bits += count;
        }
        return std::uint8_t(widened >> (bits - 8));
    }
};

struct Header
{
    std::uint64_t offset;  // of the pixel data, from the start of the file
    std::uint32_t size;    // of the information header
    std::int64_t width;
    std::int64_t rows;
    bool top_down;
    std::uint32_t bpp;
    std::uint32_t compression;
    std::uint64_t masks_size;            // of the masks after a 40-byte header
    std::array<std::uint32_t, 4> masks;  // red, green, blue, alpha, for 16 and 32 bits
};

// The header at bytes (available of them), or false when it is not one that is read.
bool parse_header(const std::uint8_t* bytes, std::size_t available, Header& h)
{
    if (available < 18) return false;
    h.offset = le32(bytes + 10);
    h.size = le32(bytes + 14);
    if (h.size != 12 && h.size != 40 && h.size != 56 && h.size != 108 && h.size != 124) return false;
    if (available < file_header_size + h.size) return false;
    const std::uint8_t* info = bytes + file_header_size;
    std::int64_t height;
    std::uint32_t planes;
    h.compression = 0;
    if (h.size == 12) {
        h.width = le16(info + 4);
        height = le16(info + 6);
        planes = le16(info + 8);
        h.bpp = le16(info + 10);
    } else {
        h.width = std::int32_t(le32(info + 4));
        height = std::int32_t(le32(info + 8));
        planes = le16(info + 12);
        h.bpp = le16(info + 14);
        h.compression = le32(info + 16);
    }
    h.top_down = height < 0;
    h.rows = height < 0 ? -height : height;
    if (planes != 1 || h.width <= 0 || h.rows == 0 || !size_allowed(h.width, h.rows)) return false;
    if (h.bpp != 1 && h.bpp != 4 && h.bpp != 8 && h.bpp != 16 && h.bpp != 24 && h.bpp != 32) return false;
    // 3 is bit fields; run-length and embedded JPEG or PNG data are not read.
    if (h.compression != 0 && !(h.compression == bit_fields && (h.bpp == 16 || h.bpp == 32))) return false;
    // The OS/2 header has no masks, and no default ones for 16 and 32 bits.
    if (h.size == 12 && (h.bpp == 16 || h.bpp == 32)) return false;

    h.masks_size = 0;
    h.masks = {0, 0, 0, 0};
    if (h.compression == bit_fields) {
        if (h.size == 40) {
            h.masks_size = 12;
            if (available < file_header_size + 40 + 12) return false;
            h.masks = {le32(info + 40), le32(info + 44), le32(info + 48), 0};
            // Three equal masks cannot tell the channels apart.
            if (h.masks[0] == h.masks[1] && h.masks[1] == h.masks[2]) return false;
        } else {
            h.masks = {le32(info + 40), le32(info + 44), le32(info + 48), le32(info + 52)};
        }
    } else if (h.bpp == 16) {
        h.masks = {0x7C00, 0x03E0, 0x001F, 0};
    } else if (h.bpp == 32) {
        h.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    }
    if (h.bpp == 16 || h.bpp == 32) {
        for (int c = 0; c < 4; ++c) {
            const Channel channel(h.masks[std::size_t(c)]);
            if ((c < 3 && channel.count == 0) || channel.count > 8) return false;
        }
    }
    return h.offset >= file_header_size + h.size + h.masks_size;
}

}  // namespace

bool decode_bmp(Input& input, Destination& destination)
{
    const std::uint8_t* bytes = nullptr;
    const std::size_t available = input.peek(file_header_size + 124 + 12, &bytes);
    Header h{};
    if (!parse_header(bytes, available, h)) return false;

    const std::uint64_t header_end = file_header_size + h.size + h.masks_size;
    const std::uint64_t entry_size = h.size == 12 ? 3 : 4;
    const std::uint64_t entries =
        h.bpp < 16 ? std::min<std::uint64_t>((h.offset - header_end) / entry_size, 256) : 0;
    if (h.bpp < 16 && entries == 0) return false;
    // Every row is padded to 4 bytes, the last one too.
    const std::uint64_t stride = (std::uint64_t(h.width) * h.bpp + 31) / 32 * 4;
    if (!input.holds(h.offset + stride * std::uint64_t(h.rows))) return false;

    std::array<std::array<std::uint8_t, 4>, 256> palette{};
    std::array<std::uint8_t, 256 * 4> palette_bytes{};
    if (!input.skip(header_end) ||
        input.read(palette_bytes.data(), entries * entry_size) != entries * entry_size)
        return false;
    for (std::size_t i = 0; i < entries; ++i) {
        const std::uint8_t* entry = palette_bytes.data() + i * entry_size;
        palette[i] = {entry[2], entry[1], entry[0], 255};
    }
    // Whatever lies between the palette (or the header) and the pixel data is no part of the picture.
    if (!input.skip(h.offset - header_end - entries * entry_size)) return false;

    if (!destination.allocate(h.width, h.rows)) return false;
    const std::array<Channel, 4> channels{Channel(h.masks[0]), Channel(h.masks[1]), Channel(h.masks[2]),
                                          Channel(h.masks[3])};
    const bool has_alpha = channels[3].count > 0;
    std::uint32_t any_alpha = 0;
    std::vector<std::uint8_t> row(stride);
    const auto width = std::size_t(h.width);
    for (std::int64_t r = 0; r < h.rows; ++r) {
        if (input.read(row.data(), row.size()) != row.size()) return false;
        std::uint8_t* out = destination.row(std::int32_t(h.top_down ? r : h.rows - 1 - r));
        const std::uint8_t* in = row.data();
        if (h.bpp < 16) {
            const unsigned per_byte = 8 / h.bpp;
            const unsigned mask = (1u << h.bpp) - 1;
            for (std::size_t x = 0; x < width; ++x, out += 4) {
                const unsigned shift = (per_byte - 1 - unsigned(x % per_byte)) * h.bpp;
                const unsigned index = (in[x / per_byte] >> shift) & mask;
                if (index >= entries) return false;
                std::copy(palette[index].begin(), palette[index].end(), out);
            }
        } else if (h.bpp == 24) {
            for (std::size_t x = 0; x < width; ++x, in += 3, out += 4) {
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
                out[3] = 255;
            }
        } else {
            const std::size_t step = h.bpp / 8;
            for (std::size_t x = 0; x < width; ++x, in += step, out += 4) {
                const std::uint32_t value = step == 2 ? le16(in) : le32(in);
                out[0] = channels[0](value);
                out[1] = channels[1](value);
                out[2] = channels[2](value);
                out[3] = has_alpha ? channels[3](value) : 255;
                any_alpha |= out[3];
            }
        }
    }
    // A 32-bit picture without bit fields keeps its alpha only when some pixel has any.
    if (h.bpp == 32 && h.compression == 0 && any_alpha == 0) {
        for (std::int32_t y = 0; y < destination.height(); ++y) {
            std::uint8_t* out = destination.row(y);
            for (std::size_t x = 0; x < width; ++x)
                out[x * 4 + 3] = 255;
        }
    }
    return true;
}

}  // namespace pixora
