// BMP and TGA through stb_image, compiled here with those two formats only.
//
// BMP: uncompressed pictures of 1, 4, 8, 16, 24 and 32 bits per pixel and bit fields of 16 and 32, with
// headers of 12 (OS/2), 40, 56, 108 and 124 bytes. TGA: true-colour (15, 16, 24 and 32 bits), grey (8 bits,
// and 16 with alpha) and colour-mapped pictures (8- or 16-bit indices into a map of 8-bit grey or 15-, 16-,
// 24- or 32-bit colours), uncompressed and run-length.
//
// Each header is read and checked here first, against the limits and against the bytes the file holds,
// before stb_image allocates anything. stb_image then reads through callbacks over a Source: a few bytes
// held here, then the file from the Input as it asks for them, never beyond the end that the header gives
// (for a run-length TGA, the most its pixels could take: stb_image reads ahead in pieces of 128 bytes).
// It allocates its own picture, which is copied into the destination and released at once: at its peak a
// load holds two copies of the pixels, stb_image's and the destination.
//
// Where stb_image would go wrong, the file is either refused or shown to it in a form it reads right:
// - it wants the pixel data of 16, 24 and 32 bits right after the header (and the masks after a 40-byte
//   header with bit fields); the file's pixel-data offset is the truth, so the bytes between are left out
//   of what it sees and the offset it sees is made to match;
// - it sizes a palette from the offset (four entries short after a 12-byte header), refuses one of more
//   than 256 entries and leaves the entries beyond it uninitialised: it is shown 256 entries, the file's
//   (at most 256 of what lies between the header and the pixel data) and then zeros, and a pixel index
//   beyond the file's palette, seen as the pixel data passes, refuses the picture;
// - it looks for the masks of a 56-byte header with bit fields after the header, and ignores its alpha
//   mask: it is shown the 108-byte header that a 56-byte one is the start of;
// - it takes the alpha mask of a 108- or 124-byte header of a 16-bit picture without bit fields, which the
//   format ignores: that mask is shown as 0;
// - it skips the first entry's number of bytes of a TGA colour map that does not start at entry 0, so such
//   a file is refused; it ignores a TGA's right-to-left flag, which is applied here.
//
// The values are those of stb_image: palette pictures are opaque; 16 and 32 bits are split by the masks
// (the default 5-5-5, and 8-8-8-8 with alpha for 32 bits), each field widened to 8 bits by repeating its
// bits, a field without a mask 255; a 32-bit picture without bit fields whose alpha is 0 everywhere is
// opaque. TGA 15 and 16 bits are 5-5-5 widened as v * 255 / 31 rounded down, opaque; a colour-map index
// beyond the map takes its first entry; a run-length packet may run on into the next row.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "codec_internal.h"

namespace {

void* stb_allocate(std::size_t size)
{
    // Zeroed, so that nothing stb_image leaves unwritten can carry old memory into a picture.
    void* memory = ::operator new(size, std::nothrow);
    if (memory) std::memset(memory, 0, size);
    return memory;
}

void stb_release(void* memory)
{
    ::operator delete(memory);
}

}  // namespace

