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
#include <span>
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

// Reads the rest of one character, whose header has been read, into image. previous is the image that held
// the code before the load, null for a code the font did not have; its blend mode is kept. The pixels are
// known to be in the file before anything is allocated for them, so a file that claims a large character
// fails without allocating for it.
using CharacterHeader = std::array<std::uint8_t, character_header_size>;

bool read_character(ByteReader& in, std::uint16_t version, const CharacterHeader& header,
                    const RgbaImage* previous, RgbaImage& image)
{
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

// Characters read by one request at most, and the largest whose pixels are read that way.
constexpr std::size_t run_length = 256;
constexpr std::uint64_t max_run_character = std::uint64_t(16) << 10;

// Reads a run of version 2 characters from first on, header holding the header of the first, on the guess
// that those after it have its size (a font's characters mostly share one): their pixels and the headers
// between them come in one request, straight into the images. The characters up to the first whose header
// gives another size are kept, and what was read after that header goes back to be read again; header then
// holds it and header_read is set. Returns how many characters were read, 0 when the run does not apply
// (nothing was read; also when the file cannot hold the run as guessed), -1 when the load fails.
std::int64_t read_run(ByteReader& in, CharacterHeader& header, std::size_t first,
                      std::vector<RgbaImage>& loaded, const std::vector<RgbaImage>& before, bool& header_read)
{
    const std::uint16_t width = u16_at(header.data(), 0);
    const std::uint16_t height = u16_at(header.data(), 2);
    const std::uint64_t size = std::uint64_t(width) * height * 4;
    const std::size_t count = std::min(run_length, loaded.size() - first);
    if (width > max_side || height > max_side || size == 0 || size > max_run_character || count < 2 ||
        !in.can_read(count * size + (count - 1) * character_header_size))
        return 0;

    std::array<CharacterHeader, run_length> headers;
    std::array<ReadPiece, 2 * run_length> pieces;
    for (std::size_t j = 0; j < count; ++j) {
        RgbaImage& image = loaded[first + j];
        try {
            image = RgbaImage(width, height, UnwrittenPixels{});
        } catch (const std::bad_alloc&) {
            return -1;
        }
        if (first + j < before.size()) image.set_blend_mode(before[first + j].blend_mode());
        pieces[2 * j] = ReadPiece{image.pixels(), static_cast<std::int32_t>(size)};
        if (j + 1 < count)
            pieces[2 * j + 1] = ReadPiece{headers[j + 1].data(), std::int32_t(character_header_size)};
    }
    if (!in.pieces(std::span(pieces.data(), 2 * count - 1))) return -1;
    for (std::size_t j = 1; j < count; ++j) {
        if (u16_at(headers[j].data(), 0) == width && u16_at(headers[j].data(), 2) == height) continue;
        // Character first + j has another size: everything read behind its header is read again.
        if (!in.unread((count - j) * size + (count - 1 - j) * character_header_size)) return -1;
        header = headers[j];
        header_read = true;
        return std::int64_t(j);
    }
    return std::int64_t(count);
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
    // Each header in one request: a font is mostly small characters, so the requests, not the bytes, cost.
    CharacterHeader character_header;
    bool header_read = false;
    for (std::size_t i = 0; i < loaded.size();) {
        if (!header_read && !in.bytes(character_header.data(), character_header.size())) return false;
        header_read = false;
        if (header.version == rgba_version) {
            const std::int64_t run = read_run(in, character_header, i, loaded, characters_, header_read);
            if (run < 0) return false;
            if (run > 0) {
                i += std::size_t(run);
                continue;
            }
        }
        const RgbaImage* previous = i < characters_.size() ? &characters_[i] : nullptr;
        if (!read_character(in, header.version, character_header, previous, loaded[i])) return false;
        ++i;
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
