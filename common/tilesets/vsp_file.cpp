// The ".vsp" tileset file, read by Tileset::import_vsp.
//
// Layout, every integer little-endian:
//
//     0    2  version: 2 means raw indices, any other value run-length coded ones
//     2  768  palette: 256 entries of red, green, blue, 0 .. 63 each
//   770    2  tile count N
//   772       version 2: N * 256 palette indices; other versions: 4 bytes that are not used, then the coded
//             indices
//
// Tile t is indices 256 t .. 256 t + 255, 16 x 16 row by row from the top. In the coded form a byte other
// than 255 is one index; 255, n, v is n copies of v (n = 0 gives none), so index 255 needs a run. A run
// that would go past the N * 256 indices is cut at their end, and nothing after the last index is read.
// Index 0 is transparent black; index i is (4 R, 4 G, 4 B, 255) of palette entry i, each product kept to
// its low 8 bits.

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "files/byte_reader.h"
#include "files/file_provider.h"
#include "tilesets/foreign_tiles.h"
#include "tilesets/tileset.h"

namespace {

constexpr std::uint16_t raw_version = 2;
constexpr std::uint64_t unused_size = 4;
constexpr std::uint8_t run_mark = 255;
constexpr std::uint64_t run_size = 3;
constexpr std::uint64_t longest_run = 255;

// The coded indices from the stream, in pieces.
class CodedBytes
{
public:
    explicit CodedBytes(ByteReader& in) : in_(in) {}

    // The next byte; false at the end of the file.
    bool next(std::uint8_t& byte)
    {
        if (position_ == filled_) {
            filled_ = std::size_t(std::min<std::uint64_t>(piece_.size(), in_.remaining()));
            if (filled_ == 0 || !in_.bytes(piece_.data(), filled_)) return false;
            position_ = 0;
        }
        byte = piece_[position_++];
        return true;
    }

private:
    ByteReader& in_;
    std::array<std::uint8_t, 4096> piece_{};
    std::size_t filled_ = 0;
    std::size_t position_ = 0;
};

// Decodes exactly count indices into indices; false when the file ends first. A count that even runs of
// the greatest length could not reach from the bytes remaining fails before anything is allocated.
bool decode_indices(ByteReader& in, std::uint64_t count, std::vector<std::uint8_t>& indices)
{
    const std::uint64_t remaining = in.remaining();
    if (count > remaining / run_size * longest_run + remaining % run_size) return false;
    indices.resize(count);
    CodedBytes coded(in);
    std::size_t done = 0;
    while (done < count) {
        std::uint8_t byte = 0;
        if (!coded.next(byte)) return false;
        if (byte != run_mark) {
            indices[done++] = byte;
            continue;
        }
        std::uint8_t length = 0;
        std::uint8_t value = 0;
        if (!coded.next(length) || !coded.next(value)) return false;
        const std::size_t run = std::min<std::size_t>(length, count - done);
        std::fill_n(indices.begin() + std::ptrdiff_t(done), run, value);
        done += run;
    }
    return true;
}

}  // namespace

bool Tileset::import_vsp(const std::string& path, FileProvider& provider)
{
    const std::unique_ptr<FileStream> stream = provider.open(path, OpenMode::Read);
    if (!stream) return false;
    ByteReader in(*stream);
    const std::uint16_t version = in.u16();
    std::array<std::uint8_t, 768> palette{};
    in.bytes(palette.data(), palette.size());
    const std::uint16_t count = in.u16();
    if (!in.ok()) return false;

    const std::uint64_t index_count = count * foreign_tile_pixels;
    std::vector<std::uint8_t> indices;
    if (version == raw_version) {
        if (!in.can_read(index_count)) return false;
        indices.resize(index_count);
        if (!in.bytes(indices.data(), index_count)) return false;
    } else {
        if (!in.skip(unused_size) || !decode_indices(in, index_count, indices)) return false;
    }

    std::array<Rgba, 256> colours{};  // entry 0 stays transparent black
    for (std::size_t i = 1; i < colours.size(); ++i) {
        colours[i] = Rgba{std::uint8_t(palette[3 * i] * 4), std::uint8_t(palette[3 * i + 1] * 4),
                          std::uint8_t(palette[3 * i + 2] * 4), 255};
    }
    tiles_ = foreign_tiles(count, PixelOrder::Rows, [&](std::size_t k) { return colours[indices[k]]; });
    tile_width_ = foreign_tile_side;
    tile_height_ = foreign_tile_side;
    return true;
}
