// The .rmp map file: Map::load and Map::save.
//
// Layout, every integer little-endian, u16 fields read without sign:
//
//   header, 256 bytes
//     0    4  signature ".rmp"
//     4    2  version, 1
//     6    1  reserved
//     7    1  layer count
//     8    1  reserved
//     9    2  entity count
//    11    2  start x
//    13    2  start y
//    15    1  start layer
//    16    1  start number
//    17    2  text count: 3, 5 or 9 are read, 9 is written
//    19    2  area count
//    21    1  map flag, any non-zero value is true
//    22  234  reserved, written as zeros, not read
//   the map texts, each a u16 length and that many bytes: the tileset file name (written empty), the first
//   text, one unused text (written empty, not kept), then with 5 or 9 texts the second and third, and with
//   9 the four indexed texts
//   every layer:
//     block, 30 bytes: width 2 and height 2 (1 to 4096 each), flags 2 (bit 0: flag_a false, bit 1:
//     flag_b; only the low byte is read), factor x, factor y, rate x, rate y (4-byte floats), segment
//     count 4, flag c 1, 3 reserved
//     the name as a text, then width * height cells of 2 bytes row by row, then the segments, 16 bytes each
//     (x1, y1, x2, y2 as signed 4-byte integers)
//   every entity:
//     block, 16 bytes: x 2, y 2, layer 2, kind 2 (1: a KindTwoEntity follows, 2: a KindThreeEntity, any
//     other: no entity, nothing follows), 8 reserved
//     kind 1: the first and second texts, an extra text count 2 (5 written), that many texts (the first
//     five are kept, the others read and dropped), 16 reserved bytes
//     kind 2: the text
//   every area:
//     block, 16 bytes: x1, y1, x2, y2, layer, number (2 bytes each), 4 reserved; the corners are ordered
//     when read
//     the text
//   the tileset as a .rts file, present only when the tileset file name is empty; nothing is read after it
//
// Every count, size and length is checked against the bytes left before anything is allocated for it, and a
// file that ends inside any part fails the load.

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "files/byte_reader.h"
#include "files/file_provider.h"
#include "maps/cell_grid.h"
#include "maps/map.h"

