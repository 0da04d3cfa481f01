// The .rss spriteset file: Spriteset::load and Spriteset::save.
//
// Layout, every integer little-endian and unsigned:
//
//   header, 128 bytes
//     0    4  signature ".rss"
//     4    2  version: 1, 2 and 3 are read, 3 is written
//     6    2  number of images (read in version 3 only)
//     8    2  frame width, not 0
//    10    2  frame height, not 0
//    12    2  number of directions (read in versions 2 and 3)
//    14    8  box x1, y1, x2, y2; read clamped into the frame
//    22  106  reserved, written as zeros, not read
//   version 3 body:
//     the images, each frame width * frame height pixels of red, green, blue, alpha, rows top first
//     per direction: 2 frame count (at least 1), 6 reserved, 2 name length L counting a final zero byte (at
//     least 1), L bytes of name (the name ends at its first zero byte, or takes all L bytes), then per
//     frame 2 image index, 2 delay, 4 reserved
//   version 2 body, per direction:
//     a 64-byte header: 2 frame count (0 allowed), 62 not used
//     per frame a 32-byte header (2 width and 2 height, both not used, 2 delay, 26 not used), then its
//     pixels at the frame size of the file header. Equal pictures become one image of the pool, which
//     holds them in the order of their first appearance.
//   version 1 body: 64 images; image k is frame k % 8 of direction k / 8, every delay 8.
//
// Versions 1 and 2 name their directions after their position: the eight compass names, then "extra 8",
// "extra 9" and so on. Anything after the last direction is not read.

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "files/byte_reader.h"
#include "files/file_provider.h"
#include "spritesets/frame_images.h"
#include "spritesets/image_pool.h"
#include "spritesets/spriteset.h"

