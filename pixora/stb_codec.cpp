// BMP and TGA through stb_image, compiled here with those two formats only.
//
// The file is read into memory first: its header is checked against the bytes there really are before
// stb_image allocates anything, and stb_image reads it through callbacks that note a read past the end,
// which stb_image itself would fill with zeros.
//
// Inputs that would reach a fault of stb_image are refused beforehand:
// - palette BMPs with a pixel index beyond their palette, or a palette that stb_image would size as empty
//   or negative: it would copy colours from an uninitialised part of its palette;
// - TGAs whose colour map does not start at entry 0: stb_image skips that many bytes instead of entries;
// - a TGA's right-to-left flag, which stb_image ignores, is applied here.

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

std::uint32_t u16(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8;
}

std::uint32_t u32(const std::uint8_t* p)
{
    return u16(p) | u16(p + 2) << 16;
}

// The file in memory as stb_image reads it.
struct MemorySource
{
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position;
    bool ran_out;  // stb_image wanted a byte past the end
};

int source_read(void* user, char* data, int size)
{
    auto* source = static_cast<MemorySource*>(user);
    const std::size_t count = std::min(std::size_t(size > 0 ? size : 0), source->size - source->position);
    if (count == 0) {
        source->ran_out = size > 0;
        return 0;
    }
    std::memcpy(data, source->data + source->position, count);
    source->position += count;
    return static_cast<int>(count);
}

void source_skip(void* user, int count)
{
    auto* source = static_cast<MemorySource*>(user);
    const std::size_t left = source->size - source->position;
    // A skip past the end only leaves nothing to read; the read that then finds nothing notes it.
    source->position += count > 0 ? std::min(std::size_t(count), left) : 0;
}

int source_eof(void* user)
{
    const auto* source = static_cast<MemorySource*>(user);
    return source->position >= source->size ? 1 : 0;
}

struct StbFree
{
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

// Decodes bytes with stb_image into a width x height picture, mirrored left to right when asked.
std::unique_ptr<Picture> decode(const std::vector<std::uint8_t>& bytes, std::int64_t width,
                                std::int64_t height, bool mirror)
{
    if (bytes.size() > std::size_t(INT32_MAX)) return nullptr;
    MemorySource source{bytes.data(), bytes.size(), 0, false};
    const stbi_io_callbacks callbacks{source_read, source_skip, source_eof};
    int w = 0;
    int h = 0;
    int channels = 0;
    const std::unique_ptr<stbi_uc, StbFree> pixels(
        stbi_load_from_callbacks(&callbacks, &source, &w, &h, &channels, 4));
    if (!pixels || source.ran_out || w != width || h != height) return nullptr;
    std::unique_ptr<Picture> picture = Picture::create(w, h, false);
    if (!picture) return nullptr;
    const std::size_t stride = picture->stride();
    for (std::int32_t y = 0; y < h; ++y) {
        const stbi_uc* from = pixels.get() + std::size_t(y) * stride;
        std::uint8_t* to = picture->row(y);
        if (!mirror) {
            std::memcpy(to, from, stride);
            continue;
        }
        for (std::size_t x = 0; x < std::size_t(w); ++x)
            std::memcpy(to + x * 4, from + (std::size_t(w) - 1 - x) * 4, 4);
    }
    return picture;
}

// The palette entries stb_image reads from a BMP of bpp < 16, sized from the pixel data's offset as it
// does; it may come out 0 or negative.
std::int64_t bmp_palette_size(std::int64_t offset, std::uint32_t header_size)
{
    if (header_size == 12) return (offset - 14 - 24) / 3;
    return (offset - 14 - std::int64_t(header_size)) >> 2;
}

// True when every pixel index of the palette BMP in bytes is below palette_size.
bool bmp_indices_in_palette(const std::vector<std::uint8_t>& bytes, std::uint64_t offset,
                            std::uint64_t stride, std::int64_t width, std::int64_t rows, int bpp,
                            std::int64_t palette_size)
{
    for (std::int64_t r = 0; r < rows; ++r) {
        const std::uint8_t* row = bytes.data() + offset + std::uint64_t(r) * stride;
        for (std::int64_t x = 0; x < width; ++x) {
            unsigned index = 0;
            if (bpp == 8)
                index = row[x];
            else if (bpp == 4)
                index = (row[x / 2] >> (x % 2 ? 0 : 4)) & 15;
            else
                index = (row[x / 8] >> (7 - x % 8)) & 1;
            if (index >= palette_size) return false;
        }
    }
    return true;
}

// Bytes per colour-map entry of a TGA.
std::uint64_t tga_entry_bytes(std::uint32_t bits)
{
    return bits == 15 ? 2 : (bits + 7) / 8;
}

}  // namespace

