// The column-ordered tile file, read by Tileset::import_column_tile_file.
//
// Layout, every integer little-endian:
//
//   0  2  version, 20
//   2  2  tile count N
//   4  2  pixel format: 2 three bytes a pixel; 4 and 6 one index into the built-in palette a pixel
//   6     the N tiles, 256 pixels each, column by column from the left, each column from the top
//
// Format 2: bytes (b0, b1, b2) are the pixel (b0, b1, b2, 255), except (0, 1, 2), which is transparent:
// (0, 1, 2, 0). Formats 4 and 6: index 255 is transparent black, any other the built-in palette's entry,
// opaque. Every other version and format is refused, and so is a file shorter than its tiles.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "files/byte_reader.h"
#include "files/file_provider.h"
#include "tilesets/foreign_tiles.h"
#include "tilesets/tileset.h"

namespace {

constexpr std::uint16_t column_version = 20;
constexpr std::uint16_t three_byte_format = 2;
constexpr std::uint16_t index_formats[] = {4, 6};
constexpr std::uint8_t transparent_index = 255;

// The built-in palette: 256 colours given as 6-bit components, each stored times 4, opaque.
constexpr std::array<Rgba, 256> builtin_palette()
{
    constexpr std::uint8_t first[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                           {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                           {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                           {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    constexpr std::uint8_t greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    // Nine runs of 24 colours around the colour wheel, each from five levels a < b < c < d < e.
    constexpr std::uint8_t levels[9][5] = {{0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
                                           {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
                                           {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
    // Red, green and blue of each colour of a run as levels 0 (a) to 4 (e).
    constexpr std::uint8_t wheel[24][3] = {{0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3},
                                           {4, 0, 2}, {4, 0, 1}, {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0},
                                           {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0}, {0, 4, 0}, {0, 4, 1},
                                           {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4}};
    std::array<Rgba, 256> palette{};
    const auto colour = [](std::uint32_t r, std::uint32_t g, std::uint32_t b) {
        return Rgba{std::uint8_t(r * 4), std::uint8_t(g * 4), std::uint8_t(b * 4), 255};
    };
    for (std::size_t i = 0; i < 16; ++i) {
        palette[i] = colour(first[i][0], first[i][1], first[i][2]);
        palette[16 + i] = colour(greys[i], greys[i], greys[i]);
    }
    for (std::size_t run = 0; run < 9; ++run) {
        for (std::size_t i = 0; i < 24; ++i) {
            const std::uint8_t* level = levels[run];
            palette[32 + 24 * run + i] = colour(level[wheel[i][0]], level[wheel[i][1]], level[wheel[i][2]]);
        }
    }
    for (std::size_t i = 248; i < 256; ++i)
        palette[i] = colour(0, 0, 0);
    return palette;
}

// The colour of each index in formats 4 and 6.
constexpr std::array<Rgba, 256> index_colours()
{
    std::array<Rgba, 256> colours = builtin_palette();
    colours[transparent_index] = transparent_black;
    return colours;
}

}  // namespace

bool Tileset::import_column_tile_file(const std::string& path, FileProvider& provider)
{
    const std::unique_ptr<FileStream> stream = provider.open(path, OpenMode::Read);
    if (!stream) return false;
    ByteReader in(*stream);
    const std::uint16_t version = in.u16();
    const std::uint16_t count = in.u16();
    const std::uint16_t format = in.u16();
    const bool indexed = format == index_formats[0] || format == index_formats[1];
    if (!in.ok() || version != column_version || (format != three_byte_format && !indexed)) return false;

    const std::uint64_t bytes_per_pixel = indexed ? 1 : 3;
    const std::uint64_t size = count * foreign_tile_pixels * bytes_per_pixel;
    if (!in.can_read(size)) return false;
    std::vector<std::uint8_t> data(size);
    if (!in.bytes(data.data(), size)) return false;

    if (indexed) {
        static constexpr std::array<Rgba, 256> colours = index_colours();
        tiles_ = foreign_tiles(count, PixelOrder::Columns, [&](std::size_t k) { return colours[data[k]]; });
    } else {
        tiles_ = foreign_tiles(count, PixelOrder::Columns, [&](std::size_t k) {
            const std::uint8_t* p = &data[3 * k];
            const bool key = p[0] == 0 && p[1] == 1 && p[2] == 2;
            return Rgba{p[0], p[1], p[2], std::uint8_t(key ? 0 : 255)};
        });
    }
    tile_width_ = foreign_tile_side;
    tile_height_ = foreign_tile_side;
    return true;
}
