// gamedata convert: the conversions of the library, chosen by the format of the input and the name of the
// output.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "arguments.h"
#include "command_files.h"
#include "commands.h"
#include "editor_model.h"
#include "files/ascii_case.h"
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
// The tile size when --tile is not given.
constexpr std::int32_t default_tile_side = 16;

// The options a conversion has a use for.
struct Uses
{
    bool tile = false;   // --tile and --keep-duplicates
    bool frame = false;  // --frame and --transparent
    // --cell: a font made from a picture.
    bool cell = false;
    bool gradient = false;
    bool layout = false;
    bool editor = false;         // --delay-unit: the editor's files read or written
    bool editor_output = false;  // --embed-tileset
    bool outline = false;        // the options that draw an outline font
    bool sheet_json = false;     // --json, --pack and --padding
    bool delay = false;          // --delay-ms
    // --pad-frames: a sprite sheet's JSON read into a spriteset.
    bool pad_frames = false;
};

std::string article(Model model)
{
    return std::string("a ") + model_name(model);
}

// The options of the conversion from in to out; false, with a message, when there is none.
bool uses_of(const ConvertOptions& options, Model in, Model out, Uses& uses)
{
    // Each case sets its flags, returns true for the inputs it can convert, and breaks to the
    // general message for the rest. The flags set by convert beforehand are left as they are. A
    // picture to a .rmp, for example, sets uses.tile and is accepted, while a font to a .rmp
    // breaks out and fails.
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
            // A picture to a picture falls through to the general message, since drawing it with
            // render would be no help.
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
    // The first unused option in this order is the one reported. --tileset and --palette depend on
    // the input's format alone, the others on uses. A picture cut into a .rmp with --frame given
    // fails here, because uses.frame stays false for a map.
    return refuse_unused(
        {
            {"--tile", options.tile.has_value(), uses.tile},
            {"--keep-duplicates", options.keep_duplicates, uses.tile},
            {"--frame", options.frame.has_value(), uses.frame},
            {"--transparent", options.transparent.has_value(), uses.frame},
            {"--cell", options.cell.has_value(), uses.cell},
            {"--gradient", options.gradient.has_value(), uses.gradient},
            {"--layout", options.layout.has_value(), uses.layout},
            {"--size", options.outline.size.has_value(), uses.outline},
            {"--mono", options.outline.mono, uses.outline},
            {"--no-hinting", options.outline.no_hinting, uses.outline},
            {"--face", options.outline.face.has_value(), uses.outline},
            {"--code-page", options.outline.code_page.has_value(), uses.outline},
            {"--chars", options.outline.chars.has_value(), uses.outline},
            {"--colour", options.outline.colour.has_value(), uses.outline},
            {"--line-height", options.outline.line_height.has_value(), uses.outline},
            {"--json", options.json_form.has_value(), uses.sheet_json},
            {"--pack", options.pack.has_value(), uses.sheet_json},
            {"--padding", options.padding.has_value(), uses.sheet_json},
            {"--delay-ms", options.delay_ms.has_value(), uses.delay},
            {"--pad-frames", options.pad_frames, uses.pad_frames},
            {"--tileset", !options.companions.tileset.empty(), is_foreign_map(format)},
            {"--palette", !options.companions.palette.empty(), format == FileFormat::CharacterFile},
            {"--embed-tileset", options.embed_tileset, uses.editor_output},
            {"--delay-unit", options.delay_unit.has_value(), uses.editor},
        },
        "converting " + options.input + " (" + format_description(format) + ") to " + options.output);
}

// Reads an option that the conversion cannot do without. A missing text and a malformed one have
// messages of their own. On success both sides are 1 to 65535, so the callers can divide by them
// without meeting zero.
bool size_option(const char* name, const std::optional<std::string>& text, std::int32_t& width,
                 std::int32_t& height)
{
    if (!text) return fail(name, "is needed for this conversion: give it as WxH");
    return parse_size(*text, width, height) ||
           fail(name, "'" + *text + "' is not a size WxH of two numbers from 1 to 65535");
}

// Why a picture import failed: the picture cannot be read, or its size does not suit.
bool explain_picture_import(const std::string& path, CommandFiles& input, const std::string& size_problem)
{
    // The picture is read a second time just to choose the message: if that fails, the reading is
    // to blame, otherwise the size is. Both ways answer false. The second read works on a pipe
    // too, because CommandFiles rewinds its stream at each open.
    RgbaImage picture;
    if (!read_picture(path, input, picture)) return false;
    return fail(path, "is " + size_text(picture.width(), picture.height()) + " pixels: " + size_problem);
}

