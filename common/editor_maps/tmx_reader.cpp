// Maps and tilesets read from the editor's XML files: .tmx and .tsx.

#include <pugixml.hpp>

#include <cstring>
#include <limits>

#include "editor_maps/editor_conversion.h"
#include "maps/map.h"

namespace {

// What the functions below share while the layers of one map are read. error is the caller's
// string, and the one budget is claimed from by every layer and chunk, at whatever depth of
// groups.
struct Reader
{
    std::string& error;
    CellBudget budget;

    bool fail(std::string message)
    {
        error = std::move(message);
        return false;
    }

    // To be called before read_data with the same sizes: here they are still signed, while
    // read_data multiplies them as unsigned.
    bool claim(std::int64_t width, std::int64_t height, const std::string& what)
    {
        return budget.claim(width, height, what, error);
    }
};

// Looking up a child of a missing pugixml node gives another empty node, so an element without
// properties runs the loop zero times and needs no check. The type is "string" only when the
// attribute is absent.
void read_properties(pugi::xml_node node, EditorProperties& properties)
{
    for (pugi::xml_node property : node.child("properties").children("property")) {
        EditorProperty entry;
        entry.name = property.attribute("name").as_string();
        entry.type = property.attribute("type").as_string("string");
        // A text of several lines is the element's text instead of its value attribute.
        const pugi::xml_attribute value = property.attribute("value");
        // The presence of the attribute decides, not its content: value="" gives an empty value
        // even when the element also has text.
        entry.value = value ? value.as_string() : property.text().as_string();
        properties.push_back(std::move(entry));
    }
}

// An attribute that is present but does not parse as a number is treated like a missing one and
// gives the fallback.
double number(pugi::xml_node node, const char* name, double fallback = 0)
{
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) return fallback;
    return parse_number(attribute.as_string()).value_or(fallback);
}

// Text that is not a whole number and values beyond 32 bits give the fallback: "3000000000" reads
// as 0 unless the caller asks for something else. Flags are read through this too, as 0 or 1.
std::int32_t integer(pugi::xml_node node, const char* name, std::int32_t fallback = 0)
{
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) return fallback;
    const auto value = parse_integer(attribute.as_string());
    if (!value || *value < std::numeric_limits<std::int32_t>::min() ||
        *value > std::numeric_limits<std::int32_t>::max())
        return fallback;
    return std::int32_t(*value);
}

// Expects a newly made object, since shape is set only when the element has a mark for one and
// points are appended.
void read_object(pugi::xml_node node, EditorObject& object)
{
    object.id = integer(node, "id");
    object.name = node.attribute("name").as_string();
    // class is used only when the type attribute is absent; an empty type stays empty.
    object.type = node.attribute("type").as_string(node.attribute("class").as_string());
    object.x = number(node, "x");
    object.y = number(node, "y");
    object.width = number(node, "width");
    object.height = number(node, "height");
    object.visible = integer(node, "visible", 1) != 0;
    read_properties(node, object.properties);
    object.rotation = number(node, "rotation");
    // These tests overwrite each other in order, so the later ones win: a tile or text object
    // overrides a point or ellipse, and a line of points overrides them all.
    if (node.child("point")) object.shape = EditorShape::Point;
    if (node.child("ellipse")) object.shape = EditorShape::Ellipse;
    if (node.child("text") || node.attribute("gid")) object.shape = EditorShape::Other;
    pugi::xml_node line = node.child("polyline");
    if (line) object.shape = EditorShape::Polyline;
    // line is reused for the polygon, so the code below reads the points of either. With both
    // present the polyline is taken and the polygon is not looked at.
    if (!line && (line = node.child("polygon"))) object.shape = EditorShape::Polygon;
    if (line) {
        // For "0,0 16,-8" the first round cuts off "0,0" and leaves "16,-8"; the second finds no
        // space, takes the rest as its pair and empties the text, which ends the loop. The view
        // looks into the parsed document, so no text is copied.
        std::string_view text = line.attribute("points").as_string();
        while (!text.empty()) {
            const std::size_t space = text.find(' ');
            const std::string_view pair = text.substr(0, space);
            const std::size_t comma = pair.find(',');
            // A piece without a comma is dropped, which also covers the empty piece between two
            // spaces. A pair with a coordinate that does not parse is dropped as a whole, and the
            // others are kept.
            if (comma != std::string_view::npos) {
                const auto x = parse_number(pair.substr(0, comma));
                const auto y = parse_number(pair.substr(comma + 1));
                if (x && y) object.points.push_back({*x, *y});
            }
            text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
        }
    }
}

