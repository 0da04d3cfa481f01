// Character files of a foreign game format and their palette files: Spriteset::import_character.
//
// Palette file: 256 entries of red, green, blue, entry 0 first; only the first 768 bytes are read. Each
// byte is a 6-bit intensity: the channel is the byte times 4, kept to 8 bits. Index 0 is transparent (its
// red, green and blue still come from entry 0), every other index opaque.
//
// 16-bit colours are 5-6-5 with red in the top bits, each channel shifted up with zero low bits; the colour
// 0 is transparent, every other one opaque.
//
// The first byte of the character file chooses its layout; every integer is little-endian.
//
//   raw (first byte 0), no header:
//     30 pictures of 16x32 palette indices, 15360 bytes; anything after them is not read
//   paletted run-length (first byte 2):
//     0    1  2
//     1    2  frame width
//     3    2  frame height
//     5    8  not used
//    13    2  frame count N
//    15    4  data length D
//    19    D  palette indices: a byte other than 255 is one pixel; 255, n, v are n pixels of index v
//   19+D  16  starting frames of scripts 0 to 3, signed 32-bit, -1 for none
//   35+D      scripts 0 to 3, each a 32-bit length L and L bytes of text
//   16-bit run-length (any other first byte):
//     0    1  layout identifier
//     1    2  frame width
//     3    2  frame height
//     5    8  not used
//    13    8  starting frames of scripts 0 to 3, 16-bit
//    21    2  frame count N
//    23       scripts 0 to 3 as above
//    then  4  data length D
//    then  D  16-bit words: a word whose high byte is not 255 is one pixel of that colour; one whose high
//             byte is 255 holds a count n in its low byte and is followed by the colour of its n pixels
//
// The data of the run-length layouts fills N pictures of width x height one after the other, rows top
// first. A script is a text of commands, "F" (show a frame) or "W" (wait), each followed by optional spaces
// and the decimal digits of its number (0 without digits); every other character is skipped. The commands
// F (starting frame) and W 10 come before those of the text. Each F gives a frame, delayed by the number
// of a W right after it (0 without one). The eight directions, unnamed, take their frames from the scripts
// 2, 1, 1, 1, 3, 0, 0, 0 in compass order from north; the raw layout's are fixed.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/byte_reader.h"
#include "files/file_provider.h"
#include "files/stdio_file_stream.h"
#include "spritesets/frame_images.h"
#include "spritesets/spriteset.h"

namespace {

using Palette = std::array<Rgba, 256>;

constexpr std::size_t palette_file_size = 768;
constexpr std::uint8_t raw_layout = 0;
constexpr std::uint8_t paletted_layout = 2;
constexpr std::uint8_t missing_byte = 255;
constexpr std::int32_t raw_width = 16;
constexpr std::int32_t raw_height = 32;
constexpr std::int32_t raw_pictures = 30;
constexpr std::int32_t raw_delay = 10;
constexpr std::uint64_t header_unused = 8;
constexpr std::uint64_t max_pixels = std::uint64_t(1) << 28;
constexpr std::uint8_t run_mark = 255;
constexpr std::int32_t starting_delay = 10;
// The frame number that stands for no frame.
constexpr std::int32_t no_frame = -1;
constexpr std::size_t script_count = 4;
// The script of each direction in compass order.
constexpr std::array<std::size_t, 8> direction_scripts = {2, 1, 1, 1, 3, 0, 0, 0};

struct RawDirection
{
    std::string_view name;
    std::array<std::int32_t, 8> frames;
};

constexpr std::array<RawDirection, 8> raw_directions = {{
    {"North", {5, 6, 7, 6, 5, 8, 9, 8}},
    {"NorthEast", {10, 11, 12, 11, 10, 13, 14, 13}},
    {"East", {10, 11, 12, 11, 10, 13, 14, 13}},
    {"SouthEast", {10, 11, 12, 11, 10, 13, 14, 13}},
    {"South", {0, 1, 2, 1, 0, 3, 4, 3}},
    {"SouthWest", {15, 16, 17, 16, 15, 18, 19, 18}},
    {"West", {15, 16, 17, 16, 15, 18, 19, 18}},
    {"NorthWest", {15, 16, 17, 16, 15, 18, 19, 18}},
}};

// Opens files for reading with the standard functions alone, without the letter-case check.
class DirectFiles final : public FileProvider
{
public:
    [[nodiscard]] std::unique_ptr<FileStream> open(const std::string& path, std::uint32_t mode) override
    {
        if (mode != OpenMode::Read) return nullptr;
        std::FILE* file = std::fopen(path.c_str(), "rb");
        return file ? std::make_unique<StdioFileStream>(file) : nullptr;
    }
};

// Entries the file does not supply stay black.
Palette read_palette(FileStream& file)
{
    std::array<std::uint8_t, palette_file_size> bytes{};
    (void)file.read(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    Palette palette;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        palette[i] = Rgba{std::uint8_t(bytes[3 * i] * 4), std::uint8_t(bytes[3 * i + 1] * 4),
                          std::uint8_t(bytes[3 * i + 2] * 4), std::uint8_t(i == 0 ? 0 : 255)};
    }
    return palette;
}

Rgba colour_16(std::uint16_t c)
{
    return Rgba{std::uint8_t((c >> 11) << 3), std::uint8_t(((c >> 5) & 0x3f) << 2),
                std::uint8_t((c & 0x1f) << 3), std::uint8_t(c == 0 ? 0 : 255)};
}

// count transparent-black pictures of width x height; false when they cannot be allocated.
bool make_pictures(SpritesetParts& imported, std::uint16_t count)
{
    imported.images.resize(count);
    for (RgbaImage& image : imported.images) {
        if (!make_filled_image(image, imported.frame_width, imported.frame_height)) return false;
    }
    return true;
}

// Places decoded pixels into the pictures one after the other; pixels beyond the last picture are dropped.
class PixelSink
{
public:
    PixelSink(std::vector<RgbaImage>& images, std::uint64_t picture_pixels)
        : images_(images), picture_pixels_(picture_pixels), image_(picture_pixels == 0 ? images.size() : 0)
    {
    }

