// Map::import_foreign_map: the foreign tile-map format in its two layouts, with a companion tileset.
//
// Every integer little-endian and unsigned. A text is the bytes from its offset up to the first zero byte,
// never beyond the end of its header.
//
// Layout 4 (first byte 4):
//   header, 100 bytes: 14 map text; 27 start layer code (1 or 2: layer 1, 0 or 3: layer 0, others: the
//   start layer stays); 62 start x 2; 64 start y 2; 68 width w 2; 70 height h 2; the rest unused
//   the background grid, then the foreground grid: w * h cells of 2 bytes each, row by row
//   The map gets the layers "Background" and "Foreground"; a foreground cell 0 is empty and names one extra,
//   fully transparent tile appended to the tileset. The start number becomes 4.
//
// Layout 5 (first six bytes "MAP", 0xF9, "5", 0):
//   header, 206 bytes: 70 map text; 130 drawing order; 150 start x 2; 152 start y 2; 205 layer count N
//   N layer entries of 12 bytes: width 2 at 4, height 2 at 6, the rest unused
//   every layer's grid: 4 unused bytes, then 2-byte words that give width * height cells row by row: a word
//   whose high byte is 0xFF is a run of its low byte (0 and 1 mean once) copies of the next word; any other
//   word is one cell. A run that would pass the grid's end is cut there and the next grid follows the run.
//   File layer i is "Layer " followed by 'A' + i. The drawing order names the map's layers: a digit 1 to 6
//   appends a copy of that file layer (a digit beyond N is ignored), and 'E' makes the start layer the
//   position in the map of the layer appended last (nothing before the first digit); other characters are
//   ignored. So layers beyond the sixth are read but never used.
//
// In both layouts every cell names a tile of the companion tileset by its index, and the import fails when a
// cell of any grid names a tile that the tileset lacks. The whole file is read and checked, and the tileset
// read, before the map changes.

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "files/ascii_case.h"
#include "files/byte_reader.h"
#include "files/file_provider.h"
#include "maps/cell_grid.h"
#include "maps/map.h"