// What the files cannot hold, said when a saver refuses before it opens its file.
constexpr const char* font_cannot_hold = "a .rfn file cannot hold this font";
constexpr const char* tileset_cannot_hold =
    "a .rts file cannot hold this tileset: it holds at most 65535 tiles of sides up to 65535";
constexpr const char* spriteset_cannot_hold =
    "a .rss file cannot hold this spriteset: it holds at most 65535 images, directions and frames a "
    "direction, of sides up to 65535";
constexpr const char* map_cannot_hold =
    "a .rmp file cannot hold this map: it holds at most 255 layers of sides up to 4096 cells, 65535 "
    "entities and areas, and a tileset a .rts file holds";
// The most tiles and images the library's own files hold, and the most cells a side of a map layer.
constexpr std::int64_t max_file_count = 65535;
constexpr std::int64_t max_layer_side = 4096;

// The formats that go through the editor's readers instead of read_map and read_tileset. convert
// also uses this test to decide whether --delay-unit has a use for the input.
bool is_editor_format(FileFormat format)
{
    return format == FileFormat::Tmx || format == FileFormat::Tmj || format == FileFormat::Tsx ||
           format == FileFormat::Tsj;
}

// Used for reading and for writing alike, so a conversion from one editor file to another takes
// the same delay unit on both sides.
EditorOptions editor_options(const ConvertOptions& options)
{
    EditorOptions editor;
    editor.embed_tileset = options.embed_tileset;
    // Without the option, the default of EditorOptions stands. convert has refused values below 1
    // by now.
    if (options.delay_unit) editor.delay_unit_ms = *options.delay_unit;
    return editor;
}

// A map in any format, the editor's read with the conversion's options.
bool read_any_map(const ConvertOptions& options, CommandFiles& input, FileFormat format, Map& map)
{
    if (is_editor_format(format))
        return read_editor_map(options.input, input, format, editor_options(options), map);
    return read_map(options.input, input, format, options.companions, map);
}

// Checks the colour options before it reads anything, then loads the font from a character sheet
// or a font file, and writes a .fnt or a .rfn by the ending of the output's name.
bool convert_to_font(const ConvertOptions& options, CommandFiles& input, Model in)
{
    // Each of the two options has a use for an outline font on its own, so check_options_used lets
    // both through; the pair is refused here.
    if (options.gradient && options.outline.colour)
        return fail("--colour", "has no use with --gradient, which gives the font its colours");
    Rgba top, bottom;
    if (options.gradient && !parse_colour_pair(*options.gradient, top, bottom))
        return fail("--gradient",
                    "'" + *options.gradient + "' is not two colours TOP,BOTTOM as RRGGBB or RRGGBBAA");
    // An outline font is drawn with the gradient, which then leaves the pixels without ink transparent black.
    const bool outline = input.format() == FileFormat::OutlineFont;
    // A copy, because the gradient is added to it and the options are const.
    OutlineArguments outline_arguments = options.outline;
    if (options.gradient && outline) outline_arguments.gradient = {top, bottom};
    Font font;
    std::vector<std::string> warnings;
    if (in == Model::Picture) {
        std::int32_t width, height;
        if (!size_option("--cell", options.cell, width, height)) return false;
        // The smallest sheet is worked out for the message: for cells of 8x12 it is 20 * (8 + 1) =
        // 180 by 5 * (12 + 1) = 65 pixels.
        if (!font.import_sheet(options.input, width, height, input))
            return explain_picture_import(options.input, input,
                                          "a character sheet of " + *options.cell + " cells is at least " +
                                              size_text(20 * (width + 1), 5 * (height + 1)));
    } else if (!read_any_font(options.input, input, input.format(), outline_arguments, font, warnings)) {
        return false;
    }
    // Fonts that were loaded with their pixels, from a sheet or a font file, are coloured here. An
    // outline font already took the gradient through outline_arguments when it was drawn.
    if (options.gradient && !outline) font.apply_gradient(top, bottom);
    // What a descriptor left out is told only once the font is written: a failure has its one message.
    const bool written =
        ends_with_ignoring_case(options.output, ".fnt")
            ? write_fnt(font, options.output, input)
            : font.save(options.output, input) || save_failed(options.output, input, font_cannot_hold);
    if (written) print_warnings(options.input, warnings);
    return written;
}