namespace {

constexpr std::array<char, 4> rmp_signature{'.', 'r', 'm', 'p'};
constexpr std::uint16_t rmp_version = 1;
constexpr std::size_t header_reserved = 234;
constexpr std::uint16_t written_text_count = 9;
constexpr std::uint16_t max_side = 4096;
constexpr std::size_t max_layers = 255;
constexpr std::size_t max_items = 65535;
constexpr std::size_t max_text = 65535;
constexpr std::size_t layer_reserved = 3;
constexpr std::uint64_t segment_size = 16;
constexpr std::uint64_t entity_block_size = 16;
constexpr std::size_t entity_reserved = 8;
constexpr std::size_t kind_two_reserved = 16;
constexpr std::size_t area_reserved = 4;
constexpr std::uint16_t kind_two_code = 1;
constexpr std::uint16_t kind_three_code = 2;
constexpr std::uint16_t flag_a_clear = 1;
constexpr std::uint16_t flag_b_set = 2;

struct Header
{
    std::array<char, 4> signature{};
    std::uint16_t version = 0;
    std::uint8_t layer_count = 0;
    std::uint16_t entity_count = 0;
    std::uint16_t start_x = 0;
    std::uint16_t start_y = 0;
    std::uint8_t start_layer = 0;
    std::uint8_t start_number = 0;
    std::uint16_t text_count = 0;
    std::uint16_t area_count = 0;
    bool map_flag = false;
};

// Reads past count reserved bytes. They are read rather than skipped, because a skip moves a buffered
// stream's position and makes it read again from the file.
template <std::size_t count>
bool ignore(ByteReader& in)
{
    std::array<std::uint8_t, count> reserved;
    return in.bytes(reserved.data(), count);
}

Header read_header(ByteReader& in)
{
    Header header;
    in.bytes(header.signature.data(), header.signature.size());
    header.version = in.u16();
    in.u8();
    header.layer_count = in.u8();
    in.u8();
    header.entity_count = in.u16();
    header.start_x = in.u16();
    header.start_y = in.u16();
    header.start_layer = in.u8();
    header.start_number = in.u8();
    header.text_count = in.u16();
    header.area_count = in.u16();
    header.map_flag = in.u8() != 0;
    ignore<header_reserved>(in);
    return header;
}

// A text: a u16 length and that many bytes. False when the file ends inside it.
bool read_text(ByteReader& in, std::string& text)
{
    const std::uint16_t length = in.u16();
    if (!in.can_read(length)) return false;
    text.resize(length);
    return in.bytes(text.data(), length);
}

bool skip_text(ByteReader& in)
{
    const std::uint16_t length = in.u16();
    return in.ok() && in.skip(length);
}

bool read_layer(ByteReader& in, MapLayer& layer)
{
    const std::uint16_t width = in.u16();
    const std::uint16_t height = in.u16();
    const std::uint16_t flags = in.u16();
    const float factor_x = in.f32();
    const float factor_y = in.f32();
    const float rate_x = in.f32();
    const float rate_y = in.f32();
    const std::uint32_t segment_count = in.u32();
    const bool flag_c = in.u8() != 0;
    ignore<layer_reserved>(in);
    if (!in.ok() || width == 0 || height == 0 || width > max_side || height > max_side) return false;

    std::string name;
    if (!read_text(in, name)) return false;
    std::vector<std::int32_t> cells;
    if (!read_cells(in, std::size_t(width) * height, cells)) return false;
    if (!in.can_read(std::uint64_t(segment_count) * segment_size)) return false;

    layer = MapLayer(width, height, std::move(cells));
    layer.set_name(std::move(name));
    layer.set_flag_a((flags & flag_a_clear) == 0);
    layer.set_flag_b((flags & flag_b_set) != 0);
    layer.set_flag_c(flag_c);
    layer.set_factor_x(factor_x);
    layer.set_factor_y(factor_y);
    layer.set_rate_x(rate_x);
    layer.set_rate_y(rate_y);
    for (std::uint32_t i = 0; i < segment_count; ++i) {
        const std::int32_t x1 = in.i32();
        const std::int32_t y1 = in.i32();
        const std::int32_t x2 = in.i32();
        const std::int32_t y2 = in.i32();
        layer.get_segments().add_segment(x1, y1, x2, y2);
    }
    return in.ok();
}

bool read_kind_two_texts(ByteReader& in, KindTwoEntity& entity)
{
    std::string text;
    if (!read_text(in, text)) return false;
    entity.set_first_text(std::move(text));
    if (!read_text(in, text)) return false;
    entity.set_second_text(std::move(text));
    const std::uint16_t count = in.u16();
    for (std::uint16_t i = 0; i < count; ++i) {
        // Texts beyond the five an entity holds are read past, so that what follows stays in step.
        if (i >= KindTwoEntity::extra_text_count) {
            if (!skip_text(in)) return false;
            continue;
        }
        if (!read_text(in, text)) return false;
        entity.set_extra_text(i, std::move(text));
    }
    return in.ok() && ignore<kind_two_reserved>(in);
}

// One entity block and what follows it. True with a null entity for a block of another kind, which stands
// alone.
bool read_entity(ByteReader& in, std::unique_ptr<MapEntity>& entity)
{
    const std::uint16_t x = in.u16();
    const std::uint16_t y = in.u16();
    const std::uint16_t layer = in.u16();
    const std::uint16_t kind = in.u16();
    ignore<entity_reserved>(in);
    if (!in.ok()) return false;

    if (kind == kind_two_code) {
        auto kind_two = std::make_unique<KindTwoEntity>();
        if (!read_kind_two_texts(in, *kind_two)) return false;
        entity = std::move(kind_two);
    } else if (kind == kind_three_code) {
        auto kind_three = std::make_unique<KindThreeEntity>();
        std::string text;
        if (!read_text(in, text)) return false;
        kind_three->set_text(std::move(text));
        entity = std::move(kind_three);
    } else {
        entity = nullptr;
        return true;
    }
    entity->set_x(x);
    entity->set_y(y);
    entity->set_layer(layer);
    return true;
}

bool read_area(ByteReader& in, MapArea& area)
{
    const std::uint16_t x1 = in.u16();
    const std::uint16_t y1 = in.u16();
    const std::uint16_t x2 = in.u16();
    const std::uint16_t y2 = in.u16();
    area.layer = in.u16();
    area.number = in.u16();
    ignore<area_reserved>(in);
    if (!in.ok()) return false;
    area.x1 = std::min(x1, x2);
    area.x2 = std::max(x1, x2);
    area.y1 = std::min(y1, y2);
    area.y2 = std::max(y1, y2);
    return read_text(in, area.text);
}

// The part of text the file stores: up to its first zero byte.
std::size_t stored_length(const std::string& text)
{
    return std::min(text.find('\0'), text.size());
}

bool text_fits(const std::string& text)
{
    return stored_length(text) <= max_text;
}

void write_text(ByteWriter& out, const std::string& text)
{
    const std::size_t length = stored_length(text);
    out.u16(static_cast<std::uint16_t>(length));
    out.bytes(text.data(), length);
}

// Whether the file can hold map: every count, size and length within its field and within what load
// accepts. Values cut to their fields (positions, numbers, cells) do not count, and a segment count, held in
// an int, always fits its 32 bits.
bool fits_file(const Map& map)
{
    if (std::size_t(map.get_num_layers()) > max_layers || std::size_t(map.get_num_entities()) > max_items ||
        std::size_t(map.get_num_areas()) > max_items) {
        return false;
    }
    const std::string* texts[] = {
        &map.get_first_text(),    &map.get_second_text(),   &map.get_third_text(),   &map.get_indexed_text(0),
        &map.get_indexed_text(1), &map.get_indexed_text(2), &map.get_indexed_text(3)};
    if (!std::all_of(std::begin(texts), std::end(texts),
                     [](const std::string* text) { return text_fits(*text); }))
        return false;
    for (std::int32_t i = 0; i < map.get_num_layers(); ++i) {
        const MapLayer& layer = map.get_layer(i);
        if (layer.get_width() < 1 || layer.get_width() > max_side || layer.get_height() < 1 ||
            layer.get_height() > max_side || !text_fits(layer.get_name())) {
            return false;
        }
    }
    for (std::int32_t i = 0; i < map.get_num_entities(); ++i) {
        const MapEntity& entity = map.get_entity(i);
        if (entity.get_kind() == KindTwoEntity::kind) {
            const auto& kind_two = static_cast<const KindTwoEntity&>(entity);
            if (!text_fits(kind_two.get_first_text()) || !text_fits(kind_two.get_second_text())) return false;
            for (std::int32_t k = 0; k < KindTwoEntity::extra_text_count; ++k) {
                if (!text_fits(kind_two.get_extra_text(k))) return false;
            }
        } else if (!text_fits(static_cast<const KindThreeEntity&>(entity).get_text())) {
            return false;
        }
    }
    for (std::int32_t i = 0; i < map.get_num_areas(); ++i) {
        if (!text_fits(map.get_area(i).text)) return false;
    }
    return map.get_tileset().fits_file();
}

void write_layer(ByteWriter& out, const MapLayer& layer)
{
    out.u16(static_cast<std::uint16_t>(layer.get_width()));
    out.u16(static_cast<std::uint16_t>(layer.get_height()));
    std::uint16_t flags = 0;
    if (!layer.get_flag_a()) flags |= flag_a_clear;
    if (layer.get_flag_b()) flags |= flag_b_set;
    out.u16(flags);
    out.f32(layer.get_factor_x());
    out.f32(layer.get_factor_y());
    out.f32(layer.get_rate_x());
    out.f32(layer.get_rate_y());
    const SegmentSet& segments = layer.get_segments();
    out.u32(static_cast<std::uint32_t>(segments.segment_count()));
    out.u8(layer.get_flag_c() ? 1 : 0);
    out.zeros(layer_reserved);
    write_text(out, layer.get_name());

    write_cells(out, layer.get_tiles());

    for (std::int32_t i = 0; i < segments.segment_count(); ++i) {
        const Segment& segment = segments.get_segment(i);
        out.i32(segment.x1);
        out.i32(segment.y1);
        out.i32(segment.x2);
        out.i32(segment.y2);
    }
}

void write_entity(ByteWriter& out, const MapEntity& entity)
{
    const bool kind_two = entity.get_kind() == KindTwoEntity::kind;
    out.u16(static_cast<std::uint16_t>(entity.get_x()));
    out.u16(static_cast<std::uint16_t>(entity.get_y()));
    out.u16(static_cast<std::uint16_t>(entity.get_layer()));
    out.u16(kind_two ? kind_two_code : kind_three_code);
    out.zeros(entity_reserved);
    if (kind_two) {
        const auto& entity_two = static_cast<const KindTwoEntity&>(entity);
        write_text(out, entity_two.get_first_text());
        write_text(out, entity_two.get_second_text());
        out.u16(KindTwoEntity::extra_text_count);
        for (std::int32_t i = 0; i < KindTwoEntity::extra_text_count; ++i)
            write_text(out, entity_two.get_extra_text(i));
        out.zeros(kind_two_reserved);
    } else {
        write_text(out, static_cast<const KindThreeEntity&>(entity).get_text());
    }
}

void write_area(ByteWriter& out, const MapArea& area)
{
    out.u16(static_cast<std::uint16_t>(area.x1));
    out.u16(static_cast<std::uint16_t>(area.y1));
    out.u16(static_cast<std::uint16_t>(area.x2));
    out.u16(static_cast<std::uint16_t>(area.y2));
    out.u16(static_cast<std::uint16_t>(area.layer));
    out.u16(static_cast<std::uint16_t>(area.number));
    out.zeros(area_reserved);
    write_text(out, area.text);
}

}  // namespace