// Reads the element of a tileset file and one embedded in a map alike. first_gid, source and
// folder are left to the callers. Unlike in the JSON form, the image and its size come from a
// child element, and without one they stay as they were.
void read_tileset_body(pugi::xml_node node, EditorTileset& tileset)
{
    tileset.name = node.attribute("name").as_string();
    tileset.tile_width = integer(node, "tilewidth");
    tileset.tile_height = integer(node, "tileheight");
    tileset.spacing = integer(node, "spacing");
    tileset.margin = integer(node, "margin");
    tileset.tile_count = integer(node, "tilecount");
    tileset.columns = integer(node, "columns");
    read_properties(node, tileset.properties);
    if (pugi::xml_node image = node.child("image")) {
        tileset.image = image.attribute("source").as_string();
        tileset.image_width = integer(image, "width");
        tileset.image_height = integer(image, "height");
    }
    for (pugi::xml_node entry : node.children("tile")) {
        EditorTile tile;
        tile.id = integer(entry, "id");
        read_properties(entry, tile.properties);
        if (pugi::xml_node image = entry.child("image")) tile.image = image.attribute("source").as_string();
        for (pugi::xml_node object : entry.child("objectgroup").children("object")) {
            // Made in the vector first and then filled in place; the reference from back() is not
            // kept beyond this object, as the next one may move the vector's storage.
            tile.collision.emplace_back();
            read_object(object, tile.collision.back());
        }
        for (pugi::xml_node frame : entry.child("animation").children("frame"))
            tile.animation.push_back({integer(frame, "tileid"), integer(frame, "duration")});
        tileset.tiles.push_back(std::move(tile));
    }
}

// The ids of a data element or chunk of width x height cells.
bool read_data(pugi::xml_node data, std::string_view encoding, std::string_view compression,
               std::int64_t width, std::int64_t height, std::vector<std::uint32_t>& gids, Reader& reader)
{
    // The exact number of ids wanted: a chunk of 16 x 16 cells needs 256. The decoder gets the
    // same count for the encoded forms.
    const std::uint64_t count = std::uint64_t(width) * std::uint64_t(height);
    // Without an encoding each cell is a child element of its own. A tile without a gid attribute
    // counts as 0, so it still fills its cell.
    if (encoding.empty()) {
        std::vector<std::uint32_t> ids;
        for (pugi::xml_node tile : data.children("tile")) {
            // Tested before the push, so reading stops at the first id too many and the vector
            // never outgrows the claimed cells.
            if (ids.size() == count)
                return reader.fail("the layer data holds more ids than the layer has cells");
            ids.push_back(static_cast<std::uint32_t>(tile.attribute("gid").as_ullong()));
        }
        if (ids.size() != count)
            return reader.fail("the layer data holds fewer ids than the layer has cells");
        // gids is replaced only after both count checks, so a refused layer leaves it as it was.
        gids = std::move(ids);
        return true;
    }
    // The text of the element, which may be split into pieces (CDATA, comments).
    std::string joined;
    const char* text = data.text().get();
    pugi::xml_node first = data.first_child();
    // With a single child its text is used directly, which saves copying what may be megabytes.
    // Only a second child makes joining necessary, and pieces that are not text are left out.
    if (first && first.next_sibling()) {
        for (pugi::xml_node piece : data.children())
            if (piece.type() == pugi::node_pcdata || piece.type() == pugi::node_cdata)
                joined += piece.value();
        text = joined.c_str();
    }
    return decode_layer_data(text, encoding, compression, count, gids, reader.error);
}