// The tile size of a picture's cut, and whether the padded picture stays within what gamedata handles and
// the cells within what the output holds: checked before the cut, which for tiles of a pixel or two would
// otherwise build millions of them only to refuse them.
bool tile_option(const ConvertOptions& options, const RgbaImage& picture, Model out, std::int32_t& width,
                 std::int32_t& height)
{
    // Without --tile, size_option is not called, since it would report the missing text as an
    // error; the defaults stand instead.
    width = default_tile_side;
    height = default_tile_side;
    if (options.tile && !size_option("--tile", options.tile, width, height)) return false;
    // Rounded up, so a partly covered tile counts as a whole one: a width of 100 in tiles of 16
    // gives (100 + 15) / 16 = 7 columns, a padded width of 112. The widening to 64 bits comes
    // before the addition, which could overflow 32 bits for a very wide picture.
    const std::int64_t columns = (std::int64_t(picture.width()) + width - 1) / width;
    const std::int64_t rows = (std::int64_t(picture.height()) + height - 1) / height;
    // The padded width times the padded height. Each is less than the picture's side plus one
    // tile, so the product fits in 64 bits.
    if (columns * width * rows * height > max_picture_pixels)
        return fail("--tile", "cutting a picture into tiles of " + size_text(width, height) +
                                  " would pad it to more pixels than gamedata handles");
    const std::string cut = "cutting " + options.input + " (" + size_text(picture.width(), picture.height()) +
                            " pixels) into tiles of " + size_text(width, height) + " gives ";
    // This limit is for a map alone: a picture 5000 pixels wide in tiles of 1x1 has 5000 columns,
    // too many for a layer, while a tileset has no columns to limit.
    if (out == Model::Map && (columns > max_layer_side || rows > max_layer_side))
        return fail(options.output, "a .rmp file cannot hold this map: " + cut + size_text(columns, rows) +
                                        " cells, and a layer has at most 4096 a side");
    // The number of tiles is known before the cut only when duplicates are kept, one tile a cell.
    // A picture of 4096x4096 in tiles of 16x16 gives 256 * 256 = 65536, one too many. Without the
    // option the count of distinct tiles comes out of the cut itself, and cut_refused reports a
    // refusal.
    if (options.keep_duplicates && columns * rows > max_file_count)
        return fail(options.output, std::string(out == Model::Map ? "a .rmp" : "a .rts") +
                                        " file cannot hold this tileset: " + cut +
                                        std::to_string(columns * rows) +
                                        " tiles, and it holds at most 65535");
    return true;
}

// A cut that the library refused once the sizes had passed tile_option: for its count of distinct tiles.
bool cut_refused(const ConvertOptions& options, std::int32_t width, std::int32_t height)
{
    return fail(options.input, "could not be cut into tiles of " + size_text(width, height) +
                                   ": it has more than " + std::to_string(Tileset::max_cut_tiles) +
                                   " distinct ones, or they do not fit in memory");
}

// Gets the tileset from one of three sources (a picture cut into tiles, a map's own tileset, or a
// tileset file) and then writes it for the editor or as a .rts. The steps after the reading do not
// depend on the source.
bool convert_to_tileset(const ConvertOptions& options, CommandFiles& input, FileFormat format, Model in)
{
    Tileset tileset;
    if (in == Model::Picture) {
        RgbaImage picture;
        std::int32_t width, height;
        if (!read_picture(options.input, input, picture) ||
            !tile_option(options, picture, Model::Tileset, width, height))
            return false;
        if (!tileset.build_from_image(picture, width, height, options.keep_duplicates))
            return cut_refused(options, width, height);
    } else if (in == Model::Map) {
        Map map;
        if (!read_any_map(options, input, format, map)) return false;
        // A map is read whole, in the same way as for a map conversion, but just its tileset is
        // kept.
        tileset = map.get_tileset();
    } else if (!(is_editor_format(format)
                     ? read_editor_tileset(options.input, input, format, editor_options(options), tileset)
                     : read_tileset(options.input, input, format, tileset))) {
        return false;
    }
    // Comes before the fits_file test, whose limits are those of a .rts file and do not concern
    // the editor's formats.
    if (is_editor_tileset_name(options.output))
        return write_editor_tileset(tileset, options.output, input, editor_options(options));
    // Asked before save, so that a tileset too large is refused with the output not yet opened.
    if (!tileset.fits_file()) return fail(options.output, tileset_cannot_hold);
    return tileset.save(options.output, input) || save_failed(options.output, input, tileset_cannot_hold);
}

