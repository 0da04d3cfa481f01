// Maps and tilesets read from the editor's JSON files: .tmj and .tsj.

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstring>
#include <limits>

#include "editor_maps/editor_conversion.h"
#include "maps/map.h"

using nlohmann::json;

namespace {

// The lookup beneath the other helpers. It answers null for a missing key and also for a node that
// is not an object, so they can be called on any value. A key that holds JSON null gives a
// non-null pointer, and the type checks of the callers then send it to their fallback. The pointer
// leads into node and is good only while that document stands unchanged.
const json* member(const json& node, const char* name)
{
    if (!node.is_object()) return nullptr;
    const auto found = node.find(name);
    return found == node.end() ? nullptr : &*found;
}

// Nothing is converted from text: 16 and 16.5 are read, "16" in quotes gives the fallback.
double number(const json& node, const char* name, double fallback = 0)
{
    const json* value = member(node, name);
    return value && value->is_number() ? value->get<double>() : fallback;
}

// Floats lose their fraction toward zero: 32.0 gives 32 and -1.9 gives -1. Strings, booleans and
// null give the fallback.
std::int64_t integer(const json& node, const char* name, std::int64_t fallback = 0)
{
    const json* value = member(node, name);
    if (!value) return fallback;
    if (value->is_number_integer()) return value->get<std::int64_t>();
    if (value->is_number_unsigned())
        return std::int64_t(std::min<std::uint64_t>(value->get<std::uint64_t>(), INT64_MAX));
    if (value->is_number_float()) {
        const double d = value->get<double>();
        // Casting infinity, NaN or a double outside the 64-bit range is undefined in C++, so these
        // give the fallback. The bound 9e18 lies a little below 2^63, which is about 9.22e18.
        return std::isfinite(d) && std::abs(d) < 9e18 ? std::int64_t(d) : fallback;
    }
    return fallback;
}

// A value that does not fit 32 bits becomes the fallback and is neither cut nor clamped: a tile
// width of 3000000000 reads as 0, the same as a missing one.
std::int32_t integer32(const json& node, const char* name, std::int32_t fallback = 0)
{
    const std::int64_t value = integer(node, name, fallback);
    return value < INT32_MIN || value > INT32_MAX ? fallback : std::int32_t(value);
}

// A missing key, a value of another type and an empty string all read as the empty string. A
// caller that must tell absence from the rest asks member first, as read_tsj_document does.
std::string text(const json& node, const char* name)
{
    const json* value = member(node, name);
    return value && value->is_string() ? value->get<std::string>() : std::string();
}

// Numbers count as flags, with 0 as false. A string gives the fallback whatever it says, so
// "false" in quotes does not switch anything off.
bool flag(const json& node, const char* name, bool fallback)
{
    const json* value = member(node, name);
    if (!value) return fallback;
    if (value->is_boolean()) return value->get<bool>();
    if (value->is_number()) return value->get<double>() != 0;
    return fallback;
}

// The array is returned by reference, so a long one is not copied. The empty array is static
// because that reference has to outlive the call. A loop over a missing or mistyped list simply
// runs zero times.
const json& list(const json& node, const char* name)
{
    static const json empty = json::array();
    const json* value = member(node, name);
    return value && value->is_array() ? *value : empty;
}

// Values are kept as text whatever their JSON type: true becomes "true" and 5 becomes "5", with
// the type name beside them to turn the text back when writing. Entries are appended in file order
// and duplicate names are kept. A null, array or object leaves the value as a new EditorProperty
// has it.
void read_properties(const json& node, EditorProperties& properties)
{
    for (const json& entry : list(node, "properties")) {
        EditorProperty property;
        property.name = text(entry, "name");
        property.type = text(entry, "type");
        if (property.type.empty()) property.type = "string";
        const json* value = member(entry, "value");
        if (value) {
            if (value->is_string())
                property.value = value->get<std::string>();
            else if (value->is_boolean())
                property.value = value->get<bool>() ? "true" : "false";
            else if (value->is_number_integer())
                property.value = std::to_string(value->get<std::int64_t>());
            else if (value->is_number_unsigned())
                property.value = std::to_string(value->get<std::uint64_t>());
            else if (value->is_number_float())
                property.value = number_text(value->get<double>());
        }
        properties.push_back(std::move(property));
    }
}

// Expects a newly made object: shape is assigned only when the node has a mark for one, and points
// are appended. An object with no mark, such as a rectangle, keeps the shape it was created with.
void read_object(const json& node, EditorObject& object)
{
    object.id = integer(node, "id");
    object.name = text(node, "name");
    object.type = text(node, "type");
    // An empty type counts as missing here, so "class" is also used when both keys exist but
    // "type" is "".
    if (object.type.empty()) object.type = text(node, "class");
    object.x = number(node, "x");
    object.y = number(node, "y");
    object.width = number(node, "width");
    object.height = number(node, "height");
    object.visible = flag(node, "visible", true);
    read_properties(node, object.properties);
    object.rotation = number(node, "rotation");
    if (flag(node, "point", false)) object.shape = EditorShape::Point;
    if (flag(node, "ellipse", false)) object.shape = EditorShape::Ellipse;
    // The shape tests run in rising precedence, each overwriting the one before. Here the mere
    // presence of the key decides, whatever its value; an array of points further down still wins
    // over it.
    if (member(node, "text") || member(node, "gid")) object.shape = EditorShape::Other;
    const json* line = member(node, "polyline");
    // The pointer is reused: when there is no polyline array it moves on to "polygon", and the
    // loop over the points then follows whichever was found. A polygon that is not an array makes
    // the shape Other and adds no points.
    if (line && line->is_array()) {
        object.shape = EditorShape::Polyline;
    } else if ((line = member(node, "polygon"))) {
        object.shape = line->is_array() ? EditorShape::Polygon : EditorShape::Other;
    }
    if (line && line->is_array())
        for (const json& point : *line)
            object.points.push_back({number(point, "x"), number(point, "y")});
}

// Serves both the root of a tileset file and a tileset embedded in a map. It leaves first_gid,
// source and folder alone, since these depend on where the tileset was found and are set by the
// callers.
void read_tileset_body(const json& node, EditorTileset& tileset)
{
    tileset.name = text(node, "name");
    tileset.tile_width = integer32(node, "tilewidth");
    tileset.tile_height = integer32(node, "tileheight");
    tileset.spacing = integer32(node, "spacing");
    tileset.margin = integer32(node, "margin");
    tileset.tile_count = integer32(node, "tilecount");
    tileset.columns = integer32(node, "columns");
    tileset.image = text(node, "image");
    tileset.image_width = integer32(node, "imagewidth");
    tileset.image_height = integer32(node, "imageheight");
    read_properties(node, tileset.properties);
    // Tiles are kept in file order under the id each entry gives, so a position in this list is
    // not a tile id.
    for (const json& entry : list(node, "tiles")) {
        EditorTile tile;
        tile.id = integer32(entry, "id");
        read_properties(entry, tile.properties);
        tile.image = text(entry, "image");
        if (const json* group = member(entry, "objectgroup"))
            for (const json& object : list(*group, "objects")) {
                // The object is made in the vector first and filled in place. The reference from
                // back() is used only until the next emplace_back, which may move the elements.
                tile.collision.emplace_back();
                read_object(object, tile.collision.back());
            }
        for (const json& frame : list(entry, "animation"))
            tile.animation.push_back({integer32(frame, "tileid"), integer32(frame, "duration")});
        tileset.tiles.push_back(std::move(tile));
    }
}

// The key of the object that stands in the parsed document for an array of ids taken out of the text
// (see take_id_arrays), and the arrays.
const std::string id_array_key(1, '\0');
using IdArrays = std::vector<std::vector<std::uint32_t>>;

// One Reader serves a whole map, so every layer and chunk, those inside groups included, claims
// its cells from the same budget. error refers to the caller's string, where a failure message is
// left.
struct Reader
{
    std::string& error;
    CellBudget budget;
    IdArrays* arrays;

