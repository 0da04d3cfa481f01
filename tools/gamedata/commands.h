#pragma once

// The three commands of gamedata. Each reports every failure on standard error, one message naming the file
// and what is wrong, and answers the exit status: 0 on success, 1 on any failure. A command that fails
// writes nothing: the library's savers are the only writers, and they run last.

#include <optional>
#include <string>
#include <vector>

#include "models.h"

// gamedata info FILE...: what each file holds, as text or as one JSON array of one object per file read.
struct InfoOptions
{
    std::vector<std::string> files;
    bool json = false;
    Companions companions;
};
[[nodiscard]] int run_info(const InfoOptions& options);

// gamedata convert IN OUT: the library's conversions, chosen by the format of IN and the name of OUT. An
// option that the chosen conversion has no use for is an error.
struct ConvertOptions
{
    std::string input;
    std::string output;
    Companions companions;
    std::optional<std::string> tile;         // WxH: the tiles cut from a picture
    bool keep_duplicates = false;            // keep every cell of a picture as a tile
    std::optional<std::string> frame;        // WxH: the frames of a sprite sheet
    std::optional<std::string> transparent;  // RRGGBB: the colour keyed out of a sprite sheet
    std::optional<std::string> cell;         // WxH: the cells of a character sheet
    std::optional<std::string> gradient;     // TOP,BOTTOM: the colours of a font's gradient
    std::optional<std::string> layout;       // directions, column or row: a spriteset exported as a picture
    std::optional<std::string> format;       // rfn, rts, rss, rmp or png: what "-" as OUT receives
};
[[nodiscard]] int run_convert(const ConvertOptions& options);

// gamedata render IN OUT.png: a map, tileset, spriteset or font drawn as a picture.
struct RenderOptions
{
    std::string input;
    std::string output;
    Companions companions;
    std::optional<std::int32_t> layer;    // only this layer of a map
    std::optional<std::int32_t> columns;  // tiles or characters in a row of the sheet
    std::optional<std::int64_t> time;     // the animation time a map is drawn at
    bool overlay = false;                 // outline a map's segments, areas, entities and start
    std::optional<std::string> viewport;  // "X,Y,W,H": the part of a map to draw, in map pixels
    std::optional<std::string> text;      // a text drawn with a font instead of its sheet
};
[[nodiscard]] int run_render(const RenderOptions& options);

// The whole program: parses argv and runs the command it names. --help on the program or any command
// prints the help on standard output and answers 0; a command line that cannot be parsed is reported on
// standard error and answers 1.
[[nodiscard]] int run_gamedata(int argc, char** argv);
