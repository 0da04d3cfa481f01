// The sprite-sheet JSON: export_sheet_json and import_sheet_json.
//
// Written, for a spriteset of frame size W x H (the hash form; the array form lists the same objects, each
// with "filename", in the same order):
//
//   {"frames": {"<name> <n>": {"frame": {"x", "y", "w": W, "h": H}, "rotated": false, "trimmed": false,
//                              "spriteSourceSize": {"x": 0, "y": 0, "w": W, "h": H},
//                              "sourceSize": {"w": W, "h": H}, "duration": <ms>}, ...},
//    "meta": {"app", "version", "image": "<sheet file name>", "format": "RGBA8888",
//             "size": {"w", "h"}, "scale": "1",
//             "frameTags": [{"name", "from", "to", "direction": "forward"}, ...],
//             "glyphtools": {"format": "spriteset", "version": 1, "frame": [W, H], "box": [x1, y1, x2, y2],
//                            "images": [[x, y], ...],
//                            "directions": [{"name" or "name_hex", "frames": [[image, delay], ...]}]}}}
//
// The frames of direction d come after those of the directions before it, so that its tag is one run; a
// direction without frames has no tag. A name that is not UTF-8 is written with each stray byte as the
// text \xNN in frame names and tags, and byte for byte as "name_hex" in the project's key.

#include "sheet_formats/sheet_json.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "files/byte_reader.h"
#include "files/file_provider.h"
#include "images/rgba_image.h"
#include "spritesets/frame_images.h"
#include "spritesets/image_pool.h"
#include "spritesets/spriteset.h"

using Json = nlohmann::ordered_json;

namespace {

// The largest width, height, coordinate or count accepted here, 65535. Because sizes and positions
// stay at or below it, the sums and products built from them fit easily in 64 bits, even images *
// width * height, which is below 2^48.
constexpr std::int64_t max_field = std::numeric_limits<std::uint16_t>::max();
// Bounds the area in addition to the sides: a sheet of 65535 x 65535 passes the side limit yet has
// nearly 2^32 pixels, sixteen times this bound.
constexpr std::int64_t max_sheet_pixels = std::int64_t(1) << 28;
// Bounds the cut images together, not singly: 4096 images of 256 x 256 reach it exactly and still
// pass.
constexpr std::int64_t max_image_pixels = std::int64_t(1) << 28;
// The JSON of 65535 frames takes some tens of megabytes; anything far beyond is no sheet.
constexpr std::int64_t max_json_bytes = std::int64_t(1) << 26;
// Tags may share frames, so a few bytes of tags can play any frame many times over: the frames of all the
// tags together are bounded too (sixteen directions of 65535 frames).
constexpr std::int64_t max_played_frames = std::int64_t(1) << 20;
// Both directions depend on this key: the export writes it into "meta", and the import takes the
// exact route through read_own when it finds it there. With another name here, files written
// earlier would be read through their general "frames" instead.
constexpr const char* own_key = "glyphtools";
// The import accepts this version alone, so raising it makes files written with the former number
// refused, not read in part.
constexpr std::int32_t own_version = 1;
// The delay given to a frame whose entry carries no "duration". It is in the spriteset's delay
// units, not in milliseconds, so no division is applied to it.
constexpr std::int32_t default_delay = 8;

// Builds the document as the parser reads it, each object keeping its keys in the order of the file (a key
// given twice stays in its first place with its last value). One look-up per key: the ordered document's
// own insertion searches every key before it, which makes an object of many keys cost their square.
class OrderedBuilder : public nlohmann::json_sax<Json>
{
public:
    // Keeps a reference to root and fills it in place, so the document must outlive the builder
    // and holds a partial tree when parsing throws.
    explicit OrderedBuilder(Json& root) : root_(root) {}

    // These events take one of two ways: a scalar goes through put, which leaves the nesting as it
    // is, while a container goes through open, which makes it the target of the values that follow
    // until its end event. They return true because false would tell the parser to stop.
    bool null() override { return put(Json(nullptr)); }
    bool boolean(bool value) override { return put(Json(value)); }
    bool number_integer(number_integer_t value) override { return put(Json(value)); }
    bool number_unsigned(number_unsigned_t value) override { return put(Json(value)); }
    bool number_float(number_float_t value, const string_t&) override { return put(Json(value)); }
    bool string(string_t& value) override { return put(Json(std::move(value))); }
    bool binary(binary_t& value) override { return put(Json::binary(std::move(value))); }
    bool start_object(std::size_t) override { return open(Json::object()); }
    bool start_array(std::size_t) override { return open(Json::array()); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }

    // A key event stores no value; it reserves the member and leaves next_ pointing at it for the
    // value event that follows. With {"a": 1, "b": 2, "a": 3} the places are a = 0 and b = 1; the
    // second "a" finds place 0 and its value 3 replaces the 1, giving {"a": 3, "b": 2}.
    bool key(string_t& key) override
    {
        Open& top = open_.back();
        auto& members = top.node->get_ref<Json::object_t&>();
        // The place offered is the size before the append, which is the index the new member gets.
        // The map takes a copy of the key, so the key may still be moved into the members
        // afterwards.
        const auto [at, fresh] = top.keys.try_emplace(key, members.size());
        if (fresh) members.emplace_back(std::move(key), nullptr);
        // Taken after the append, because growing the member list can move its elements and would
        // leave an earlier pointer dangling.
        next_ = &(members.begin() + std::ptrdiff_t(at->second))->second;
        return true;
    }

    // The parser hands the error over as its base class, while import_sheet_json has a separate
    // handler for parse errors. The hundreds of the id tell the kind: 101 / 100 is 1, a parse
    // error, and 406, a number out of range, gives 4. Throwing the base reference itself would
    // slice the exception and miss that handler.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override
    {
        // Thrown as the parser's own kind, as parsing into a document does.
        if (error.id / 100 == 1) throw *static_cast<const Json::parse_error*>(&error);
        if (error.id / 100 == 4) throw *static_cast<const Json::out_of_range*>(&error);
        throw *static_cast<const Json::other_error*>(&error);
    }

private:
    // One container that has begun and not yet ended. The innermost is at the back of open_.
    struct Open
    {
        // Points into the parent container. It stays valid because the parent gets no new element
        // while this one is open: additions go to the back of open_, and the parent is there again
        // only after close.
        Json* node;
        std::unordered_map<std::string, std::size_t> keys;  // an object's keys and their places
    };