namespace {

constexpr std::array<char, 4> rss_signature{'.', 'r', 's', 's'};
constexpr std::uint16_t written_version = 3;
constexpr std::uint64_t header_reserved = 106;
constexpr std::int32_t version1_directions = 8;
constexpr std::int32_t version1_frames = 8;
constexpr std::uint16_t version1_delay = 8;
constexpr std::uint64_t version2_direction_header = 64;
constexpr std::uint64_t version2_frame_header = 32;
constexpr std::uint64_t version2_frame_size_fields = 4;  // the frame's own width and height, never used
constexpr std::uint64_t version2_frame_header_rest = 26;
constexpr std::uint64_t direction_reserved = 6;
constexpr std::uint64_t frame_entry_size = 8;
constexpr std::uint64_t frame_entry_reserved = 4;  // behind the image index and the delay
static_assert(frame_entry_size == 4 + frame_entry_reserved);
constexpr std::int64_t max_field = std::numeric_limits<std::uint16_t>::max();

struct Header
{
    std::array<char, 4> signature{};
    std::uint16_t version = 0;
    std::uint16_t image_count = 0;
    std::uint16_t frame_width = 0;
    std::uint16_t frame_height = 0;
    std::uint16_t direction_count = 0;
    std::array<std::uint16_t, 4> box{};
};

Header read_header(ByteReader& in)
{
    Header header;
    in.bytes(header.signature.data(), header.signature.size());
    header.version = in.u16();
    header.image_count = in.u16();
    header.frame_width = in.u16();
    header.frame_height = in.u16();
    header.direction_count = in.u16();
    for (std::uint16_t& value : header.box)
        value = in.u16();
    in.skip(header_reserved);
    return header;
}

std::uint64_t image_bytes(const SpritesetParts& contents)
{
    return std::uint64_t(contents.frame_width) * std::uint64_t(contents.frame_height) * 4;
}

// Reads one frame-size image into image. Its bytes are known to be in the file before it is allocated, and
// every pixel is read into it, so none is cleared first.
bool read_image(ByteReader& in, const SpritesetParts& contents, RgbaImage& image)
{
    return in.can_read(image_bytes(contents)) &&
           make_unwritten_image(image, contents.frame_width, contents.frame_height) &&
           in.bytes(image.pixels(), image_bytes(contents));
}

// Reads every image of images (already frame-size-many, known to be in the file) as read_image does; small
// images a group at a time, their pixels read in one request straight into them.
bool read_images(ByteReader& in, const SpritesetParts& contents, std::vector<RgbaImage>& images)
{
    constexpr std::uint64_t max_gathered_image = std::uint64_t(1) << 20;
    constexpr std::size_t images_per_read = 1024;
    const std::uint64_t size = image_bytes(contents);
    if (size > max_gathered_image) {
        for (RgbaImage& image : images) {
            if (!read_image(in, contents, image)) return false;
        }
        return true;
    }
    std::array<ReadPiece, images_per_read> pieces;
    for (std::size_t first = 0; first < images.size(); first += images_per_read) {
        const std::size_t count = std::min(images.size() - first, images_per_read);
        for (std::size_t i = 0; i < count; ++i) {
            RgbaImage& image = images[first + i];
            if (!make_unwritten_image(image, contents.frame_width, contents.frame_height)) return false;
            pieces[i] = ReadPiece{image.pixels(), static_cast<std::int32_t>(size)};
        }
        if (!in.pieces(std::span(pieces.data(), count))) return false;
    }
    return true;
}

std::string default_name(std::size_t index)
{
    return index < compass_names.size() ? std::string(compass_names[index])
                                        : "extra " + std::to_string(index);
}

bool read_version1(ByteReader& in, SpritesetParts& contents)
{
    constexpr std::int32_t count = version1_directions * version1_frames;
    if (!in.can_read(count * image_bytes(contents))) return false;
    contents.images.resize(count);
    if (!read_images(in, contents, contents.images)) return false;
    contents.directions.resize(version1_directions);
    for (std::int32_t d = 0; d < version1_directions; ++d) {
        SpriteDirection& direction = contents.directions[std::size_t(d)];
        direction.name = default_name(std::size_t(d));
        for (std::int32_t f = 0; f < version1_frames; ++f)
            direction.frames.push_back(SpriteFrame{d * version1_frames + f, version1_delay});
    }
    return true;
}

bool read_version2(ByteReader& in, std::uint16_t direction_count, SpritesetParts& contents)
{
    ImagePool pool;
    RgbaImage picture;
    const std::uint64_t frame_size = version2_frame_header + image_bytes(contents);
    for (std::uint16_t d = 0; d < direction_count; ++d) {
        const std::uint16_t frame_count = in.u16();
        in.skip(version2_direction_header - 2);
        if (!in.ok() || !in.can_read(frame_count * frame_size)) return false;
        SpriteDirection direction{default_name(d), {}};
        direction.frames.reserve(frame_count);
        for (std::uint16_t f = 0; f < frame_count; ++f) {
            in.skip(version2_frame_size_fields);
            const std::uint16_t delay = in.u16();
            in.skip(version2_frame_header_rest);
            // A picture already in the pool leaves its buffer to the next frame.
            if (picture.width() != contents.frame_width || picture.height() != contents.frame_height) {
                if (!read_image(in, contents, picture)) return false;
            } else if (!in.bytes(picture.pixels(), image_bytes(contents))) {
                return false;
            }
            direction.frames.push_back(SpriteFrame{pool.place(picture).index, delay});
        }
        contents.directions.push_back(std::move(direction));
    }
    contents.images = pool.take();
    return true;
}

bool read_version3(ByteReader& in, std::uint16_t image_count, std::uint16_t direction_count,
                   SpritesetParts& contents)
{
    if (!in.can_read(image_count * image_bytes(contents))) return false;
    contents.images.resize(image_count);
    if (!read_images(in, contents, contents.images)) return false;
    // Fields a block at a time: for a direction of small frames the calls into the stream, not the bytes,
    // would cost.
    std::array<std::uint8_t, 2 + direction_reserved + 2> head;
    std::array<std::uint8_t, 512 * frame_entry_size> entries;
    for (std::uint16_t d = 0; d < direction_count; ++d) {
        if (!in.bytes(head.data(), head.size())) return false;
        const std::uint16_t frame_count = u16_at(head.data(), 0);
        const std::uint16_t name_length = u16_at(head.data(), 2 + direction_reserved);
        if (frame_count == 0 || name_length == 0 || !in.can_read(name_length)) return false;
        SpriteDirection direction;
        direction.name.resize(name_length);
        in.bytes(direction.name.data(), name_length);
        direction.name.resize(std::min(direction.name.find('\0'), direction.name.size()));
        if (!in.can_read(frame_count * frame_entry_size)) return false;
        direction.frames.resize(frame_count);
        for (std::size_t first = 0; first < frame_count; first += entries.size() / frame_entry_size) {
            const std::size_t n =
                std::min<std::size_t>(frame_count - first, entries.size() / frame_entry_size);
            if (!in.bytes(entries.data(), n * frame_entry_size)) return false;
            for (std::size_t i = 0; i < n; ++i) {
                SpriteFrame& frame = direction.frames[first + i];
                frame.image_index = u16_at(entries.data(), i * frame_entry_size);
                frame.delay = u16_at(entries.data(), i * frame_entry_size + 2);
            }
        }
        contents.directions.push_back(std::move(direction));
    }
    return true;
}

// Writes the frame-size part of image: all of it at once when it has the frame size, else row by row,
// transparent black where it is smaller.
void write_frame(ByteWriter& out, const RgbaImage& image, std::int32_t width, std::int32_t height)
{
    if (image.width() == width && image.height() == height) {
        out.bytes(image.pixels(), std::uint64_t(width) * std::uint64_t(height) * 4);
        return;
    }
    for (std::int32_t y = 0; y < height && out.ok(); ++y) {
        const std::span<const Rgba> part = frame_row_part(image, y, width);
        out.bytes(part.data(), part.size() * 4);
        out.zeros((std::uint64_t(width) - part.size()) * 4);
    }
}

bool fits_field(std::int64_t value, std::int64_t smallest)
{
    return value >= smallest && value <= max_field;
}

}  // namespace

