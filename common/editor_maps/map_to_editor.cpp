// Maps and tilesets of the library as the editor's documents.

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

#include "editor_maps/editor_conversion.h"
#include "images/rgba_image.h"
#include "maps/map.h"

namespace {

void add_property(EditorProperties& properties, std::string name, std::string type, std::string value)
{
    properties.push_back({std::move(name), std::move(type), std::move(value)});
}

// The companion of a text shown in its display form, when that is not the text.
void add_companion(EditorProperties& properties, const std::string& name, const std::string& text,
                   const std::string& display)
{
    if (display == text) return;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    add_property(properties, name + std::string(base64_suffix), "string",
                 encode_base64({bytes, text.size()}));
}

void add_text(EditorProperties& properties, const std::string& name, const std::string& text)
{
    std::string display = text_display(text);
    add_companion(properties, name, text, display);
    add_property(properties, name, "string", std::move(display));
}

void add_int(EditorProperties& properties, const std::string& name, std::int64_t value)
{
    add_property(properties, name, "int", std::to_string(value));
}

void add_bool(EditorProperties& properties, const std::string& name, bool value)
{
    add_property(properties, name, "bool", value ? "true" : "false");
}

// Floats as the shortest decimal that reads back as the same float; values the editor turns into 0 or
// cannot write (infinities, NaN, -0) as 0 and their bits in a companion ".bits".
void add_float(EditorProperties& properties, const std::string& name, float value)
{
    if (!std::isfinite(value) || (value == 0 && std::signbit(value))) {
        add_property(properties, name + ".bits", "string",
                     std::to_string(std::bit_cast<std::uint32_t>(value)));
        add_property(properties, name, "float", "0");
        return;
    }
    char digits[32];
    const auto [end, result] = std::to_chars(digits, digits + sizeof digits, value);
    (void)result;
    add_property(properties, name, "float", std::string(digits, end));
}

// The companion of exact positions, when any of them is beyond what the editor keeps.
void add_exact(EditorObject& object, std::initializer_list<std::int64_t> values)
{
    bool needed = false;
    for (std::int64_t v : values)
        needed = needed || !editor_keeps_exactly(double(v));
    if (!needed) return;
    std::string text;
    for (std::int64_t v : values) {
        if (!text.empty()) text += ' ';
        text += std::to_string(v);
    }
    add_property(object.properties, std::string(exact_property), "string", std::move(text));
}

EditorObject segment_object(const Segment& segment, std::int64_t& next_id)
{
    EditorObject object;
    object.id = next_id++;
    object.type = type_segment;
    object.shape = EditorShape::Polyline;
    object.x = segment.x1;
    object.y = segment.y1;
    const std::int64_t dx = std::int64_t(segment.x2) - segment.x1;
    const std::int64_t dy = std::int64_t(segment.y2) - segment.y1;
    object.points = {{0, 0}, {double(dx), double(dy)}};
    add_exact(object, {segment.x1, segment.y1, segment.x2, segment.y2, dx, dy});
    return object;
}

// The frames of the animation that starts at tile start, as the map drawing plays it: its chain of tiles
// that move on (animated, a delay above 0, a next tile of the tileset), until it comes back to start or
// reaches a tile that holds. The editor's animations always repeat, so a tile that holds is its last frame
// with the longest duration the editor stores (24 days of milliseconds), which shows it for as long as any
// drawing asks. A chain that runs into a cycle without start has no form in the editor, and no frames.
// Reading mirrors this walk (editor_to_map.cpp) to tell an animation changed in the editor from this one.
std::vector<EditorFrame> animation_of(const Tileset& tileset, std::int32_t start, std::int32_t unit)
{
    constexpr std::int64_t longest = longest_frame_ms;
    const std::int32_t count = tileset.get_num_tiles();
    std::vector<EditorFrame> frames;
    std::vector<bool> seen(std::size_t(count), false);
    std::int32_t tile = start;
    while (true) {
        const Tile& t = tileset.get_tile(tile);
        const std::int32_t next = t.get_next_tile();
        const bool moves_on = t.is_animated() && t.get_delay() > 0 && next >= 0 && next < count;
        if (!moves_on) {
            if (tile == start) return {};
            frames.push_back({tile, std::int32_t(longest)});
            return frames;
        }
        const std::int64_t duration = std::int64_t(t.get_delay()) * unit;
        if (duration > longest) return {};
        frames.push_back({tile, std::int32_t(duration)});
        seen[std::size_t(tile)] = true;
        if (next == start) return frames;
        if (seen[std::size_t(next)]) return {};
        tile = next;
    }
}

}  // namespace