    // Returns false so that a failing check can set the message and leave in one statement.
    bool fail(std::string message)
    {
        error = std::move(message);
        return false;
    }

    // Has to come before data for the same sizes. It sees them signed, while data multiplies them
    // as unsigned, where a width of -1 would turn into a huge count.
    bool claim(std::int64_t width, std::int64_t height, const std::string& what)
    {
        return budget.claim(width, height, what, error);
    }

    // Layer data: an array of ids, or a base64 string in the layer's encoding and compression.
    bool data(const json& node, const json& layer, std::int64_t width, std::int64_t height,
              std::vector<std::uint32_t>& gids)
    {
        // A layer of 100 x 50 cells needs exactly 5000 ids; both array forms below are refused
        // with fewer or more.
        const std::uint64_t count = std::uint64_t(width) * std::uint64_t(height);
        const json* value = member(node, "data");
        if (!value) return fail("a tile layer has no data");
        if (value->is_string())
            return decode_layer_data(value->get_ref<const std::string&>(), text(layer, "encoding"),
                                     text(layer, "compression"), count, gids, error);
        // The object that take_id_arrays put in place of the array. A file could hold such an
        // object itself, so the index is checked like any other input, with -1 standing for one
        // that is not an unsigned number. The ids are moved out, so an index serves one layer
        // only.
        if (value->is_object() && value->contains(id_array_key) && arrays) {
            const json& taken = (*value)[id_array_key];
            const std::int64_t index =
                taken.is_number_unsigned() ? std::int64_t(taken.get<std::uint64_t>()) : -1;
            if (index < 0 || std::uint64_t(index) >= arrays->size() ||
                (*arrays)[std::size_t(index)].size() != count)
                return fail("the layer data does not hold one id for each cell of the layer");
            gids = std::move((*arrays)[std::size_t(index)]);
            return true;
        }
        // Reached by arrays that take_id_arrays left in the text, for example one with a float or
        // a string among its numbers.
        if (!value->is_array() || value->size() != count)
            return fail("the layer data does not hold one id for each cell of the layer");
        // Collected in a local vector, so gids stays as it was when an element is refused halfway.
        std::vector<std::uint32_t> ids;
        ids.reserve(count);
        for (const json& id : *value) {
            if (!id.is_number_integer() && !id.is_number_unsigned())
                return fail("the layer data holds something other than tile ids");
            ids.push_back(static_cast<std::uint32_t>(id.get<std::uint64_t>()));
        }
        gids = std::move(ids);
        return true;
    }

