#pragma once

// The JSON description of a sprite sheet that sprite editors and texture packers write and game engines
// read: a sheet picture, and a JSON file whose "frames" (an array, or an object keyed by frame name) give
// each frame's rectangle in the sheet, its trimming and its duration in milliseconds, and whose
// "meta.frameTags" name runs of frames. A spriteset travels as one tag per direction.
//
// What that JSON has no place for (the box, every name byte for byte, the raw delays, which frames show
// the same image, images no frame shows) goes into "meta.glyphtools", so that a spriteset written and read
// back is the same spriteset; a file without that key (one another tool wrote) is read from its frames and
// tags alone.

#include <cstdint>
#include <string>

class FileProvider;
class Spriteset;

// How the frames are listed: an object keyed by frame name, or an array of objects carrying "filename".
enum class SheetFramesForm
{
    Hash,
    Array
};

// How the cells lie in the sheet: every image once in a near-square grid, or one row per direction with a
// cell per frame (and a last row for the images no frame shows). Either is held to rows of at most 65535
// pixels: a grid then takes fewer columns, and a direction (or the last row) that would be wider goes on
// at the start of further rows, the next direction starting on a row of its own.
enum class SheetPacking
{
    Grid,
    Rows
};

struct SheetJsonExport
{
    SheetFramesForm frames = SheetFramesForm::Hash;
    SheetPacking packing = SheetPacking::Grid;
    // Transparent pixels around and between the cells.
    std::int32_t padding = 0;
    // A delay of d is written as a duration of d * milliseconds_per_delay.
    std::int32_t milliseconds_per_delay = 10;
};

// Writes spriteset as json_path and its sheet, a PNG beside it named as json_path with its extension (the
// part after the last dot of the file name) replaced by ".png" (added where it has none); meta.image names
// the sheet by its file name. Frames are not trimmed or rotated. False, before anything is written, when
// the frame size is not 1..65535 a side, the padding is negative or the sheet would exceed 65535 a side or
// 2^28 pixels; false too when a file cannot be written, both files then left as they were (the JSON is
// committed last: should its closing fail, the sheet has been replaced already).
[[nodiscard]] bool export_sheet_json(const Spriteset& spriteset, const std::string& json_path,
                                     const SheetJsonExport& options, FileProvider& provider);

// The file name of the sheet that export_sheet_json writes beside json_path.
[[nodiscard]] std::string sheet_path_for(const std::string& json_path);

struct SheetJsonImport
{
    // A duration of t milliseconds becomes the delay t / milliseconds_per_delay, rounded to the nearest.
    std::int32_t milliseconds_per_delay = 10;
    // Frames of different source sizes are padded to the largest (each at the top-left of its frame)
    // rather than refused.
    bool pad_frames = false;
};

// Replaces spriteset by the sheet JSON at json_path and its sheet picture (meta.image, relative to the
// JSON's folder). With meta.glyphtools everything comes from there and the sheet. Otherwise each tag
// becomes a direction of its frames (forward, reverse or ping-pong), the frames no tag covers one more
// direction named "unnamed", a trimmed frame is placed back into its source size, equal frame pictures
// share one image, the delays come from the durations (8 where a frame has none), and the box is
// (0, 0, 0, 0).
//
// False, with the spriteset unchanged and problem (when given) set to one sentence saying what is wrong,
// for: a file that cannot be read or is not such JSON, a missing or unreadable sheet, a rectangle outside
// the sheet, a size or position that is negative or above 65535, a rotated frame, a tag whose range lies
// beyond the frames, frames of different source sizes (without pad_frames), more than 65535 frames or
// directions, tags that play more than 2^20 frames together, or images of more than 2^28 pixels in all.
[[nodiscard]] bool import_sheet_json(Spriteset& spriteset, const std::string& json_path,
                                     const SheetJsonImport& options, FileProvider& provider,
                                     std::string* problem = nullptr);