// Cuts a sheet picture into frames of one size. The options are parsed first, then the picture is
// read, and its size is checked before any frame is made.
bool spriteset_from_sheet(const ConvertOptions& options, CommandFiles& input, Spriteset& spriteset)
{
    std::int32_t width, height;
    // --transparent alone also leads here, and then this line reports that --frame is missing.
    if (!size_option("--frame", options.frame, width, height)) return false;
    Rgba transparent = default_transparent;
    if (options.transparent && !parse_colour(*options.transparent, transparent))
        return fail("--transparent", "'" + *options.transparent + "' is not a colour RRGGBB");
    RgbaImage sheet;
    if (!read_picture(options.input, input, sheet)) return false;
    // Made into text now because the sheet is moved away in the last step.
    const std::string sheet_size = size_text(sheet.width(), sheet.height());
    // Unlike tiles, frames are not padded: a sheet 100 pixels wide with frames of 32 leaves 4 over
    // and is refused, while 96x64 gives 3 by 2 frames.
    if (sheet.width() % width != 0 || sheet.height() % height != 0)
        return fail(options.input,
                    "is " + sheet_size + " pixels: not a whole number of frames of " + *options.frame);
    // Counted before the cut, which for frames of a pixel or two would otherwise make millions of images.
    const std::int64_t frames = std::int64_t(sheet.width() / width) * (sheet.height() / height);
    // A sheet of 512x512 in frames of 2x2 gives 256 * 256 = 65536 frames, one more than the file
    // holds. At the limit of 65535 the cut goes ahead.
    if (frames > max_file_count)
        return fail(options.output, "a .rss file cannot hold this spriteset: cutting " + options.input +
                                        " (" + sheet_size + " pixels) into frames of " + *options.frame +
                                        " gives " + std::to_string(frames) +
                                        " images, and it holds at most 65535");
    return spriteset.import_from_image(std::move(sheet), width, height, transparent) ||
           fail(options.input, "could not be cut into frames: they do not fit in memory");
}

// The frames of an animation as one direction. A still picture reads as one frame, which is far more
// likely a sheet given without its frame size than a spriteset of one frame.
bool spriteset_from_animation(const ConvertOptions& options, CommandFiles& input, Spriteset& spriteset)
{
    // Starts as None, so a failure for which the import names no problem reaches the general
    // message below the switch.
    Spriteset::AnimationProblem problem = Spriteset::AnimationProblem::None;
    if (spriteset.import_animation(options.input, input, options.delay_ms.value_or(default_delay_ms),
                                   "unnamed", &problem))
        return spriteset.frame_count(0) > 1 ||
               fail("--frame", "is needed for this conversion: give it as WxH (" + options.input +
                                   " is a single picture, not an animation)");
    switch (problem) {
        case Spriteset::AnimationProblem::TooManyFrames:
            return fail(options.input, "has more than 65535 frames, more than a spriteset direction holds");
        case Spriteset::AnimationProblem::TooLarge:
            return fail(options.input,
                        "has more distinct frames than a spriteset holds (2^28 pixels in all)");
        case Spriteset::AnimationProblem::TooLong:
            return fail(options.input,
                        "has more frames than are read into a spriteset: its frames, each "
                        "the whole canvas, pass 2^30 pixels in all");
        // Leaves None, and a problem without a message of its own, to the general one below.
        default: break;
    }
    return fail(
        options.input,
        "not a readable picture or animation: damaged, truncated, a frame outside its canvas, or in no "
        "format gamedata reads");
}