namespace {

constexpr std::uint8_t layout_4_marker = 4;
constexpr std::array<std::uint8_t, 6> layout_5_signature{'M', 'A', 'P', 0xF9, '5', 0};

constexpr std::size_t layout_4_header_size = 100;
constexpr std::size_t layout_4_text = 14;
constexpr std::size_t layout_4_start_layer = 27;
constexpr std::size_t layout_4_start_x = 62;
constexpr std::size_t layout_4_start_y = 64;
constexpr std::size_t layout_4_width = 68;
constexpr std::size_t layout_4_height = 70;
constexpr std::int32_t layout_4_start_number = 4;

constexpr std::size_t layout_5_header_size = 206;
constexpr std::size_t layout_5_text = 70;
constexpr std::size_t layout_5_order = 130;
constexpr std::size_t layout_5_start_x = 150;
constexpr std::size_t layout_5_start_y = 152;
constexpr std::size_t layout_5_layer_count = 205;
constexpr std::size_t layer_entry_size = 12;
constexpr std::size_t entry_width = 4;
constexpr std::size_t entry_height = 6;
constexpr std::size_t nameable_layers = 6;
constexpr std::uint64_t grid_lead = 4;
constexpr std::uint16_t run_marker = 0xFF;
constexpr std::uint64_t max_run = 255;

// What an import found, moved into the map only when everything has been read.
struct ForeignMap
{
    std::string text;
    std::int32_t start_x = 0;
    std::int32_t start_y = 0;
    std::optional<std::int32_t> start_layer;
    std::optional<std::int32_t> start_number;
    std::vector<MapLayer> layers;
    Tileset tileset;
};

std::uint16_t le16(const std::uint8_t* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

template <std::size_t size>
std::string header_text(const std::array<std::uint8_t, size>& header, std::size_t offset)
{
    const auto begin = header.begin() + std::ptrdiff_t(offset);
    return std::string(begin, std::find(begin, header.end(), std::uint8_t(0)));
}

bool read_tileset(const std::string& path, FileProvider& provider, Tileset& tileset)
{
    return ends_with_ignoring_case(path, ".vsp") ? tileset.import_vsp(path, provider)
                                                 : tileset.load(path, provider);
}

// Whether every value is below the number of tiles.
bool names_tiles(std::span<const std::int32_t> values, const Tileset& tileset)
{
    return std::all_of(values.begin(), values.end(),
                       [&](std::int32_t value) { return value < tileset.get_num_tiles(); });
}

bool read_layout_4(ByteReader& in, const std::string& tileset_path, FileProvider& provider, ForeignMap& map)
{
    std::array<std::uint8_t, layout_4_header_size> header;
    if (!in.bytes(header.data(), header.size())) return false;
    const std::uint16_t width = le16(&header[layout_4_width]);
    const std::uint16_t height = le16(&header[layout_4_height]);
    if (!in.can_read(std::uint64_t(width) * height * 4)) return false;
    if (std::int64_t(width) * height * 2 > Map::max_imported_cells) return false;

    const std::size_t cell_count = std::size_t(width) * height;
    std::vector<std::int32_t> background_cells, foreground_cells;
    if (!read_cells(in, cell_count, background_cells) || !read_cells(in, cell_count, foreground_cells))
        return false;
    MapLayer background(width, height, std::move(background_cells));
    MapLayer foreground(width, height, std::move(foreground_cells));
    if (!read_tileset(tileset_path, provider, map.tileset)) return false;
    if (!names_tiles(background.get_tiles(), map.tileset) ||
        !names_tiles(foreground.get_tiles(), map.tileset))
        return false;

    const std::int32_t empty = map.tileset.get_num_tiles();
    foreground.replace_tile(0, empty);
    map.tileset.append_tiles(1);
    RgbaImage& image = map.tileset.get_tile(empty).get_image();
    std::fill_n(image.pixels(), std::size_t(image.width()) * std::size_t(image.height()), Rgba{0, 0, 0, 0});

    background.set_name("Background");
    foreground.set_name("Foreground");
    map.layers.push_back(std::move(background));
    map.layers.push_back(std::move(foreground));
    map.text = header_text(header, layout_4_text);
    map.start_x = le16(&header[layout_4_start_x]);
    map.start_y = le16(&header[layout_4_start_y]);
    map.start_number = layout_4_start_number;
    switch (header[layout_4_start_layer]) {
        case 1:
        case 2: map.start_layer = 1; break;
        case 0:
        case 3: map.start_layer = 0; break;
        default: break;
    }
    return true;
}

// The 2-byte words of the compressed grids, taken from the file a block at a time.
class WordReader
{
public:
    explicit WordReader(ByteReader& in) : in_(in) {}

    // The next word; false when the file ends first.
    bool next(std::uint16_t& word)
    {
        if (position_ + 2 > buffer_.size() && !refill()) return false;
        word = le16(buffer_.data() + position_);
        position_ += 2;
        return true;
    }

private:
    bool refill()
    {
        constexpr std::uint64_t block = 1 << 16;
        buffer_.erase(buffer_.begin(), buffer_.begin() + std::ptrdiff_t(position_));
        position_ = 0;
        const std::size_t kept = buffer_.size();
        const std::uint64_t more = std::min(block, in_.remaining());
        buffer_.resize(kept + more);
        return in_.bytes(buffer_.data() + kept, more) && buffer_.size() >= 2;
    }

    ByteReader& in_;
    std::vector<std::uint8_t> buffer_;
    std::size_t position_ = 0;
};

// Decodes count cells, handing each run to put(first cell, cell count, value) in order; runs are cut at the
// grid's end.
template <typename Put>
bool decompress(WordReader& words, std::size_t count, Put put)
{
    std::uint16_t lead_low = 0, lead_high = 0;
    if (!words.next(lead_low) || !words.next(lead_high)) return false;
    std::size_t i = 0;
    while (i < count) {
        std::uint16_t word = 0;
        if (!words.next(word)) return false;
        if (word >> 8 != run_marker) {
            put(i++, std::size_t(1), std::int32_t(word));
            continue;
        }
        std::uint16_t value = 0;
        if (!words.next(value)) return false;
        const std::size_t run = std::min(std::max<std::size_t>(word & 0xFF, 1), count - i);
        put(i, run, std::int32_t(value));
        i += run;
    }
    return true;
}

// The most cells that bytes of compressed words can give: a run of 255 for every 4 bytes, one more for a
// last pair of bytes.
std::uint64_t most_cells(std::uint64_t bytes)
{
    return bytes / 4 * max_run + bytes % 4 / 2;
}

bool read_layout_5(ByteReader& in, const std::string& tileset_path, FileProvider& provider, ForeignMap& map)
{
    std::array<std::uint8_t, layout_5_header_size> header;
    if (!in.bytes(header.data(), header.size())) return false;
    const std::size_t count = header[layout_5_layer_count];
    std::vector<std::uint8_t> entries(count * layer_entry_size);
    if (!in.bytes(entries.data(), entries.size())) return false;

    // Every grid has its lead and the words of its cells, so the file must be able to give them all before
    // any grid is allocated.
    std::uint64_t total_cells = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = entries.data() + i * layer_entry_size;
        total_cells += std::uint64_t(le16(entry + entry_width)) * le16(entry + entry_height);
    }
    if (!in.can_read(count * grid_lead) || total_cells > most_cells(in.remaining() - count * grid_lead))
        return false;

    // The map holds a copy of a file layer for every mention in the drawing order: its size is known now,
    // before any grid is decoded or copied.
    const std::string order = header_text(header, layout_5_order);
    const auto layer_cells = [&](std::size_t i) {
        const std::uint8_t* entry = entries.data() + i * layer_entry_size;
        return std::int64_t(le16(entry + entry_width)) * le16(entry + entry_height);
    };
    std::int64_t map_cells = 0;
    for (const char c : order)
        if (c >= '1' && c <= '6' && std::size_t(c - '1') < count)
            map_cells += layer_cells(std::size_t(c - '1'));
    std::int64_t named_cells = 0;
    for (std::size_t i = 0; i < std::min(count, nameable_layers); ++i)
        named_cells += layer_cells(i);
    if (map_cells > Map::max_imported_cells || named_cells > Map::max_imported_cells) return false;

    // Only the first six layers can be named by the drawing order; the others are read past, and only their
    // largest value is kept, for the check against the tileset.
    std::vector<MapLayer> file_layers;
    std::int32_t largest_unnamed = -1;
    WordReader words(in);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = entries.data() + i * layer_entry_size;
        const std::uint16_t width = le16(entry + entry_width);
        const std::uint16_t height = le16(entry + entry_height);
        const std::size_t cells = std::size_t(width) * height;
        if (i >= nameable_layers) {
            if (!decompress(words, cells, [&](std::size_t, std::size_t, std::int32_t value) {
                    largest_unnamed = std::max(largest_unnamed, value);
                }))
                return false;
            continue;
        }
        MapLayer& layer = file_layers.emplace_back(width, height);
        layer.set_name(std::string("Layer ") + char('A' + i));
        std::int32_t* grid = layer.get_tiles().data();
        if (!decompress(words, cells, [&](std::size_t first, std::size_t run, std::int32_t value) {
                std::fill_n(grid + first, run, value);
            }))
            return false;
    }