bool tileset_to_editor(const Tileset& tileset, const EditorOptions& options, const std::string& name,
                       const std::string& image_source, EditorTileset& document, RgbaImage& sheet,
                       std::string& error)
{
    const std::int64_t tw = tileset.get_tile_width(), th = tileset.get_tile_height();
    const std::int64_t count = tileset.get_num_tiles();
    if (tw < 1 || th < 1) {
        error = "the editor's tilesets need tiles of at least 1 x 1 pixels";
        return false;
    }
    if (options.sheet_columns < 1 || options.delay_unit_ms < 1) {
        error = "the sheet needs at least one column and the delay unit at least 1 ms";
        return false;
    }
    if (tw * th > editor_max_tile_pixels) {
        error = "the tiles are " + std::to_string(tw) + " x " + std::to_string(th) +
                " pixels, more than the editor's files are read with (2^24 in all)";
        return false;
    }
    // The sheet is a picture, 65535 pixels a side at most: more columns than asked for when the rows would
    // not fit, fewer when there are fewer tiles.
    const std::int64_t most_columns = editor_max_sheet_side / tw, most_rows = editor_max_sheet_side / th;
    std::int64_t columns = std::min<std::int64_t>(options.sheet_columns, most_columns);
    columns = std::max(columns, (count + most_rows - 1) / most_rows);
    columns = std::max<std::int64_t>(1, std::min(columns, count));
    const std::int64_t rows = std::max<std::int64_t>(1, (count + columns - 1) / columns);
    if (columns > most_columns || rows > most_rows || columns * tw * rows * th > editor_max_sheet_pixels) {
        error = "the tiles do not fit one sheet picture (65535 pixels a side, 2^28 in all)";
        return false;
    }
    RgbaImage picture(std::int32_t(columns * tw), std::int32_t(rows * th), nullptr);
    if (picture.width() != columns * tw || picture.height() != rows * th) {
        error = "no memory for the tile sheet";
        return false;
    }
    EditorTileset result;
    result.name = text_display(name);
    result.tile_width = std::int32_t(tw);
    result.tile_height = std::int32_t(th);
    result.columns = std::int32_t(columns);
    result.tile_count = std::int32_t(columns * rows);
    result.image = image_source;
    result.image_width = picture.width();
    result.image_height = picture.height();
    add_int(result.properties, "tile_count", count);
    // The unit the editor's animations were made at, so that reading can tell an animation changed in the
    // editor from the one the tiles' properties give.
    for (std::int32_t i = 0; i < count; ++i)
        if (tileset.get_tile(i).is_animated()) {
            add_int(result.properties, std::string(delay_unit_property), options.delay_unit_ms);
            break;
        }
    std::int64_t next_id = 1;
    const Rgba opaque_black{0, 0, 0, 255};
    for (std::int32_t i = 0; i < count; ++i) {
        const Tile& tile = tileset.get_tile(i);
        // A picture of another size goes in as its top-left part, padded with opaque black, as in a .rts.
        const RgbaImage& image = tile.get_image();
        const std::int64_t x0 = (i % columns) * tw, y0 = (i / columns) * th;
        for (std::int64_t y = 0; y < th; ++y) {
            Rgba* row = picture.pixels() + (y0 + y) * picture.width() + x0;
            const std::int64_t copied = y < image.height() ? std::min<std::int64_t>(tw, image.width()) : 0;
            if (copied > 0)
                std::memcpy(row, image.pixels() + y * image.width(), std::size_t(copied) * sizeof(Rgba));
            std::fill(row + copied, row + tw, opaque_black);
        }
        EditorTile entry;
        entry.id = i;
        if (!tile.get_name().empty()) add_text(entry.properties, "name", tile.get_name());
        if (tile.is_animated()) add_bool(entry.properties, "animated", true);
        if (tile.get_next_tile() != 0) add_int(entry.properties, "next_tile", tile.get_next_tile());
        if (tile.get_delay() != 0) add_int(entry.properties, "delay", tile.get_delay());
        if (tile.is_animated()) entry.animation = animation_of(tileset, i, options.delay_unit_ms);
        const SegmentSet& segments = tile.get_segments();
        for (int s = 0; s < segments.segment_count(); ++s)
            entry.collision.push_back(segment_object(segments.get_segment(s), next_id));
        if (!entry.properties.empty() || !entry.animation.empty() || !entry.collision.empty())
            result.tiles.push_back(std::move(entry));
    }
    document = std::move(result);
    sheet = std::move(picture);
    return true;
}

