// gamedata render: a map, tileset, spriteset or font drawn as a PNG picture, or animated as an animated PNG
// or GIF, by the library's drawing.

#include <algorithm>
#include <string>
#include <vector>

#include "arguments.h"
#include "command_files.h"
#include "commands.h"
#include "drawing/drawn_animation.h"
#include "drawing/map_drawing.h"
#include "drawing/sheets.h"
#include "files/ascii_case.h"
#include "fonts/font.h"
#include "images/animation.h"
#include "maps/map.h"
#include "render.h"
#include "report.h"
#include "spritesets/spriteset.h"
#include "tilesets/tileset.h"

namespace {

// Tiles and characters in a row of a sheet when --columns is not given.
constexpr std::int32_t default_columns = 16;

// Whether a picture of width x height can be drawn and written; else says why, about subject.
bool check_picture(const std::string& subject, std::int64_t width, std::int64_t height,
                   const std::string& advice)
{
    // This comes first so that an empty model or a side of 0 is named as having nothing to draw,
    // and so that both sides are positive in the tests below.
    if (width < 1 || height < 1) return fail(subject, "has nothing to draw: its picture would have no pixel");
    // The sides are tested before the area, so the product below multiplies two numbers of at most
    // 65535, which is far from the limit of 64 bits.
    if (width > max_picture_side || height > max_picture_side)
        return fail(subject, "its picture would be " + size_text(width, height) +
                                 " pixels, and a PNG picture is at most 65535 pixels a side" + advice);
    // A picture whose sides both pass can still have too many pixels: 65535x4096 is 268431360 and
    // is accepted, while 65535x4097 is 268496895, above the limit of 268435456, and is refused.
    if (width * height > max_picture_pixels)
        return fail(subject, "its picture would be " + size_text(width, height) +
                                 " pixels, more than the 2^28 pixels gamedata draws" + advice);
    return true;
}

// save_failed asks files for its last error, so it has to follow the failed save directly: another
// use of files in between could replace the cause it reports. The text given here is printed only
// when files holds no error.
bool save_picture(const RgbaImage& picture, const std::string& path, CommandFiles& files)
{
    return picture.save(path, files) ||
           save_failed(path, files, "a PNG picture here holds at most 65535 pixels a side and 2^28 in all");
}

// The layers, overlay and viewport of a map that the options ask for; false, with a message, when they
// name what the map lacks or a picture too large.
bool map_view(const RenderOptions& options, const Map& map, MapDrawOptions& drawing, MapViewport& view)
{
    // The layer goes into drawing.layers before the map is measured below, because map_pixel_size
    // is given that list. Layers count from 0, so a map with 3 layers takes 0 to 2.
    if (options.layer) {
        const std::int32_t layer = *options.layer;
        if (layer < 0 || layer >= map.get_num_layers())
            return fail("--layer", std::to_string(layer) + " names no layer: " + options.input + " has " +
                                       std::to_string(map.get_num_layers()) + ", numbered from 0");
        drawing.layers.push_back(layer);
    }
    drawing.overlay = options.overlay;
    // With --viewport the size of the whole map is not tested, which is how a map too large for
    // one picture can still be drawn in parts.
    if (options.viewport) {
        if (!parse_viewport(*options.viewport, view.x, view.y, view.width, view.height))
            return fail("--viewport", "'" + *options.viewport +
                                          "' is not X,Y,W,H: X and Y whole numbers, W and H from 1 to 65535");
    } else {
        // The size is tested here under the input's name, with the advice to use --viewport. The
        // test at the end of the function would blame an option that was not given.
        const MapPixelSize whole = map_pixel_size(map, drawing.layers);
        if (!check_picture(options.input, whole.width, whole.height,
                           "; draw it in parts with --viewport X,Y,W,H"))
            return false;
        // The test above held both sides to 65535, so narrowing them to 32 bits loses nothing.
        view = MapViewport{0, 0, std::int32_t(whole.width), std::int32_t(whole.height)};
    }
    // For a viewport that was given this is the first test of its area: 65535,65535 is an accepted
    // W,H but makes far more than 2^28 pixels. For a whole map it repeats a test already passed.
    return check_picture("--viewport", view.width, view.height, "");
}

bool render_map_file(const RenderOptions& options, CommandFiles& files, FileFormat format)
{
    Map map;
    // The map is read before the other options are judged, since the layers and the default
    // viewport depend on it. read_map has printed its own message when it answers false.
    if (!read_map(options.input, files, format, options.companions, map)) return false;
    MapDrawOptions drawing;
    if (options.time) {
        if (*options.time < 0) return fail("--time", "must be 0 or more");
        drawing.time = *options.time;
    }
    MapViewport view;
    if (!map_view(options, map, drawing, view)) return false;
    RgbaImage picture;
    // The view's size has already passed check_picture, so a failure to draw is put down to
    // memory.
    if (!draw_map(map, view, drawing, picture))
        return fail(options.input, "could not be drawn: there is not enough memory for its picture");
    return save_picture(picture, options.output, files);
}

bool render_spriteset_file(const RenderOptions& options, CommandFiles& files, FileFormat format)
{
    Spriteset spriteset;
    if (!read_spriteset(options.input, files, format, options.companions, spriteset)) return false;
    // The sheet has one row for each direction and is as wide as the longest of them. Directions
    // of 4, 8 and 6 frames of 32x48 pixels give 8 * 32 = 256 by 3 * 48 = 144. This must agree with
    // the layout of draw_spriteset_sheet, or the test below judges another size than the one
    // drawn.
    std::int64_t most_frames = 0;
    for (std::int32_t d = 0; d < spriteset.direction_count(); ++d)
        most_frames = std::max<std::int64_t>(most_frames, spriteset.frame_count(d));
    // A spriteset without directions ends here too: the loop does not run and most_frames stays 0.
    if (most_frames == 0 || spriteset.get_frame_width() == 0 || spriteset.get_frame_height() == 0)
        return fail(options.input, "has no frames to draw");
    // Both products are computed in 64 bits, so a large count of frames cannot wrap round to a
    // small size that would pass.
    if (!check_picture(options.input, most_frames * spriteset.get_frame_width(),
                       std::int64_t(spriteset.direction_count()) * spriteset.get_frame_height(), ""))
        return false;
    RgbaImage picture;
    // fail answers false, so after a failed drawing the && skips the save and no output is
    // written.
    return (draw_spriteset_sheet(spriteset, picture) ||
            fail(options.input, "could not be drawn: there is not enough memory for its picture")) &&
           save_picture(picture, options.output, files);
}

// The columns of a sheet of count cells: those asked for, or when none were, the default or the number
// nearest to it that lets the sheet fit a PNG picture.
bool sheet_columns(const RenderOptions& options, std::int32_t count, std::int32_t cell_width,
                   std::int32_t cell_height, std::int32_t& columns)
{
    // A number of columns that was asked for is used as it is or refused, never quietly changed.
    // Only the default below gives way to what fits.
    if (options.columns) {
        columns = *options.columns;
        if (columns < 1) return fail("--columns", "must be 1 or more");
        const SheetSize size = sheet_size(count, columns, cell_width, cell_height);
        // Only the sides are tested here. The callers pass the resulting size to check_picture,
        // which also tests the area.
        if (size.width <= max_picture_side && size.height <= max_picture_side) return true;
        // The message proposes a number of columns only when fitting_columns found one, which it
        // shows by an answer above 0.
        const std::int32_t fitting =
            fitting_columns(count, columns, cell_width, cell_height, max_picture_side);
        return fail("--columns", std::to_string(columns) + " columns make a sheet of " +
                                     size_text(size.width, size.height) +
                                     " pixels, and a PNG picture is at most 65535 pixels a side" +
                                     (fitting > 0 ? "; " + std::to_string(fitting) + " columns fit" : ""));
    }
    // Cells 8000 pixels wide show why the default may have to give way: 16 in a row need at least
    // 128000 pixels, and no more than 8 (64000) stay within 65535.
    columns = fitting_columns(count, default_columns, cell_width, cell_height, max_picture_side);
    // With no cells at all the answer is at least one column, so that an empty tileset or font is
    // not reported below as having cells too large. It is left to the caller's check_picture.
    if (columns > 0 || count < 1) {
        columns = std::max(columns, 1);
        return true;
    }
    return fail(options.input,
                "its " + std::to_string(count) + " cells of " + size_text(cell_width, cell_height) +
                    " pixels make no sheet within 65535 pixels a side, at any number of columns");
}

// Shared by the tileset and font sheets. The count and cell size must come from the same model
// that draw uses, because the picture is tested by these numbers and then made by draw, which gets
// the chosen columns and an empty picture and answers whether it succeeded.
bool render_sheet_of(const RenderOptions& options, CommandFiles& files, std::int32_t count,
                     std::int32_t cell_width, std::int32_t cell_height, auto draw)
{
    std::int32_t columns = 0;
    if (!sheet_columns(options, count, cell_width, cell_height, columns)) return false;
    // The size can only be computed once the columns are settled, as they decide how many rows the
    // cells fill.
    const SheetSize size = sheet_size(count, columns, cell_width, cell_height);
    if (!check_picture(options.input, size.width, size.height, "")) return false;
    RgbaImage picture;
    return (draw(columns, picture) ||
            fail(options.input, "could not be drawn: there is not enough memory for its picture")) &&
           save_picture(picture, options.output, files);
}

bool render_text(const RenderOptions& options, CommandFiles& files, const Font& font)
{
    const Font::Extent extent = font.text_extent(*options.text);
    // Without this test an empty text would reach check_picture, whose message would not mention
    // the characters the font lacks.
    if (extent.width < 1 || extent.height < 1)
        return fail("--text",
                    "draws nothing: the text is empty, or the font has no character of it with pixels");
    if (!check_picture("--text", extent.width, extent.height, "")) return false;
    // draw_text draws into a picture that already has its size, unlike the sheet functions, which
    // are handed an empty one. The extent has been held to 65535 a side, so the casts lose
    // nothing.
    RgbaImage picture(std::int32_t(extent.width), std::int32_t(extent.height), nullptr);
    font.draw_text(picture, 0, 0, *options.text);
    return save_picture(picture, options.output, files);
}

// One direction of a spriteset as an animated PNG or GIF.
bool animate_spriteset_file(const RenderOptions& options, CommandFiles& files, FileFormat format)
{
    // The same unit has to go to both read_spriteset and export_animation. With two different
    // values the animation would run faster or slower than the sheet says.
    const std::int32_t unit = options.delay_ms.value_or(default_delay_ms);
    Spriteset spriteset;
    // A sheet's durations become delays of the same unit, so that the animation shows them as they were.
    if (!read_spriteset(options.input, files, format, options.companions, spriteset,
                        SheetReading{unit, false}))
        return false;
    if (spriteset.direction_count() == 0) return fail(options.input, "has no directions to animate");
    // Without --direction the first one is animated. It exists, because a spriteset with none was
    // refused just above.
    std::int32_t direction = 0;
    if (options.direction) {
        direction = spriteset.find_direction(*options.direction);
        if (direction < 0) {
            // The message lists the names there are, each in quotes with a comma between them, as
            // in 'north', 'south'.
            std::string names;
            for (std::int32_t d = 0; d < spriteset.direction_count(); ++d)
                names += (d ? ", '" : "'") + spriteset.get_direction_name(d) + "'";
            return fail("--direction", "'" + *options.direction + "' names no direction of " + options.input +
                                           ": it has " + names);
        }
    }
    // Only the chosen direction needs frames; another one may be empty without stopping the
    // animation.
    if (spriteset.frame_count(direction) == 0)
        return fail(options.input, "direction '" + spriteset.get_direction_name(direction) + "' has no frames");
    // render has already held the output to a name ending in .png or .gif, so whatever does not
    // end in .gif is a PNG.
    const AnimationFormat animation =
        ends_with_ignoring_case(options.output, ".gif") ? AnimationFormat::Gif : AnimationFormat::Png;
    // No check_picture came before this, so export_animation is where frames too large are
    // refused, and the message has to cover that beside the causes that lie in the folder or disk.
    return spriteset.export_animation(options.output, files, direction, animation, unit) ||
           fail(options.output,
                "could not be written: the frames are larger than a picture can be, or its folder is missing "
                "or not writable, or the disk is full");
}

bool save_drawn_animation(const RenderOptions& options, CommandFiles& files, const DrawnAnimation& animation)
{
    // Each frame points into animation.pictures instead of holding a copy, so animation must stay
    // alive and unchanged until save_animation returns. The pictures and milliseconds are matched
    // by index and need the same length.
    std::vector<AnimationFrame> frames;
    for (std::size_t i = 0; i < animation.pictures.size(); ++i)
        frames.push_back({&animation.pictures[i], animation.milliseconds[i]});
    const AnimationFormat format =
        ends_with_ignoring_case(options.output, ".gif") ? AnimationFormat::Gif : AnimationFormat::Png;
    return save_animation(options.output, files, format, frames) ||
           fail(options.output, "could not be written: its folder is missing or not writable, or the disk is full");
}

// A map, or a tileset's sheet, over the span of --from, --to and --step.
bool animate_drawing(const RenderOptions& options, CommandFiles& files, FileFormat format, Model model)
{
    if (!options.to)
        return fail("--to", "is needed to animate a map or tileset: the end of the span, in the tiles' delay units");
    // The tests that follow depend on their order: the step is known to be at least 1 before it
    // divides, and the end to lie above the start before the times are counted.
    const TimeSpan span{options.from.value_or(0), *options.to, options.step.value_or(1)};
    if (span.from < 0) return fail("--from", "must be 0 or more");
    if (span.step < 1) return fail("--step", "must be 1 or more");
    if (span.to <= span.from) return fail("--to", "must be above --from (" + std::to_string(span.from) + ")");
    // The quotient is the number of times less one, as the end itself is not drawn. From 0 to 10
    // by 3 it is 9 / 3 = 3, for the four times 0, 3, 6 and 9. That is why reaching
    // max_animation_times, and not only passing it, is refused.
    if ((span.to - span.from - 1) / span.step >= max_animation_times)
        return fail("--to", "the span holds more than " + std::to_string(max_animation_times) +
                                " times: make it shorter or --step larger");
    const std::int32_t unit = options.delay_ms.value_or(default_delay_ms);
    DrawnAnimation animation;
    bool drawn = false;
    if (model == Model::Map) {
        Map map;
        if (!read_map(options.input, files, format, options.companions, map)) return false;
        // No time is set here, since --time is refused with --animate: the times come from span.
        MapDrawOptions drawing;
        MapViewport view;
        if (!map_view(options, map, drawing, view)) return false;
        drawn = draw_map_animation(map, view, drawing, span, unit, animation);
    } else {
        Tileset tileset;
        if (!read_tileset(options.input, files, format, tileset)) return false;
        std::int32_t columns = 0;
        // The columns and size are settled as in render_sheet_of, which cannot be used here
        // because its draw makes a single picture and not a DrawnAnimation.
        if (!sheet_columns(options, tileset.get_num_tiles(), tileset.get_tile_width(), tileset.get_tile_height(),
                           columns))
            return false;
        const SheetSize size =
            sheet_size(tileset.get_num_tiles(), columns, tileset.get_tile_width(), tileset.get_tile_height());
        if (!check_picture(options.input, size.width, size.height, "")) return false;
        drawn = draw_tileset_animation(tileset, columns, span, unit, animation);
    }
    // The size of one frame has passed by now, so what remains to fail is the total over the
    // distinct frames, or memory.
    return (drawn || fail(options.input, "could not be animated: its distinct frames would pass 2^28 pixels in "
                                         "all, or there is not enough memory for them")) &&
           save_drawn_animation(options, files, animation);
}

// The output's name is judged before the input is opened, so a wrong name costs no reading. The
// input's format then decides which options have a use, and only after that is a model read and
// drawn.
bool render(const RenderOptions& options)
{
    // Standard output takes a still picture only. An animation needs a name, because its ending
    // chooses between PNG and GIF.
    if (options.output == "-") {
        if (options.animate)
            return fail("-", "render --animate writes animated PNG or GIF: give a name ending in .png or .gif");
        if (!writable_standard_output()) return false;
    } else if (options.animate ? !ends_with_ignoring_case(options.output, ".png") &&
                                     !ends_with_ignoring_case(options.output, ".gif")
                               : !ends_with_ignoring_case(options.output, ".png")) {
        return fail(options.output, options.animate
                                        ? "render --animate writes animated PNG or GIF: give a name ending in "
                                          ".png or .gif"
                                        : "render writes PNG pictures: give a name ending in .png (or .gif "
                                          "with --animate), or - for standard output");
    }
    CommandFiles files;
    if (!files.open_input(options.input)) return false;
    const FileFormat format = files.format();
    const Model model = model_of(format);
    const bool map = model == Model::Map;
    // Each row gives an option, whether it was given, and whether it has a use for this format and
    // these other options. With a font, --columns has a use only without --text, so giving both is
    // refused. A new option needs a row here, or it would be ignored without a word where it does
    // not apply.
    if (!refuse_unused(
            {
                {"--layer", options.layer.has_value(), map},
                {"--time", options.time.has_value(), map},
                {"--overlay", options.overlay, map},
                {"--viewport", options.viewport.has_value(), map},
                {"--text", options.text.has_value(), model == Model::Font},
                {"--columns", options.columns.has_value(),
                 model == Model::Tileset || (model == Model::Font && !options.text)},
                {"--tileset", !options.companions.tileset.empty(), is_foreign_map(format)},
                {"--palette", !options.companions.palette.empty(), format == FileFormat::CharacterFile},
                {"--size", options.outline.size.has_value(), format == FileFormat::OutlineFont},
                {"--mono", options.outline.mono, format == FileFormat::OutlineFont},
                {"--no-hinting", options.outline.no_hinting, format == FileFormat::OutlineFont},
                {"--face", options.outline.face.has_value(), format == FileFormat::OutlineFont},
                {"--code-page", options.outline.code_page.has_value(), format == FileFormat::OutlineFont},
                {"--chars", options.outline.chars.has_value(), format == FileFormat::OutlineFont},
                {"--colour", options.outline.colour.has_value(), format == FileFormat::OutlineFont},
                {"--line-height", options.outline.line_height.has_value(), format == FileFormat::OutlineFont},
                {"--animate", options.animate, model == Model::Spriteset || map || model == Model::Tileset},
                {"--direction", options.direction.has_value(), options.animate && model == Model::Spriteset},
                {"--delay-ms", options.delay_ms.has_value(), options.animate},
                {"--from", options.from.has_value(), options.animate && (map || model == Model::Tileset)},
                {"--to", options.to.has_value(), options.animate && (map || model == Model::Tileset)},
                {"--step", options.step.has_value(), options.animate && (map || model == Model::Tileset)},
            },
            "drawing " + options.input + " (" + format_description(format) +
                (options.text ? ") as a text" : ")")))
        return false;
    // By now --delay-ms is known to come with --animate, so both animating functions receive a
    // unit from 1 to 65535 or the default.
    if (options.delay_ms && (*options.delay_ms < 1 || *options.delay_ms > 65535))
        return fail("--delay-ms", "must be a number of milliseconds from 1 to 65535");
    if (options.animate) {
        // The table lets --time through for any map, animated or not. It is refused here so that
        // the message can name the options to use instead.
        if (options.time) return fail("--time", "has no use with --animate: give the span with --from, --to and --step");
        if (model == Model::Spriteset) return animate_spriteset_file(options, files, format);
        // The table allows --animate for spritesets, maps and tilesets only, so a model that is
        // not a map is a tileset in animate_drawing.
        return animate_drawing(options, files, format, model);
    }

    switch (model) {
        case Model::Map: return render_map_file(options, files, format);
        case Model::Spriteset: return render_spriteset_file(options, files, format);
        case Model::Tileset: {
            Tileset tileset;
            // The lambda holds tileset by reference, which works because render_sheet_of calls it
            // before returning and does not keep it.
            return read_tileset(options.input, files, format, tileset) &&
                   render_sheet_of(options, files, tileset.get_num_tiles(), tileset.get_tile_width(),
                                   tileset.get_tile_height(), [&](std::int32_t columns, RgbaImage& picture) {
                                       return draw_tileset_sheet(tileset, columns, picture);
                                   });
        }
        case Model::Font: {
            Font font;
            std::vector<std::string> warnings;
            if (!read_any_font(options.input, files, format, options.outline, font, warnings)) return false;
            // The lambda is called on the spot, so that the text and the sheet both give their
            // result to drawn and the warnings are handled once for the two.
            const bool drawn = [&] {
                if (options.text) return render_text(options, files, font);
                // Each cell is as wide as the font's widest character, so that any character fits
                // its cell.
                return render_sheet_of(options, files, font.character_count(), font.widest(), font.height(),
                                       [&](std::int32_t columns, RgbaImage& picture) {
                                           return draw_font_sheet(font, columns, picture);
                                       });
            }();
            // Warnings are printed only once the picture is written; after a failure its own
            // message stands alone.
            if (drawn) print_warnings(options.input, warnings);
            return drawn;
        }
        // A picture is not drawn again: it leaves the switch for the message below.
        case Model::Picture: break;
    }
    return fail(options.input,
                "is no map, tileset, spriteset or font (a picture, or in no format gamedata reads)");
}

}  // namespace

// Turns the answer into the exit status, 0 for success and 1 for failure. An exception counts as a
// failure too and is reported under the input's name.
int run_render(const RenderOptions& options)
{
    return run_reporting_exceptions(options.input, [&] { return render(options); }) ? 0 : 1;
}
