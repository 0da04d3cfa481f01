// gamedata info: every file's account, printed as text or as JSON.

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "command_files.h"
#include "commands.h"
#include "fonts/font.h"
#include "images/animation.h"
#include "maps/map.h"
#include "report.h"
#include "spritesets/spriteset.h"
#include "tilesets/tileset.h"

namespace {

using nlohmann::json;

// What an animated picture (an animated PNG or GIF) holds besides its frames: its canvas, the number of
// frames, each frame's time and how many times it plays.
struct AnimationTiming
{
    // The size given with the last frame read, since every call of the frame callback overwrites
    // it. It stays 0 by 0 when no frame is read.
    std::int32_t width = 0;
    std::int32_t height = 0;
    // One entry for each frame, in the order the reader hands them over. Its length is the frame
    // count that describe_any_picture decides by, so nothing else may be appended here.
    std::vector<std::int32_t> milliseconds;
    // 0 means that it plays for ever. The 1 stands unless load_animation_times stores another
    // count through the pointer it is given.
    std::int32_t loops = 1;
};

// An animation's canvas size ("width", "height") and "animation": the frame count, the loop count (0: for
// ever), the sum of the times, every frame's time, and each distinct time with the number of frames that
// have it, shortest first.
json describe_animation(const AnimationTiming& timing)
{
    // Sorted as a copy, because "frame_milliseconds" below must keep the frames' own order.
    std::vector<std::int32_t> sorted = timing.milliseconds;
    std::sort(sorted.begin(), sorted.end());
    json distinct = json::array();
    // Each round handles one run of equal times: i is the run's first index and end the index
    // after its last. Times of 100, 50 and 100 sort to 50, 100, 100; the runs are then 0 to 1 and
    // 1 to 3, which gives 50 ms with 1 frame and 100 ms with 2. Without frames the loop does not
    // run and the array stays empty.
    for (std::size_t i = 0; i < sorted.size();) {
        const std::size_t end = std::size_t(
            std::upper_bound(sorted.begin() + std::ptrdiff_t(i), sorted.end(), sorted[i]) - sorted.begin());
        distinct.push_back({{"milliseconds", sorted[i]}, {"frames", end - i}});
        // end is at least i + 1, because the run holds sorted[i] itself, so the loop moves on in
        // every round.
        i = end;
    }
    // Summed in a wider type than the 32-bit times, whose sum can pass the range of a single one.
    long long total = 0;
    for (const std::int32_t time : timing.milliseconds)
        total += time;
    return {{"width", timing.width},
            {"height", timing.height},
            {"animation",
             {{"frame_count", timing.milliseconds.size()},
              {"loops", timing.loops},
              {"total_milliseconds", total},
              {"frame_milliseconds", timing.milliseconds},
              {"distinct_milliseconds", std::move(distinct)}}}};
}

// A picture read through the animation reader, which hands over its frames' times and not their pixels:
// an animation of two frames or more is described with its timing, a single picture by its size as ever.
// A file that reader cannot read before its second frame is read as a picture; one that fails after more
// frames is a damaged animation.
bool describe_any_picture(const std::string& path, FileProvider& input, json& contents)
{
    AnimationTiming timing;
    // Frames gathered before a failure stay in timing, so their number tells afterwards how far
    // the reading got. Both that number and the result are needed to choose among the cases below.
    const bool read = load_animation_times(
        path, input,
        [&](std::int32_t width, std::int32_t height, std::int32_t milliseconds) {
            timing.width = width;
            timing.height = height;
            timing.milliseconds.push_back(milliseconds);
            return true;
        },
        &timing.loops);
    const std::size_t frames = timing.milliseconds.size();
    // A single frame gets no "animation" key. print_text tells still pictures from animated ones
    // by that key alone.
    if (read && frames == 1) {
        contents = {{"width", timing.width}, {"height", timing.height}};
        return true;
    }
    if (read && frames > 1) {
        contents = describe_animation(timing);
        return true;
    }
    // Here read must be false, because a successful reading of several frames has already
    // returned. The frames that did arrive are only counted for the message and not described.
    if (frames > 1)
        return fail(path, "a damaged animation: " + std::to_string(frames) +
                              " frames read, then damaged or truncated data or a frame outside the canvas");
    // Reached with no frame at all, or with one frame and then a failure. The picture reader then
    // decides whether the file is good, and its result replaces whatever was gathered in timing.
    RgbaImage picture;
    if (!read_picture(path, input, picture)) return false;
    contents = describe_picture(picture);
    return true;
}

// A character file read for its account alone needs no colours: without --palette it is read with an
// empty palette, which makes every colour black and changes nothing else.
constexpr const char* empty_palette = "/dev/null";

// Picks the reader by the format's model, loads the file into that model's own object and turns
// the object into JSON. A reader's failure is passed on as false, and the caller must then not use
// contents.
bool describe_contents(const std::string& path, CommandFiles& input, FileFormat format,
                       const Companions& companions, json& contents)
{
    switch (model_of(format)) {
        case Model::Font: {
            // Outline fonts and .fnt descriptors are described straight from the file; the other
            // font formats go through a Font object.
            if (format == FileFormat::OutlineFont) return describe_outline_font(path, input, contents);
            if (format == FileFormat::FntText) return describe_fnt(path, input, contents);
            Font font;
            if (!read_font(path, input, font)) return false;
            contents = describe_font(font);
            return true;
        }
        case Model::Tileset: {
            Tileset tileset;
            if (!read_tileset(path, input, format, tileset)) return false;
            contents = describe_tileset(tileset);
            return true;
        }
        case Model::Spriteset: {
            Companions with_palette = companions;
            if (with_palette.palette.empty()) with_palette.palette = empty_palette;
            Spriteset spriteset;
            if (!read_spriteset(path, input, format, with_palette, spriteset)) return false;
            contents = describe_spriteset(spriteset);
            return true;
        }
        // The companions go on unchanged here. Unlike a missing palette, a missing tileset is not
        // replaced: read_map refuses a foreign map without one.
        case Model::Map: {
            Map map;
            if (!read_map(path, input, format, companions, map)) return false;
            contents = describe_map(map);
            return true;
        }
        case Model::Picture: return describe_any_picture(path, input, contents);
    }
    return false;
}

// {"file", "format", "kind"} and then what the file holds.
bool describe_file(const std::string& path, const Companions& companions, FileFormat& format,
                   json& description)
{
    // A new object for each file, so no stream or format carries over from the one before. It has
    // to be opened first, because the format that steers everything after it is known only then.
    CommandFiles input;
    if (!input.open_input(path)) return false;
    // Set as soon as the file is open, so it can hold a value even when this function goes on to
    // return false. Callers should read it only after success.
    format = input.format();
    json contents;
    if (!describe_contents(path, input, format, companions, contents)) return false;
    description = {{"file", path}, {"format", format_name(format)}, {"kind", model_name(model_of(format))}};
    // Puts the keys of contents beside the three above instead of nesting them. contents must
    // therefore be an object, and a key in it called "file", "format" or "kind" would replace the
    // one set here.
    description.update(contents);
    return true;
}

// A byte string in double quotes, with backslash, quote and control bytes escaped so that no byte of a
// file can steer the terminal.
std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the test for less
        // than 0x20. As unsigned values they fail it and are copied unchanged, which leaves UTF-8
        // text readable.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            // An escape takes four characters and the closing zero, so it fits: byte 27 becomes
            // \x1B.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Throws if the value is not a string, so the describing functions have to store strings under the
// keys read this way. run_info prints outside its own exception guard, so such an exception leaves
// run_info and ends the report, not just the one file's part.
std::string text(const json& value)
{
    return value.get<std::string>();
}

std::string number(const json& value)
{
    return std::to_string(value.get<long long>());
}

// Joins the two as in 32x16. Loops below that name their variable size hide this function inside
// their bodies.
std::string size(const json& width, const json& height)
{
    return number(width) + "x" + number(height);
}

// Only a count of 1 takes the singular, so none reads as "0 glyphs".
std::string plural(std::size_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The line is passed as an argument and not as the format, so a percent sign in a name prints as
// itself. c_str() ends at the first zero byte, which is why texts from a file go through quoted
// first: it turns that byte into \x00.
void print_line(const std::string& indent, const std::string& line)
{
    std::printf("%s%s\n", indent.c_str(), line.c_str());
}

void print_font(const json& font)
{
    print_line("  ", "characters: " + number(font["character_count"]) + ", the widest " +
                         number(font["widest"]) + ", the tallest " + number(font["tallest"]));
    // Each size once, in the order of its first character, with the number of characters of that size.
    std::vector<std::pair<json, int>> sizes;
    // Each entry is a pair of width and height. The linear search keeps the sizes in order of
    // first appearance, which a sorted map would lose: 8x16, 6x16, 8x16 prints as "sizes: 8x16
    // (2), 6x16 (1)".
    for (const json& size : font["sizes"]) {
        auto found =
            std::find_if(sizes.begin(), sizes.end(), [&](const auto& entry) { return entry.first == size; });
        if (found == sizes.end())
            sizes.emplace_back(size, 1);
        else
            ++found->second;
    }
    std::string line = "sizes:";
    for (std::size_t i = 0; i < sizes.size(); ++i)
        line += (i ? ", " : " ") + size(sizes[i].first[0], sizes[i].first[1]) + " (" +
                std::to_string(sizes[i].second) + ")";
    // A font without characters has no sizes, and the bare label is then left out.
    if (!sizes.empty()) print_line("  ", line);
}

void print_outline_font(const json& font)
{
    const json& faces = font["faces"];
    print_line("  ", "faces: " + std::to_string(faces.size()));
    for (std::size_t i = 0; i < faces.size(); ++i) {
        const json& face = faces[i];
        std::string line = std::to_string(i) + " " + quoted(text(face["family"])) + " " +
                           quoted(text(face["style"])) + ": " +
                           plural(face["glyph_count"].get<std::size_t>(), "glyph", "glyphs");
        // The outlines and the strikes are tested separately, so a face's line can show either,
        // both or neither.
        if (face["outlines"].get<bool>())
            line += ", outlines of " + number(face["units_per_em"]) + " units per em";
        if (!face["strike_sizes"].empty()) {
            line += ", strikes of";
            for (const json& size : face["strike_sizes"])
                line.append(" ").append(number(size));
            line += " px";
        }
        print_line("    ", line);
    }
}

void print_descriptor(const json& descriptor)
{
    print_line("  ",
               "descriptor: face " + quoted(text(descriptor["face"])) + ", size " +
                   number(descriptor["size"]) + ", line height " + number(descriptor["line_height"]) +
                   ", base " + number(descriptor["base"]) + ", " +
                   plural(descriptor["page_count"].get<std::size_t>(), "page", "pages") + ", " +
                   plural(descriptor["char_count"].get<std::size_t>(), "char", "chars") + ", " +
                   plural(descriptor["kerning_count"].get<std::size_t>(), "kerning pair", "kerning pairs"));
}

// The indent is a parameter because a tileset is printed both on its own and, one level deeper,
// inside a map.
void print_tileset(const json& tileset, const std::string& indent)
{
    print_line(indent, "tiles: " + number(tileset["tile_count"]) + " of " +
                           size(tileset["tile_width"], tileset["tile_height"]));
    // Only the tiles that carry more than their pixels.
    const json& tiles = tileset["tiles"];
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const json& tile = tiles[i];
        // Gathered before anything is printed, because whether the tile gets a line at all depends
        // on there being a fact or a name. A full line looks like: tile 5 "water": animated, next
        // 6, delay 10.
        std::vector<std::string> facts;
        if (tile["animated"].get<bool>()) facts.push_back("animated");
        if (tile["next_tile"] != 0) facts.push_back("next " + number(tile["next_tile"]));
        if (tile["delay"] != 0) facts.push_back("delay " + number(tile["delay"]));
        if (!tile["segments"].empty())
            facts.push_back(plural(tile["segments"].size(), "segment", "segments"));
        // Skipped tiles still count in i, so the printed numbers remain the tiles' indices in the
        // tileset.
        if (text(tile["name"]).empty() && facts.empty()) continue;
        std::string line = "tile " + std::to_string(i);
        if (!text(tile["name"]).empty()) line += " " + quoted(text(tile["name"]));
        for (std::size_t f = 0; f < facts.size(); ++f)
            line += (f ? ", " : ": ") + facts[f];
        print_line(indent, line);
    }
    const json& chains = tileset["animation_chains"];
    if (chains.empty()) return;
    print_line(indent, "animation chains: " + std::to_string(chains.size()));
    // "tiles" and "delays" run in parallel, so there must be a delay for every tile: operator[] on
    // a const array does not check its index. Tiles 4 and 5 with delays 10 and 20 and a "then" of
    // 4 print as "4 -> 5 -> 4 (delays 10, 20)".
    for (const json& chain : chains) {
        std::string line;
        std::string delays;
        for (std::size_t i = 0; i < chain["tiles"].size(); ++i) {
            line += number(chain["tiles"][i]) + " -> ";
            delays += (i ? ", " : "") + number(chain["delays"][i]);
        }
        print_line(indent + "  ", line + number(chain["then"]) + " (delays " + delays + ")");
    }
}

void print_spriteset(const json& spriteset)
{
    const json& box = spriteset["box"];
    print_line("  ", "frames: " + size(spriteset["frame_width"], spriteset["frame_height"]) + ", box (" +
                         number(box["x1"]) + ", " + number(box["y1"]) + ")-(" + number(box["x2"]) + ", " +
                         number(box["y2"]) + ")");
    print_line("  ", "images: " + number(spriteset["image_count"]));
    const json& directions = spriteset["directions"];
    print_line("  ", "directions: " + std::to_string(directions.size()) + " (frames as image:delay)");
    for (std::size_t d = 0; d < directions.size(); ++d) {
        // A direction with two frames reads like: 0 "north": 0:8 1:8, each pair being an image
        // number and its delay.
        std::string line = std::to_string(d) + " " + quoted(text(directions[d]["name"])) + ":";
        // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about " " + a string here.
        for (const json& frame : directions[d]["frames"])
            line.append(" ").append(number(frame["image"])).append(":").append(number(frame["delay"]));
        print_line("    ", line);
    }
}

// The frame count, length and loop count of an animation, and its frames' times: each frame's when there
// are few, else each distinct time with its number of frames (the shortest few of them when there are
// many).
void print_animation(const json& animation)
{
    // Up to 32 frames are listed one by one. From 33 on the line switches to distinct times, of
    // which it shows at most 16.
    constexpr std::size_t listed_frames = 32;
    constexpr std::size_t listed_times = 16;
    const std::int32_t loops = animation["loops"].get<std::int32_t>();
    const std::string plays = loops == 0   ? "plays for ever"
                              : loops == 1 ? "plays once"
                                           : "plays " + std::to_string(loops) + " times";
    const json& frames = animation["frame_milliseconds"];
    print_line("  ", "frames: " + std::to_string(frames.size()) + ", " +
                         number(animation["total_milliseconds"]) + " ms in all, " + plays);
    std::string line = "times:";
    if (frames.size() <= listed_frames) {
        for (std::size_t i = 0; i < frames.size(); ++i)
            line.append(i ? ", " : " ").append(number(frames[i]));
        print_line("  ", line + " ms");
        return;
    }
    const json& distinct = animation["distinct_milliseconds"];
    // describe_animation stores these shortest first, so every time left out is longer than those
    // listed. With 20 distinct times, 16 are shown and the line ends in ", and 4 longer times".
    for (std::size_t i = 0; i < distinct.size() && i < listed_times; ++i)
        line.append(i ? ", " : " ")
            .append(number(distinct[i]["milliseconds"]))
            .append(" ms (")
            .append(plural(distinct[i]["frames"].get<std::size_t>(), "frame", "frames"))
            .append(")");
    if (distinct.size() > listed_times)
        line += ", and " + std::to_string(distinct.size() - listed_times) + " longer times";
    print_line("  ", line);
}

// The texts of an entity that are not empty, labelled.
std::string entity_texts(const json& entity)
{
    // The keys that are present decide what is gathered, not the kind number: describe_entity
    // writes them only for the kinds that have texts. For other entities the result is an empty
    // string.
    std::vector<std::pair<std::string, std::string>> texts;
    if (entity.contains("text")) texts.emplace_back("text", text(entity["text"]));
    // One test is enough for three keys, because describe_entity writes "first_text",
    // "second_text" and "extra_texts" together.
    if (entity.contains("first_text")) {
        texts.emplace_back("first", text(entity["first_text"]));
        texts.emplace_back("second", text(entity["second_text"]));
        for (std::size_t i = 0; i < entity["extra_texts"].size(); ++i)
            texts.emplace_back("extra " + std::to_string(i), text(entity["extra_texts"][i]));
    }
    std::string line;
    // Every part starts with a comma, because print_map appends the result directly to the
    // entity's position. An extra text keeps its index in its label even when those before it are
    // empty and skipped.
    for (const auto& [label, value] : texts)
        if (!value.empty()) line += ", " + label + " " + quoted(value);
    return line;
}

// A shorter account than the JSON: "map_flag" and the layers' flags, factors and rates are not
// printed here.
void print_map(const json& map)
{
    const json& start = map["start"];
    print_line("  ", "start: (" + number(start["x"]) + ", " + number(start["y"]) + ") on layer " +
                         number(start["layer"]) + ", number " + number(start["number"]));
    const json& texts = map["texts"];
    for (const char* which : {"first", "second", "third"})
        if (!text(texts[which]).empty())
            print_line("  ", std::string(which) + " text: " + quoted(text(texts[which])));
    // Empty texts are skipped but still counted, so a map with only its third indexed text set
    // prints "text 2: ...".
    for (std::size_t i = 0; i < texts["indexed"].size(); ++i)
        if (!text(texts["indexed"][i]).empty())
            print_line("  ", "text " + std::to_string(i) + ": " + quoted(text(texts["indexed"][i])));

    const json& layers = map["layers"];
    print_line("  ", "layers: " + std::to_string(layers.size()));
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const json& layer = layers[i];
        print_line("    ", std::to_string(i) + " " + quoted(text(layer["name"])) + ": " +
                               size(layer["width"], layer["height"]) + " cells, " +
                               plural(layer["segments"].size(), "segment", "segments"));
    }
    const json& entities = map["entities"];
    print_line("  ", "entities: " + std::to_string(entities.size()));
    for (std::size_t i = 0; i < entities.size(); ++i) {
        const json& entity = entities[i];
        print_line("    ", std::to_string(i) + ": kind " + number(entity["kind"]) + " at (" +
                               number(entity["x"]) + ", " + number(entity["y"]) + ") on layer " +
                               number(entity["layer"]) + entity_texts(entity));
    }
    const json& areas = map["areas"];
    print_line("  ", "areas: " + std::to_string(areas.size()));
    for (std::size_t i = 0; i < areas.size(); ++i) {
        const json& area = areas[i];
        std::string line = std::to_string(i) + ": (" + number(area["x1"]) + ", " + number(area["y1"]) +
                           ")-(" + number(area["x2"]) + ", " + number(area["y2"]) + ") on layer " +
                           number(area["layer"]) + ", number " + number(area["number"]);
        if (!text(area["text"]).empty()) line += ", text " + quoted(text(area["text"]));
        print_line("    ", line);
    }
    print_line("  ", "tileset:");
    // "tileset" holds what describe_tileset returns, the same keys that a tileset file has at its
    // top level, so one printer serves both.
    print_tileset(map["tileset"], "    ");
}

