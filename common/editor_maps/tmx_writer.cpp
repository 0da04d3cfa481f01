// Maps and tilesets written as the editor's XML files: .tmx and .tsx.

#include <pugixml.hpp>

#include "editor_maps/editor_conversion.h"

namespace {

// An empty list adds no element, so owners without properties get no bare properties child. The
// parent is whichever element owns the list: map, layer, object, tileset or tile.
void write_properties(pugi::xml_node parent, const EditorProperties& properties)
{
    if (properties.empty()) return;
    pugi::xml_node list = parent.append_child("properties");
    for (const EditorProperty& property : properties) {
        pugi::xml_node node = list.append_child("property");
        node.append_attribute("name").set_value(property.name.c_str());
        // The format reads a property without a type attribute as a string, so the type is spelled
        // out just for the others.
        if (property.type != "string") node.append_attribute("type").set_value(property.type.c_str());
        node.append_attribute("value").set_value(property.value.c_str());
    }
}

// Passes the number as text made by number_text, so that function, not pugixml's own conversion of
// doubles, decides how coordinates and sizes look in the file.
void set_number(pugi::xml_node node, const char* name, double value)
{
    node.append_attribute(name).set_value(number_text(value).c_str());
}

// Serves object layers and tile collision shapes alike. The position is written for every shape; a
// rectangle adds its size as attributes, while a point or a polyline is marked by a child element.
void write_object(pugi::xml_node parent, const EditorObject& object)
{
    pugi::xml_node node = parent.append_child("object");
    // The cast settles which of pugixml's integer overloads of set_value is called, whatever
    // integer type the id has.
    node.append_attribute("id").set_value(static_cast<long long>(object.id));
    if (!object.name.empty()) node.append_attribute("name").set_value(object.name.c_str());
    if (!object.type.empty()) node.append_attribute("type").set_value(object.type.c_str());
    set_number(node, "x", object.x);
    set_number(node, "y", object.y);
    if (object.shape == EditorShape::Rectangle) {
        set_number(node, "width", object.width);
        set_number(node, "height", object.height);
    }
    // Visible is the format's default, so the attribute appears on hidden objects only.
    if (!object.visible) node.append_attribute("visible").set_value(0);
    write_properties(node, object.properties);
    if (object.shape == EditorShape::Point) node.append_child("point");
    if (object.shape == EditorShape::Polyline) {
        std::string points;
        for (const EditorPoint& p : object.points) {
            // The string is empty only before the first point, so spaces fall between pairs and
            // none leads or trails: points (0, 0) and (16, 8) give the form "0,0 16,8".
            if (!points.empty()) points += ' ';
            points += number_text(p.x);
            points += ',';
            points += number_text(p.y);
        }
        node.append_child("polyline").append_attribute("points").set_value(points.c_str());
    }
}

// Fills a tileset element that the caller has already created, so the same code serves a file of
// its own and a tileset embedded in a map. The attributes that differ, version in the one and
// firstgid in the other, are added by the caller beforehand.
void write_tileset_body(pugi::xml_node node, const EditorTileset& tileset)
{
    node.append_attribute("name").set_value(tileset.name.c_str());
    node.append_attribute("tilewidth").set_value(tileset.tile_width);
    node.append_attribute("tileheight").set_value(tileset.tile_height);
    // Spacing and margin default to zero in the format, so zero values are left out.
    if (tileset.spacing) node.append_attribute("spacing").set_value(tileset.spacing);
    if (tileset.margin) node.append_attribute("margin").set_value(tileset.margin);
    node.append_attribute("tilecount").set_value(tileset.tile_count);
    node.append_attribute("columns").set_value(tileset.columns);
    write_properties(node, tileset.properties);
    if (!tileset.image.empty()) {
        pugi::xml_node image = node.append_child("image");
        image.append_attribute("source").set_value(tileset.image.c_str());
        image.append_attribute("width").set_value(tileset.image_width);
        image.append_attribute("height").set_value(tileset.image_height);
    }
    for (const EditorTile& tile : tileset.tiles) {
        pugi::xml_node entry = node.append_child("tile");
        entry.append_attribute("id").set_value(tile.id);
        write_properties(entry, tile.properties);
        // The shapes sit in an objectgroup inside the tile, written by the same write_object as a
        // map's object layers.
        if (!tile.collision.empty()) {
            pugi::xml_node group = entry.append_child("objectgroup");
            group.append_attribute("draworder").set_value("index");
            for (const EditorObject& object : tile.collision)
                write_object(group, object);
        }
        if (!tile.animation.empty()) {
            pugi::xml_node animation = entry.append_child("animation");
            for (const EditorFrame& frame : tile.animation) {
                pugi::xml_node f = animation.append_child("frame");
                f.append_attribute("tileid").set_value(frame.tile);
                f.append_attribute("duration").set_value(frame.duration);
            }
        }
    }
}

// Collects what pugixml saves. The library may hand over the document in several chunks, so each
// call has to append rather than assign.
struct StringWriter final : pugi::xml_writer
{
    std::string text;
    void write(const void* data, std::size_t size) override
    {
        text.append(static_cast<const char*>(data), size);
    }
};

std::string text_of(const pugi::xml_document& document)
{
    StringWriter writer;
    document.save(writer, " ", pugi::format_indent, pugi::encoding_utf8);
    // The text is a member of a local object, which return does not move by itself; without
    // std::move the whole document would be copied.
    return std::move(writer.text);
}

}  // namespace