bool Map::load(const std::string& path, FileProvider& provider)
{
    const std::unique_ptr<FileStream> stream = provider.open(path, OpenMode::Read);
    if (!stream) return false;
    ByteReader in(*stream);

    const Header header = read_header(in);
    if (!in.ok() || header.signature != rmp_signature || header.version != rmp_version ||
        (header.text_count != 3 && header.text_count != 5 && header.text_count != 9)) {
        return false;
    }

    // Everything is read into locals and moved into the map only when the whole file has been read.
    std::array<std::string, 9> texts;
    for (std::uint16_t i = 0; i < header.text_count; ++i) {
        if (!read_text(in, texts[i])) return false;
    }

    // Each layer takes at least its block, a name length and one cell; each entity and area its block.
    if (!in.can_read(header.layer_count * 34u)) return false;
    std::vector<MapLayer> layers(header.layer_count);
    for (MapLayer& layer : layers) {
        if (!read_layer(in, layer)) return false;
    }

    if (!in.can_read(header.entity_count * entity_block_size)) return false;
    std::vector<std::unique_ptr<MapEntity>> entities;
    entities.reserve(header.entity_count);
    for (std::uint16_t i = 0; i < header.entity_count; ++i) {
        std::unique_ptr<MapEntity> entity;
        if (!read_entity(in, entity)) return false;
        if (entity) entities.push_back(std::move(entity));
    }

    if (!in.can_read(header.area_count * 18u)) return false;
    std::vector<MapArea> areas(header.area_count);
    for (MapArea& area : areas) {
        if (!read_area(in, area)) return false;
    }

    const bool names_tileset_file = !texts[0].empty();
    Tileset tileset;
    if (!names_tileset_file && !tileset.load_from_stream(*stream)) return false;

    start_x_ = header.start_x;
    start_y_ = header.start_y;
    start_layer_ = header.start_layer;
    start_number_ = header.start_number;
    map_flag_ = header.map_flag;
    first_text_ = std::move(texts[1]);
    second_text_ = std::move(texts[3]);
    third_text_ = std::move(texts[4]);
    if (header.text_count == 9) std::move(texts.begin() + 5, texts.end(), indexed_texts_.begin());
    layers_ = std::move(layers);
    entities_ = std::move(entities);
    areas_ = std::move(areas);
    if (names_tileset_file) {
        tileset_.clear();
    } else {
        tileset_ = std::move(tileset);
    }
    return true;
}

