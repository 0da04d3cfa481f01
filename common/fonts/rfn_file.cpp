// The .rfn font file: Font::load and Font::save.
//
// Layout, every integer little-endian:
//
//   file header, 256 bytes
//     0    4  signature ".rfn"
//     4    2  version: 1 or 2 are read, 2 is written
//     6    2  number of characters, at least 1
//     8  248  reserved, written as zeros, not read
//   then for every character in code order:
//     character header, 32 bytes
//       0   2  width, at most 4096
//       2   2  height, at most 4096
//       4  28  reserved, written as zeros, not read
//     width * height pixels, row-major, top row first:
//       version 1: one byte each, the alpha of a white pixel
//       version 2: four bytes each, red, green, blue, alpha (the RgbaImage pixel layout)
//
// Anything after the last character is not read.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "files/byte_reader.h"
#include "files/file_provider.h"
#include "fonts/font.h"

namespace {

constexpr std::array<char, 4> rfn_signature{'.', 'r', 'f', 'n'};
constexpr std::uint16_t alpha_version = 1;
constexpr std::uint16_t rgba_version = 2;
constexpr std::uint64_t file_header_reserved = 248;
constexpr std::size_t character_header_size = 32;  // width, height, 28 reserved bytes
constexpr std::uint16_t max_side = 4096;

struct FileHeader
{
    std::array<char, 4> signature{};
    std::uint16_t version = 0;
    std::uint16_t count = 0;
};

FileHeader read_file_header(ByteReader& in)
{
    FileHeader header;
    in.bytes(header.signature.data(), header.signature.size());
    header.version = in.u16();
    header.count = in.u16();
    in.skip(file_header_reserved);
    return header;
}

// Reads one character into image. previous is the image that held the code before the load, null for a code
// the font did not have; its blend mode is kept. The pixels are known to be in the file before anything is
// allocated for them, so a file that claims a large character fails without allocating for it.
bool read_character(ByteReader& in, std::uint16_t version, const RgbaImage* previous, RgbaImage& image)
{
    // The header in one request: a font is mostly small characters, so the requests, not the bytes, cost.
    std::array<std::uint8_t, character_header_size> header;
    if (!in.bytes(header.data(), header.size())) return false;
    const std::uint16_t width = u16_at(header.data(), 0);
    const std::uint16_t height = u16_at(header.data(), 2);
    if (width > max_side || height > max_side) return false;

    const std::uint64_t pixel_count = std::uint64_t(width) * height;
    const std::uint64_t bytes_per_pixel = version == alpha_version ? 1 : 4;
    if (!in.can_read(pixel_count * bytes_per_pixel)) return false;

    // Resizing to a zero area changes nothing, so such a character only fits an image that already has
    // exactly its size; a code new to the font starts as an empty image.
    if (pixel_count == 0 &&
        (previous ? previous->width() != width || previous->height() != height : width != 0 || height != 0)) {
        return false;
    }
    // Every pixel is read from the file, so a resized previous image would keep none of its own pixels, and
    // the new one is not cleared first: a read that comes back short fails the load and drops the image.
    try {
        image = RgbaImage(width, height, UnwrittenPixels{});
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (previous) image.set_blend_mode(previous->blend_mode());

    if (version == rgba_version) return in.bytes(image.pixels(), pixel_count * 4);

    // The alphas run on across rows, so they are read in pieces of a fixed size, whatever the character's
    // size: few requests to the stream, and a small staging buffer.
    std::array<std::uint8_t, 16384> alphas;
    Rgba* pixel = image.pixels();
    for (std::uint64_t done = 0; done < pixel_count;) {
        const std::size_t piece = std::size_t(std::min<std::uint64_t>(pixel_count - done, alphas.size()));
        if (!in.bytes(alphas.data(), piece)) return false;
        // As words, which the compiler turns into vector stores.
        for (std::size_t i = 0; i < piece; ++i) {
            const std::uint32_t word = to_word(Rgba{255, 255, 255, 0}) | std::uint32_t(alphas[i]) << 24;
            std::memcpy(static_cast<void*>(pixel + i), &word, sizeof word);
        }
        pixel += piece;
        done += piece;
    }
    return true;
}

}  // namespace

bool Font::load(const std::string& path, FileProvider& provider)
{
    const std::unique_ptr<FileStream> stream = provider.open(path, OpenMode::Read);
    if (!stream) {
        std::printf("Could not open font file: %s\n", path.c_str());
        return false;
    }
    ByteReader in(*stream);

    const FileHeader header = read_file_header(in);
    if (!in.ok()) return false;
    if (header.signature != rfn_signature ||
        (header.version != alpha_version && header.version != rgba_version)) {
        std::printf("Invalid font header");
        return false;
    }
    if (header.count == 0) return false;
    // Even a font of 0x0 characters needs a character header for each: a count the file cannot hold is
    // refused before a list of that length is made.
    if (!in.can_read(header.count * character_header_size)) return false;

    // Read into a list of its own and put in place only when every character has been read, so that a
    // failed load leaves the font as it was.
    std::vector<RgbaImage> loaded(header.count);
    for (std::size_t i = 0; i < loaded.size(); ++i) {
        const RgbaImage* previous = i < characters_.size() ? &characters_[i] : nullptr;
        if (!read_character(in, header.version, previous, loaded[i])) return false;
    }
    characters_ = std::move(loaded);
    return true;
}

bool Font::save(const std::string& path, FileProvider& provider) const
{
    const std::unique_ptr<FileStream> stream = provider.open(path, OpenMode::Write);
    if (!stream) return false;
    ByteWriter out(*stream);

    out.bytes(rfn_signature.data(), rfn_signature.size());
    out.u16(rgba_version);
    out.u16(static_cast<std::uint16_t>(characters_.size()));
    out.zeros(file_header_reserved);

    for (const RgbaImage& image : characters_) {
        std::array<std::uint8_t, character_header_size> header{};
        put_u16_at(header.data(), 0, static_cast<std::uint16_t>(image.width()));
        put_u16_at(header.data(), 2, static_cast<std::uint16_t>(image.height()));
        out.bytes(header.data(), header.size());
        out.bytes(image.pixels(), std::uint64_t(image.width()) * std::uint64_t(image.height()) * 4);
        if (!out.ok()) return false;
    }
    return out.ok() && stream->close();
}