    bool layers(const json& parent, bool infinite, int depth, std::vector<EditorLayer>& out)
    {
        // The map's own layers have depth 0 and each group adds one. The limit bounds the
        // recursion, so a file cannot exhaust the stack. It is tested before the list is read, so
        // a group that is too deep fails even when it is empty.
        if (depth > editor_max_group_depth)
            return fail("groups nested deeper than " + std::to_string(editor_max_group_depth) +
                        " are not read");
        for (const json& node : list(parent, "layers")) {
            // A layer of an unknown type is skipped without an error, together with all it
            // contains.
            const std::string kind = text(node, "type");
            EditorLayer layer;
            if (kind == "tilelayer")
                layer.kind = EditorLayerKind::Tiles;
            else if (kind == "objectgroup")
                layer.kind = EditorLayerKind::Objects;
            else if (kind == "group")
                layer.kind = EditorLayerKind::Group;
            else if (kind == "imagelayer")
                layer.kind = EditorLayerKind::Image;
            else
                continue;
            layer.name = text(node, "name");
            layer.visible = flag(node, "visible", true);
            layer.opacity = number(node, "opacity", 1);
            layer.offset_x = number(node, "offsetx");
            layer.offset_y = number(node, "offsety");
            read_properties(node, layer.properties);
            if (layer.kind == EditorLayerKind::Tiles) {
                // A missing or unusable size becomes -1 instead of 0, so it reaches claim as a
                // size no layer can have and not as an empty layer.
                layer.width = integer32(node, "width", -1);
                layer.height = integer32(node, "height", -1);
                if (!infinite) {
                    if (!claim(layer.width, layer.height, "layer \"" + layer.name + "\"")) return false;
                    if (!data(node, node, layer.width, layer.height, layer.gids)) return false;
                } else {
                    for (const json& chunk : list(node, "chunks")) {
                        EditorChunk entry;
                        entry.x = integer32(chunk, "x");
                        entry.y = integer32(chunk, "y");
                        entry.width = integer32(chunk, "width", -1);
                        entry.height = integer32(chunk, "height", -1);
                        if (!claim(entry.width, entry.height, "a chunk of layer \"" + layer.name + "\""))
                            return false;
                        // Encoding and compression are stated once on the layer and not on its
                        // chunks, so the layer is passed along with the chunk.
                        if (!data(chunk, node, entry.width, entry.height, entry.gids)) return false;
                        layer.chunks.push_back(std::move(entry));
                    }
                }
            } else if (layer.kind == EditorLayerKind::Objects) {
                for (const json& object : list(node, "objects")) {
                    layer.objects.emplace_back();
                    read_object(object, layer.objects.back());
                }
            } else if (layer.kind == EditorLayerKind::Group) {
                // Children go into the group's own list, which keeps the tree and its order. They
                // are complete before the group itself is moved into out.
                if (!layers(node, infinite, depth + 1, layer.layers)) return false;
            }
            out.push_back(std::move(layer));
        }
        return true;
    }
};

// Takes every array of plain whole numbers that is the value of a key "data" out of text, into arrays, and
// puts {"\u0000": index} in its place: a JSON document of millions of numbers is slow to build, a vector of
// them is not. Strings are skipped as they are (their escapes included), so only keys count; an array of
// anything else stays in the text for the parser.
std::string take_id_arrays(const std::string& text, IdArrays& arrays)
{
    std::string out;
    out.reserve(text.size() / 4);
    const char* p = text.data();
    const char* const end = p + text.size();
    // Marks the first character not yet written to out. Text is copied only when an array is
    // replaced and once at the end, in whole stretches.
    const char* copied = p;
    const auto skip_space = [&](const char* q) {
        while (q < end && (*q == ' ' || *q == '\n' || *q == '\r' || *q == '\t'))
            ++q;
        return q;
    };
    while (p < end) {
        if (*p != '"') {
            ++p;
            continue;
        }
        const char* start = ++p;
        // A backslash takes the next character with it, so an escaped quote does not end the
        // string and a "data" inside a longer text is not mistaken for a key.
        while (p < end && *p != '"')
            p += *p == '\\' ? 2 : 1;
        // An unclosed string ends the scan. The rest still goes out unchanged below, so the parser
        // is the one to refuse it.
        if (p >= end) break;
        const bool key_data = p - start == 4 && std::memcmp(start, "data", 4) == 0;
        ++p;
        if (!key_data) continue;
        const char* q = skip_space(p);
        // A string "data" that is a value, as in "name": "data", is followed by no colon and is
        // passed over here.
        if (q == end || *q != ':') continue;
        q = skip_space(q + 1);
        if (q == end || *q != '[') continue;
        const char* const open = q;
        std::vector<std::uint32_t> ids;
        q = skip_space(q + 1);
        bool plain = true;
        // An empty array is taken out too; it has to be handled apart because the loop below
        // expects a number first.
        if (q < end && *q == ']') {
            ++q;
        } else {
            while (true) {
                std::uint32_t value = 0;
                // For an unsigned type from_chars accepts no minus sign and reports values above
                // 4294967295 as errors. Of 1.5 it reads the 1 and stops at the point, which the
                // checks after it then find to be neither comma nor bracket.
                const auto [next, result] = std::from_chars(q, end, value);
                if (result != std::errc() || next == q) {
                    plain = false;
                    break;
                }
                ids.push_back(value);
                q = skip_space(next);
                if (q < end && *q == ',') {
                    q = skip_space(q + 1);
                    continue;
                }
                if (q < end && *q == ']')
                    ++q;
                else
                    plain = false;
                break;
            }
        }
        // p still stands just behind the key, so the scan goes on through the array itself and
        // finds any "data" keys nested in it.
        if (!plain) continue;  // the parser reads it, or refuses it
        out.append(copied, open);
        out += "{\"\\u0000\":" + std::to_string(arrays.size()) + "}";
        arrays.push_back(std::move(ids));
        copied = p = q;
    }
    out.append(copied, end);
    return out;
}

// Only maps pass arrays, as tilesets hold no layer data; without it the text goes to the parser as
// read. error is set on each failure, with the path in front.
bool parse(const std::string& path, FileProvider& provider, json& document, std::string& error,
           IdArrays* arrays = nullptr)
{
    std::string buffer;
    if (!read_text_file(path, provider, buffer)) {
        error = path + ": cannot be opened or read";
        return false;
    }
    if (arrays) buffer = take_id_arrays(buffer, *arrays);
    // The last argument turns exceptions off, so malformed text gives a discarded value to test
    // for.
    document = json::parse(buffer, nullptr, false);
    if (document.is_discarded()) {
        error = path + ": not well-formed JSON";
        return false;
    }
    return true;
}

}  // namespace