bool Map::save(const std::string& path, FileProvider& provider)
{
    if (start_layer_ >= 0 && start_layer_ < get_num_layers())
        layers_[std::size_t(start_layer_)].set_flag_b(false);
    if (!fits_file(*this)) return false;

    const std::unique_ptr<FileStream> stream = provider.open(path, OpenMode::Write);
    if (!stream) return false;
    ByteWriter out(*stream);

    out.bytes(rmp_signature.data(), rmp_signature.size());
    out.u16(rmp_version);
    out.u8(0);
    out.u8(static_cast<std::uint8_t>(layers_.size()));
    out.u8(0);
    out.u16(static_cast<std::uint16_t>(entities_.size()));
    out.u16(static_cast<std::uint16_t>(start_x_));
    out.u16(static_cast<std::uint16_t>(start_y_));
    out.u8(static_cast<std::uint8_t>(start_layer_));
    out.u8(static_cast<std::uint8_t>(start_number_));
    out.u16(written_text_count);
    out.u16(static_cast<std::uint16_t>(areas_.size()));
    out.u8(map_flag_ ? 1 : 0);
    out.zeros(header_reserved);

    const std::string none;
    const std::array<const std::string*, 9> texts = {&none,
                                                     &first_text_,
                                                     &none,
                                                     &second_text_,
                                                     &third_text_,
                                                     &indexed_texts_[0],
                                                     &indexed_texts_[1],
                                                     &indexed_texts_[2],
                                                     &indexed_texts_[3]};
    for (const std::string* text : texts)
        write_text(out, *text);

    for (const MapLayer& layer : layers_)
        write_layer(out, layer);
    for (const std::unique_ptr<MapEntity>& entity : entities_)
        write_entity(out, *entity);
    for (const MapArea& area : areas_)
        write_area(out, area);

    const bool saved = out.ok() && tileset_.save_to_stream(*stream);
    return saved && stream->close();
}
