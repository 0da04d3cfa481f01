// The .rts tileset file: Tileset::load, load_from_stream, fits_file, save and save_to_stream. A map file
// carries the same bytes after its own data.
//
// Layout, every integer little-endian and unsigned:
//
//   header, 256 bytes
//     0    4  signature ".rts"
//     4    2  version, 1
//     6    2  tile count
//     8    2  tile width, at least 1
//    10    2  tile height, at least 1
//    12    2  bits per pixel, 32
//    14    1  compression: written 0, not read
//    15    1  segment data: 0 means no tile carries any; written 1
//    16  240  reserved, written as zeros, not read
//   for every tile in order: tile width * tile height pixels, row-major, top row first, four bytes each
//   (red, green, blue, alpha: the RgbaImage pixel layout)
//   for every tile in order:
//     information block, 32 bytes
//       0   1  reserved
//       1   1  animated: any value but 0 reads as true; written 0 or 1
//       2   2  next tile
//       4   2  delay
//       6   1  reserved
//       7   1  segment data type: 1 a per-pixel map, 2 a segment list, anything else nothing; written 2
//       8   2  segment count
//      10   2  name length
//      12  20  reserved, written as zeros, not read
//     the name: name length bytes, no terminator
//     the segment data, only when header byte 15 is not 0:
//       type 1: tile width * tile height bytes, skipped (the tile gets no segments from them)
//       type 2: segment count entries of x1, y1, x2, y2, two bytes each
//
// The bytes delimit themselves: a load reads exactly one tileset and leaves the stream right behind it.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

#include "files/byte_reader.h"
#include "files/file_provider.h"
#include "tilesets/tileset.h"

namespace {

constexpr std::array<char, 4> rts_signature{'.', 'r', 't', 's'};
constexpr std::uint16_t rts_version = 1;
constexpr std::uint16_t bits_per_pixel = 32;
constexpr std::uint64_t header_reserved = 240;
constexpr std::uint64_t information_reserved = 20;
constexpr std::size_t information_block_size = 32;
constexpr std::uint8_t per_pixel_map = 1;
constexpr std::uint8_t segment_list = 2;
constexpr std::uint64_t segment_entry_size = 8;
constexpr std::uint32_t max_field = 65535;
// Tiles up to this many pixel bytes have their pixels read tiles_per_read at a time.
constexpr std::uint64_t max_gathered_tile = std::uint64_t(1) << 20;
constexpr std::uint32_t tiles_per_read = 1024;

struct Header
{
    std::array<char, 4> signature{};
    std::uint16_t version = 0;
    std::uint16_t tile_count = 0;
    std::uint16_t tile_width = 0;
    std::uint16_t tile_height = 0;
    std::uint16_t bits_per_pixel = 0;
    std::uint8_t has_segments = 0;
};

Header read_header(ByteReader& in)
{
    Header header;
    in.bytes(header.signature.data(), header.signature.size());
    header.version = in.u16();
    header.tile_count = in.u16();
    header.tile_width = in.u16();
    header.tile_height = in.u16();
    header.bits_per_pixel = in.u16();
    in.u8();  // compression
    header.has_segments = in.u8();
    in.skip(header_reserved);
    return header;
}

// The tiles' information blocks, names and segment data, taken from a block of the file read ahead: a few
// requests to the stream instead of two or three per tile. The block never reaches past the tileset, so
// that the stream is left right behind it: it holds only what is wanted now and a 32-byte block for every
// tile not yet begun, bytes that are the tileset's whatever the names and segments hold.
class InformationReader
{
public:
    InformationReader(ByteReader& in, std::uint32_t tiles) : in_(in), tiles_left_(tiles) {}

    // Bytes left for the tileset's remaining information.
    [[nodiscard]] bool can_read(std::uint64_t count) const
    {
        return in_.can_read(count - std::min(count, held()));
    }
    // The next tile's information block.
    bool block(std::uint8_t* out)
    {
        --tiles_left_;
        return take(out, information_block_size);
    }
    bool take(void* buffer, std::uint64_t count)
    {
        auto* out = static_cast<std::uint8_t*>(buffer);
        const std::uint64_t here = std::min(count, held());
        std::memcpy(out, ahead_.data() + position_, std::size_t(here));
        position_ += std::size_t(here);
        if (here == count) return true;
        out += here;
        count -= here;
        if (count >= ahead_.size()) return in_.bytes(out, count);
        if (!refill(count)) return false;
        std::memcpy(out, ahead_.data(), std::size_t(count));
        position_ = std::size_t(count);
        return true;
    }
    bool skip(std::uint64_t count)
    {
        const std::uint64_t here = std::min(count, held());
        position_ += std::size_t(here);
        return here == count || in_.skip(count - here);
    }

private:
    [[nodiscard]] std::uint64_t held() const { return end_ - position_; }
    // Reads ahead count bytes wanted now and the blocks of the tiles not yet begun, as far as the block
    // holds.
    bool refill(std::uint64_t count)
    {
        const std::uint64_t wanted =
            std::min<std::uint64_t>(ahead_.size(), count + information_block_size * tiles_left_);
        position_ = end_ = 0;
        if (!in_.bytes(ahead_.data(), wanted)) return false;
        end_ = std::size_t(wanted);
        return true;
    }