// The format must be the one the description was made with, because its model decides which keys
// are read. On a const object, operator[] requires the key to exist, so the optional "descriptor"
// and "animation" are looked up with contains first.
void print_text(FileFormat format, const json& description)
{
    // Kept in a string and not printed at once, because a picture's size goes on the same line.
    const std::string heading = text(description["file"]) + ": " + format_description(format);
    switch (model_of(format)) {
        case Model::Font:
            print_line("", heading);
            if (format == FileFormat::OutlineFont) {
                print_outline_font(description);
                break;
            }
            print_font(description);
            if (description.contains("descriptor")) print_descriptor(description["descriptor"]);
            break;
        case Model::Tileset:
            print_line("", heading);
            print_tileset(description, "  ");
            break;
        case Model::Spriteset:
            print_line("", heading);
            print_spriteset(description);
            break;
        case Model::Map:
            print_line("", heading);
            print_map(description);
            break;
        case Model::Picture:
            if (!description.contains("animation")) {
                print_line("", heading + ", " + size(description["width"], description["height"]));
                break;
            }
            print_line("", heading + ", " + size(description["width"], description["height"]) + ", animated");
            print_animation(description["animation"]);
            break;
    }
}

}  // namespace

// A file that fails does not stop the others: it is left out of the output and makes the exit
// status 1. Text is printed file by file as the loop goes, while JSON is collected and printed
// once at the end.
int run_info(const InfoOptions& options)
{
    json descriptions = json::array();
    bool all_read = true;
    for (const std::string& path : options.files) {
        // Has no value until describe_file sets it, so it is read only after that call has
        // succeeded.
        FileFormat format;
        json description;
        if (!run_reporting_exceptions(
                path, [&] { return describe_file(path, options.companions, format, description); })) {
            all_read = false;
            continue;
        }
        // The JSON is an array even for a single file, and an empty one when every file failed.
        if (options.json)
            descriptions.push_back(std::move(description));
        else
            print_text(format, description);
    }
    if (options.json) {
        // Names and texts are byte strings; bytes that are not UTF-8 become U+FFFD in the JSON.
        const std::string out = descriptions.dump(2, ' ', false, json::error_handler_t::replace);
        // dump escapes control characters, a zero byte included, so c_str() cannot cut the output
        // short.
        std::printf("%s\n", out.c_str());
    }
    return all_read ? 0 : 1;
}