// Recurses once for each level of groups. The children of the map have depth 0, and a group beyond
// the limit is refused before its content is looked at, which bounds the use of the stack.
bool read_layers(pugi::xml_node parent, bool infinite, int depth, std::vector<EditorLayer>& layers,
                 Reader& reader)
{
    if (depth > editor_max_group_depth)
        return reader.fail("groups nested deeper than " + std::to_string(editor_max_group_depth) +
                           " are not read");
    for (pugi::xml_node node : parent.children()) {
        // The element name is the kind of the layer. Tilesets, properties and other elements stand
        // among the layers here, so skipping unknown names is part of normal reading. Layers keep
        // the order they have in the file.
        const std::string_view kind = node.name();
        EditorLayer layer;
        if (kind == "layer")
            layer.kind = EditorLayerKind::Tiles;
        else if (kind == "objectgroup")
            layer.kind = EditorLayerKind::Objects;
        else if (kind == "group")
            layer.kind = EditorLayerKind::Group;
        else if (kind == "imagelayer")
            layer.kind = EditorLayerKind::Image;
        else
            continue;
        layer.name = node.attribute("name").as_string();
        // A layer is visible unless the attribute says 0; absent or unreadable values count as 1.
        layer.visible = integer(node, "visible", 1) != 0;
        layer.opacity = number(node, "opacity", 1);
        layer.offset_x = number(node, "offsetx");
        layer.offset_y = number(node, "offsety");
        read_properties(node, layer.properties);
        if (layer.kind == EditorLayerKind::Tiles) {
            // -1 marks a missing size, so that claim is given an impossible size and not that of
            // an empty layer.
            layer.width = integer(node, "width", -1);
            layer.height = integer(node, "height", -1);
            const pugi::xml_node data = node.child("data");
            if (!infinite) {
                if (!reader.claim(layer.width, layer.height, "layer \"" + layer.name + "\"")) return false;
                // Only a finite layer must have a data element. In an infinite map a missing one
                // gives no chunks, and the layer is kept empty.
                if (!data) return reader.fail("layer \"" + layer.name + "\" has no data");
                if (!read_data(data, data.attribute("encoding").as_string(),
                               data.attribute("compression").as_string(), layer.width, layer.height,
                               layer.gids, reader))
                    return false;
            } else {
                for (pugi::xml_node chunk : data.children("chunk")) {
                    EditorChunk entry;
                    entry.x = integer(chunk, "x");
                    entry.y = integer(chunk, "y");
                    entry.width = integer(chunk, "width", -1);
                    entry.height = integer(chunk, "height", -1);
                    if (!reader.claim(entry.width, entry.height, "a chunk of layer \"" + layer.name + "\""))
                        return false;
                    // Encoding and compression are attributes of the data element and apply to all
                    // its chunks, so they are taken from there and not from the chunk.
                    if (!read_data(chunk, data.attribute("encoding").as_string(),
                                   data.attribute("compression").as_string(), entry.width, entry.height,
                                   entry.gids, reader))
                        return false;
                    layer.chunks.push_back(std::move(entry));
                }
            }
        } else if (layer.kind == EditorLayerKind::Objects) {
            for (pugi::xml_node object : node.children("object")) {
                layer.objects.emplace_back();
                read_object(object, layer.objects.back());
            }
        } else if (layer.kind == EditorLayerKind::Group) {
            // The children are collected in the group's own list before the group is moved into
            // layers, so the nesting is kept.
            if (!read_layers(node, infinite, depth + 1, layer.layers, reader)) return false;
        }
        layers.push_back(std::move(layer));
    }
    return true;
}