// The spriteset as a sprite sheet's JSON with its sheet picture beside it.
bool write_sheet_json(const ConvertOptions& options, CommandFiles& files, const Spriteset& spriteset)
{
    // Checks the form, packing and padding, and that the sheet will not land on the input, before
    // export_sheet_json writes the two files. Missing options mean hash, grid and a padding of 0.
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
    // No range check is needed here: convert has already held --delay-ms to 1 to 65535.
    sheet.milliseconds_per_delay = options.delay_ms.value_or(default_delay_ms);
    // The sheet goes beside the JSON under its name: never over the file being converted.
    const std::string sheet_path = sheet_path_for(options.output);
    std::error_code error;
    // The comparison of names catches the plain case; equivalent catches the same file under
    // another spelling, such as a link or a path with "./" in front. With the error argument it
    // answers false instead of throwing when the sheet does not exist yet, which is the usual
    // case.
    if (sheet_path == options.input || std::filesystem::equivalent(sheet_path, options.input, error))
        return fail(options.output,
                    "its sheet " + sheet_path + " would replace the input: give the JSON another name");
    return export_sheet_json(spriteset, options.output, sheet, files) ||
           fail(options.output, "could not be written with its sheet " + sheet_path +
                                    ": the sheet would exceed 65535 pixels a side or 2^28 in all, or a "
                                    "folder is missing or not writable, or the disk is full");
}

// Picks one of three readers: read_spriteset for anything but a picture, the sheet cutter when
// --frame or --transparent is given, and the animation reader for a picture without them. The
// result goes to a JSON with its sheet or to a .rss.
bool convert_to_spriteset(const ConvertOptions& options, CommandFiles& input, FileFormat format, Model in)
{
    Spriteset spriteset;
    const SheetReading reading{options.delay_ms.value_or(default_delay_ms), options.pad_frames};
    // The choice between sheet and animation must agree with uses.delay in convert, which makes
    // the same test to decide whether --delay-ms has a use. A change to one needs the same change
    // in the other.
    const bool read =
        in != Model::Picture
            ? read_spriteset(options.input, input, format, options.companions, spriteset, reading)
        : options.frame || options.transparent ? spriteset_from_sheet(options, input, spriteset)
                                               : spriteset_from_animation(options, input, spriteset);
    if (!read) return false;
    // The input's CommandFiles also serves as the provider for writing, here and in the other
    // savers; a name other than "-" goes on to the default provider.
    if (ends_with_ignoring_case(options.output, ".json")) return write_sheet_json(options, input, spriteset);
    return spriteset.save(options.output, input) || save_failed(options.output, input, spriteset_cannot_hold);
}

// Builds the map from a picture, whose cells become tiles, or reads it from a map file, then
// writes it for the editor or as a .rmp. tile_option runs before the cut, so a layer too large for
// a .rmp is refused without building it.
bool convert_to_map(const ConvertOptions& options, CommandFiles& input, FileFormat format, Model in)
{
    Map map;
    if (in == Model::Picture) {
        RgbaImage picture;
        std::int32_t width, height;
        if (!read_picture(options.input, input, picture) ||
            !tile_option(options, picture, Model::Map, width, height))
            return false;
        if (!map.build_from_image(picture, width, height, options.keep_duplicates))
            return cut_refused(options, width, height);
    } else if (!read_any_map(options, input, format, map)) {
        return false;
    }
    // An editor's name must be tested first, since everything that passes it by is saved as a
    // .rmp.
    if (is_editor_map_name(options.output))
        return write_editor_map(map, options.output, input, editor_options(options));
    return map.save(options.output, input) || save_failed(options.output, input, map_cannot_hold);
}

// A spriteset's pictures in one of the three export layouts.
bool convert_to_picture(const ConvertOptions& options, CommandFiles& input, FileFormat format)
{
    // Checked before the spriteset is read, so that the last branch of the choice below can stand
    // for directions without another test.
    const std::string layout = options.layout.value_or("directions");
    if (layout != "directions" && layout != "column" && layout != "row")
        return fail("--layout", "'" + layout + "' is none of directions, column and row");
    Spriteset spriteset;
    if (!read_spriteset(options.input, input, format, options.companions, spriteset)) return false;
    const bool saved = layout == "column" ? spriteset.export_images_column(options.output, input)
                       : layout == "row"  ? spriteset.export_images_row(options.output, input)
                                          : spriteset.export_directions_sheet(options.output, input);
    return saved || save_failed(options.output, input,
                                "the picture would have no pixels, or more than 65535 pixels a side or 2^28 "
                                "in all, which PNG pictures here hold at most");
}