bool map_to_editor(const Map& map, const EditorOptions& options, const std::string& name,
                   const std::string& tileset_source, const std::string& image_source, EditorMap& document,
                   RgbaImage& sheet, std::string& error)
{
    // What the readers refuse is refused before anything is converted.
    if (map.get_num_layers() > 255) {
        error = "the map has more than 255 layers, more than a map file holds";
        return false;
    }
    CellBudget budget;
    for (std::int32_t i = 0; i < map.get_num_layers(); ++i) {
        const MapLayer& layer = map.get_layer(i);
        const std::string what = "layer " + std::to_string(i);
        if (layer.get_width() < 1 || layer.get_height() < 1) {
            error = what + " has no cells: a map layer has 1 to 4096 a side";
            return false;
        }
        if (!budget.claim(layer.get_width(), layer.get_height(), what, error)) return false;
    }
    EditorMap result;
    EditorTileset tileset;
    if (!tileset_to_editor(map.get_tileset(), options, name, image_source, tileset, sheet, error))
        return false;
    tileset.first_gid = 1;
    tileset.source = tileset_source;
    result.tile_width = tileset.tile_width;
    result.tile_height = tileset.tile_height;
    result.tilesets.push_back(std::move(tileset));

    add_text(result.properties, "first_text", map.get_first_text());
    add_text(result.properties, "second_text", map.get_second_text());
    add_text(result.properties, "third_text", map.get_third_text());
    for (std::int32_t i = 0; i < 4; ++i)
        add_text(result.properties, "indexed_text_" + std::to_string(i), map.get_indexed_text(i));
    add_bool(result.properties, "map_flag", map.get_map_flag());
    add_int(result.properties, "start_number", map.get_start_number());

    const std::int64_t tiles = map.get_tileset().get_num_tiles();
    const std::int32_t layer_count = map.get_num_layers();
    std::int64_t next_id = 1;
    // The objects of each layer number, in the order entities, areas, start; layers the map lacks too.
    std::map<std::int32_t, std::vector<EditorObject>> objects;
    for (std::int32_t i = 0; i < map.get_num_entities(); ++i) {
        const MapEntity& entity = map.get_entity(i);
        EditorObject object;
        object.id = next_id++;
        object.shape = EditorShape::Point;
        object.x = entity.get_x();
        object.y = entity.get_y();
        add_exact(object, {entity.get_x(), entity.get_y()});
        add_int(object.properties, "index", i);
        if (entity.get_kind() == KindTwoEntity::kind) {
            const auto& two = static_cast<const KindTwoEntity&>(entity);
            object.type = type_kind_two;
            add_text(object.properties, "first_text", two.get_first_text());
            add_text(object.properties, "second_text", two.get_second_text());
            for (std::int32_t t = 0; t < KindTwoEntity::extra_text_count; ++t)
                add_text(object.properties, "extra_text_" + std::to_string(t), two.get_extra_text(t));
        } else {
            object.type = type_kind_three;
            add_text(object.properties, "text", static_cast<const KindThreeEntity&>(entity).get_text());
        }
        objects[entity.get_layer()].push_back(std::move(object));
    }
    for (std::int32_t i = 0; i < map.get_num_areas(); ++i) {
        const MapArea& area = map.get_area(i);
        EditorObject object;
        object.id = next_id++;
        object.type = type_area;
        object.x = area.x1;
        object.y = area.y1;
        // Both corners are inside the area: the rectangle is one pixel wider and higher than x2 - x1.
        const std::int64_t width = std::int64_t(area.x2) - area.x1 + 1;
        const std::int64_t height = std::int64_t(area.y2) - area.y1 + 1;
        object.width = double(width);
        object.height = double(height);
        add_exact(object, {area.x1, area.y1, area.x2, area.y2, width, height});
        add_int(object.properties, "index", i);
        add_int(object.properties, "number", area.number);
        add_text(object.properties, "text", area.text);
        objects[area.layer].push_back(std::move(object));
    }
    {
        EditorObject start;
        start.id = next_id++;
        start.type = type_start;
        start.shape = EditorShape::Point;
        start.x = map.get_start_x();
        start.y = map.get_start_y();
        add_exact(start, {map.get_start_x(), map.get_start_y()});
        objects[map.get_start_layer()].push_back(std::move(start));
    }

    const auto object_layer = [&](std::int32_t number, const std::string& layer_name) {
        EditorLayer layer;
        layer.kind = EditorLayerKind::Objects;
        layer.name = layer_name;
        layer.visible = false;
        add_int(layer.properties, "layer", number);
        return layer;
    };
    for (std::int32_t i = 0; i < layer_count; ++i) {
        const MapLayer& layer = map.get_layer(i);
        result.width = std::max(result.width, layer.get_width());
        result.height = std::max(result.height, layer.get_height());
        EditorLayer tiles_layer;
        tiles_layer.name = text_display(layer.get_name());
        tiles_layer.width = layer.get_width();
        tiles_layer.height = layer.get_height();
        tiles_layer.zlib = !options.csv;
        // The layer's own name shows the name, so that a name changed in the editor wins.
        add_companion(tiles_layer.properties, "name", layer.get_name(), tiles_layer.name);
        add_bool(tiles_layer.properties, "flag_a", layer.get_flag_a());
        add_bool(tiles_layer.properties, "flag_b", layer.get_flag_b());
        add_bool(tiles_layer.properties, "flag_c", layer.get_flag_c());
        add_float(tiles_layer.properties, "factor_x", layer.get_factor_x());
        add_float(tiles_layer.properties, "factor_y", layer.get_factor_y());
        add_float(tiles_layer.properties, "rate_x", layer.get_rate_x());
        add_float(tiles_layer.properties, "rate_y", layer.get_rate_y());
        const std::span<const std::int32_t> cells = layer.get_tiles();
        tiles_layer.gids.resize(cells.size());
        // A cell that names no tile is empty in the editor; its value is kept beside the layer.
        std::string kept;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const std::int32_t cell = cells[c];
            if (cell >= 0 && cell < tiles) {
                tiles_layer.gids[c] = std::uint32_t(cell) + 1;
            } else {
                tiles_layer.gids[c] = 0;
                if (!kept.empty()) kept += ' ';
                kept += std::to_string(c);
                kept += '=';
                kept += std::to_string(cell);
            }
        }
        if (!kept.empty())
            add_property(tiles_layer.properties, "cells_without_tile", "string", std::move(kept));
        result.layers.push_back(std::move(tiles_layer));

        std::vector<EditorObject>& on_layer = objects[i];
        const SegmentSet& segments = layer.get_segments();
        std::vector<EditorObject> layer_objects;
        for (int s = 0; s < segments.segment_count(); ++s)
            layer_objects.push_back(segment_object(segments.get_segment(s), next_id));
        for (EditorObject& object : on_layer)
            layer_objects.push_back(std::move(object));
        objects.erase(i);
        if (!layer_objects.empty()) {
            EditorLayer above = object_layer(i, text_display(layer.get_name()) + " objects");
            above.objects = std::move(layer_objects);
            result.layers.push_back(std::move(above));
        }
    }
    // Entities, areas and a start on layers the map lacks, each such layer on an object layer of its own.
    for (auto& [number, rest] : objects) {
        EditorLayer layer = object_layer(number, "objects of layer " + std::to_string(number));
        layer.objects = std::move(rest);
        result.layers.push_back(std::move(layer));
    }
    result.width = std::max(result.width, 1);
    result.height = std::max(result.height, 1);
    result.next_object_id = next_id;
    document = std::move(result);
    return true;
}