// The document refers to the characters in buffer, so the caller owns both and must keep buffer
// alive and unchanged for as long as it uses the document.
bool parse(const std::string& path, FileProvider& provider, std::string& buffer, pugi::xml_document& document,
           std::string& error)
{
    if (!read_text_file(path, provider, buffer)) {
        error = path + ": cannot be opened or read";
        return false;
    }
    // Parsed in place: the element and attribute texts stay in the buffer.
    const pugi::xml_parse_result parsed =
        document.load_buffer_inplace(buffer.data(), buffer.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        // The offset counts bytes from the start of the buffer.
        error = path + ": not well-formed XML (" + parsed.description() + " at byte " +
                std::to_string(parsed.offset) + ")";
        return false;
    }
    return true;
}

}  // namespace

bool read_tsx_document(const std::string& path, FileProvider& provider, EditorTileset& document,
                       std::string& error)
{
    // Declared before the document so that it is destroyed after it; the parsed texts lie in this
    // buffer.
    std::string buffer;
    pugi::xml_document xml;
    if (!parse(path, provider, buffer, xml, error)) return false;
    // The name of the root element is the test for the kind of file: a map opened here has no
    // tileset at the top and is refused.
    const pugi::xml_node node = xml.child("tileset");
    if (!node) {
        error = path + ": not a tileset of the editor (no tileset element)";
        return false;
    }
    EditorTileset result;
    read_tileset_body(node, result);
    result.folder = folder_of(path);
    // The caller's document is replaced only after a complete read; each failure above leaves it
    // as it was.
    document = std::move(result);
    return true;
}

bool read_tmx_document(const std::string& path, FileProvider& provider, EditorMap& document,
                       std::string& error)
{
    std::string buffer;
    pugi::xml_document xml;
    if (!parse(path, provider, buffer, xml, error)) return false;
    const pugi::xml_node node = xml.child("map");
    if (!node) {
        error = path + ": not a map of the editor (no map element)";
        return false;
    }
    EditorMap result;
    // The default applies to a missing attribute.
    result.orientation = node.attribute("orientation").as_string("orthogonal");
    result.width = integer(node, "width");
    result.height = integer(node, "height");
    result.tile_width = integer(node, "tilewidth");
    result.tile_height = integer(node, "tileheight");
    result.infinite = integer(node, "infinite") != 0;
    read_properties(node, result.properties);
    const std::string folder = folder_of(path);
    for (pugi::xml_node entry : node.children("tileset")) {
        EditorTileset tileset;
        // A missing firstgid counts as 1.
        tileset.first_gid = static_cast<std::uint32_t>(entry.attribute("firstgid").as_ullong(1));
        tileset.source = entry.attribute("source").as_string();
        // A source means that the content lies in another file, looked for with the help of the
        // map's folder. Without one the element itself holds the tileset, and the map's folder
        // becomes the tileset's.
        if (!tileset.source.empty()) {
            if (!read_external_tileset(folder, tileset, provider, error)) return false;
        } else {
            read_tileset_body(entry, tileset);
            tileset.folder = folder;
        }
        result.tilesets.push_back(std::move(tileset));
    }
    // Made once for the whole map, so that all layers draw on a single budget. It writes into
    // error directly, and the path is put in front of its message when the read fails.
    Reader reader{error, {}};
    if (!read_layers(node, result.infinite, 0, result.layers, reader)) {
        error = path + ": " + error;
        return false;
    }
    document = std::move(result);
    return true;
}

bool load_tmx(Map& map, const std::string& path, FileProvider& provider, const EditorOptions& options,
              EditorReport* report)
{
    // The common loader does the conversion; this format adds only the function that reads its
    // document.
    return load_editor_map(map, path, provider, options, report, read_tmx_document);
}

bool load_tsx(Tileset& tileset, const std::string& path, FileProvider& provider, const EditorOptions& options,
              EditorReport* report)
{
    return load_editor_tileset(tileset, path, provider, options, report, read_tsx_document);
}
