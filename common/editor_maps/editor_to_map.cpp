// The editor's documents as maps and tilesets of the library.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <unordered_map>

#include "editor_maps/editor_conversion.h"
#include "images/rgba_image.h"
#include "maps/map.h"

namespace {

// The most tiles of a tileset the library's files hold.
constexpr std::int64_t max_tiles = 65535;

// The most tiles of the tileset's size a map read may have: what a tileset file holds, and at most
// editor_max_sheet_pixels in all, so that a small file naming one picture for thousands of tiles cannot
// make them take gigabytes.
std::int64_t tile_limit(const Tileset& tileset)
{
    const std::int64_t pixels = std::int64_t(tileset.get_tile_width()) * tileset.get_tile_height();
    return std::min(max_tiles, editor_max_sheet_pixels / std::max<std::int64_t>(1, pixels));
}

std::string too_many_tiles(const Tileset& tileset, const std::string& what)
{
    const std::int64_t limit = tile_limit(tileset);
    return what + " more than " + std::to_string(limit) +
           (limit == max_tiles
                ? " tiles, more than a tileset file holds"
                : " tiles of " + std::to_string(tileset.get_tile_width()) + " x " +
                      std::to_string(tileset.get_tile_height()) + " pixels (2^28 pixels in all)");
}

// The largest tile read: a side the .rts file holds, and at most editor_max_tile_pixels.
constexpr std::int64_t max_tile_side = 65535;
constexpr std::int64_t max_tile_pixels = editor_max_tile_pixels;

bool tile_size_readable(std::int64_t width, std::int64_t height)
{
    return width >= 1 && height >= 1 && width <= max_tile_side && height <= max_tile_side &&
           width * height <= max_tile_pixels;
}
constexpr std::int32_t max_layer_side = 4096;

const EditorProperty* find_property(const EditorProperties& properties, std::string_view name)
{
    for (const EditorProperty& property : properties)
        if (property.name == name) return &property;
    return nullptr;
}

// The text that shown stands for: the bytes of the companion of name while shown is still their display
// form, else shown itself.
std::string read_shown_text(const EditorProperties& properties, const std::string& name, std::string shown)
{
    if (const EditorProperty* bytes = find_property(properties, name + std::string(base64_suffix))) {
        std::vector<std::uint8_t> decoded;
        if (decode_base64(bytes->value, decoded)) {
            std::string text(decoded.begin(), decoded.end());
            if (text_display(text) == shown) return text;
        }
    }
    return shown;
}

// A text property: the bytes of its companion while the property still shows them, else the property.
std::string read_text(const EditorProperties& properties, const std::string& name)
{
    const EditorProperty* plain = find_property(properties, name);
    return read_shown_text(properties, name, plain ? plain->value : std::string());
}

std::int64_t read_int(const EditorProperties& properties, std::string_view name, std::int64_t fallback)
{
    const EditorProperty* property = find_property(properties, name);
    if (!property) return fallback;
    return parse_integer(property->value).value_or(fallback);
}

std::int32_t read_int32(const EditorProperties& properties, std::string_view name, std::int32_t fallback)
{
    return static_cast<std::int32_t>(read_int(properties, name, fallback));
}

bool read_bool(const EditorProperties& properties, std::string_view name, bool fallback)
{
    const EditorProperty* property = find_property(properties, name);
    if (!property) return fallback;
    return property->value == "true" || property->value == "1";
}

float read_float(const EditorProperties& properties, const std::string& name, float fallback)
{
    const EditorProperty* property = find_property(properties, name);
    const std::optional<double> value = property ? parse_number(property->value) : std::nullopt;
    const double number = value.value_or(0);
    // The bits stand for the 0 written in their place, while it is still 0.
    if (const EditorProperty* bits = find_property(properties, name + ".bits"); bits && number == 0)
        if (const auto word = parse_integer(bits->value))
            return std::bit_cast<float>(static_cast<std::uint32_t>(*word));
    return value ? static_cast<float>(number) : fallback;
}

std::int32_t to_int32(double value)
{
    if (!std::isfinite(value)) return 0;
    const double rounded = std::round(value);
    if (rounded <= double(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (rounded >= double(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(rounded);
}

// The exact values of an object's companion, when each of the values the editor shows (as it stores them:
// position, size, polyline point) still agrees with the exact one at the same place within the editor's 6
// significant digits, so that an object moved in the editor goes where it was moved.
bool read_exact(const EditorObject& object, std::initializer_list<std::pair<double, std::size_t>> shown,
                std::vector<std::int64_t>& exact)
{
    const EditorProperty* property = find_property(object.properties, exact_property);
    if (!property) return false;
    std::vector<std::int64_t> values;
    std::string_view text = property->value;
    while (!text.empty()) {
        const std::size_t space = text.find(' ');
        const auto value = parse_integer(text.substr(0, space));
        if (!value) return false;
        values.push_back(*value);
        text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    }
    for (const auto& [value, at] : shown) {
        if (at >= values.size()) return false;
        const double tolerance = std::max(1.0, std::abs(double(values[at])) * 1e-5);
        if (!(std::abs(value - double(values[at])) <= tolerance)) return false;
    }
    exact = std::move(values);
    return true;
}

// A point of an object's outline, relative to its position, turned by its rotation (degrees clockwise
// about the position; quarter turns exactly).
EditorPoint rotated(EditorPoint point, double rotation)
{
    if (rotation == 0) return point;
    const double turn = std::fmod(rotation, 360.0) + (rotation < 0 ? 360.0 : 0.0);
    double cosine = std::cos(turn * std::numbers::pi / 180), sine = std::sin(turn * std::numbers::pi / 180);
    if (turn == 0 || turn == 360) cosine = 1, sine = 0;
    if (turn == 90) cosine = 0, sine = 1;
    if (turn == 180) cosine = -1, sine = 0;
    if (turn == 270) cosine = 0, sine = -1;
    return {point.x * cosine - point.y * sine, point.x * sine + point.y * cosine};
}

// The segments of an object's outline: a polyline's between each two neighbouring points, a polygon's
// closed back to its first point, a rectangle's four edges; each end rounded to the nearest pixel. False,
// with nothing added, for a shape that has no such outline (a point, an ellipse, text, a tile, a
// rectangle without area, fewer than two points).
bool add_outline(const EditorObject& object, double offset_x, double offset_y, SegmentSet& segments)
{
    std::vector<EditorPoint> outline;
    bool closed = false;
    switch (object.shape) {
        case EditorShape::Polyline: outline = object.points; break;
        case EditorShape::Polygon:
            outline = object.points;
            closed = outline.size() > 2;
            break;
        case EditorShape::Rectangle:
            if (!(object.width > 0 && object.height > 0)) return false;
            outline = {{0, 0}, {object.width, 0}, {object.width, object.height}, {0, object.height}};
            closed = true;
            break;
        default: return false;
    }
    if (outline.size() < 2) return false;
    // A line written by the library, with its exact ends beside it.
    if (object.shape == EditorShape::Polyline && object.rotation == 0 && outline.size() == 2 &&
        outline[0].x == 0 && outline[0].y == 0) {
        std::vector<std::int64_t> exact;
        if (read_exact(
                object,
                {{object.x + offset_x, 0}, {object.y + offset_y, 1}, {outline[1].x, 4}, {outline[1].y, 5}},
                exact)) {
            segments.add_segment(std::int32_t(exact[0]), std::int32_t(exact[1]), std::int32_t(exact[2]),
                                 std::int32_t(exact[3]));
            return true;
        }
    }
    const auto end = [&](std::size_t at, std::int32_t& x, std::int32_t& y) {
        const EditorPoint p = rotated(outline[at % outline.size()], object.rotation);
        x = to_int32(object.x + offset_x + p.x);
        y = to_int32(object.y + offset_y + p.y);
    };
    const std::size_t count = closed ? outline.size() : outline.size() - 1;
    for (std::size_t p = 0; p < count; ++p) {
        std::int32_t x1, y1, x2, y2;
        end(p, x1, y1);
        end(p + 1, x2, y2);
        segments.add_segment(x1, y1, x2, y2);
    }
    return true;
}

// What an object's shape is called in a warning.
std::string shape_name(EditorShape shape)
{
    switch (shape) {
        case EditorShape::Point: return "a point";
        case EditorShape::Ellipse: return "an ellipse";
        case EditorShape::Other: return "a text or tile object";
        case EditorShape::Rectangle: return "a rectangle without area";
        default: return "a line of fewer than two points";
    }
}

void warn(EditorReport& report, std::string line)
{
    report.warnings.push_back(std::move(line));
}

bool fail(EditorReport& report, std::string message)
{
    report.error = std::move(message);
    return false;
}

// Whether a tile moves on to another frame: animated, a delay above 0, a next tile of the tileset.
bool moves_on(const Tileset& tileset, std::int32_t t)
{
    const Tile& tile = tileset.get_tile(t);
    return tile.is_animated() && tile.get_delay() > 0 && tile.get_next_tile() >= 0 &&
           tile.get_next_tile() < tileset.get_num_tiles();
}

// Whether the walk the writer takes for each tile's editor animation gives it frames: the tile moves on
// and its chain comes back to it or reaches a tile that holds, with each frame's duration (delay x unit)
// within the longest the editor stores. A tile whose chain runs into a cycle without it has none. Linear in
// the tiles: each is walked once.
std::vector<bool> chains_with_frames(const Tileset& tileset, std::int32_t unit)
{
    const std::int32_t count = tileset.get_num_tiles();
    const auto fits = [&](std::int32_t t) {
        return std::int64_t(tileset.get_tile(t).get_delay()) * unit <= longest_frame_ms;
    };
    // Unseen; on the path walked now; reaches a tile that holds, every frame fitting; gives no frames to the
    // tiles that lead to it (a frame too long on the way, or a cycle).
    enum : std::uint8_t
    {
        unseen,
        on_path,
        to_hold,
        lost
    };
    std::vector<std::uint8_t> state(std::size_t(count), unseen);
    std::vector<bool> frames(std::size_t(count), false);
    std::vector<std::int32_t> path;
    for (std::int32_t s = 0; s < count; ++s) {
        if (state[std::size_t(s)] != unseen) continue;
        path.clear();
        std::int32_t t = s;
        while (state[std::size_t(t)] == unseen && moves_on(tileset, t)) {
            state[std::size_t(t)] = on_path;
            path.push_back(t);
            t = tileset.get_tile(t).get_next_tile();
        }
        if (state[std::size_t(t)] == unseen) state[std::size_t(t)] = to_hold;
        std::size_t end = path.size();
        std::uint8_t after = state[std::size_t(t)];
        if (after == on_path) {
            // A cycle, from t to the end of the path: each of its tiles comes back to itself.
            std::size_t k = end;
            while (path[k - 1] != t)
                --k;
            --k;
            bool clean = true;
            for (std::size_t i = k; i < end; ++i)
                clean = clean && fits(path[i]);
            for (std::size_t i = k; i < end; ++i) {
                state[std::size_t(path[i])] = lost;
                frames[std::size_t(path[i])] = clean;
            }
            end = k;
            after = lost;
        }
        for (std::size_t i = end; i-- > 0;) {
            const std::int32_t p = path[i];
            after = after == to_hold && fits(p) ? to_hold : lost;
            state[std::size_t(p)] = after;
            frames[std::size_t(p)] = after == to_hold;
        }
    }
    return frames;
}

// Whether the editor's animation of tile index is the one the writer gives it from the tiles' fields
// (with_frames: whether it gives any); local turns a frame's tile id into a tile, -1 when it names none.
template <typename Local>
bool same_animation(const Tileset& tileset, std::int32_t index, bool with_frames,
                    const std::vector<EditorFrame>& animation, std::int32_t unit, const Local& local)
{
    if (!with_frames || animation.empty()) return !with_frames && animation.empty();
    std::int32_t t = index;
    for (std::size_t f = 0; f < animation.size(); ++f) {
        const bool holds = !moves_on(tileset, t);
        const std::int64_t duration =
            holds ? longest_frame_ms : std::int64_t(tileset.get_tile(t).get_delay()) * unit;
        if (local(animation[f].tile) != t || animation[f].duration != duration) return false;
        if (holds) return f + 1 == animation.size();
        t = tileset.get_tile(t).get_next_tile();
        if (t == index) return f + 1 == animation.size();
    }
    return false;
}

// One tileset of the document turned into tiles; first names the first of them in the merged tileset.
struct MergedTileset
{
    std::uint32_t first_gid = 0;
    std::int64_t count = 0;                              // local ids 0 .. count - 1 (sheets)
    std::unordered_map<std::int32_t, std::int32_t> ids;  // local id -> tile, for collections
    std::int32_t first = 0;
    bool collection = false;
};

std::string tileset_label(const EditorTileset& tileset)
{
    return "tileset \"" + (tileset.name.empty() ? tileset.source : tileset.name) + "\"";
}

// Appends the tiles of document to tileset (whose tile size is the map's).
bool add_tiles(const EditorTileset& document, FileProvider& provider, const EditorOptions& options,
               EditorReport& report, Tileset& tileset, MergedTileset& merged)
{
    const std::int32_t tw = tileset.get_tile_width(), th = tileset.get_tile_height();
    if (document.tile_width != tw || document.tile_height != th)
        return fail(report, tileset_label(document) + " has tiles of " + std::to_string(document.tile_width) +
                                " x " + std::to_string(document.tile_height) + " pixels, the map " +
                                std::to_string(tw) + " x " + std::to_string(th) +
                                ": a map has tiles of one size");
    merged.first = tileset.get_num_tiles();
    merged.first_gid = document.first_gid;
    const std::int64_t room = tile_limit(tileset) - tileset.get_num_tiles();
    if (!document.image.empty()) {
        const std::string path = resolve_path(document.folder, document.image);
        RgbaImage sheet;
        if (!sheet.load(path, provider))
            return fail(report, tileset_label(document) + ": its picture " + path +
                                    " is missing or not a picture that can be read");
        const std::int64_t spacing = std::max(0, document.spacing), margin = std::max(0, document.margin);
        std::int64_t columns = (sheet.width() - 2 * margin + spacing) / (tw + spacing);
        std::int64_t rows = (sheet.height() - 2 * margin + spacing) / (th + spacing);
        columns = std::max<std::int64_t>(0, columns);
        rows = std::max<std::int64_t>(0, rows);
        std::int64_t count = columns * rows;
        if (document.tile_count > 0) count = std::min<std::int64_t>(count, document.tile_count);
        // The true count of a sheet written by the library, which the editor rounds up to whole rows: kept
        // while the editor still counts those rows, so that tiles added to the sheet in the editor count.
        const std::int64_t kept = read_int(document.properties, "tile_count", -1);
        const std::int64_t kept_columns = std::max(1, document.columns);
        const std::int64_t kept_cells =
            kept_columns * std::max<std::int64_t>(1, (kept + kept_columns - 1) / kept_columns);
        if (kept >= 0 && kept <= count && document.tile_count == kept_cells) count = kept;
        if (count > room) return fail(report, too_many_tiles(tileset, "the tilesets hold"));
        tileset.append_tiles(std::int32_t(count));
        for (std::int64_t i = 0; i < count; ++i) {
            RgbaImage& image = tileset.get_tile(std::int32_t(merged.first + i)).get_image();
            if (image.width() != tw || image.height() != th)
                return fail(report, "no memory for the tiles of " + tileset_label(document));
            const std::int64_t x0 = margin + (i % columns) * (tw + spacing);
            const std::int64_t y0 = margin + (i / columns) * (th + spacing);
            for (std::int32_t y = 0; y < th; ++y)
                std::memcpy(image.pixels() + std::size_t(y) * std::size_t(tw),
                            sheet.pixels() + (y0 + y) * sheet.width() + x0, std::size_t(tw) * sizeof(Rgba));
        }
        merged.count = count;
    } else {
        merged.collection = true;
        // Counted before any picture is read.
        const auto pictures = std::count_if(document.tiles.begin(), document.tiles.end(),
                                            [](const EditorTile& entry) { return !entry.image.empty(); });
        if (pictures > room) return fail(report, too_many_tiles(tileset, "the tilesets hold"));
        for (const EditorTile& entry : document.tiles) {
            if (entry.image.empty()) continue;
            if (tileset.get_num_tiles() >= tile_limit(tileset))
                return fail(report, too_many_tiles(tileset, "the tilesets hold"));
            const std::string path = resolve_path(document.folder, entry.image);
            RgbaImage image;
            if (!image.load(path, provider))
                return fail(report, tileset_label(document) + ": the picture " + path + " of tile " +
                                        std::to_string(entry.id) +
                                        " is missing or not a picture that can be read");
            if (image.width() != tw || image.height() != th)
                return fail(report, tileset_label(document) + ": the picture of tile " +
                                        std::to_string(entry.id) + " is " + std::to_string(image.width()) +
                                        " x " + std::to_string(image.height()) +
                                        " pixels, not the map's tile size");
            merged.ids[entry.id] = tileset.get_num_tiles();
            tileset.append_tiles(1);
            Tile& tile = tileset.get_tile(tileset.get_num_tiles() - 1);
            image.set_blend_mode(tile.get_image().blend_mode());
            tile.get_image() = std::move(image);
        }
    }
    const auto tile_of = [&](std::int32_t local) -> std::int32_t {
        if (merged.collection) {
            const auto found = merged.ids.find(local);
            return found == merged.ids.end() ? -1 : found->second;
        }
        return local >= 0 && local < merged.count ? merged.first + local : -1;
    };
    // The unit the animations were written at, where the tileset names it, else the one asked for.
    std::int32_t unit = options.delay_unit_ms;
    if (const EditorProperty* property = find_property(document.properties, delay_unit_property)) {
        const std::optional<std::int64_t> named = parse_integer(property->value);
        if (named && *named >= 1 && *named <= std::numeric_limits<std::int32_t>::max())
            unit = std::int32_t(*named);
        else
            warn(report, tileset_label(document) + ": its delay_unit \"" + property->value +
                             "\" is not a number of milliseconds from 1 to 2^31 - 1; " +
                             std::to_string(unit) + " is taken");
    }
    // Tile fields: the properties written by the library where present, while the editor's animation of
    // the tile is still the one they give; else the editor's animation. Of two animations naming one tile,
    // the first in tile order sets its link.
    const auto has_fields = [](const EditorTile& entry) {
        return find_property(entry.properties, "animated") || find_property(entry.properties, "next_tile") ||
               find_property(entry.properties, "delay");
    };
    bool any_fields = false;
    for (const EditorTile& entry : document.tiles) {
        const std::int32_t index = tile_of(entry.id);
        if (index < 0) {
            if (!entry.properties.empty() || !entry.animation.empty() || !entry.collision.empty())
                warn(report, tileset_label(document) + ": tile " + std::to_string(entry.id) +
                                 " is beyond its picture and is left out");
            continue;
        }
        Tile& tile = tileset.get_tile(index);
        tile.set_name(read_text(entry.properties, "name"));
        for (const EditorObject& object : entry.collision)
            if (!add_outline(object, 0, 0, tile.get_segments()))
                warn(report, tileset_label(document) + ": a collision shape of tile " +
                                 std::to_string(entry.id) + " is " + shape_name(object.shape) +
                                 ", which cannot become segments, and is left out");
        if (!has_fields(entry)) continue;
        any_fields = true;
        tile.set_animated(read_bool(entry.properties, "animated", false));
        const std::int32_t next = read_int32(entry.properties, "next_tile", 0);
        tile.set_next_tile(merged.collection ? next : next + merged.first);
        tile.set_delay(read_int32(entry.properties, "delay", 0));
    }
    // The tiles whose properties the editor's animation no longer matches: changed (or removed) in the
    // editor's animation editor. All are found before any chain is changed.
    std::vector<const EditorTile*> changed;
    if (any_fields) {
        const std::vector<bool> with_frames = chains_with_frames(tileset, unit);
        for (const EditorTile& entry : document.tiles) {
            const std::int32_t index = tile_of(entry.id);
            if (index >= 0 && has_fields(entry) &&
                !same_animation(tileset, index, with_frames[std::size_t(index)], entry.animation, unit,
                                tile_of))
                changed.push_back(&entry);
        }
    }
    std::vector<bool> linked(std::size_t(tileset.get_num_tiles()), false);
    // A chain through the frames' tiles, each going on to the next frame's after its frame's duration.
    // The tile that holds the animation starts it, also when the first frame shows another tile: it then
    // stands for that frame (with its own picture), and the last frame goes back to it, unless it lasts the
    // longest the editor stores, as the library writes a chain that ends on a tile that holds: that tile
    // then holds.
    const auto link_chain = [&](const EditorTile& entry, std::int32_t index) {
        std::vector<std::int32_t> chain;
        for (const EditorFrame& frame : entry.animation)
            chain.push_back(chain.empty() ? index : tile_of(frame.tile));
        for (std::size_t f = 0; f < chain.size(); ++f) {
            const std::int32_t at = chain[f];
            if (at < 0 || linked[std::size_t(at)]) continue;
            Tile& link = tileset.get_tile(at);
            linked[std::size_t(at)] = true;
            if (f > 0 && f + 1 == chain.size() && entry.animation[f].duration == longest_frame_ms) {
                link.set_animated(false);
                continue;
            }
            const std::int32_t next = chain[(f + 1) % chain.size()];
            link.set_animated(true);
            link.set_next_tile(next < 0 ? at : next);
            // Whole delay units, a frame that lasts at all lasting at least one (a delay of 0 would stop
            // the chain), and at most the 65535 a tileset file holds.
            const std::int32_t duration = std::max(0, entry.animation[f].duration);
            std::int32_t delay = duration / unit;
            if (duration > 0) delay = std::max(delay, 1);
            if (delay > 65535) {
                warn(report, tileset_label(document) + ": a frame of tile " + std::to_string(entry.id) +
                                 " lasts " + std::to_string(delay) +
                                 " delay units, more than the 65535 a tileset file holds; it lasts 65535");
                delay = 65535;
            }
            link.set_delay(delay);
        }
    };
    // An animation changed in the editor wins over the properties of the tiles of its chain; one removed
    // there stops its tile.
    for (const EditorTile* entry : changed) {
        const std::int32_t index = tile_of(entry->id);
        if (entry->animation.empty()) {
            warn(report, tileset_label(document) + ": tile " + std::to_string(entry->id) +
                             " has no animation in the editor but animated, next_tile and delay properties "
                             "that give one; the tile is taken as not animated");
            if (!linked[std::size_t(index)]) tileset.get_tile(index).set_animated(false);
            linked[std::size_t(index)] = true;
            continue;
        }
        warn(report, tileset_label(document) + ": the animation of tile " + std::to_string(entry->id) +
                         " is not the one its animated, next_tile and delay properties give; the "
                         "animation is taken, and the properties of its frames' tiles are not");
        link_chain(*entry, index);
    }
    for (const EditorTile& entry : document.tiles)
        if (const std::int32_t index = tile_of(entry.id); index >= 0 && has_fields(entry))
            linked[std::size_t(index)] = true;
    for (const EditorTile& entry : document.tiles)
        if (const std::int32_t index = tile_of(entry.id); index >= 0 && !has_fields(entry))
            link_chain(entry, index);
    return true;
}

// The turned copy of a tile: transposed first, then mirrored left to right, then top to bottom, in the
// order the editor applies its flag bits.
RgbaImage turned(const RgbaImage& source, std::uint32_t flags)
{
    const std::int32_t w = source.width(), h = source.height();
    RgbaImage image(w, h, nullptr);
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x) {
            std::int32_t sx = x, sy = y;
            if (flags & gid_flip_horizontal) sx = w - 1 - sx;
            if (flags & gid_flip_vertical) sy = h - 1 - sy;
            if (flags & gid_flip_diagonal) std::swap(sx, sy);
            image.pixels()[std::size_t(y) * std::size_t(w) + std::size_t(x)] =
                source.pixels()[std::size_t(sy) * std::size_t(w) + std::size_t(sx)];
        }
    return image;
}

struct Conversion
{
    const EditorMap& document;
    FileProvider& provider;
    const EditorOptions& options;
    EditorReport& report;
    Tileset tileset;
    std::vector<MergedTileset> merged;
    std::unordered_map<std::uint64_t, std::int32_t> turned_tiles;  // (tile << 32 | flags) -> tile
    std::int32_t empty_tile = -1;
    std::int64_t origin_x = 0, origin_y = 0;         // of an infinite map, in cells
    std::vector<const MergedTileset*> by_first_gid;  // merged in the order of their first ids, once read

    // The tile of a non-zero global id; -1 with the error set when it names none.
    std::int32_t tile_of(std::uint32_t gid)
    {
        const std::uint32_t flags = gid & (gid_flip_horizontal | gid_flip_vertical | gid_flip_diagonal);
        const std::uint32_t id = gid & ~gid_flags;
        // The tileset with the largest first id at most id (the first of those with that first id).
        if (by_first_gid.size() != merged.size()) {
            by_first_gid.clear();
            for (const MergedTileset& m : merged)
                by_first_gid.push_back(&m);
            std::stable_sort(
                by_first_gid.begin(), by_first_gid.end(),
                [](const MergedTileset* a, const MergedTileset* b) { return a->first_gid < b->first_gid; });
            by_first_gid.erase(std::unique(by_first_gid.begin(), by_first_gid.end(),
                                           [](const MergedTileset* a, const MergedTileset* b) {
                                               return a->first_gid == b->first_gid;
                                           }),
                               by_first_gid.end());
        }
        const auto after = std::upper_bound(
            by_first_gid.begin(), by_first_gid.end(), id,
            [](std::uint32_t value, const MergedTileset* m) { return value < m->first_gid; });
        const MergedTileset* owner = after == by_first_gid.begin() ? nullptr : *(after - 1);
        std::int32_t tile = -1;
        if (owner) {
            const std::int64_t local = std::int64_t(id) - owner->first_gid;
            if (owner->collection) {
                const auto found = owner->ids.find(std::int32_t(local));
                if (found != owner->ids.end()) tile = found->second;
            } else if (local < owner->count) {
                tile = owner->first + std::int32_t(local);
            }
        }
        if (tile < 0) {
            fail(report, "the tile id " + std::to_string(id) + " names no tile of the map's tilesets");
            return -1;
        }
        if (flags == 0) return tile;
        const std::uint64_t key = std::uint64_t(tile) << 32 | flags;
        if (const auto found = turned_tiles.find(key); found != turned_tiles.end()) return found->second;
        if ((flags & gid_flip_diagonal) && tileset.get_tile_width() != tileset.get_tile_height()) {
            fail(report, "a tile turned by a quarter cannot be a tile of its own: the tiles are not square");
            return -1;
        }
        if (tileset.get_num_tiles() >= tile_limit(tileset)) {
            fail(report, too_many_tiles(tileset, "the turned tiles make"));
            return -1;
        }
        const std::int32_t index = tileset.get_num_tiles();
        tileset.append_tiles(1);
        Tile& copy = tileset.get_tile(index);
        copy.get_image() = turned(tileset.get_tile(tile).get_image(), flags);
        copy.get_image().set_blend_mode(BlendMode::Blend);
        turned_tiles.emplace(key, index);
        return index;
    }

    // The tile of empty cells; -1 with the error set when the tileset has no room for it.
    std::int32_t transparent_tile()
    {
        if (empty_tile < 0) {
            if (tileset.get_num_tiles() >= tile_limit(tileset)) {
                fail(report, too_many_tiles(tileset, "the empty cells' tile makes"));
                return -1;
            }
            empty_tile = tileset.get_num_tiles();
            tileset.append_tiles(1);
            RgbaImage& image = tileset.get_tile(empty_tile).get_image();
            if (image.pixels() == nullptr) return empty_tile;  // no memory: stays as it was made
            std::fill(image.pixels(),
                      image.pixels() + std::size_t(image.width()) * std::size_t(image.height()), Rgba{});
        }
        return empty_tile;
    }
};

struct FlatLayer
{
    const EditorLayer* layer;
    bool visible;
    double opacity;
    double offset_x, offset_y;
};

bool flatten(const std::vector<EditorLayer>& layers, int depth, bool visible, double opacity, double ox,
             double oy, std::vector<FlatLayer>& flat, EditorReport& report)
{
    if (depth > editor_max_group_depth)
        return fail(report,
                    "groups nested deeper than " + std::to_string(editor_max_group_depth) + " are not read");
    for (const EditorLayer& layer : layers) {
        const bool v = visible && layer.visible;
        const double o = opacity * layer.opacity;
        if (layer.kind == EditorLayerKind::Image)
            return fail(report, "the image layer \"" + layer.name + "\" cannot become a map layer");
        if (layer.kind == EditorLayerKind::Group) {
            if (!flatten(layer.layers, depth + 1, v, o, ox + layer.offset_x, oy + layer.offset_y, flat,
                         report))
                return false;
            continue;
        }
        flat.push_back({&layer, v, o, ox + layer.offset_x, oy + layer.offset_y});
    }
    return true;
}

}  // namespace

bool editor_to_tileset(const EditorTileset& document, FileProvider& provider, const EditorOptions& options,
                       EditorReport& report, Tileset& tileset)
{
    if (!tile_size_readable(document.tile_width, document.tile_height))
        return fail(report, "the tileset's tiles are " + std::to_string(document.tile_width) + " x " +
                                std::to_string(document.tile_height) +
                                " pixels: tiles have 1 to 65535 pixels a side and at most 2^24 in all");
    if (options.delay_unit_ms < 1) return fail(report, "the delay unit must be at least 1 ms");
    Tileset result;
    result.set_tile_size(document.tile_width, document.tile_height, false);
    MergedTileset merged;
    if (!add_tiles(document, provider, options, report, result, merged)) return false;
    tileset = std::move(result);
    return true;
}

bool editor_to_map(const EditorMap& document, FileProvider& provider, const EditorOptions& options,
                   EditorReport& report, Map& map)
{
    if (document.orientation != "orthogonal")
        return fail(report, "a map of " + document.orientation +
                                " orientation cannot become a map: only orthogonal maps can");
    if (!tile_size_readable(document.tile_width, document.tile_height))
        return fail(report, "the map's tiles are " + std::to_string(document.tile_width) + " x " +
                                std::to_string(document.tile_height) +
                                " pixels: tiles have 1 to 65535 pixels a side and at most 2^24 in all");
    if (options.delay_unit_ms < 1) return fail(report, "the delay unit must be at least 1 ms");
    Conversion c{document, provider, options, report, {}, {}, {}, -1, 0, 0, {}};
    c.tileset.set_tile_size(document.tile_width, document.tile_height, false);
    for (const EditorTileset& tileset : document.tilesets) {
        MergedTileset merged;
        if (!add_tiles(tileset, provider, options, report, c.tileset, merged)) return false;
        c.merged.push_back(std::move(merged));
    }
    std::vector<FlatLayer> flat;
    if (!flatten(document.layers, 0, true, 1.0, 0, 0, flat, report)) return false;

    // An infinite map is cut to the cells that hold tiles, over all its layers.
    std::int64_t box_x0 = 0, box_y0 = 0, box_x1 = 0, box_y1 = 0;  // cells, x1 and y1 beyond the last
    if (document.infinite) {
        bool any = false;
        for (const FlatLayer& f : flat)
            for (const EditorChunk& chunk : f.layer->chunks)
                for (std::int64_t y = 0; y < chunk.height; ++y)
                    for (std::int64_t x = 0; x < chunk.width; ++x) {
                        if (chunk.gids[std::size_t(y * chunk.width + x)] == 0) continue;
                        const std::int64_t cx = chunk.x + x, cy = chunk.y + y;
                        if (!any) {
                            box_x0 = cx, box_y0 = cy, box_x1 = cx + 1, box_y1 = cy + 1, any = true;
                            continue;
                        }
                        box_x0 = std::min(box_x0, cx), box_y0 = std::min(box_y0, cy);
                        box_x1 = std::max(box_x1, cx + 1), box_y1 = std::max(box_y1, cy + 1);
                    }
        if (!any) box_x1 = box_y1 = 1;
        if (box_x1 - box_x0 > max_layer_side || box_y1 - box_y0 > max_layer_side)
            return fail(report, "the tiles of the infinite map spread over " +
                                    std::to_string(box_x1 - box_x0) + " x " +
                                    std::to_string(box_y1 - box_y0) + " cells, more than 4096 a side");
        c.origin_x = box_x0, c.origin_y = box_y0;
    }
    const double shift_x = -double(c.origin_x) * document.tile_width;
    const double shift_y = -double(c.origin_y) * document.tile_height;

    Map result;
    result.set_first_text(read_text(document.properties, "first_text"));
    result.set_second_text(read_text(document.properties, "second_text"));
    result.set_third_text(read_text(document.properties, "third_text"));
    for (std::int32_t i = 0; i < 4; ++i)
        result.set_indexed_text(i, read_text(document.properties, "indexed_text_" + std::to_string(i)));
    result.set_map_flag(read_bool(document.properties, "map_flag", false));
    result.set_start_number(read_int32(document.properties, "start_number", 0));

    struct Placed
    {
        std::int64_t index;
        std::size_t order;
        std::unique_ptr<MapEntity> entity;
    };
    std::vector<Placed> entities;
    struct PlacedArea
    {
        std::int64_t index;
        std::size_t order;
        MapArea area;
    };
    std::vector<PlacedArea> areas;

    for (const FlatLayer& f : flat) {
        const EditorLayer& layer = *f.layer;
        if (layer.kind != EditorLayerKind::Tiles) continue;
        if (!f.visible)
            warn(report, "layer \"" + layer.name + "\" is hidden in the editor; it is kept as a map layer");
        if (f.opacity != 1.0) warn(report, "layer \"" + layer.name + "\": its opacity is not kept");
        if (f.offset_x != 0 || f.offset_y != 0)
            warn(report, "layer \"" + layer.name + "\": its offset is not kept");
        if (result.get_num_layers() >= 255)
            return fail(report, "the map has more than 255 tile layers, more than a map file holds");
        std::int32_t width = layer.width, height = layer.height;
        if (document.infinite) width = std::int32_t(box_x1 - box_x0), height = std::int32_t(box_y1 - box_y0);
        if (width < 1 || height < 1 || width > max_layer_side || height > max_layer_side)
            return fail(report, "layer \"" + layer.name + "\" is " + std::to_string(width) + " x " +
                                    std::to_string(height) + " cells: a map layer has 1 to 4096 a side");
        MapLayer map_layer(width, height);
        map_layer.set_name(read_shown_text(layer.properties, "name", layer.name));
        map_layer.set_flag_a(read_bool(layer.properties, "flag_a", true));
        map_layer.set_flag_b(read_bool(layer.properties, "flag_b", false));
        map_layer.set_flag_c(read_bool(layer.properties, "flag_c", false));
        map_layer.set_factor_x(read_float(layer.properties, "factor_x", 1.0f));
        map_layer.set_factor_y(read_float(layer.properties, "factor_y", 1.0f));
        map_layer.set_rate_x(read_float(layer.properties, "rate_x", 0.0f));
        map_layer.set_rate_y(read_float(layer.properties, "rate_y", 0.0f));
        std::span<std::int32_t> cells = map_layer.get_tiles();
        // The values kept for cells that name no tile, where the cell is still empty.
        std::unordered_map<std::uint64_t, std::int32_t> kept;
        if (const EditorProperty* property = find_property(layer.properties, "cells_without_tile")) {
            std::string_view text = property->value;
            while (!text.empty()) {
                const std::size_t space = text.find(' ');
                const std::string_view pair = text.substr(0, space);
                const std::size_t equals = pair.find('=');
                const auto at = parse_integer(pair.substr(0, equals));
                const auto value =
                    equals == std::string_view::npos ? std::nullopt : parse_integer(pair.substr(equals + 1));
                if (at && value && *at >= 0) kept[std::uint64_t(*at)] = std::int32_t(*value);
                text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
            }
        }
        const auto cell_of = [&](std::uint32_t gid, std::size_t at, std::int32_t& cell) {
            if ((gid & ~gid_flags) == 0) {
                const auto found = kept.find(at);
                cell = found != kept.end() ? found->second : c.transparent_tile();
                return found != kept.end() || cell >= 0;
            }
            cell = c.tile_of(gid);
            return cell >= 0;
        };
        if (document.infinite) {
            std::fill(cells.begin(), cells.end(), -1);
            for (const EditorChunk& chunk : layer.chunks)
                for (std::int64_t y = 0; y < chunk.height; ++y)
                    for (std::int64_t x = 0; x < chunk.width; ++x) {
                        const std::uint32_t gid = chunk.gids[std::size_t(y * chunk.width + x)];
                        const std::int64_t cx = chunk.x + x - box_x0, cy = chunk.y + y - box_y0;
                        if (gid == 0 || cx < 0 || cy < 0 || cx >= width || cy >= height) continue;
                        const std::size_t at = std::size_t(cy * width + cx);
                        if (!cell_of(gid, at, cells[at])) return false;
                    }
            for (std::size_t at = 0; at < cells.size(); ++at)
                if (cells[at] == -1 && !cell_of(0, at, cells[at])) return false;
        } else {
            if (layer.gids.size() != std::size_t(width) * std::size_t(height))
                return fail(report,
                            "layer \"" + layer.name + "\" does not hold one id for each of its cells");
            for (std::size_t at = 0; at < cells.size(); ++at)
                if (!cell_of(layer.gids[at], at, cells[at])) return false;
        }
        result.append_layer(map_layer);
    }

    // Objects, on the layer their object layer names, else on the tile layer below them (layer 0 when none).
    std::int32_t below = -1;
    bool has_start = false;
    std::size_t order = 0;
    for (const FlatLayer& f : flat) {
        const EditorLayer& layer = *f.layer;
        if (layer.kind == EditorLayerKind::Tiles) {
            ++below;
            continue;
        }
        const std::int32_t number = read_int32(layer.properties, "layer", std::max(below, 0));
        const double ox = f.offset_x + shift_x, oy = f.offset_y + shift_y;
        for (const EditorObject& object : layer.objects) {
            ++order;
            std::vector<std::int64_t> exact;
            if (object.type == type_segment) {
                if (number < 0 || number >= result.get_num_layers())
                    warn(report, "a segment on layer " + std::to_string(number) +
                                     ", which the map lacks, is left out");
                else if (!add_outline(object, ox, oy, result.get_layer(number).get_segments()))
                    warn(report, "segment object " + std::to_string(object.id) + " on layer \"" + layer.name +
                                     "\" is " + shape_name(object.shape) +
                                     ", which cannot become segments, and is left out");
            } else if (object.type == type_kind_two || object.type == type_kind_three) {
                const double shown[] = {object.x + ox, object.y + oy};
                std::unique_ptr<MapEntity> entity;
                if (object.type == type_kind_two) {
                    auto two = std::make_unique<KindTwoEntity>();
                    two->set_first_text(read_text(object.properties, "first_text"));
                    two->set_second_text(read_text(object.properties, "second_text"));
                    for (std::int32_t t = 0; t < KindTwoEntity::extra_text_count; ++t)
                        two->set_extra_text(t,
                                            read_text(object.properties, "extra_text_" + std::to_string(t)));
                    entity = std::move(two);
                } else {
                    auto three = std::make_unique<KindThreeEntity>();
                    three->set_text(read_text(object.properties, "text"));
                    entity = std::move(three);
                }
                const bool is_exact = read_exact(object, {{shown[0], 0}, {shown[1], 1}}, exact);
                entity->set_x(is_exact ? std::int32_t(exact[0]) : to_int32(shown[0]));
                entity->set_y(is_exact ? std::int32_t(exact[1]) : to_int32(shown[1]));
                entity->set_layer(number);
                entities.push_back(
                    {read_int(object.properties, "index", std::numeric_limits<std::int64_t>::max()), order,
                     std::move(entity)});
            } else if (object.type == type_area) {
                const double shown[] = {object.x + ox, object.y + oy, object.x + ox + object.width - 1,
                                        object.y + oy + object.height - 1};
                MapArea area;
                if (read_exact(object, {{shown[0], 0}, {shown[1], 1}, {object.width, 4}, {object.height, 5}},
                               exact)) {
                    area.x1 = std::int32_t(exact[0]), area.y1 = std::int32_t(exact[1]);
                    area.x2 = std::int32_t(exact[2]), area.y2 = std::int32_t(exact[3]);
                } else {
                    area.x1 = to_int32(shown[0]), area.y1 = to_int32(shown[1]);
                    area.x2 = to_int32(shown[2]), area.y2 = to_int32(shown[3]);
                }
                area.layer = number;
                area.number = read_int32(object.properties, "number", 0);
                area.text = read_text(object.properties, "text");
                areas.push_back(
                    {read_int(object.properties, "index", std::numeric_limits<std::int64_t>::max()), order,
                     std::move(area)});
            } else if (object.type == type_start) {
                const double shown[] = {object.x + ox, object.y + oy};
                const bool is_exact = read_exact(object, {{shown[0], 0}, {shown[1], 1}}, exact);
                if (has_start) warn(report, "a second start object is left out");
                if (has_start) continue;
                has_start = true;
                result.set_start_x(is_exact ? std::int32_t(exact[0]) : to_int32(shown[0]));
                result.set_start_y(is_exact ? std::int32_t(exact[1]) : to_int32(shown[1]));
                result.set_start_layer(number);
                result.set_start_number(
                    read_int32(object.properties, "start_number", result.get_start_number()));
            } else {
                warn(report, "object " + std::to_string(object.id) +
                                 (object.name.empty() ? "" : " \"" + object.name + "\"") + " on layer \"" +
                                 layer.name + "\" is of no kind a map holds (type \"" + object.type +
                                 "\") and is left out");
            }
        }
    }
    std::stable_sort(entities.begin(), entities.end(),
                     [](const Placed& a, const Placed& b) { return a.index < b.index; });
    std::stable_sort(areas.begin(), areas.end(),
                     [](const PlacedArea& a, const PlacedArea& b) { return a.index < b.index; });
    for (Placed& placed : entities)
        result.add_entity(std::move(placed.entity));
    // add_area orders the corners, as the .rmp reader does (a rectangle drawn leftwards in the editor).
    for (PlacedArea& placed : areas)
        result.add_area(placed.area);
    result.get_tileset() = std::move(c.tileset);
    map = std::move(result);
    return true;
}