bool read_tsj_document(const std::string& path, FileProvider& provider, EditorTileset& document,
                       std::string& error)
{
    json node;
    if (!parse(path, provider, node, error)) return false;
    // A tileset may lack "type", but one that is present must say "tileset"; a type that is not a
    // string reads as empty and is refused. A map, in contrast, must have its type.
    if (!node.is_object() || (member(node, "type") && text(node, "type") != "tileset")) {
        error = path + ": not a tileset of the editor";
        return false;
    }
    EditorTileset result;
    read_tileset_body(node, result);
    result.folder = folder_of(path);
    // Assigned only once everything has been read, so a failure leaves the caller's document
    // untouched.
    document = std::move(result);
    return true;
}

bool read_tmj_document(const std::string& path, FileProvider& provider, EditorMap& document,
                       std::string& error)
{
    json node;
    IdArrays arrays;
    if (!parse(path, provider, node, error, &arrays)) return false;
    if (!node.is_object() || text(node, "type") != "map") {
        error = path + ": not a map of the editor";
        return false;
    }
    EditorMap result;
    result.orientation = text(node, "orientation");
    if (result.orientation.empty()) result.orientation = "orthogonal";
    result.width = integer32(node, "width");
    result.height = integer32(node, "height");
    result.tile_width = integer32(node, "tilewidth");
    result.tile_height = integer32(node, "tileheight");
    result.infinite = flag(node, "infinite", false);
    read_properties(node, result.properties);
    const std::string folder = folder_of(path);
    for (const json& entry : list(node, "tilesets")) {
        EditorTileset tileset;
        // Clamped and not wrapped when brought to 32 bits: -5 becomes 0, and anything above
        // 4294967295 becomes 4294967295. A missing value is 1.
        tileset.first_gid = static_cast<std::uint32_t>(
            std::clamp<std::int64_t>(integer(entry, "firstgid", 1), 0, UINT32_MAX));
        tileset.source = text(entry, "source");
        if (!tileset.source.empty()) {
            // first_gid and source are filled in before this call, which receives them in the
            // tileset together with the map's folder. Its error is passed on as it is.
            if (!read_external_tileset(folder, tileset, provider, error)) return false;
        } else {
            read_tileset_body(entry, tileset);
            tileset.folder = folder;
        }
        result.tilesets.push_back(std::move(tileset));
    }
    // The Reader points at the local arrays and moves the ids out of them, so they have to live
    // until the layers are read.
    Reader reader{error, {}, &arrays};
    if (!reader.layers(node, result.infinite, 0, result.layers)) {
        // The messages of the Reader name a layer or a problem but not the file, so the path is
        // put in front here.
        error = path + ": " + error;
        return false;
    }
    document = std::move(result);
    return true;
}

bool load_tmj(Map& map, const std::string& path, FileProvider& provider, const EditorOptions& options,
              EditorReport* report)
{
    return load_editor_map(map, path, provider, options, report, read_tmj_document);
}

bool load_tsj(Tileset& tileset, const std::string& path, FileProvider& provider, const EditorOptions& options,
              EditorReport* report)
{
    return load_editor_tileset(tileset, path, provider, options, report, read_tsj_document);
}