// Builds a standalone tileset document: the tileset is the root element, with a version but no
// firstgid, since the first id is chosen by the map that uses it.
std::string write_tsx_document(const EditorTileset& tileset)
{
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("UTF-8");
    pugi::xml_node node = document.append_child("tileset");
    node.append_attribute("version").set_value("1.8");
    write_tileset_body(node, tileset);
    return text_of(document);
}

// Builds the whole map in memory in document order: attributes, properties, tilesets, then layers.
// Later layers are drawn over earlier ones, so the order of map.layers is kept.
std::string write_tmx_document(const EditorMap& map)
{
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("UTF-8");
    pugi::xml_node node = document.append_child("map");
    node.append_attribute("version").set_value("1.8");
    node.append_attribute("orientation").set_value(map.orientation.c_str());
    node.append_attribute("renderorder").set_value("right-down");
    node.append_attribute("width").set_value(map.width);
    node.append_attribute("height").set_value(map.height);
    node.append_attribute("tilewidth").set_value(map.tile_width);
    node.append_attribute("tileheight").set_value(map.tile_height);
    node.append_attribute("infinite").set_value(0);
    // Layer ids are handed out below as 1, 2, 3 and so on, so the next free one is the count plus
    // one: three layers take 1 to 3 and this says 4.
    node.append_attribute("nextlayerid").set_value(static_cast<unsigned long long>(map.layers.size() + 1));
    node.append_attribute("nextobjectid").set_value(static_cast<long long>(map.next_object_id));
    write_properties(node, map.properties);
    for (const EditorTileset& tileset : map.tilesets) {
        pugi::xml_node entry = node.append_child("tileset");
        entry.append_attribute("firstgid").set_value(tileset.first_gid);
        // A tileset with a source is only referred to, by firstgid and path, and its other fields
        // are not written here. One without a source is embedded in full.
        if (!tileset.source.empty())
            entry.append_attribute("source").set_value(tileset.source.c_str());
        else
            write_tileset_body(entry, tileset);
    }
    std::int32_t id = 0;
    for (const EditorLayer& layer : map.layers) {
        const bool tiles = layer.kind == EditorLayerKind::Tiles;
        pugi::xml_node entry = node.append_child(tiles ? "layer" : "objectgroup");
        // Incremented before use, so ids start at 1; tile and object layers share the one
        // sequence, which nextlayerid above relies on.
        entry.append_attribute("id").set_value(++id);
        entry.append_attribute("name").set_value(layer.name.c_str());
        if (tiles) {
            entry.append_attribute("width").set_value(layer.width);
            entry.append_attribute("height").set_value(layer.height);
        }
        if (!layer.visible) entry.append_attribute("visible").set_value(0);
        write_properties(entry, layer.properties);
        if (tiles) {
            pugi::xml_node data = entry.append_child("data");
            // The attributes must name the same encoding as the encoder chosen below, or a reader
            // would decode the cells wrongly. Compression is stated only for the base64 form, as
            // the csv text is not compressed.
            const bool csv = !layer.zlib;
            data.append_attribute("encoding").set_value(csv ? "csv" : "base64");
            if (!csv) data.append_attribute("compression").set_value("zlib");
            const std::string text =
                csv ? encode_csv(layer.gids, layer.width) : encode_base64_zlib(layer.gids);
            data.append_child(pugi::node_pcdata).set_value(text.c_str());
        } else {
            for (const EditorObject& object : layer.objects)
                write_object(entry, object);
        }
    }
    return text_of(document);
}

// Supplies just the XML side of a save: save_editor_map gets both document writers and the tileset
// file ending, and its result is returned unchanged.
bool save_tmx(const Map& map, const std::string& path, FileProvider& provider, const EditorOptions& options,
              EditorReport* report)
{
    return save_editor_map(map, path, ".tsx", provider, options, report, write_tmx_document,
                           write_tsx_document);
}

// The counterpart for a single tileset, which needs only the tileset writer.
bool save_tsx(const Tileset& tileset, const std::string& path, FileProvider& provider,
              const EditorOptions& options, EditorReport* report)
{
    return save_editor_tileset(tileset, path, provider, options, report, write_tsx_document);
}
