#pragma once

// The three commands of gamedata. Each reports every failure on standard error, one message naming the file
// and what is wrong, and answers the exit status: 0 on success, 1 on any failure. A command that fails
// writes nothing: the library's savers are the only writers, and they run last.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "models.h"

// The milliseconds of one delay when --delay-ms is not given, for convert and render alike: a hundredth of a
// second, the unit of GIF's frame times, which makes the character files' delay of 10 the common 100 ms of
// sprite editors.
inline constexpr std::int32_t default_delay_ms = 10;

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
    bool embed_tileset = false;              // the editor's map file holds its tileset
    std::optional<std::int32_t> delay_unit;  // milliseconds of the editor's animations per tile delay
    OutlineArguments outline;                // how an outline font is drawn
    std::optional<std::string> json_form;    // hash or array: the frames of a sprite sheet's JSON
    std::optional<std::string> pack;         // grid or rows: the cells of a sprite sheet's JSON
    std::optional<std::int32_t> padding;     // pixels around and between the cells of that sheet
    std::optional<std::int32_t> delay_ms;    // the milliseconds of one delay of a spriteset
    bool pad_frames = false;                 // pad a sprite sheet's frames of different sizes
};
[[nodiscard]] int run_convert(const ConvertOptions& options);

// gamedata render IN OUT.png: a map, tileset, spriteset or font drawn as a picture.
struct RenderOptions
{
    std::string input;
    std::string output;
    Companions companions;
    std::optional<std::int32_t> layer;     // only this layer of a map
    std::optional<std::int32_t> columns;   // tiles or characters in a row of the sheet
    bool animate = false;                  // an animated PNG or GIF instead of a still picture
    std::optional<std::string> direction;  // the spriteset direction animated
    std::optional<std::int32_t> delay_ms;  // the milliseconds of one delay unit of an animation
    std::optional<std::int64_t> from;      // the span of time a map or tileset is animated over
    std::optional<std::int64_t> to;
    std::optional<std::int64_t> step;
    std::optional<std::int64_t> time;     // the animation time a map is drawn at
    bool overlay = false;                 // outline a map's segments, areas, entities and start
    std::optional<std::string> viewport;  // "X,Y,W,H": the part of a map to draw, in map pixels
    std::optional<std::string> text;      // a text drawn with a font instead of its sheet
    OutlineArguments outline;             // how an outline font is drawn
};
[[nodiscard]] int run_render(const RenderOptions& options);

// The whole program: parses argv and runs the command it names. --help on the program or any command
// prints the help on standard output and answers 0; a command line that cannot be parsed is reported on
// standard error and answers 1.
[[nodiscard]] int run_gamedata(int argc, char** argv);