    ByteReader& in_;
    std::uint64_t tiles_left_;
    std::array<std::uint8_t, 32768> ahead_;
    std::size_t position_ = 0;
    std::size_t end_ = 0;
};

// Reads one tile's information block, name and segment data into tile. Every length is checked against
// the bytes remaining before anything is allocated, read or skipped for it.
bool read_tile_information(InformationReader& in, const Header& header, Tile& tile)
{
    std::array<std::uint8_t, information_block_size> block;
    if (!in.block(block.data())) return false;
    const bool animated = block[1] != 0;
    const std::uint16_t next_tile = u16_at(block.data(), 2);
    const std::uint16_t delay = u16_at(block.data(), 4);
    const std::uint8_t segment_type = block[7];
    const std::uint16_t segment_count = u16_at(block.data(), 8);
    const std::uint16_t name_length = u16_at(block.data(), 10);
    if (!in.can_read(name_length)) return false;

    std::string name(name_length, '\0');
    if (!in.take(name.data(), name_length)) return false;
    tile.set_animated(animated);
    tile.set_next_tile(next_tile);
    tile.set_delay(delay);
    tile.set_name(std::move(name));

    if (header.has_segments == 0) return true;
    if (segment_type == per_pixel_map) return in.skip(std::uint64_t(header.tile_width) * header.tile_height);
    if (segment_type != segment_list) return true;
    if (!in.can_read(segment_count * segment_entry_size)) return false;
    std::array<std::uint8_t, 64 * segment_entry_size> entries;
    SegmentSet& segments = tile.get_segments();
    for (std::uint32_t done = 0; done < segment_count;) {
        const std::uint32_t n = std::min<std::uint32_t>(segment_count - done, 64);
        if (!in.take(entries.data(), n * segment_entry_size)) return false;
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint8_t* entry = entries.data() + i * segment_entry_size;
            segments.add_segment(u16_at(entry, 0), u16_at(entry, 2), u16_at(entry, 4), u16_at(entry, 6));
        }
        done += n;
    }
    return true;
}

// The length the file gives a name: up to its first zero byte.
std::size_t stored_name_length(const std::string& name)
{
    return std::size_t(std::find(name.begin(), name.end(), '\0') - name.begin());
}

// Writes exactly width x height pixels of image: all of it when it has that size, else its top-left part
// with opaque black beyond its right and bottom edges (black_row, made on first use, holds a row of black).
void write_pixels(ByteWriter& out, const RgbaImage& image, std::int32_t width, std::int32_t height,
                  std::vector<Rgba>& black_row)
{
    if (image.width() == width && image.height() == height) {
        out.bytes(image.pixels(), std::uint64_t(width) * std::uint64_t(height) * sizeof(Rgba));
        return;
    }
    if (black_row.empty()) black_row.assign(std::size_t(width), opaque_black);
    const std::int32_t kept_width = std::min(width, image.width());
    const std::int32_t kept_height = std::min(height, image.height());
    for (std::int32_t y = 0; y < height; ++y) {
        std::int32_t kept = 0;
        if (y < kept_height && kept_width > 0) {
            kept = kept_width;
            out.bytes(image.pixels() + std::size_t(y) * std::size_t(image.width()),
                      std::uint64_t(kept) * sizeof(Rgba));
        }
        out.bytes(black_row.data(), std::uint64_t(width - kept) * sizeof(Rgba));
    }
}