    // Where the next value goes: the root, the end of the open array, or the open object's last key.
    Json* place()
    {
        // With nothing open, the value is the document itself.
        if (open_.empty()) return &root_;
        Json& top = *open_.back().node;
        // In an object the key event has already made the member, so its slot is simply handed
        // out.
        if (!top.is_array()) return next_;
        auto& items = top.get_ref<Json::array_t&>();
        // The new element is null until the caller assigns to it.
        items.emplace_back();
        return &items.back();
    }
    bool put(Json&& value)
    {
        *place() = std::move(value);
        return true;
    }
    bool open(Json&& value)
    {
        // The slot must be found before the push, since place looks at the innermost open
        // container, which is still the parent here.
        Json* node = place();
        *node = std::move(value);
        // The key map starts empty and stays so for an array, which gets no key events.
        open_.push_back({node, {}});
        return true;
    }
    // The value was built in its final place, so ending a container means no more than making its
    // parent the innermost again.
    bool close()
    {
        open_.pop_back();
        return true;
    }

    Json& root_;
    std::vector<Open> open_;
    // Set by key and used by the next value event. A nested object overwrites it, which does no
    // harm because the outer object's next value is preceded by a key of its own.
    Json* next_ = nullptr;
};

// The length of the UTF-8 sequence at text[at], or 0 when none starts there.
std::size_t utf8_sequence(std::string_view text, std::size_t at)
{
    // Reads through unsigned char: where char is signed, a byte from 0x80 up would be negative and
    // fail the range tests below.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned first = byte(at);
    if (first < 0x80) return 1;
    std::size_t length = 0;
    std::uint32_t least = 0;
    std::uint32_t code = 0;
    // Lead bytes 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII,
    // and 0x80 to 0xBF are continuation bytes. The mask keeps the payload bits of the lead, and
    // least is the smallest code that needs this length.
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2, least = 0x80, code = first & 0x1F;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3, least = 0x800, code = first & 0x0F;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4, least = 0x10000, code = first & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text does not count, and the test also keeps the loop
    // below from reading past the end.
    if (at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits. For E2 82 AC the code goes from 0x2 to 0x82 to
        // 0x20AC, which is at least 0x800, so the length is 3.
        code = code << 6 | (byte(at + i) & 0x3F);
    }
    // Refuses what the byte patterns alone let through: overlong forms such as E0 80 80, codes
    // above 0x10FFFF such as F4 90 80 80, and the surrogates.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

// Decides in the export whether a direction's name can stand in the JSON as text. An empty text
// passes.
bool is_utf8(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8_sequence(text, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

// text with every byte that starts no UTF-8 sequence written as \xNN.
std::string escaped(std::string_view text)
{
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8_sequence(text, at);
        if (length == 0) {
            // Backslash, x, two digits and the closing zero: exactly five characters. A backslash
            // already in the text is copied as it is, so the result cannot be turned back with
            // certainty, and two different names may come out alike.
            char code[5];
            std::snprintf(code, sizeof code, "\\x%02X", static_cast<unsigned char>(text[at]));
            out += code;
            // Steps by a single byte, so that a valid sequence right after a stray byte is still
            // recognised.
            ++at;
        } else {
            out.append(text.substr(at, length));
            at += length;
        }
    }
    return out;
}

// Two lower-case digits per byte, high half first, so byte 0xE9 becomes "e9"; from_hex reverses
// it.
std::string hex(std::string_view bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        // Without the cast a negative char would shift to a negative index into the digits.
        out += digits[static_cast<unsigned char>(c) >> 4];
        out += digits[static_cast<unsigned char>(c) & 15];
    }
    return out;
}

// The reverse of hex, accepting capitals as well. An odd length or a character that is no digit
// gives nullopt, while an empty text gives an empty string, so callers must test the optional and
// not the text.
std::optional<std::string> from_hex(std::string_view text)
{
    if (text.size() % 2 != 0) return std::nullopt;
    const auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = digit(text[i]);
        const int low = digit(text[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high << 4 | low);
    }
    return out;
}

// Keeps the trailing slash, so that a file name can be appended directly: "art/walk.json" gives
// "art/". A bare file name gives an empty text, which leaves the appended name relative as before.
std::string folder_of(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The counterpart of folder_of: the two results joined give the path back.
std::string file_name_of(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

Json rectangle(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h)
{
    // A braced list of name and value pairs becomes an object, and the ordered document writes the
    // keys in the order given here.
    return Json{{"x", x}, {"y", y}, {"w", w}, {"h", h}};
}

// Where each cell of the sheet lies, and which cell shows each image and each frame.
struct Layout
{
    // Cells are numbered along the rows from 0, so cell c lies in column c % columns and row c /
    // columns. lay_out gives at least one column and one row, which makes that division valid even
    // for an empty spriteset.
    std::int64_t columns = 0;
    std::int64_t rows = 0;
    // While the Rows packing is being laid out, -1 marks an image not yet placed; when lay_out
    // returns, each image has a cell.
    std::vector<std::int64_t> image_cell;               // by image
    std::vector<std::vector<std::int64_t>> frame_cell;  // by direction, then frame
};

// A frame may hold an index that names no image. Such a frame still needs a cell of its own size,
// and its index must not be passed to get_image.
bool names_image(const Spriteset& spriteset, std::int32_t index)
{
    return index >= 0 && index < spriteset.image_count();
}

// The cells of a packing, in rows no wider than a picture can be: with cells of cell_width and padding
// around and between them, a row holds at most the columns that keep it within 65535 pixels, and at least
// one (a cell too wide for that makes a sheet the export refuses).
Layout lay_out(const Spriteset& spriteset, SheetPacking packing, std::int64_t cell_width,
               std::int64_t padding)
{
    // For cells of width 100 and padding 2 this is 65533 / 102 = 642 columns, making a sheet 2 +
    // 642 * 102 = 65486 wide; one more column would give 65588. The divisor is positive because
    // the export has checked that the width is at least 1 and the padding not negative.
    const std::int64_t widest = std::max<std::int64_t>(1, (max_field - padding) / (cell_width + padding));
    Layout layout;
    const std::int32_t images = spriteset.image_count();
    layout.image_cell.assign(std::size_t(images), -1);
    layout.frame_cell.resize(std::size_t(spriteset.direction_count()));
    if (packing == SheetPacking::Grid) {
        // Whether some frame names no image. A single extra cell after the images then serves all
        // such frames.
        bool blank = false;
        for (std::int32_t d = 0; d < spriteset.direction_count(); ++d) {
            for (std::int32_t f = 0; f < spriteset.frame_count(d); ++f)
                blank = blank || !names_image(spriteset, spriteset.get_frame_index(d, f));
        }
        const std::int64_t cells = std::max<std::int64_t>(1, images + (blank ? 1 : 0));
        // Aims at a square of cells: 10 images and a blank are 11 cells, the root is about 3.3, so
        // there are 4 columns and (11 + 3) / 4 = 3 rows. The cap can make the grid narrower and
        // taller.
        layout.columns = std::min(static_cast<std::int64_t>(std::ceil(std::sqrt(double(cells)))), widest);
        layout.rows = (cells + layout.columns - 1) / layout.columns;
        for (std::int32_t i = 0; i < images; ++i)
            layout.image_cell[std::size_t(i)] = i;
        for (std::int32_t d = 0; d < spriteset.direction_count(); ++d) {
            for (std::int32_t f = 0; f < spriteset.frame_count(d); ++f) {
                const std::int32_t index = spriteset.get_frame_index(d, f);
                // The blank cell has the number images, the first one after the last image, and
                // nothing is drawn into it.
                layout.frame_cell[std::size_t(d)].push_back(names_image(spriteset, index) ? index : images);
            }
        }
        return layout;
    }
    // From here on the Rows packing: a run of cells for each direction, a frame having its own
    // cell even where its image is shown elsewhere too, then the images that no frame shows.
    std::int64_t most = 0;
    std::vector<bool> shown(std::size_t(images), false);
    for (std::int32_t d = 0; d < spriteset.direction_count(); ++d) {
        most = std::max<std::int64_t>(most, spriteset.frame_count(d));
        for (std::int32_t f = 0; f < spriteset.frame_count(d); ++f) {
            const std::int32_t index = spriteset.get_frame_index(d, f);
            if (names_image(spriteset, index)) shown[std::size_t(index)] = true;
        }
    }
    // These images still need a place in the sheet, or they would be lost when the file is read
    // back through its own key.
    const auto unshown = static_cast<std::int64_t>(std::count(shown.begin(), shown.end(), false));
    // As wide as the longest run, unless that passes the widest row: a longer run then goes on at the
    // start of the next row, and the next run starts on a row of its own.
    layout.columns = std::min(std::max<std::int64_t>({most, unshown, 1}), widest);
    // Rounds up: with 4 columns, 10 cells take (10 + 3) / 4 = 3 rows. The minimum of one gives a
    // direction without frames an empty row.
    const auto rows_of = [&](std::int64_t cells) {
        return std::max<std::int64_t>(1, (cells + layout.columns - 1) / layout.columns);
    };
    std::int64_t row = 0;
    for (std::int32_t d = 0; d < spriteset.direction_count(); ++d) {
        // Starting at a multiple of columns puts the direction at the left edge. With 5 columns,
        // directions of 3 and 5 frames take cells 0 to 2 and 5 to 9.
        const std::int64_t first = row * layout.columns;
        for (std::int32_t f = 0; f < spriteset.frame_count(d); ++f) {
            const std::int64_t cell = first + f;
            layout.frame_cell[std::size_t(d)].push_back(cell);
            const std::int32_t index = spriteset.get_frame_index(d, f);
            // An image stands where the first frame that shows it stands.
            if (names_image(spriteset, index) && layout.image_cell[std::size_t(index)] < 0)
                layout.image_cell[std::size_t(index)] = cell;
        }
        row += rows_of(spriteset.frame_count(d));
    }
    // Taken before row is advanced for these images, so it is the first cell below the last
    // direction.
    std::int64_t next = row * layout.columns;
    for (std::int32_t i = 0; i < images; ++i) {
        if (!shown[std::size_t(i)]) layout.image_cell[std::size_t(i)] = next++;
    }
    // Unlike a direction without frames, an empty rest adds no row.
    if (unshown > 0) row += rows_of(unshown);
    layout.rows = std::max<std::int64_t>(1, row);
    return layout;
}

}  // namespace

// The sheet lies beside the JSON under the same name. A dot counts as the start of an extension
// only after the last slash: "art/walk.json" gives "art/walk.png", but "v1.2/walk" gives
// "v1.2/walk.png".
std::string sheet_path_for(const std::string& json_path)
{
    const std::size_t slash = json_path.find_last_of('/');
    const std::size_t dot = json_path.find_last_of('.');
    const bool has_extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (has_extension ? json_path.substr(0, dot) : json_path) + ".png";
}

bool export_sheet_json(const Spriteset& spriteset, const std::string& json_path,
                       const SheetJsonExport& options, FileProvider& provider)
{
    const std::int64_t fw = spriteset.get_frame_width();
    const std::int64_t fh = spriteset.get_frame_height();
    // Must come before lay_out, whose column count divides by the frame width plus the padding.
    if (fw < 1 || fh < 1 || fw > max_field || fh > max_field || options.padding < 0) return false;
    const Layout layout = lay_out(spriteset, options.packing, fw, options.padding);
    const std::int64_t pad = options.padding;
    // Padding stands before the first cell and after each one: 4 columns of width 32 with padding
    // 1 make 1 + 4 * 33 = 133 pixels.
    const std::int64_t sheet_width = pad + layout.columns * (fw + pad);
    const std::int64_t sheet_height = pad + layout.rows * (fh + pad);
    if (sheet_width > max_field || sheet_height > max_field || sheet_width * sheet_height > max_sheet_pixels)
        return false;
    // The top left corner of a cell's picture, inside the padding. With 4 columns, frames of 32 x
    // 32 and padding 1, cell 6 is column 2 of row 1 and lies at 67, 34.
    const auto cell_x = [&](std::int64_t cell) { return pad + cell % layout.columns * (fw + pad); };
    const auto cell_y = [&](std::int64_t cell) { return pad + cell / layout.columns * (fh + pad); };

    RgbaImage sheet;
    if (!make_filled_image(sheet, std::int32_t(sheet_width), std::int32_t(sheet_height))) return false;
    // The index must name an image. Cells that nothing is drawn into keep the sheet's fill.
    const auto draw = [&](std::int32_t index, std::int64_t cell) {
        copy_frame(spriteset.get_image(index), std::int32_t(fw), std::int32_t(fh), sheet,
                   std::int32_t(cell_x(cell)), std::int32_t(cell_y(cell)));
    };
    for (std::int32_t i = 0; i < spriteset.image_count(); ++i)
        draw(i, layout.image_cell[std::size_t(i)]);
    // The loop above drew each image once, at its first frame; the other frames that show it have
    // cells of their own here. In a grid, frames share the cells of their images, so nothing is
    // left to draw.
    if (options.packing == SheetPacking::Rows) {
        for (std::int32_t d = 0; d < spriteset.direction_count(); ++d) {
            for (std::int32_t f = 0; f < spriteset.frame_count(d); ++f) {
                const std::int32_t index = spriteset.get_frame_index(d, f);
                if (names_image(spriteset, index))
                    draw(index, layout.frame_cell[std::size_t(d)][std::size_t(f)]);
            }
        }
    }

    Json frames = options.frames == SheetFramesForm::Hash ? Json::object() : Json::array();
    Json tags = Json::array();
    Json directions = Json::array();
    // Covers the frames of all directions together, because in the hash form the names are keys of
    // one object. The direct append further down relies on this uniqueness.
    std::set<std::string> used_names;
    // The number of the current direction's first frame, counted over the directions before it.
    std::int64_t position = 0;
    for (std::int32_t d = 0; d < spriteset.direction_count(); ++d) {
        const std::string& name = spriteset.get_direction_name(d);
        const std::string shown_name = escaped(name);
        Json own_frames = Json::array();
        const std::int32_t count = spriteset.frame_count(d);
        for (std::int32_t f = 0; f < count; ++f) {
            std::string frame_name =
                shown_name.empty() ? std::to_string(f) : shown_name + " " + std::to_string(f);
            // Directions may share a name; frame names may not.
            if (!used_names.insert(frame_name).second) {
                // If directions 0 and 2 are both "walk" and "walk 0" is taken, the later frame
                // becomes "walk (2) 0". Should that be taken as well, by a direction really named
                // so, "walk (2.2) 0", "walk (2.3) 0" and so on are tried until one is free.
                frame_name = shown_name + " (" + std::to_string(d) + ") " + std::to_string(f);
                for (int k = 2; !used_names.insert(frame_name).second; ++k)
                    frame_name = shown_name + " (" + std::to_string(d) + "." + std::to_string(k) + ") " +
                                 std::to_string(f);
            }
            const std::int64_t cell = layout.frame_cell[std::size_t(d)][std::size_t(f)];
            const std::int64_t delay = spriteset.get_frame_delay(d, f);
            Json entry;
            if (options.frames == SheetFramesForm::Array) entry["filename"] = frame_name;
            entry["frame"] = rectangle(cell_x(cell), cell_y(cell), fw, fh);
            entry["rotated"] = false;
            entry["trimmed"] = false;
            entry["spriteSourceSize"] = rectangle(0, 0, fw, fh);
            entry["sourceSize"] = Json{{"w", fw}, {"h", fh}};
            // The general entry shows a negative delay as 0 milliseconds. The project's own key
            // below keeps the delay as it is, so reading the file back does not depend on this
            // conversion.
            entry["duration"] =
                std::max<std::int64_t>(delay, 0) * std::max(options.milliseconds_per_delay, 0);
            if (options.frames == SheetFramesForm::Array)
                frames.push_back(std::move(entry));
            else  // a name not yet used: appended without the ordered document's search of the others
                frames.get_ref<Json::object_t&>().emplace_back(frame_name, std::move(entry));
            // The index is stored even where it names no image, so that such a frame comes back
            // unchanged.
            own_frames.push_back(Json::array({spriteset.get_frame_index(d, f), delay}));
        }
        if (count > 0) {
            // "to" is inclusive: directions of 3 and 5 frames get the tags 0 to 2 and 3 to 7.
            // Without the test on count, an empty direction would get a "to" below its "from".
            tags.push_back(Json{{"name", shown_name},
                                {"from", position},
                                {"to", position + count - 1},
                                {"direction", "forward"}});
        }
        position += count;
        Json own_direction;
        // Tested on the raw name, not on the escaped one. Text that is not UTF-8 would make dump
        // throw, so its bytes go out as hexadecimal digits.
        if (is_utf8(name))
            own_direction["name"] = name;
        else
            own_direction["name_hex"] = hex(name);
        own_direction["frames"] = std::move(own_frames);
        directions.push_back(std::move(own_direction));
    }
    Json images = Json::array();
    for (std::int32_t i = 0; i < spriteset.image_count(); ++i) {
        const std::int64_t cell = layout.image_cell[std::size_t(i)];
        // Position in this list is the image's index, and frames refer to images by it, so the
        // order must stay that of the spriteset. Width and height are left out because each image
        // has the frame size.
        images.push_back(Json::array({cell_x(cell), cell_y(cell)}));
    }
    std::int32_t box[4];
    spriteset.get_box(box[0], box[1], box[2], box[3]);

    // The path serves for saving, while "image" gets the file name alone: the import looks for the
    // sheet in the folder of the JSON, so the pair can be moved together.
    const std::string sheet_path = sheet_path_for(json_path);
    Json document;
    document["frames"] = std::move(frames);
    document["meta"] = Json{
        {"app", "gamedata"},
        {"version", "1"},
        {"image", file_name_of(sheet_path)},
        {"format", "RGBA8888"},
        {"size", Json{{"w", sheet_width}, {"h", sheet_height}}},
        {"scale", "1"},
        {"frameTags", std::move(tags)},
        {own_key, Json{{"format", "spriteset"},
                       {"version", own_version},
                       {"frame", Json::array({fw, fh})},
                       {"box", Json::array({box[0], box[1], box[2], box[3]})},
                       {"images", std::move(images)},
                       {"directions", std::move(directions)}}},
    };
    const std::string text = document.dump(1, '\t') + "\n";
    // The JSON is written first and committed only once the sheet is, so that a save that fails leaves
    // both files as they were (but where the JSON's own closing fails after the sheet was replaced).
    const std::unique_ptr<FileStream> stream = provider.open(json_path, OpenMode::Write);
    if (!stream) return false;
    ByteWriter out(*stream);
    out.bytes(text.data(), text.size());
    return out.ok() && sheet.save(sheet_path, provider) && stream->close();
}

namespace {

// A failed import: its one sentence.
struct Refusal
{
    // Handed to the caller through problem by import_sheet_json, the one place that catches it.
    std::string problem;
};

// Refuses the file with problem, kept on one line: a name or path that the file gives may hold line breaks
// and other control characters, each of which becomes '?'.
[[noreturn]] void refuse(std::string problem)
{
    for (char& c : problem) {
        // The cast matters for names in UTF-8: as signed chars, their bytes from 0x80 up would be
        // below 0x20 and turn into question marks.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    throw Refusal{std::move(problem)};
}

// The key must be known to exist before the look-up, because operator[] on a constant document
// does not handle a missing key. A value that is no object is reported the same way as an absent
// key. The reference points into the document and lives as long as it does.
const Json& member(const Json& object, const char* key, const std::string& where)
{
    if (!object.is_object() || !object.contains(key)) refuse(where + " has no \"" + key + "\"");
    return object[key];
}

// A whole number from lowest to highest.
std::int64_t whole(const Json& value, std::int64_t lowest, std::int64_t highest, const std::string& what)
{
    // Unsigned is tested first because is_number_integer holds for unsigned numbers too, and one
    // above the signed range would wrap in the conversion. A number written with a fraction or
    // exponent, such as 3.0, is a float to the parser and is refused.
    std::int64_t n = 0;
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > std::uint64_t(std::numeric_limits<std::int64_t>::max())) refuse(what + " is too large");
        n = std::int64_t(u);
    } else if (value.is_number_integer()) {
        n = value.get<std::int64_t>();
    } else {
        refuse(what + " is not a whole number");
    }
    if (n < lowest) refuse(what + " is " + std::to_string(n) + ", below " + std::to_string(lowest));
    if (n > highest) refuse(what + " is " + std::to_string(n) + ", above " + std::to_string(highest));
    return n;
}

// Fetches and checks in one step and builds the wording of the message: where "tag 2" and key
// "from" give tag 2 "from" is 70000, above 65535.
std::int64_t field(const Json& object, const char* key, std::int64_t lowest, std::int64_t highest,
                   const std::string& where)
{
    return whole(member(object, key, where), lowest, highest, where + " \"" + key + "\"");
}

std::string read_text(const std::string& path, FileProvider& provider)
{
    const std::unique_ptr<FileStream> stream = provider.open(path, OpenMode::Read);
    if (!stream) refuse("cannot be opened");
    // Refuses a large file before reading any of it. The loop below counts the bytes again, so the
    // bound holds for what is really read and not just for the size reported.
    const std::int64_t size = stream->size();
    if (size > max_json_bytes) refuse("is larger than a sheet's JSON can be (64 MiB)");
    std::string text;
    char buffer[65536];
    for (;;) {
        const std::int32_t got = stream->read(buffer, sizeof buffer);
        if (got <= 0) break;
        text.append(buffer, std::size_t(got));
        if (std::int64_t(text.size()) > max_json_bytes)
            refuse("is larger than a sheet's JSON can be (64 MiB)");
    }
    return text;
}

// One picture to cut: where it lies in the sheet and where it goes in its source. left and top
// stay 0 for an untrimmed picture, which read_own relies on.
struct SheetFrame
{
    std::string where;                        // how a message names it
    std::int64_t x = 0, y = 0, w = 0, h = 0;  // in the sheet
    std::int64_t left = 0, top = 0;           // of the rectangle in the source
    std::int64_t source_w = 0, source_h = 0;
    // Empty when the entry gives no duration, which is different from 0: empty leads to
    // default_delay, 0 to a delay of 0.
    std::optional<double> duration;
};

// Checks an entry fully before a pixel is touched. On return the rectangle lies inside the sheet,
// and it fits the source size at its offset; cut_frame copies without testing either.
SheetFrame read_frame(const Json& entry, const std::string& where, const RgbaImage& sheet)
{
    SheetFrame frame;
    frame.where = where;
    if (!entry.is_object()) refuse(where + " is not an object");
    const Json& rect = member(entry, "frame", where);
    frame.x = field(rect, "x", 0, max_field, where + " frame");
    frame.y = field(rect, "y", 0, max_field, where + " frame");
    frame.w = field(rect, "w", 1, max_field, where + " frame");
    frame.h = field(rect, "h", 1, max_field, where + " frame");
    if (entry.contains("rotated") && entry["rotated"].is_boolean() && entry["rotated"].get<bool>())
        refuse(where + " is rotated in the sheet, which is not read");
    // The sums are 64-bit and their parts at most 65535, so they cannot wrap past the comparison.
    if (frame.x + frame.w > sheet.width() || frame.y + frame.h > sheet.height())
        refuse(where + " (" + std::to_string(frame.w) + "x" + std::to_string(frame.h) + " at " +
               std::to_string(frame.x) + "," + std::to_string(frame.y) + ") lies outside the sheet of " +
               std::to_string(sheet.width()) + "x" + std::to_string(sheet.height()));
    // Without a "sourceSize" the frame counts as untrimmed, its source being as large as its
    // rectangle.
    frame.source_w = frame.w;
    frame.source_h = frame.h;
    if (entry.contains("sourceSize")) {
        frame.source_w = field(entry["sourceSize"], "w", 1, max_field, where + " sourceSize");
        frame.source_h = field(entry["sourceSize"], "h", 1, max_field, where + " sourceSize");
    }
    if (entry.contains("spriteSourceSize")) {
        frame.left = field(entry["spriteSourceSize"], "x", 0, max_field, where + " spriteSourceSize");
        frame.top = field(entry["spriteSourceSize"], "y", 0, max_field, where + " spriteSourceSize");
    }
    // A rectangle of 20 x 30 placed at 6, 2 in a source of 32 x 32 reaches 26 and 32 and just
    // fits; at 6, 3 it would be refused.
    if (frame.left + frame.w > frame.source_w || frame.top + frame.h > frame.source_h)
        refuse(where + " does not fit its source size of " + std::to_string(frame.source_w) + "x" +
               std::to_string(frame.source_h) + " where its spriteSourceSize places it");
    if (entry.contains("duration")) {
        const Json& duration = entry["duration"];
        // The upper bound keeps the later rounding to a 64-bit integer within range. The lower one
        // is written as a negation so that a value that does not compare would be refused as well.
        if (!duration.is_number() || !(duration.get<double>() >= 0) || duration.get<double>() > 1e12)
            refuse(where + " \"duration\" is not a number of milliseconds from 0");
        frame.duration = duration.get<double>();
    }
    return frame;
}

// The frame's picture at the frame size: its rectangle of the sheet at its place in the source.
void cut_frame(const RgbaImage& sheet, const SheetFrame& frame, std::int32_t width, std::int32_t height,
               RgbaImage& picture)
{
    // The picture starts out filled, so what the rectangle does not cover, from trimming or from
    // padding to a larger frame size, keeps that fill.
    if (!make_filled_image(picture, width, height)) refuse("needs more memory than there is");
    // Copies row by row because sheet and picture have different widths. The offsets are computed
    // as size_t so that row times width is not limited to 32 bits. The caller must have checked
    // the rectangle against both pictures.
    for (std::int64_t row = 0; row < frame.h; ++row) {
        const Rgba* from =
            sheet.pixels() + std::size_t(frame.y + row) * std::size_t(sheet.width()) + std::size_t(frame.x);
        Rgba* to =
            picture.pixels() + std::size_t(frame.top + row) * std::size_t(width) + std::size_t(frame.left);
        std::copy(from, from + frame.w, to);
    }
}

// Called before memory is taken for images where their number is known, and after each new image
// where it emerges during cutting. The product is formed in 64 bits from numbers of at most 65535.
void check_image_budget(std::int64_t images, std::int64_t width, std::int64_t height)
{
    if (images * width * height > max_image_pixels)
        refuse("its frames would make images of more than 2^28 pixels in all");
}

RgbaImage load_sheet(const Json& meta, const std::string& json_path, FileProvider& provider)
{
    const Json& image = member(meta, "image", "meta");
    if (!image.is_string() || image.get<std::string>().empty())
        refuse("meta \"image\" does not name a sheet");
    // The name is taken relative to the folder of the JSON, not to the working directory.
    const std::string path = folder_of(json_path) + image.get<std::string>();
    RgbaImage sheet;
    if (!sheet.load(path, provider)) refuse("its sheet " + path + " cannot be read as a picture");
    return sheet;
}

// The spriteset as the project's own key records it.
Spriteset read_own(const Json& own, const RgbaImage& sheet)
{
    const std::string where = std::string("meta \"") + own_key + "\"";
    if (field(own, "version", own_version, own_version, where) != own_version)
        refuse(where + " is of another version");
    const Json& size = member(own, "frame", where);
    // Only the shape is tested here; whole then checks the type and range of the elements, which
    // may be indexed once the length is known.
    if (!size.is_array() || size.size() != 2) refuse(where + " \"frame\" is not [width, height]");
    const auto fw = std::int32_t(whole(size[0], 1, max_field, where + " frame width"));
    const auto fh = std::int32_t(whole(size[1], 1, max_field, where + " frame height"));
    const Json& box = member(own, "box", where);
    if (!box.is_array() || box.size() != 4) refuse(where + " \"box\" is not [x1, y1, x2, y2]");
    const Json& images = member(own, "images", where);
    const Json& directions = member(own, "directions", where);
    if (!images.is_array() || images.size() > std::size_t(max_field))
        refuse(where + " \"images\" is not a list of at most 65535");
    if (!directions.is_array() || directions.size() > std::size_t(max_field))
        refuse(where + " \"directions\" is not a list of at most 65535");
    // Stands before create, so that a short file naming many large images is refused before they
    // are made.
    check_image_budget(std::int64_t(images.size()), fw, fh);

    constexpr std::int64_t low = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t high = std::numeric_limits<std::int32_t>::max();
    Spriteset spriteset;
    spriteset.create(fw, fh, static_cast<std::int32_t>(images.size()),
                     static_cast<std::int32_t>(directions.size()), 0);
    for (std::size_t i = 0; i < images.size(); ++i) {
        const std::string at = where + " image " + std::to_string(i);
        if (!images[i].is_array() || images[i].size() != 2) refuse(at + " is not [x, y]");
        // Describes a whole cell: the offsets remain 0 and the size is the frame size, so the cut
        // fills the entire image. It goes straight into the spriteset, and equal images stay
        // separate so that the frames' indexes keep their meaning.
        SheetFrame frame;
        frame.x = whole(images[i][0], 0, max_field, at + " x");
        frame.y = whole(images[i][1], 0, max_field, at + " y");
        frame.w = fw;
        frame.h = fh;
        if (frame.x + fw > sheet.width() || frame.y + fh > sheet.height())
            refuse(at + " lies outside the sheet of " + std::to_string(sheet.width()) + "x" +
                   std::to_string(sheet.height()));
        cut_frame(sheet, frame, fw, fh, spriteset.get_image(std::int32_t(i)));
    }
    for (std::size_t d = 0; d < directions.size(); ++d) {
        const std::string at = where + " direction " + std::to_string(d);
        const Json& direction = directions[d];
        std::string name;
        // When both forms are present the hexadecimal one wins, since it holds the exact bytes.
        if (direction.is_object() && direction.contains("name_hex")) {
            const Json& bytes = direction["name_hex"];
            const auto decoded = bytes.is_string() ? from_hex(bytes.get<std::string>()) : std::nullopt;
            if (!decoded) refuse(at + " \"name_hex\" is not hexadecimal bytes");
            name = *decoded;
        } else {
            const Json& text = member(direction, "name", at);
            if (!text.is_string()) refuse(at + " \"name\" is not a text");
            name = text.get<std::string>();
        }
        spriteset.set_direction_name(std::int32_t(d), name);
        const Json& frames = member(direction, "frames", at);
        if (!frames.is_array() || frames.size() > std::size_t(max_field))
            refuse(at + " \"frames\" is not a list of at most 65535");
        for (std::size_t f = 0; f < frames.size(); ++f) {
            const std::string frame_at = at + " frame " + std::to_string(f);
            if (!frames[f].is_array() || frames[f].size() != 2) refuse(frame_at + " is not [image, delay]");
            // The full 32-bit range is accepted and not compared with the number of images,
            // because the export also writes frames whose index names none.
            const auto index = std::int32_t(whole(frames[f][0], low, high, frame_at + " image"));
            const auto delay = std::int32_t(whole(frames[f][1], low, high, frame_at + " delay"));
            // f rises from 0, so each insertion is at the end and the two setters address the
            // frame just made.
            spriteset.insert_frame(std::int32_t(d), std::int32_t(f));
            spriteset.set_frame_index(std::int32_t(d), std::int32_t(f), index);
            spriteset.set_frame_delay(std::int32_t(d), std::int32_t(f), delay);
        }
    }
    spriteset.set_box(std::int32_t(whole(box[0], low, high, where + " box")),
                      std::int32_t(whole(box[1], low, high, where + " box")),
                      std::int32_t(whole(box[2], low, high, where + " box")),
                      std::int32_t(whole(box[3], low, high, where + " box")));
    return spriteset;
}

// The frames of a tag in the order it plays them.
std::vector<std::int64_t> tag_frames(const Json& tag, std::int64_t frame_count, std::size_t number)
{
    const std::string where = "tag " + std::to_string(number);
    const std::int64_t from = field(tag, "from", 0, max_field, where);
    const std::int64_t to = field(tag, "to", 0, max_field, where);
    // Tag ends are inclusive, so to must be below the number of frames. read_sheet uses the
    // resulting numbers as indexes without another test.
    if (from > to || to >= frame_count)
        refuse(where + " runs from frame " + std::to_string(from) + " to " + std::to_string(to) +
               ", beyond the " + std::to_string(frame_count) + " frames");
    // A missing direction, or one that is not a text, plays forward; a text that names no known
    // direction is refused below.
    std::string direction = "forward";
    if (tag.contains("direction") && tag["direction"].is_string())
        direction = tag["direction"].get<std::string>();
    std::vector<std::int64_t> order;
    for (std::int64_t f = from; f <= to; ++f)
        order.push_back(f);
    if (direction == "reverse") {
        std::reverse(order.begin(), order.end());
    } else if (direction == "pingpong" || direction == "pingpong_reverse") {
        // The way back leaves out both ends, so that neither plays twice when the loop repeats:
        // from 2 to 5 gives 2 3 4 5 4 3. A tag of one frame adds nothing.
        for (std::int64_t f = to - 1; f > from; --f)
            order.push_back(f);
        // Turning by to - from brings the last frame to the front: 2 3 4 5 4 3 becomes 5 4 3 2 3
        // 4.
        if (direction == "pingpong_reverse")
            std::rotate(order.begin(), order.begin() + (to - from), order.end());
    } else if (direction != "forward") {
        refuse(where + " has the direction \"" + direction + "\", not forward, reverse or pingpong");
    }
    return order;
}

// Builds a spriteset from the general keys alone. It checks the frames, settles one frame size,
// turns tags into directions, cuts and pools the pictures, and finally fills the spriteset;
// because checks come before the cutting, a bad tag is found before that work starts.
Spriteset read_sheet(const Json& document, const RgbaImage& sheet, const SheetJsonImport& options)
{
    const Json& listed = member(document, "frames", "the JSON");
    if (!listed.is_array() && !listed.is_object()) refuse("\"frames\" is neither a list nor an object");
    if (listed.empty()) refuse("holds no frames");
    if (listed.size() > std::size_t(max_field)) refuse("holds more than 65535 frames");
    std::vector<SheetFrame> frames;
    std::size_t number = 0;
    // Handles both forms. A frame's number is its place in the file, which is what the tags refer
    // to, so the builder must have kept the order of the keys. The key is asked for in the object
    // form alone, as a list has none.
    for (auto it = listed.begin(); it != listed.end(); ++it, ++number) {
        const std::string where =
            "frame " + std::to_string(number) + (listed.is_object() ? " (\"" + it.key() + "\")" : "");
        frames.push_back(read_frame(*it, where, sheet));
    }
    std::int64_t width = frames.front().source_w;
    std::int64_t height = frames.front().source_h;
    for (const SheetFrame& frame : frames) {
        if ((frame.source_w != width || frame.source_h != height) && !options.pad_frames)
            refuse(frame.where + " is " + std::to_string(frame.source_w) + "x" +
                   std::to_string(frame.source_h) + " where frame 0 is " +
                   std::to_string(frames.front().source_w) + "x" + std::to_string(frames.front().source_h) +
                   ": a spriteset has one frame size (--pad-frames pads them to the largest)");
        // The sides grow separately: frames of 32 x 32 and 40 x 24 give 40 x 32. A smaller frame
        // keeps its offset from the top left and is padded on the right and below.
        width = std::max(width, frame.source_w);
        height = std::max(height, frame.source_h);
    }
    // Before the first picture is cut at that size.
    check_image_budget(1, width, height);

    // The directions: the tags, then the frames no tag covers.
    std::vector<std::pair<std::string, std::vector<std::int64_t>>> directions;
    // Marks frames that at least one tag plays. Tags may overlap, so counting the frames played
    // would not tell which ones are left over.
    std::vector<bool> tagged(frames.size(), false);
    const Json* tags = nullptr;
    if (document.contains("meta") && document["meta"].is_object() && document["meta"].contains("frameTags"))
        tags = &document["meta"]["frameTags"];
    if (tags && !tags->is_array()) refuse("meta \"frameTags\" is not a list");
    // Refusing at the limit itself leaves room for the direction added below, so that tags and
    // leftovers together make at most 65535 directions.
    if (tags && tags->size() >= std::size_t(max_field)) refuse("holds more than 65535 tags");
    std::int64_t played = 0;
    for (std::size_t t = 0; tags && t < tags->size(); ++t) {
        const Json& tag = (*tags)[t];
        const Json& name = member(tag, "name", "tag " + std::to_string(t));
        if (!name.is_string()) refuse("tag " + std::to_string(t) + " \"name\" is not a text");
        std::vector<std::int64_t> order = tag_frames(tag, std::int64_t(frames.size()), t);
        // A pingpong tag can pass this although its ends are in range: frames 0 to 39999 play
        // 40000 + 39998 = 79998 times.
        if (order.size() > std::size_t(max_field))
            refuse("tag " + std::to_string(t) + " plays more than 65535 frames");
        // Added up tag by tag, so the loop stops as soon as the total is too high and not after
        // all orders have been stored.
        played += std::int64_t(order.size());
        if (played > max_played_frames)
            refuse("its tags play more than 2^20 frames in all, more than a spriteset is read with");
        for (const std::int64_t f : order)
            tagged[std::size_t(f)] = true;
        directions.emplace_back(name.get<std::string>(), std::move(order));
    }
    std::vector<std::int64_t> rest;
    for (std::size_t f = 0; f < frames.size(); ++f) {
        if (!tagged[f]) rest.push_back(std::int64_t(f));
    }
    // Last in the list, so the tags keep their numbers as direction numbers. Without tags this is
    // the one direction and holds the frames in the order of the file.
    if (!rest.empty()) directions.emplace_back("unnamed", std::move(rest));

    // Each frame's picture once; equal pictures are one image.
    ImagePool pool;
    // From a frame's number to the index of its image in the pool; frames with equal pictures
    // share an index.
    std::vector<std::int32_t> image_of(frames.size());
    RgbaImage picture;
    for (std::size_t f = 0; f < frames.size(); ++f) {
        cut_frame(sheet, frames[f], std::int32_t(width), std::int32_t(height), picture);
        const ImagePool::Placed placed = pool.place(picture);
        // The count matters only when the pool has grown, so a sheet that repeats a few pictures
        // many times is not charged for the repeats.
        if (placed.appended) check_image_budget(pool.size(), width, height);
        image_of[f] = placed.index;
    }
    // Used as a divisor below, hence at least 1.
    const std::int64_t unit = std::max(options.milliseconds_per_delay, 1);
    Spriteset spriteset;
    // Created without images, since the pool's pictures are moved in one by one below. Inserting
    // them in pool order keeps the indexes in image_of valid.
    spriteset.create(std::int32_t(width), std::int32_t(height), 0,
                     static_cast<std::int32_t>(directions.size()), 0);
    std::vector<RgbaImage> images = pool.take();
    for (std::size_t i = 0; i < images.size(); ++i) {
        spriteset.insert_image(std::int32_t(i));
        spriteset.get_image(std::int32_t(i)) = std::move(images[i]);
    }
    for (std::size_t d = 0; d < directions.size(); ++d) {
        spriteset.set_direction_name(std::int32_t(d), directions[d].first);
        const std::vector<std::int64_t>& order = directions[d].second;
        for (std::size_t k = 0; k < order.size(); ++k) {
            const SheetFrame& frame = frames[std::size_t(order[k])];
            // Rounds to the nearest unit, halves upwards: at 10 milliseconds a unit, 84 gives 8
            // and 25 gives 3. A long duration is capped at 65535, not refused.
            const std::int64_t delay =
                frame.duration
                    ? std::min<std::int64_t>(std::llround(*frame.duration / double(unit)), max_field)
                    : default_delay;
            spriteset.insert_frame(std::int32_t(d), std::int32_t(k));
            spriteset.set_frame_index(std::int32_t(d), std::int32_t(k), image_of[std::size_t(order[k])]);
            spriteset.set_frame_delay(std::int32_t(d), std::int32_t(k), std::int32_t(delay));
        }
    }
    return spriteset;
}

}  // namespace

// Everything is read into a local spriteset and moved to the caller's at the end, so a failed
// import leaves the caller's as it was. The expected failures become a false result with a
// sentence in problem, which may be null.
bool import_sheet_json(Spriteset& spriteset, const std::string& json_path, const SheetJsonImport& options,
                       FileProvider& provider, std::string* problem)
{
    try {
        const std::string text = read_text(json_path, provider);
        Json document;
        try {
            OrderedBuilder builder(document);
            (void)Json::sax_parse(text, &builder);
        } catch (const nlohmann::json::parse_error& error) {
            // What the parser says, without its "[json.exception.parse_error.N] " tag.
            const std::string what = error.what();
            // A message such as "[json.exception.parse_error.101] parse error at ..." is kept from
            // "parse error" on; adding 2 skips the bracket and the space.
            const std::size_t tag_end = what.find("] ");
            refuse("is not a sprite sheet's JSON: " +
                   (tag_end == std::string::npos ? what : what.substr(tag_end + 2)));
        }
        if (!document.is_object()) refuse("is not a sprite sheet's JSON: not a JSON object");
        // Needed for both kinds of file, because it names the sheet. The sheet is loaded before
        // the frames are read, as their rectangles are checked against its size.
        const Json& meta = member(document, "meta", "the JSON");
        const RgbaImage sheet = load_sheet(meta, json_path, provider);
        // The project's own key takes precedence and "frames" and "frameTags" are then not looked
        // at, nor are the options. Changes another program makes to those two have no effect while
        // the key is still there.
        Spriteset made =
            meta.contains(own_key) ? read_own(meta[own_key], sheet) : read_sheet(document, sheet, options);
        spriteset = std::move(made);
        if (problem) problem->clear();
        return true;
    } catch (const Refusal& refusal) {
        if (problem) *problem = refusal.problem;
    } catch (const std::bad_alloc&) {
        if (problem) *problem = "needs more memory than there is";
    } catch (const nlohmann::json::exception& error) {
        // Receives what the handler around the parser does not take, such as a number too large
        // for the parser, which arrives as out_of_range.
        if (problem) *problem = std::string("is not a sprite sheet's JSON: ") + error.what();
    }
    return false;
}