bool looks_like_tga(const std::uint8_t* header)
{
    const std::uint32_t map_type = header[1];
    const std::uint32_t image_type = header[2];
    const std::uint32_t map_length = u16(header + 5);
    const std::uint32_t map_bits = header[7];
    const std::uint32_t width = u16(header + 12);
    const std::uint32_t height = u16(header + 14);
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

std::unique_ptr<Picture> decode_bmp(Input& input)
{
    const std::uint8_t* header = nullptr;
    const std::size_t available = input.peek(14 + 124, &header);
    if (available < 18) return nullptr;
    const std::uint64_t offset = u32(header + 10);
    const std::uint32_t header_size = u32(header + 14);
    if (header_size != 12 && header_size != 40 && header_size != 56 && header_size != 108 &&
        header_size != 124) {
        return nullptr;
    }
    if (available < 14 + header_size) return nullptr;
    std::int64_t width, height;
    std::uint32_t planes, bpp, compression = 0;
    if (header_size == 12) {
        width = u16(header + 18);
        height = u16(header + 20);
        planes = u16(header + 22);
        bpp = u16(header + 24);
    } else {
        width = std::int32_t(u32(header + 18));
        height = std::int32_t(u32(header + 22));
        planes = u16(header + 26);
        bpp = u16(header + 28);
        compression = u32(header + 30);
    }
    // Negative heights are stored top row first.
    const std::int64_t rows = height < 0 ? -height : height;
    if (planes != 1 || width <= 0 || rows == 0 || !size_allowed(width, rows)) return nullptr;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return nullptr;
    // 3 is bit fields; run-length and embedded JPEG or PNG data are not read.
    if (compression != 0 && !(compression == 3 && (bpp == 16 || bpp == 32))) return nullptr;
    const std::uint64_t masks = (header_size == 40 || header_size == 56) && compression == 3 ? 12 : 0;
    if (offset < 14 + header_size + masks) return nullptr;
    // Every row is padded to 4 bytes, the last one too.
    const std::uint64_t stride = (std::uint64_t(width) * bpp + 31) / 32 * 4;
    if (input.remaining() < offset + stride * std::uint64_t(rows)) return nullptr;
    const std::int64_t palette_size = bpp < 16 ? bmp_palette_size(std::int64_t(offset), header_size) : 0;
    if (bpp < 16 && (palette_size < 1 || palette_size > 256)) return nullptr;

    std::vector<std::uint8_t> bytes;
    if (!input.read_rest(bytes)) return nullptr;
    if (bpp < 16 && !bmp_indices_in_palette(bytes, offset, stride, width, rows, int(bpp), palette_size))
        return nullptr;
    return decode(bytes, width, rows, false);
}

std::unique_ptr<Picture> decode_tga(Input& input)
{
    const std::uint8_t* header = nullptr;
    if (input.peek(18, &header) < 18 || !looks_like_tga(header)) return nullptr;
    const std::uint64_t id_length = header[0];
    const bool mapped = header[1] == 1;
    const bool run_length = (header[2] & 8) != 0;
    const std::uint32_t map_first = u16(header + 3);
    const std::uint64_t map_length = u16(header + 5);
    const std::uint32_t map_bits = header[7];
    const std::int64_t width = u16(header + 12);
    const std::int64_t height = u16(header + 14);
    const std::uint64_t pixel_bytes = (header[16] + 7u) / 8;
    const bool right_to_left = (header[17] & 0x10) != 0;
    if (mapped && map_first != 0) return nullptr;
    if (!size_allowed(width, height)) return nullptr;
    const auto pixels = std::uint64_t(width) * std::uint64_t(height);
    // A run-length packet holds at most 128 pixels.
    const std::uint64_t least_data =
        run_length ? (pixels + 127) / 128 * (1 + pixel_bytes) : pixels * pixel_bytes;
    const std::uint64_t map_bytes = mapped ? map_length * tga_entry_bytes(map_bits) : 0;
    if (input.remaining() < 18 + id_length + map_bytes + least_data) return nullptr;

    std::vector<std::uint8_t> bytes;
    if (!input.read_rest(bytes)) return nullptr;
    return decode(bytes, width, height, right_to_left);
}

}  // namespace pixora
