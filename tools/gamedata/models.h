#pragma once

// Reading each of the library's models from the files that hold one, and describing a model as JSON, the
// one account of a file that `gamedata info` prints as text or as JSON.

#include <nlohmann/json.hpp>
#include <string>

#include "file_format.h"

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

// Each reader reads the file at path, whose format recognise_format gave, into the model, through files
// (an CommandFiles, which holds the input open, or the default file provider). On failure it prints one
// message naming the file (see report.h) and answers false; the model may then hold part of the file.
[[nodiscard]] bool read_font(const std::string& path, FileProvider& files, Font& font);
[[nodiscard]] bool read_picture(const std::string& path, FileProvider& files, RgbaImage& picture);
// .rts, .vsp and column-ordered tile files.
[[nodiscard]] bool read_tileset(const std::string& path, FileProvider& files, FileFormat format,
                                Tileset& tileset);
// .rss and character files; a character file needs companions.palette.
[[nodiscard]] bool read_spriteset(const std::string& path, FileProvider& files, FileFormat format,
                                  const Companions& companions, Spriteset& spriteset);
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
