// Maps and tilesets written as the editor's JSON files: .tmj and .tsj.

#include <nlohmann/json.hpp>

#include "editor_maps/editor_conversion.h"

using nlohmann::ordered_json;

namespace {

// Turns the text of a property back into the JSON type its type name calls for: "5" of type int is
// written as 5, of type string as "5". A number that does not parse falls through to the last line
// and is written as a string, so its text is not lost. For bool, any text other than "true" gives
// false.
ordered_json property_value(const EditorProperty& property)
{
    if (property.type == "bool") return property.value == "true";
    if (property.type == "int")
        if (const auto value = parse_integer(property.value)) return *value;
    if (property.type == "float")
        if (const auto value = parse_number(property.value)) return *value;
    return property.value;
}

// Adds no key at all when there are no properties. The readers treat a missing list as an empty
// one, so nothing is lost on the way back.
void write_properties(ordered_json& node, const EditorProperties& properties)
{
    if (properties.empty()) return;
    ordered_json list = ordered_json::array();
    for (const EditorProperty& property : properties)
        list.push_back(
            {{"name", property.name}, {"type", property.type}, {"value", property_value(property)}});
    node["properties"] = std::move(list);
}

// Used for the objects of a layer and for the collision shapes of a tile. Point and Polyline are
// the shapes that get a mark of their own; an object without one is read back as a plain box.
ordered_json object_json(const EditorObject& object)
{
    ordered_json node = {{"id", object.id},         {"name", object.name}, {"type", object.type},
                         {"x", object.x},           {"y", object.y},       {"width", object.width},
                         {"height", object.height}, {"rotation", 0},       {"visible", object.visible}};
    if (object.shape == EditorShape::Point) node["point"] = true;
    if (object.shape == EditorShape::Polyline) {
        // Points are written as they are stored, in the same form read_object reads back, with no
        // offset added for the object's position.
        ordered_json points = ordered_json::array();
        for (const EditorPoint& p : object.points)
            points.push_back({{"x", p.x}, {"y", p.y}});
        node["polyline"] = std::move(points);
    }
    write_properties(node, object.properties);
    return node;
}

// Gives the part that a tileset file and an embedded tileset have in common. The version keys of a
// file and the firstgid of a map entry are added by the callers.
ordered_json tileset_json(const EditorTileset& tileset)
{
    ordered_json node = {{"columns", tileset.columns},
                         {"image", tileset.image},
                         {"imageheight", tileset.image_height},
                         {"imagewidth", tileset.image_width},
                         {"margin", tileset.margin},
                         {"name", tileset.name},
                         {"spacing", tileset.spacing},
                         {"tilecount", tileset.tile_count},
                         {"tileheight", tileset.tile_height},
                         {"tilewidth", tileset.tile_width}};
    write_properties(node, tileset.properties);
    // The key is left out when no tile has anything to say. Within an entry, collision and
    // animation are likewise written only when they hold something.
    if (!tileset.tiles.empty()) {
        ordered_json tiles = ordered_json::array();
        for (const EditorTile& tile : tileset.tiles) {
            ordered_json entry = {{"id", tile.id}};
            write_properties(entry, tile.properties);
            if (!tile.collision.empty()) {
                ordered_json objects = ordered_json::array();
                for (const EditorObject& object : tile.collision)
                    objects.push_back(object_json(object));
                // The collision objects are wrapped as a complete object layer, with fixed values
                // around the list; of these keys the reader here looks only at "objects".
                entry["objectgroup"] = {{"draworder", "index"},
                                        {"name", ""},
                                        {"objects", std::move(objects)},
                                        {"opacity", 1},
                                        {"type", "objectgroup"},
                                        {"visible", true},
                                        {"x", 0},
                                        {"y", 0}};
            }
            if (!tile.animation.empty()) {
                ordered_json frames = ordered_json::array();
                for (const EditorFrame& frame : tile.animation)
                    frames.push_back({{"duration", frame.duration}, {"tileid", frame.tile}});
                entry["animation"] = std::move(frames);
            }
            tiles.push_back(std::move(entry));
        }
        node["tiles"] = std::move(tiles);
    }
    return node;
}

// Stands for a layer's ids in the document until it is text. No text of the document holds it: the texts
// the conversion writes hold no control character (their display forms, base64, numbers) and file names
// no zero byte, and this one holds two.
const std::string data_placeholder("\0ids\0", 5);
// The placeholder as dump writes it: 17 characters, made of two quotes, two escapes of six
// characters and the three letters. It depends on the escaping in text_of, so the two must change
// together.
const std::string_view data_placeholder_text = "\"\\u0000ids\\u0000\"";

// Control characters and bytes above 0x7F are escaped, so that a strict parser reads every string.
std::string text_of(const ordered_json& node)
{
    // One space of indentation for each level. The replace handler puts a replacement character
    // where bytes are not valid UTF-8; the default handler would throw instead.
    return node.dump(1, ' ', true, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace

std::string write_tsj_document(const EditorTileset& tileset)
{
    ordered_json node = tileset_json(tileset);
    node["tiledversion"] = "1.8.2";
    node["type"] = "tileset";
    node["version"] = "1.8";
    return text_of(node);
}

// Works in two passes: first the whole document is built and turned into text, with a placeholder
// for the ids of each uncompressed tile layer, then the text is copied with the ids put in.
std::string write_tmj_document(const EditorMap& map)
{
    ordered_json layers = ordered_json::array();
    // Layers are numbered from 1 in map order, and nextlayerid is one more than the last: three
    // layers get 1, 2 and 3 and leave 4, no layers leave 1.
    std::int32_t id = 0;
    for (const EditorLayer& layer : map.layers) {
        ordered_json node = {{"id", ++id}, {"name", layer.name}};
        if (layer.kind == EditorLayerKind::Tiles) {
            node["type"] = "tilelayer";
            node["width"] = layer.width;
            node["height"] = layer.height;
            if (layer.zlib) {
                node["encoding"] = "base64";
                node["compression"] = "zlib";
                // Compressed ids are a single string, which costs the document little, so they go
                // in directly and need no placeholder.
                node["data"] = encode_base64_zlib(layer.gids);
            } else {
                // Written into the text afterwards: a JSON array of millions of numbers is slow to build.
                node["data"] = data_placeholder;
            }
        } else {
            // Any kind other than Tiles comes here and is written as an object layer.
            node["type"] = "objectgroup";
            node["draworder"] = "topdown";
            ordered_json objects = ordered_json::array();
            for (const EditorObject& object : layer.objects)
                objects.push_back(object_json(object));
            node["objects"] = std::move(objects);
        }
        node["opacity"] = 1;
        node["visible"] = layer.visible;
        node["x"] = 0;
        node["y"] = 0;
        write_properties(node, layer.properties);
        layers.push_back(std::move(node));
    }
    ordered_json tilesets = ordered_json::array();
    for (const EditorTileset& tileset : map.tilesets) {
        // A tileset with a source lives in a file of its own, so the map holds only the reference
        // and the first id. The others are embedded whole.
        if (!tileset.source.empty()) {
            tilesets.push_back({{"firstgid", tileset.first_gid}, {"source", tileset.source}});
        } else {
            ordered_json node = {{"firstgid", tileset.first_gid}};
            // ordered_json keeps keys in the order of insertion, so firstgid stays in front of the
            // tileset's own keys.
            node.update(tileset_json(tileset));
            tilesets.push_back(std::move(node));
        }
    }
    // The finished arrays are moved in, as a copy would double the layer data for a moment. layers
    // and tilesets must not be used after this.
    ordered_json node = {{"compressionlevel", -1},
                         {"height", map.height},
                         {"infinite", false},
                         {"layers", std::move(layers)},
                         {"nextlayerid", id + 1},
                         {"nextobjectid", map.next_object_id},
                         {"orientation", map.orientation},
                         {"renderorder", "right-down"},
                         {"tiledversion", "1.8.2"},
                         {"tileheight", map.tile_height},
                         {"tilesets", std::move(tilesets)},
                         {"tilewidth", map.tile_width},
                         {"type", "map"},
                         {"version", "1.8"},
                         {"width", map.width}};
    write_properties(node, map.properties);
    const std::string text = text_of(node);
    // Each placeholder, in layer order, becomes its layer's ids.
    std::string result;
    result.reserve(text.size());
    std::size_t from = 0;
    for (const EditorLayer& layer : map.layers) {
        // Has to select the same layers as the branch above that sets the placeholder. If the two
        // differed, ids would land in the wrong layer, because they are matched by order alone.
        if (layer.kind != EditorLayerKind::Tiles || layer.zlib) continue;
        // Each search starts behind the last placeholder and before the ids still to come, and it
        // runs over text, not result, so inserted ids are never searched.
        const std::size_t at = text.find(data_placeholder_text, from);
        if (at == std::string::npos) break;
        result.append(text, from, at - from);
        result += '[';
        result += encode_csv(layer.gids, layer.width);
        result += ']';
        // Skips the placeholder with its quotes, so the brackets put in stand as a bare JSON
        // array.
        from = at + data_placeholder_text.size();
    }
    // Copies what follows the last placeholder, or the whole text when no layer had one.
    result.append(text, from, std::string::npos);
    return result;
}

bool save_tmj(const Map& map, const std::string& path, FileProvider& provider, const EditorOptions& options,
              EditorReport* report)
{
    // Everything about this format that the common saving code needs is passed here: the extension
    // for tilesets and one writer each for maps and tilesets.
    return save_editor_map(map, path, ".tsj", provider, options, report, write_tmj_document,
                           write_tsj_document);
}

bool save_tsj(const Tileset& tileset, const std::string& path, FileProvider& provider,
              const EditorOptions& options, EditorReport* report)
{
    return save_editor_tileset(tileset, path, provider, options, report, write_tsj_document);
}
