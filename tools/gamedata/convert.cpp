// gamedata convert: the conversions of the library, chosen by the format of the input and the name of the
// output.

#include <filesystem>
#include <string>

#include "arguments.h"
#include "commands.h"
#include "files/stdio_file_provider.h"
#include "fonts/font.h"
#include "maps/map.h"
#include "render.h"
#include "report.h"
#include "sheet_formats/sheet_json.h"
#include "spritesets/spriteset.h"
#include "tilesets/tileset.h"

namespace {

// The colour keyed out of a sprite sheet when --transparent is not given: magenta, which sheets commonly
// use for the purpose.
constexpr Rgba default_transparent{255, 0, 255, 255};
// The milliseconds of one delay when --delay-ms is not given: a hundredth of a second, the unit of GIF's
// frame times, which makes the character files' delay of 10 the common 100 ms of sprite editors.
constexpr std::int32_t default_delay_ms = 10;
// The tile size when --tile is not given.
constexpr std::int32_t default_tile_side = 16;

// The options a conversion has a use for.
struct Uses
{
    bool tile = false;   // --tile and --keep-duplicates
    bool frame = false;  // --frame and --transparent
    bool cell = false;
    bool gradient = false;
    bool layout = false;
    bool sheet_json = false;  // --json, --pack and --padding
    bool delay = false;       // --delay-ms
    bool pad_frames = false;
};

std::string article(Model model)
{
    return std::string("a ") + model_name(model);
}

// The options of the conversion from in to out; false, with a message, when there is none.
bool uses_of(const ConvertOptions& options, Model in, Model out, Uses& uses)
{
    switch (out) {
        case Model::Font:
            uses.cell = in == Model::Picture;
            uses.gradient = true;
            if (in == Model::Font || in == Model::Picture) return true;
            break;
        case Model::Tileset:
            uses.tile = in == Model::Picture;
            if (in == Model::Tileset || in == Model::Map || in == Model::Picture) return true;
            break;
        case Model::Spriteset:
            uses.frame = in == Model::Picture;
            if (in == Model::Spriteset || in == Model::Picture) return true;
            break;
        case Model::Map:
            uses.tile = in == Model::Picture;
            if (in == Model::Map || in == Model::Picture) return true;
            break;
        case Model::Picture:
            uses.layout = true;
            if (in == Model::Spriteset) return true;
            if (in != Model::Picture)
                return fail(options.input, "convert writes pictures of spritesets only: draw " + article(in) +
                                               " with gamedata render");
            break;
    }
    return fail(options.input, "there is no conversion from " + article(in) + " to " + article(out) + " (" +
                                   options.output + ")");
}

// An option given that the conversion has no use for is an error: it would otherwise be ignored silently.
bool check_options_used(const ConvertOptions& options, FileFormat format, const Uses& uses)
{
    return refuse_unused(
        {
            {"--tile", options.tile.has_value(), uses.tile},
            {"--keep-duplicates", options.keep_duplicates, uses.tile},
            {"--frame", options.frame.has_value(), uses.frame},
            {"--transparent", options.transparent.has_value(), uses.frame},
            {"--cell", options.cell.has_value(), uses.cell},
            {"--gradient", options.gradient.has_value(), uses.gradient},
            {"--layout", options.layout.has_value(), uses.layout},
            {"--json", options.json_form.has_value(), uses.sheet_json},
            {"--pack", options.pack.has_value(), uses.sheet_json},
            {"--padding", options.padding.has_value(), uses.sheet_json},
            {"--delay-ms", options.delay_ms.has_value(), uses.delay},
            {"--pad-frames", options.pad_frames, uses.pad_frames},
            {"--tileset", !options.companions.tileset.empty(), is_foreign_map(format)},
            {"--palette", !options.companions.palette.empty(), format == FileFormat::CharacterFile},
        },
        "converting " + options.input + " (" + format_description(format) + ") to " + options.output);
}

bool size_option(const char* name, const std::optional<std::string>& text, std::int32_t& width,
                 std::int32_t& height)
{
    if (!text) return fail(name, "is needed for this conversion: give it as WxH");
    return parse_size(*text, width, height) ||
           fail(name, "'" + *text + "' is not a size WxH of two numbers from 1 to 65535");
}

// Why a picture import failed: the picture cannot be read, or its size does not suit.
bool explain_picture_import(const std::string& path, const std::string& size_problem)
{
    RgbaImage picture;
    if (!read_picture(path, picture)) return false;
    return fail(path, "is " + std::to_string(picture.width()) + "x" + std::to_string(picture.height()) +
                          " pixels: " + size_problem);
}

bool save_failed(const std::string& path, const char* model)
{
    return fail(path, std::string("could not be written: its folder is missing or not writable, the disk is "
                                  "full, or the file cannot hold this ") +
                          model);
}

bool convert_to_font(const ConvertOptions& options, Model in)
{
    Font font;
    if (in == Model::Picture) {
        std::int32_t width, height;
        if (!size_option("--cell", options.cell, width, height)) return false;
        if (!font.import_sheet(options.input, width, height, default_file_provider))
            return explain_picture_import(
                options.input, "a character sheet of " + *options.cell + " cells is at least " +
                                   std::to_string(20 * (width + 1)) + "x" + std::to_string(5 * (height + 1)));
    } else if (!read_font(options.input, font)) {
        return false;
    }
    if (options.gradient) {
        Rgba top, bottom;
        if (!parse_colour_pair(*options.gradient, top, bottom))
            return fail("--gradient",
                        "'" + *options.gradient + "' is not two colours TOP,BOTTOM as RRGGBB or RRGGBBAA");
        font.apply_gradient(top, bottom);
    }
    return font.save(options.output, default_file_provider) || save_failed(options.output, "font");
}

// The tile size of a picture's cut, and whether the padded picture stays within what gamedata handles.
bool tile_option(const ConvertOptions& options, const RgbaImage& picture, std::int32_t& width,
                 std::int32_t& height)
{
    width = default_tile_side;
    height = default_tile_side;
    if (options.tile && !size_option("--tile", options.tile, width, height)) return false;
    const std::int64_t padded_width = (std::int64_t(picture.width()) + width - 1) / width * width;
    const std::int64_t padded_height = (std::int64_t(picture.height()) + height - 1) / height * height;
    return padded_width * padded_height <= max_picture_pixels ||
           fail("--tile", "cutting a picture into tiles of " + std::to_string(width) + "x" +
                              std::to_string(height) + " would pad it to more pixels than gamedata handles");
}

bool convert_to_tileset(const ConvertOptions& options, FileFormat format, Model in)
{
    Tileset tileset;
    if (in == Model::Picture) {
        RgbaImage picture;
        std::int32_t width, height;
        if (!read_picture(options.input, picture) || !tile_option(options, picture, width, height))
            return false;
        if (!tileset.build_from_image(picture, width, height, options.keep_duplicates))
            return fail(options.input, "could not be cut into tiles");
    } else if (in == Model::Map) {
        Map map;
        if (!read_map(options.input, format, options.companions, map)) return false;
        tileset = map.get_tileset();
    } else if (!read_tileset(options.input, format, tileset)) {
        return false;
    }
    if (!tileset.fits_file())
        return fail(
            options.output,
            "a .rts file cannot hold this tileset: it holds at most 65535 tiles of sides up to 65535");
    return tileset.save(options.output, default_file_provider) || save_failed(options.output, "tileset");
}

bool spriteset_from_sheet(const ConvertOptions& options, Spriteset& spriteset)
{
    std::int32_t width, height;
    if (!size_option("--frame", options.frame, width, height)) return false;
    Rgba transparent = default_transparent;
    if (options.transparent && !parse_colour(*options.transparent, transparent))
        return fail("--transparent", "'" + *options.transparent + "' is not a colour RRGGBB");
    return spriteset.import_from_image(options.input, width, height, transparent) ||
           explain_picture_import(options.input, "not a whole number of frames of " + *options.frame);
}

// The frames of an animation as one direction. A still picture reads as one frame, which is far more
// likely a sheet given without its frame size than a spriteset of one frame.
bool spriteset_from_animation(const ConvertOptions& options, Spriteset& spriteset)
{
    Spriteset::AnimationProblem problem = Spriteset::AnimationProblem::None;
    if (spriteset.import_animation(options.input, default_file_provider,
                                   options.delay_ms.value_or(default_delay_ms), "unnamed", &problem))
        return spriteset.frame_count(0) > 1 ||
               fail("--frame", "is needed for this conversion: give it as WxH (" + options.input +
                                   " is a single picture, not an animation)");
    switch (problem) {
        case Spriteset::AnimationProblem::TooManyFrames:
            return fail(options.input, "has more than 65535 frames, more than a spriteset direction holds");
        case Spriteset::AnimationProblem::TooLarge:
            return fail(options.input,
                        "has more distinct frames than a spriteset holds (2^28 pixels in all)");
        default: break;
    }
    return fail(
        options.input,
        "not a readable picture or animation: damaged, truncated, a frame outside its canvas, or in no "
        "format gamedata reads");
}

// The spriteset as a sprite sheet's JSON with its sheet picture beside it.
bool write_sheet_json(const ConvertOptions& options, const Spriteset& spriteset)
{
    SheetJsonExport sheet;
    const std::string form = options.json_form.value_or("hash");
    if (form != "hash" && form != "array") return fail("--json", "'" + form + "' is neither hash nor array");
    sheet.frames = form == "array" ? SheetFramesForm::Array : SheetFramesForm::Hash;
    const std::string pack = options.pack.value_or("grid");
    if (pack != "grid" && pack != "rows") return fail("--pack", "'" + pack + "' is neither grid nor rows");
    sheet.packing = pack == "rows" ? SheetPacking::Rows : SheetPacking::Grid;
    sheet.padding = options.padding.value_or(0);
    if (sheet.padding < 0 || sheet.padding > 65535)
        return fail("--padding", "must be a number from 0 to 65535");
    sheet.milliseconds_per_delay = options.delay_ms.value_or(default_delay_ms);
    // The sheet goes beside the JSON under its name: never over the file being converted.
    const std::string sheet_path = sheet_path_for(options.output);
    std::error_code error;
    if (sheet_path == options.input || std::filesystem::equivalent(sheet_path, options.input, error))
        return fail(options.output,
                    "its sheet " + sheet_path + " would replace the input: give the JSON another name");
    return export_sheet_json(spriteset, options.output, sheet, default_file_provider) ||
           fail(options.output, "could not be written with its sheet " + sheet_path +
                                    ": the sheet would exceed 65535 pixels a side or 2^28 in all, or a "
                                    "folder is missing or not writable, or the disk is full");
}

bool convert_to_spriteset(const ConvertOptions& options, FileFormat format, Model in)
{
    Spriteset spriteset;
    const SheetReading reading{options.delay_ms.value_or(default_delay_ms), options.pad_frames};
    const bool read = in != Model::Picture
                          ? read_spriteset(options.input, format, options.companions, spriteset, reading)
                      : options.frame || options.transparent ? spriteset_from_sheet(options, spriteset)
                                                             : spriteset_from_animation(options, spriteset);
    if (!read) return false;
    if (has_extension_ignoring_case(options.output, ".json")) return write_sheet_json(options, spriteset);
    return spriteset.save(options.output, default_file_provider) || save_failed(options.output, "spriteset");
}

bool convert_to_map(const ConvertOptions& options, FileFormat format, Model in)
{
    Map map;
    if (in == Model::Picture) {
        RgbaImage picture;
        std::int32_t width, height;
        if (!read_picture(options.input, picture) || !tile_option(options, picture, width, height))
            return false;
        if (!map.build_from_image(picture, width, height, options.keep_duplicates))
            return fail(options.input, "could not be cut into tiles");
    } else if (!read_map(options.input, format, options.companions, map)) {
        return false;
    }
    return map.save(options.output, default_file_provider) || save_failed(options.output, "map");
}

// A spriteset's pictures in one of the three export layouts.
bool convert_to_picture(const ConvertOptions& options, FileFormat format)
{
    const std::string layout = options.layout.value_or("directions");
    if (layout != "directions" && layout != "column" && layout != "row")
        return fail("--layout", "'" + layout + "' is none of directions, column and row");
    Spriteset spriteset;
    if (!read_spriteset(options.input, format, options.companions, spriteset)) return false;
    const bool saved = layout == "column" ? spriteset.export_images_column(options.output)
                       : layout == "row"  ? spriteset.export_images_row(options.output)
                                          : spriteset.export_directions_sheet(options.output);
    return saved || fail(options.output,
                         "could not be written: the picture would have no pixels or be too "
                         "large, or its folder is missing or not writable, or the disk is full");
}

bool convert(const ConvertOptions& options)
{
    Model out;
    if (!output_model(options.output, out))
        return fail(options.output,
                    "cannot tell the format to write from the name: end it in .rfn, .rts, .rss, "
                    ".rmp, .png or .json");
    FileFormat format;
    if (!recognise_file(options.input, default_file_provider, format))
        return fail(options.input, "cannot be opened");
    const Model in = model_of(format);
    Uses uses;
    if (!uses_of(options, in, out, uses)) return false;
    // The sprite sheet's JSON, and the frame times of animations and sheets.
    const bool to_json = out == Model::Spriteset && has_extension_ignoring_case(options.output, ".json");
    uses.sheet_json = to_json;
    uses.pad_frames = out == Model::Spriteset && format == FileFormat::SheetJson;
    uses.delay = to_json || uses.pad_frames ||
                 (out == Model::Spriteset && in == Model::Picture && !options.frame && !options.transparent);
    if (!check_options_used(options, format, uses)) return false;
    if (options.delay_ms && (*options.delay_ms < 1 || *options.delay_ms > 65535))
        return fail("--delay-ms", "must be a number of milliseconds from 1 to 65535");
    switch (out) {
        case Model::Font: return convert_to_font(options, in);
        case Model::Tileset: return convert_to_tileset(options, format, in);
        case Model::Spriteset: return convert_to_spriteset(options, format, in);
        case Model::Map: return convert_to_map(options, format, in);
        case Model::Picture: return convert_to_picture(options, format);
    }
    return false;
}

}  // namespace

int run_convert(const ConvertOptions& options)
{
    return convert(options) ? 0 : 1;
}