#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_FAILURE_STRINGS
#define STBI_MAX_DIMENSIONS 65535
#define STBI_MALLOC(size) stb_allocate(size)
#define STBI_FREE(memory) stb_release(memory)
// Only the PNG, GIF and zlib parts of stb_image reallocate, and they are not compiled.
#define STBI_REALLOC_SIZED(memory, old_size, new_size) \
    (static_cast<void>(memory), static_cast<void>(old_size), static_cast<void>(new_size), nullptr)
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace pixora {

namespace {

constexpr std::uint64_t bmp_file_header = 14;
constexpr std::uint32_t bmp_bit_fields = 3;
constexpr std::uint64_t bmp_palette_entries = 256;
constexpr std::uint64_t tga_header = 18;

// The indices of a BMP palette picture as its pixel data passes on the way to stb_image; one beyond the
// file's palette would take a zero entry that the file does not have.
struct IndexCheck
{
    std::uint32_t bpp = 0;      // 0: every index the pixels can hold is in the palette
    std::uint64_t entries = 0;  // of the file's palette
    std::uint64_t width = 0;    // pixels in a row
    std::uint64_t stride = 0;   // bytes in a row, padding included
    std::uint64_t at = 0;       // position in the pixel data
    bool beyond = false;        // an index beyond the palette passed

    void pass(const std::uint8_t* bytes, std::size_t count)
    {
        if (bpp == 0) {
            at += count;
            return;
        }
        const std::uint32_t per_byte = 8 / bpp;
        const std::uint32_t mask = (1u << bpp) - 1;
        for (std::size_t i = 0; i < count; ++i, ++at) {
            const std::uint64_t first = at % stride * per_byte;
            for (std::uint32_t k = 0; k < per_byte && first + k < width; ++k) {
                if ((bytes[i] >> (8 - bpp * (k + 1)) & mask) >= entries) beyond = true;
            }
        }
    }
};

// What stb_image reads: head, then at most `left` bytes of the input from its position.
struct Source
{
    explicit Source(Input& in) : input(in) {}

    Input& input;
    std::vector<std::uint8_t> head;
    std::size_t head_at = 0;
    std::uint64_t left = 0;
    std::uint64_t taken = 0;  // bytes of the input read or skipped for stb_image
    bool ran_out = false;     // stb_image wanted a byte that was not there, and would have made it a zero
    bool failed = false;      // reading the file threw
    IndexCheck check;         // over the bytes of the input
};

int source_read(void* user, char* data, int size)
{
    auto& source = *static_cast<Source*>(user);
    if (size <= 0) return 0;
    auto* out = reinterpret_cast<std::uint8_t*>(data);
    std::size_t done = std::min(std::size_t(size), source.head.size() - source.head_at);
    if (done > 0) {
        std::memcpy(out, source.head.data() + source.head_at, done);
        source.head_at += done;
    }
    const auto want = std::size_t(std::min<std::uint64_t>(std::size_t(size) - done, source.left));
    if (want > 0) {
        std::size_t got = 0;
        try {
            got = source.input.read(out + done, want);
        } catch (...) {
            // No exception may cross stb_image, which would leave its buffers behind.
            source.failed = true;
        }
        source.check.pass(out + done, got);
        source.taken += got;
        // Short means the file ended: nothing more follows.
        source.left = got < want ? 0 : source.left - got;
        done += got;
    }
    if (done == 0) source.ran_out = true;
    return static_cast<int>(done);
}

void source_skip(void* user, int count)
{
    auto& source = *static_cast<Source*>(user);
    if (count <= 0) return;
    std::uint64_t rest = std::uint64_t(count);
    const std::size_t in_head =
        std::size_t(std::min<std::uint64_t>(rest, source.head.size() - source.head_at));
    source.head_at += in_head;
    rest -= in_head;
    const std::uint64_t want = std::min(rest, source.left);
    if (want == 0) return;
    bool skipped = false;
    try {
        skipped = source.input.skip(want);
    } catch (...) {
        source.failed = true;
    }
    // A skip past the end only leaves nothing to read; the read that then finds nothing notes it.
    if (!skipped) {
        source.left = 0;
        return;
    }
    source.check.at += want;
    source.taken += want;
    source.left -= want;
}

int source_eof(void* user)
{
    // The BMP and TGA readers of stb_image never ask; the answer is what the source would still give.
    const auto& source = *static_cast<const Source*>(user);
    return source.head_at == source.head.size() && source.left == 0 ? 1 : 0;
}

struct StbFree
{
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

// Decodes source with stb_image, which must find a picture of width x height and take at least `required`
// bytes of the input, and copies it into destination, each row mirrored left to right when asked.
bool decode(Source& source, std::int64_t width, std::int64_t height, std::uint64_t required, bool mirror,
            Destination& destination)
{
    const stbi_io_callbacks callbacks{source_read, source_skip, source_eof};
    int w = 0;
    int h = 0;
    int channels = 0;
    const std::unique_ptr<stbi_uc, StbFree> pixels(
        stbi_load_from_callbacks(&callbacks, &source, &w, &h, &channels, 4));
    if (!pixels || source.ran_out || source.failed || source.check.beyond || source.taken < required ||
        w != width || h != height || !destination.allocate(w, h)) {
        return false;
    }
    const std::size_t stride = destination.stride();
    for (std::int32_t y = 0; y < h; ++y) {
        const stbi_uc* from = pixels.get() + std::size_t(y) * stride;
        std::uint8_t* to = destination.row(y);
        if (!mirror) {
            std::memcpy(to, from, stride);
            continue;
        }
        for (std::size_t x = 0; x < std::size_t(w); ++x)
            std::memcpy(to + x * 4, from + (std::size_t(w) - 1 - x) * 4, 4);
    }
    return true;
}

void put_le32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes[at + i] = std::uint8_t(value >> (8 * i));
}

struct BmpHeader
{
    std::uint64_t offset;  // of the pixel data, from the start of the file
    std::uint32_t size;    // of the information header
    std::int64_t width;
    std::int64_t rows;
    std::uint32_t bpp;
    std::uint32_t compression;
    std::uint64_t masks_size;  // of the masks after a 40-byte header with bit fields
};

// The BMP header at bytes (available of them), or false when it is not one that is read.
bool parse_bmp_header(const std::uint8_t* bytes, std::size_t available, BmpHeader& h)
{
    if (available < 18) return false;
    h.offset = le32(bytes + 10);
    h.size = le32(bytes + 14);
    if (h.size != 12 && h.size != 40 && h.size != 56 && h.size != 108 && h.size != 124) return false;
    if (available < bmp_file_header + h.size) return false;
    const std::uint8_t* info = bytes + bmp_file_header;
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
    // Negative heights are stored top row first.
    h.rows = height < 0 ? -height : height;
    if (planes != 1 || h.width <= 0 || h.rows == 0 || !size_allowed(h.width, h.rows)) return false;
    if (h.bpp != 1 && h.bpp != 4 && h.bpp != 8 && h.bpp != 16 && h.bpp != 24 && h.bpp != 32) return false;
    // Run-length and embedded JPEG or PNG data are not read.
    if (h.compression != 0 && !(h.compression == bmp_bit_fields && (h.bpp == 16 || h.bpp == 32)))
        return false;
    // The OS/2 header has no masks, and no default ones for 16 and 32 bits.
    if (h.size == 12 && (h.bpp == 16 || h.bpp == 32)) return false;
    h.masks_size = h.size == 40 && h.compression == bmp_bit_fields ? 12 : 0;
    if (available < bmp_file_header + h.size + h.masks_size) return false;
    return h.offset >= bmp_file_header + h.size + h.masks_size;
}

}  // namespace

bool decode_bmp(Input& input, Destination& destination)
{
    const std::uint8_t* bytes = nullptr;
    const std::size_t available = input.peek(bmp_file_header + 124 + 12, &bytes);
    BmpHeader h{};
    if (!parse_bmp_header(bytes, available, h)) return false;
    const std::uint64_t header_end = bmp_file_header + h.size + h.masks_size;
    const std::uint64_t entry_size = h.size == 12 ? 3 : 4;
    const std::uint64_t entries =
        h.bpp < 16 ? std::min((h.offset - header_end) / entry_size, bmp_palette_entries) : 0;
    if (h.bpp < 16 && entries == 0) return false;
    // Every row is padded to 4 bytes, the last one too.
    const std::uint64_t stride = (std::uint64_t(h.width) * h.bpp + 31) / 32 * 4;
    const std::uint64_t pixel_bytes = stride * std::uint64_t(h.rows);

    // What stb_image is shown: the header (a 56-byte one widened to 108 bytes) and the masks after a 40-byte
    // one, the palette, and then the pixel data, with the offset of where it now starts. The palette is the
    // file's entries and then zeros up to 256, so that stb_image's holds no uninitialised entry even while
    // it reads a file that the index check then refuses. The header is copied first: holds may read ahead,
    // which moves the bytes that peek showed.
    Source source(input);
    std::vector<std::uint8_t>& head = source.head;
    const std::uint32_t shown_size = h.size == 56 ? 108 : h.size;
    head.assign(bytes, bytes + bmp_file_header + h.size);
    head.resize(bmp_file_header + shown_size, 0);
    put_le32(head, bmp_file_header, shown_size);
    head.insert(head.end(), bytes + bmp_file_header + h.size, bytes + header_end);
    if (shown_size >= 108 && h.compression == 0) put_le32(head, bmp_file_header + 52, 0);  // the alpha mask
    if (!input.holds(h.offset + pixel_bytes)) return false;
    if (!input.skip(header_end)) return false;
    if (h.bpp < 16) {
        const std::size_t at = head.size();
        head.resize(at + bmp_palette_entries * entry_size, 0);
        if (input.read(head.data() + at, entries * entry_size) != entries * entry_size) return false;
        // After a 12-byte header stb_image sizes the palette as if the header were 12 bytes longer, and
        // skips those 12 bytes.
        if (h.size == 12) head.resize(head.size() + 12, 0);
        if (!input.skip(h.offset - header_end - entries * entry_size)) return false;
        if (entries < (std::uint64_t(1) << h.bpp))
            source.check = {h.bpp, entries, std::uint64_t(h.width), stride};
    } else if (!input.skip(h.offset - header_end)) {
        return false;
    }
    put_le32(head, 10, std::uint32_t(head.size()));
    source.left = pixel_bytes;
    return decode(source, h.width, h.rows, pixel_bytes, false, destination);
}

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
    if (input.peek(tga_header, &header) < tga_header || !looks_like_tga(header)) return false;
    const std::uint64_t id_length = header[0];
    const bool mapped = header[1] == 1;
    const bool run_length = (header[2] & 8) != 0;
    const std::uint32_t map_first = le16(header + 3);
    const std::uint64_t map_length = le16(header + 5);
    const std::uint32_t map_bits = header[7];
    const std::int64_t width = le16(header + 12);
    const std::int64_t height = le16(header + 14);
    const std::uint64_t pixel_bytes = (header[16] + 7u) / 8;
    const bool right_to_left = (header[17] & 0x10) != 0;
    if (mapped && map_first != 0) return false;
    if (!size_allowed(width, height)) return false;
    const auto pixels = std::uint64_t(width) * std::uint64_t(height);
    const std::uint64_t map_bytes = mapped ? map_length * (map_bits == 15 ? 2 : (map_bits + 7) / 8) : 0;
    const std::uint64_t before_data = tga_header + id_length + map_bytes;
    // A run-length packet holds at most 128 pixels, and takes at most one byte more than its pixels.
    const std::uint64_t least_data =
        run_length ? (pixels + 127) / 128 * (1 + pixel_bytes) : pixels * pixel_bytes;
    const std::uint64_t most_data = run_length ? pixels * (1 + pixel_bytes) : least_data;
    if (!input.holds(before_data + least_data)) return false;

    Source source(input);
    source.left = before_data + most_data;
    // The end of run-length data shows only as it is read: a read that finds nothing refuses it.
    return decode(source, width, height, run_length ? before_data : before_data + least_data, right_to_left,
                  destination);
}

}  // namespace pixora