    if (!read_tileset(tileset_path, provider, map.tileset)) return false;
    if (largest_unnamed >= map.tileset.get_num_tiles()) return false;
    for (const MapLayer& layer : file_layers) {
        if (!names_tiles(layer.get_tiles(), map.tileset)) return false;
    }

    for (const char c : order) {
        if (c >= '1' && c <= '6') {
            const std::size_t layer = std::size_t(c - '1');
            if (layer >= count) continue;
            map.layers.push_back(file_layers[layer]);
        } else if (c == 'E' && !map.layers.empty()) {
            map.start_layer = static_cast<std::int32_t>(map.layers.size()) - 1;
        }
    }
    map.text = header_text(header, layout_5_text);
    map.start_x = le16(&header[layout_5_start_x]);
    map.start_y = le16(&header[layout_5_start_y]);
    return true;
}

}  // namespace

bool Map::import_foreign_map(const std::string& map_path, const std::string& tileset_path,
                             FileProvider& provider)
{
    const std::unique_ptr<FileStream> stream = provider.open(map_path, OpenMode::Read);
    if (!stream) return false;
    std::array<std::uint8_t, layout_5_signature.size()> start{};
    const std::int32_t got = stream->read(start.data(), std::int32_t(start.size()));
    stream->seek(0);
    ByteReader in(*stream);

    ForeignMap map;
    bool read = false;
    if (got >= 1 && start[0] == layout_4_marker) {
        read = read_layout_4(in, tileset_path, provider, map);
    } else if (got == std::int32_t(start.size()) && start == layout_5_signature) {
        read = read_layout_5(in, tileset_path, provider, map);
    }
    if (!read) return false;

    first_text_ = std::move(map.text);
    second_text_.clear();
    third_text_.clear();
    layers_ = std::move(map.layers);
    entities_.clear();
    tileset_ = std::move(map.tileset);
    start_x_ = map.start_x;
    start_y_ = map.start_y;
    if (map.start_layer) start_layer_ = *map.start_layer;
    if (map.start_number) start_number_ = *map.start_number;
    return true;
}