    [[nodiscard]] bool full() const { return image_ == images_.size(); }

    void put(Rgba colour, std::uint64_t count)
    {
        while (count > 0 && !full()) {
            const std::uint64_t run = std::min(count, picture_pixels_ - offset_);
            std::fill_n(images_[image_].pixels() + offset_, run, colour);
            count -= run;
            offset_ += run;
            if (offset_ == picture_pixels_) {
                offset_ = 0;
                ++image_;
            }
        }
    }

private:
    std::vector<RgbaImage>& images_;
    std::uint64_t picture_pixels_;
    std::size_t image_;
    std::uint64_t offset_ = 0;
};

void decode_paletted(const std::vector<std::uint8_t>& data, const Palette& palette, PixelSink& sink)
{
    for (std::size_t i = 0; i < data.size() && !sink.full();) {
        const std::uint8_t index = data[i++];
        if (index != run_mark) {
            sink.put(palette[index], 1);
            continue;
        }
        // A run whose count or index lies beyond the data gives nothing.
        if (data.size() - i < 2) break;
        sink.put(palette[data[i + 1]], data[i]);
        i += 2;
    }
}

void decode_16(const std::vector<std::uint8_t>& data, PixelSink& sink)
{
    const auto word = [&](std::size_t i) { return std::uint16_t(data[i] | data[i + 1] << 8); };
    // A last odd byte, or a run without its colour word, gives nothing.
    for (std::size_t i = 0; i + 2 <= data.size() && !sink.full();) {
        const std::uint16_t value = word(i);
        i += 2;
        if ((value >> 8) != run_mark) {
            sink.put(colour_16(value), 1);
            continue;
        }
        if (i + 2 > data.size()) break;
        sink.put(colour_16(word(i)), value & 0xff);
        i += 2;
    }
}

// Reads the data length and the data, after checking that the file holds them and that the data could
// encode the frames' pixels (max_pixels_of gives the most pixels a data length can encode), so that a
// hostile header fails before anything of its size is allocated.
template <typename MaxPixels>
bool read_data(ByteReader& in, SpritesetParts& imported, std::uint16_t frame_count, MaxPixels max_pixels_of,
               std::vector<std::uint8_t>& data)
{
    const std::uint32_t length = in.u32();
    const std::uint64_t pixels = std::uint64_t(frame_count) * std::uint64_t(imported.frame_width) *
                                 std::uint64_t(imported.frame_height);
    if (!in.can_read(length) || pixels > max_pixels || pixels > max_pixels_of(length)) return false;
    data.resize(length);
    return in.bytes(data.data(), length) && make_pictures(imported, frame_count);
}

struct Command
{
    char letter;
    std::int32_t number;
};

// The script's commands after the two that every script starts with.
std::vector<Command> parse_script(std::string_view text, std::int32_t starting_frame)
{
    std::vector<Command> commands = {{'F', starting_frame}, {'W', starting_delay}};
    for (std::size_t i = 0; i < text.size();) {
        const char letter = text[i++];
        if (letter != 'F' && letter != 'W') continue;
        while (i < text.size() && text[i] == ' ')
            ++i;
        // A number too large for 32 bits stops at the largest one.
        std::int64_t number = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            number = std::min<std::int64_t>(number * 10 + (text[i] - '0'),
                                            std::numeric_limits<std::int32_t>::max());
        commands.push_back({letter, static_cast<std::int32_t>(number)});
    }
    return commands;
}

// Each F gives a frame, delayed by the W right after it (0 without one); a W after no F is skipped.
std::vector<SpriteFrame> frames_of(const std::vector<Command>& commands)
{
    std::vector<SpriteFrame> frames;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        std::int32_t frame = no_frame;
        std::int32_t delay = 0;
        if (commands[i].letter == 'F') frame = commands[i].number;
        if (i + 1 < commands.size() && commands[i + 1].letter == 'W') delay = commands[++i].number;
        if (frame != no_frame) frames.push_back(SpriteFrame{frame, delay});
    }
    return frames;
}