// Works in stages: the kind of output is settled from the name or --format, the input is opened
// and its format told, the options are checked against the pair, and only then does one of the
// convert_to functions read the input in full and write. A failure in an early stage therefore
// leaves no output behind. out gets its value from output_model on both paths that go on.
bool convert(const ConvertOptions& options)
{
    Model out;
    // The name stays "-" from here on: the savers pass it to CommandFiles::open, which turns it
    // into standard output.
    if (options.output == "-") {
        if (!options.format)
            return fail("-",
                        "standard output needs the format to write: give it with --format rfn, rts, rss, "
                        "rmp or png");
        // The dot in front makes the format look like the ending of a file name, so output_model
        // can judge it. A format with a dot of its own, such as "a.png", would pass by its last
        // part and is refused; so are the editor's formats.
        if (!output_model("." + *options.format, out) || options.format->find('.') != std::string::npos ||
            is_editor_map_name("." + *options.format) || is_editor_tileset_name("." + *options.format))
            return fail("--format", "'" + *options.format + "' is none of rfn, rts, rss, rmp and png");
        // fnt and json are endings that output_model knows, so they get past the test above. They
        // are refused here with the reason, that each comes with further files beside it.
        if (*options.format == "fnt")
            return fail("--format", "fnt cannot go to standard output: a .fnt has its pages beside it");
        if (*options.format == "json")
            return fail("--format",
                        "json cannot go to standard output: a sprite sheet's JSON has its sheet "
                        "beside it");
        if (!writable_standard_output()) return false;
    } else if (options.format) {
        return fail("--format", "has no use when OUT is a file: the ending of its name gives the format");
    } else if (!output_model(options.output, out)) {
        return fail(options.output,
                    "cannot tell the format to write from the name: end it in .rfn, .rts, .rss, "
                    ".rmp, .png, .json, .fnt, .tmx, .tmj, .tsx or .tsj (or give - and --format)");
    }
    CommandFiles input;
    if (!input.open_input(options.input)) return false;
    const FileFormat format = input.format();
    const Model in = model_of(format);
    Uses uses;
    // One side in the editor's format is enough, because the delay unit is applied when reading as
    // well as when writing. Embedding the tileset concerns a written map alone.
    uses.editor = is_editor_format(format) || is_editor_map_name(options.output) ||
                  is_editor_tileset_name(options.output);
    uses.editor_output = is_editor_map_name(options.output);
    // Tested before the check for unused options, so a value of 0 is reported for its range even
    // where the option has no use.
    if (options.delay_unit && *options.delay_unit < 1)
        return fail("--delay-unit", "is at least 1 (milliseconds per delay unit)");
    uses.outline = format == FileFormat::OutlineFont;
    // Adds the flags that depend on the pair of models to those set above from the format and the
    // output's name.
    if (!uses_of(options, in, out, uses)) return false;
    // The sprite sheet's JSON, and the frame times of animations and sheets.
    const bool to_json = out == Model::Spriteset && ends_with_ignoring_case(options.output, ".json");
    uses.sheet_json = to_json;
    uses.pad_frames = out == Model::Spriteset && format == FileFormat::SheetJson;
    // Three cases have a use for the delay: a JSON written, a sheet's JSON read, and an animation
    // read. A GIF converted to .rss with --frame is cut as a sheet, whose frames carry no times,
    // so --delay-ms is refused there.
    uses.delay = to_json || uses.pad_frames ||
                 (out == Model::Spriteset && in == Model::Picture && !options.frame && !options.transparent);
    if (!check_options_used(options, format, uses)) return false;
    // Comes after the check for unused options, so a delay out of range that also has no use is
    // reported as having no use. The convert_to functions rely on this range.
    if (options.delay_ms && (*options.delay_ms < 1 || *options.delay_ms > 65535))
        return fail("--delay-ms", "must be a number of milliseconds from 1 to 65535");
    switch (out) {
        case Model::Font: return convert_to_font(options, input, in);
        case Model::Tileset: return convert_to_tileset(options, input, format, in);
        case Model::Spriteset: return convert_to_spriteset(options, input, format, in);
        case Model::Map: return convert_to_map(options, input, format, in);
        case Model::Picture: return convert_to_picture(options, input, format);
    }
    return false;
}

}  // namespace

int run_convert(const ConvertOptions& options)
{
    // True from convert becomes the exit status 0, and false becomes 1.
    return run_reporting_exceptions(options.input, [&] { return convert(options); }) ? 0 : 1;
}
