#pragma once

// Reading each of the library's models from the files that hold one, and describing a model as JSON, the
// one account of a file that `gamedata info` prints as text or as JSON.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "file_format.h"
#include "images/rgba.h"

class FileProvider;
class Font;
class Map;
class RgbaImage;
class SegmentSet;
class Spriteset;
class Tileset;

// The companion files that some formats need: the tileset of a foreign map, the palette of a character
// file. Empty when not given.
struct Companions
{
    std::string tileset;
    std::string palette;
};

// How an outline font is drawn into a font: the options of convert and render for one, as given (empty
// when not given).
struct OutlineArguments
{
    std::optional<std::string> size;         // the pixel size; needed
    bool mono = false;                       // drawn without grey
    bool no_hinting = false;                 // the outlines not hinted
    std::optional<std::string> face;         // the face of a collection (0)
    std::optional<std::string> code_page;    // latin1 or 437 (latin1)
    std::optional<std::string> chars;        // a list of code points instead of a code page
    std::optional<std::string> colour;       // RRGGBB, the ink (white)
    std::optional<std::string> line_height;  // the characters' height instead of the face's
    // convert's --gradient, read: its top and bottom colours
    std::optional<std::pair<Rgba, Rgba>> gradient;
};

// Each reader reads the file at path, whose format recognise_format gave, into the model, through files
// (an CommandFiles, which holds the input open, or the default file provider). On failure it prints one
// message naming the file (see report.h) and answers false; the model may then hold part of the file.
[[nodiscard]] bool read_font(const std::string& path, FileProvider& files, Font& font);
[[nodiscard]] bool read_picture(const std::string& path, FileProvider& files, RgbaImage& picture);
// Any font: a .rfn file, an outline font drawn as outline says, or a bitmap-font descriptor with its
// pages (named relative to it, read through files too). A descriptor's warnings (kerning dropped, ids
// skipped) are added to warnings, for the caller to print once its output is written.
[[nodiscard]] bool read_any_font(const std::string& path, FileProvider& files, FileFormat format,
                                 const OutlineArguments& outline, Font& font,
                                 std::vector<std::string>& warnings);
// Prints "gamedata: <path>: warning: <warning>" on standard error for each warning.
void print_warnings(const std::string& path, const std::vector<std::string>& warnings);
// Writes font as a bitmap-font descriptor at path and its pages beside it, through files.
[[nodiscard]] bool write_fnt(const Font& font, const std::string& path, FileProvider& files);
// What an outline font file holds (its faces), and what a descriptor says beside its characters.
[[nodiscard]] bool describe_outline_font(const std::string& path, FileProvider& files,
                                         nlohmann::json& description);
[[nodiscard]] bool describe_fnt(const std::string& path, FileProvider& files, nlohmann::json& description);
// .rts, .vsp and column-ordered tile files.
[[nodiscard]] bool read_tileset(const std::string& path, FileProvider& files, FileFormat format,
                                Tileset& tileset);
// How a sprite sheet's JSON is read: the milliseconds of one delay, and whether frames of different sizes
// are padded to the largest rather than refused.
struct SheetReading
{
    std::int32_t milliseconds_per_delay = 10;
    bool pad_frames = false;
};

// .rss and character files, and sprite sheets' JSON; a character file needs companions.palette.
[[nodiscard]] bool read_spriteset(const std::string& path, FileProvider& files, FileFormat format,
                                  const Companions& companions, Spriteset& spriteset,
                                  const SheetReading& sheet = {});
// .rmp and foreign maps; a foreign map needs companions.tileset, read as a ".vsp" file when its name ends
// in ".vsp" (any letter case) and as a .rts file otherwise.
[[nodiscard]] bool read_map(const std::string& path, FileProvider& files, FileFormat format,
                            const Companions& companions, Map& map);

// What a model holds, as JSON objects; byte strings (names, texts) become JSON strings.
[[nodiscard]] nlohmann::json describe_font(const Font& font);
[[nodiscard]] nlohmann::json describe_picture(const RgbaImage& picture);
[[nodiscard]] nlohmann::json describe_tileset(const Tileset& tileset);
[[nodiscard]] nlohmann::json describe_spriteset(const Spriteset& spriteset);
[[nodiscard]] nlohmann::json describe_map(const Map& map);
// Segments as [x1, y1, x2, y2] arrays, in order.
[[nodiscard]] nlohmann::json describe_segments(const SegmentSet& segments);