// Reads the four scripts and appends the eight directions built from them.
bool read_scripts(ByteReader& in, const std::array<std::int32_t, script_count>& starting_frames,
                  SpritesetParts& imported)
{
    std::array<std::vector<SpriteFrame>, script_count> frames;
    for (std::size_t s = 0; s < script_count; ++s) {
        const std::uint32_t length = in.u32();
        if (!in.can_read(length)) return false;
        std::string text(length, '\0');
        if (!in.bytes(text.data(), length)) return false;
        frames[s] = frames_of(parse_script(text, starting_frames[s]));
    }
    for (const std::size_t script : direction_scripts)
        imported.directions.push_back(SpriteDirection{"", frames[script]});
    return true;
}

bool read_raw(ByteReader& in, const Palette& palette, SpritesetParts& imported)
{
    imported.frame_width = raw_width;
    imported.frame_height = raw_height;
    const std::size_t picture_pixels = std::size_t(raw_width) * raw_height;
    std::vector<std::uint8_t> indices(raw_pictures * picture_pixels, missing_byte);
    if (!in.bytes(indices.data(), std::min<std::uint64_t>(in.remaining(), indices.size()))) return false;
    if (!make_pictures(imported, raw_pictures)) return false;
    for (std::size_t p = 0; p < imported.images.size(); ++p) {
        Rgba* pixel = imported.images[p].pixels();
        for (std::size_t i = 0; i < picture_pixels; ++i)
            pixel[i] = palette[indices[p * picture_pixels + i]];
    }
    for (const RawDirection& direction : raw_directions) {
        SpriteDirection& added = imported.directions.emplace_back();
        added.name = direction.name;
        for (const std::int32_t frame : direction.frames)
            added.frames.push_back(SpriteFrame{frame, raw_delay});
    }
    return true;
}

// The part of both run-length headers before the layouts differ: identifier, width, height, unused bytes.
bool read_size(ByteReader& in, SpritesetParts& imported)
{
    in.skip(1);
    imported.frame_width = in.u16();
    imported.frame_height = in.u16();
    in.skip(header_unused);
    return in.ok();
}

bool read_paletted(ByteReader& in, const Palette& palette, SpritesetParts& imported)
{
    if (!read_size(in, imported)) return false;
    const std::uint16_t frame_count = in.u16();
    // Every 3-byte run gives at most 255 pixels, every other byte one.
    const auto max_pixels_of = [](std::uint64_t length) { return length / 3 * 255 + length % 3; };
    std::vector<std::uint8_t> data;
    if (!read_data(in, imported, frame_count, max_pixels_of, data)) return false;
    PixelSink sink(imported.images,
                   std::uint64_t(imported.frame_width) * std::uint64_t(imported.frame_height));
    decode_paletted(data, palette, sink);

    std::array<std::int32_t, script_count> starting_frames{};
    for (std::int32_t& frame : starting_frames)
        frame = in.i32();
    return in.ok() && read_scripts(in, starting_frames, imported);
}

bool read_16(ByteReader& in, SpritesetParts& imported)
{
    if (!read_size(in, imported)) return false;
    std::array<std::int32_t, script_count> starting_frames{};
    for (std::int32_t& frame : starting_frames)
        frame = in.u16();
    const std::uint16_t frame_count = in.u16();
    if (!in.ok() || !read_scripts(in, starting_frames, imported)) return false;

    // Every 4-byte run gives at most 255 pixels, every other word one.
    const auto max_pixels_of = [](std::uint64_t length) { return length / 4 * 255 + length % 4 / 2; };
    std::vector<std::uint8_t> data;
    if (!read_data(in, imported, frame_count, max_pixels_of, data)) return false;
    PixelSink sink(imported.images,
                   std::uint64_t(imported.frame_width) * std::uint64_t(imported.frame_height));
    decode_16(data, sink);
    return true;
}

}  // namespace

bool Spriteset::import_character(const std::string& character_path, const std::string& palette_path)
{
    DirectFiles files;
    return import_character(character_path, palette_path, files);
}

bool Spriteset::import_character(const std::string& character_path, const std::string& palette_path,
                                 FileProvider& provider)
{
    Palette palette;
    {
        const std::unique_ptr<FileStream> file = provider.open(palette_path, OpenMode::Read);
        if (!file) return false;
        palette = read_palette(*file);
    }
    const std::unique_ptr<FileStream> file = provider.open(character_path, OpenMode::Read);
    if (!file) return false;
    std::uint8_t layout = missing_byte;
    (void)file->read(&layout, 1);
    file->seek(0);

    ByteReader in(*file);
    SpritesetParts imported;
    bool read = false;
    switch (layout) {
        case raw_layout: read = read_raw(in, palette, imported); break;
        case paletted_layout: read = read_paletted(in, palette, imported); break;
        default: read = read_16(in, imported); break;
    }
    if (!read) return false;

    frame_width_ = imported.frame_width;
    frame_height_ = imported.frame_height;
    images_.insert(images_.end(), std::make_move_iterator(imported.images.begin()),
                   std::make_move_iterator(imported.images.end()));
    directions_.insert(directions_.end(), std::make_move_iterator(imported.directions.begin()),
                       std::make_move_iterator(imported.directions.end()));
    return true;
}