bool Spriteset::load(const std::string& path, FileProvider& provider)
{
    const std::unique_ptr<FileStream> stream = provider.open(path, OpenMode::Read);
    if (!stream) return false;
    ByteReader in(*stream);

    const Header header = read_header(in);
    if (!in.ok() || header.signature != rss_signature || header.version < 1 || header.version > 3 ||
        header.frame_width == 0 || header.frame_height == 0)
        return false;

    SpritesetParts contents;
    contents.frame_width = header.frame_width;
    contents.frame_height = header.frame_height;
    bool read = false;
    switch (header.version) {
        case 1: read = read_version1(in, contents); break;
        case 2: read = read_version2(in, header.direction_count, contents); break;
        case 3: read = read_version3(in, header.image_count, header.direction_count, contents); break;
    }
    if (!read) return false;

    // Versions 1 and 3 read over the images already at each index, which keep their blend mode; version 2
    // builds a new pool.
    if (header.version != 2) {
        const std::size_t kept = std::min(images_.size(), contents.images.size());
        for (std::size_t i = 0; i < kept; ++i)
            contents.images[i].set_blend_mode(images_[i].blend_mode());
    }
    frame_width_ = contents.frame_width;
    frame_height_ = contents.frame_height;
    images_ = std::move(contents.images);
    directions_ = std::move(contents.directions);
    box_x1_ = std::min<std::int32_t>(header.box[0], frame_width_ - 1);
    box_y1_ = std::min<std::int32_t>(header.box[1], frame_height_ - 1);
    box_x2_ = std::min<std::int32_t>(header.box[2], frame_width_ - 1);
    box_y2_ = std::min<std::int32_t>(header.box[3], frame_height_ - 1);
    return true;
}

bool Spriteset::save(const std::string& path, FileProvider& provider) const
{
    // Counts, lengths and sizes that do not fit their fields, or that load refuses, would give a file
    // that cannot be read back: refused before the file is touched.
    if (!fits_field(frame_width_, 1) || !fits_field(frame_height_, 1) ||
        !fits_field(std::int64_t(images_.size()), 0) || !fits_field(std::int64_t(directions_.size()), 0))
        return false;
    for (const SpriteDirection& direction : directions_) {
        // The length field holds the name's length plus its zero byte, and a zero byte would end it early.
        if (!fits_field(std::int64_t(direction.frames.size()), 1) ||
            !fits_field(std::int64_t(direction.name.size()) + 1, 1) ||
            direction.name.find('\0') != std::string::npos)
            return false;
    }

    const std::unique_ptr<FileStream> stream = provider.open(path, OpenMode::Write);
    if (!stream) return false;
    ByteWriter out(*stream);

    out.bytes(rss_signature.data(), rss_signature.size());
    out.u16(written_version);
    out.u16(static_cast<std::uint16_t>(images_.size()));
    out.u16(static_cast<std::uint16_t>(frame_width_));
    out.u16(static_cast<std::uint16_t>(frame_height_));
    out.u16(static_cast<std::uint16_t>(directions_.size()));
    for (const std::int32_t value : {box_x1_, box_y1_, box_x2_, box_y2_})
        out.u16(static_cast<std::uint16_t>(value));
    out.zeros(header_reserved);

    for (const RgbaImage& image : images_)
        write_frame(out, image, frame_width_, frame_height_);

    for (const SpriteDirection& direction : directions_) {
        out.u16(static_cast<std::uint16_t>(direction.frames.size()));
        out.zeros(direction_reserved);
        out.u16(static_cast<std::uint16_t>(direction.name.size() + 1));
        out.bytes(direction.name.data(), direction.name.size());
        out.u8(0);
        for (const SpriteFrame& frame : direction.frames) {
            out.u16(static_cast<std::uint16_t>(frame.image_index));
            out.u16(static_cast<std::uint16_t>(frame.delay));
            out.zeros(frame_entry_reserved);
        }
    }
    return out.ok() && stream->close();
}