void write_tile_information(ByteWriter& out, const Tile& tile)
{
    const std::size_t name_length = stored_name_length(tile.get_name());
    const SegmentSet& segments = tile.get_segments();
    out.u8(0);
    out.u8(tile.is_animated() ? 1 : 0);
    out.u16(static_cast<std::uint16_t>(tile.get_next_tile()));
    out.u16(static_cast<std::uint16_t>(tile.get_delay()));
    out.u8(0);
    out.u8(segment_list);
    out.u16(static_cast<std::uint16_t>(segments.segment_count()));
    out.u16(static_cast<std::uint16_t>(name_length));
    out.zeros(information_reserved);
    out.bytes(tile.get_name().data(), name_length);
    for (int i = 0; i < segments.segment_count(); ++i) {
        const Segment& segment = segments.get_segment(i);
        out.u16(static_cast<std::uint16_t>(segment.x1));
        out.u16(static_cast<std::uint16_t>(segment.y1));
        out.u16(static_cast<std::uint16_t>(segment.x2));
        out.u16(static_cast<std::uint16_t>(segment.y2));
    }
}

}  // namespace

bool Tileset::load(const std::string& path, FileProvider& provider)
{
    const std::unique_ptr<FileStream> stream = provider.open(path, OpenMode::Read);
    return stream && load_from_stream(*stream);
}

bool Tileset::load_from_stream(FileStream& stream)
{
    ByteReader in(stream);
    const Header header = read_header(in);
    if (!in.ok() || header.signature != rts_signature || header.version != rts_version ||
        header.bits_per_pixel != bits_per_pixel || header.tile_width == 0 || header.tile_height == 0)
        return false;
    // Every tile's pixels and information block must be there before the first tile is made, so that a
    // small file claiming many large tiles fails at once.
    const std::uint64_t pixel_bytes = std::uint64_t(header.tile_width) * header.tile_height * sizeof(Rgba);
    if (!in.can_read(header.tile_count * (pixel_bytes + information_block_size))) return false;

    std::vector<Tile> tiles;
    tiles.reserve(header.tile_count);
    if (pixel_bytes > max_gathered_tile) {
        for (std::uint32_t i = 0; i < header.tile_count; ++i) {
            RgbaImage& image =
                tiles.emplace_back(header.tile_width, header.tile_height, UnwrittenPixels{}).get_image();
            if (!in.bytes(image.pixels(), pixel_bytes)) return false;
        }
    } else {
        // Small tiles are made a group at a time and their pixels read in one request, straight into them.
        std::array<ReadPiece, tiles_per_read> pieces;
        for (std::uint32_t first = 0; first < header.tile_count; first += tiles_per_read) {
            const std::uint32_t count = std::min<std::uint32_t>(header.tile_count - first, tiles_per_read);
            for (std::uint32_t i = 0; i < count; ++i) {
                RgbaImage& image =
                    tiles.emplace_back(header.tile_width, header.tile_height, UnwrittenPixels{}).get_image();
                pieces[i] = ReadPiece{image.pixels(), static_cast<std::int32_t>(pixel_bytes)};
            }
            if (!in.pieces(std::span(pieces.data(), count))) return false;
        }
    }
    InformationReader information(in, header.tile_count);
    for (Tile& tile : tiles) {
        if (!read_tile_information(information, header, tile)) return false;
    }

    tile_width_ = header.tile_width;
    tile_height_ = header.tile_height;
    tiles_ = std::move(tiles);
    return true;
}

bool Tileset::fits_file() const
{
    const auto fits = [](std::int64_t value) { return value <= std::int64_t(max_field); };
    if (!fits(get_num_tiles()) || tile_width_ < 1 || !fits(tile_width_) || tile_height_ < 1 ||
        !fits(tile_height_))
        return false;
    return std::all_of(tiles_.begin(), tiles_.end(), [&](const Tile& tile) {
        return fits(std::int64_t(stored_name_length(tile.get_name()))) &&
               fits(tile.get_segments().segment_count());
    });
}

bool Tileset::save(const std::string& path, FileProvider& provider) const
{
    if (!fits_file()) return false;
    const std::unique_ptr<FileStream> stream = provider.open(path, OpenMode::Write);
    if (!stream) return false;
    const bool written = save_to_stream(*stream);
    return written && stream->close();
}

bool Tileset::save_to_stream(FileStream& stream) const
{
    if (!fits_file()) return false;
    ByteWriter out(stream);
    out.bytes(rts_signature.data(), rts_signature.size());
    out.u16(rts_version);
    out.u16(static_cast<std::uint16_t>(get_num_tiles()));
    out.u16(static_cast<std::uint16_t>(tile_width_));
    out.u16(static_cast<std::uint16_t>(tile_height_));
    out.u16(bits_per_pixel);
    out.u8(0);  // no compression
    out.u8(1);  // segment data follows every name
    out.zeros(header_reserved);

    std::vector<Rgba> black_row;
    for (const Tile& tile : tiles_)
        write_pixels(out, tile.get_image(), tile_width_, tile_height_, black_row);
    for (const Tile& tile : tiles_)
        write_tile_information(out, tile);
    return out.ok();
}
