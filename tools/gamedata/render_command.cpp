// gamedata render: a map, tileset, spriteset or font drawn as a PNG picture.

#include <algorithm>
#include <string>

#include "images/animation.h"

#include "arguments.h"
#include "commands.h"
#include "files/stdio_file_provider.h"
#include "fonts/font.h"
#include "maps/map.h"
#include "render.h"
#include "report.h"
#include "spritesets/spriteset.h"
#include "tilesets/tileset.h"

namespace {

// Tiles and characters in a row of a sheet when --columns is not given.
constexpr std::int32_t default_columns = 16;

bool too_large(const std::string& path)
{
    return fail(path, "has nothing to draw, or its picture would have more pixels than gamedata draws");
}

bool save_picture(const RgbaImage& picture, const std::string& path)
{
    return picture.save(path, default_file_provider) ||
           fail(path, "could not be written: its folder is missing or not writable, or the disk is full");
}

bool render_map_file(const RenderOptions& options, FileFormat format)
{
    Map map;
    if (!read_map(options.input, format, options.companions, map)) return false;
    const std::int32_t layer = options.layer.value_or(-1);
    if (options.layer && (layer < 0 || layer >= map.get_num_layers()))
        return fail("--layer", std::to_string(layer) + " names no layer: " + options.input + " has " +
                                   std::to_string(map.get_num_layers()) + ", numbered from 0");
    RgbaImage picture;
    return (render_map(map, layer, picture) || too_large(options.input)) &&
           save_picture(picture, options.output);
}

bool render_spriteset_file(const RenderOptions& options, FileFormat format)
{
    Spriteset spriteset;
    if (!read_spriteset(options.input, format, options.companions, spriteset)) return false;
    std::int32_t most_frames = 0;
    for (std::int32_t d = 0; d < spriteset.direction_count(); ++d)
        most_frames = std::max(most_frames, spriteset.frame_count(d));
    if (most_frames == 0 || spriteset.get_frame_width() == 0 || spriteset.get_frame_height() == 0)
        return fail(options.input, "has no frames to draw");
    return spriteset.export_directions_sheet(options.output) ||
           fail(options.output,
                "could not be written: the picture would be too large, or its folder is "
                "missing or not writable, or the disk is full");
}

// The milliseconds of one delay when --delay-ms is not given (as convert takes them).
constexpr std::int32_t default_delay_ms = 10;

// One direction of a spriteset as an animated PNG or GIF.
bool animate_spriteset_file(const RenderOptions& options, FileFormat format)
{
    Spriteset spriteset;
    if (!read_spriteset(options.input, format, options.companions, spriteset)) return false;
    if (spriteset.direction_count() == 0) return fail(options.input, "has no directions to animate");
    std::int32_t direction = 0;
    if (options.direction) {
        direction = spriteset.find_direction(*options.direction);
        if (direction < 0) {
            std::string names;
            for (std::int32_t d = 0; d < spriteset.direction_count(); ++d)
                names += (d ? ", '" : "'") + spriteset.get_direction_name(d) + "'";
            return fail("--direction", "'" + *options.direction + "' names no direction of " + options.input +
                                           ": it has " + names);
        }
    }
    if (spriteset.frame_count(direction) == 0)
        return fail(options.input, "direction '" + spriteset.get_direction_name(direction) + "' has no frames");
    const AnimationFormat animation =
        has_extension_ignoring_case(options.output, ".gif") ? AnimationFormat::Gif : AnimationFormat::Png;
    return spriteset.export_animation(options.output, default_file_provider, direction, animation,
                                      options.delay_ms.value_or(default_delay_ms)) ||
           fail(options.output,
                "could not be written: the frames are larger than a picture can be, or its folder is missing "
                "or not writable, or the disk is full");
}

bool render(const RenderOptions& options)
{
    if (options.animate ? !has_extension_ignoring_case(options.output, ".png") &&
                              !has_extension_ignoring_case(options.output, ".gif")
                        : !has_extension_ignoring_case(options.output, ".png"))
        return fail(options.output, options.animate
                                        ? "render --animate writes animated PNG or GIF: give a name ending in "
                                          ".png or .gif"
                                        : "render writes PNG pictures: give a name ending in .png (or .gif "
                                          "with --animate)");
    FileFormat format;
    if (!recognise_file(options.input, default_file_provider, format))
        return fail(options.input, "cannot be opened");
    const Model model = model_of(format);
    if (!refuse_unused(
            {
                {"--layer", options.layer.has_value(), model == Model::Map},
                {"--columns", options.columns.has_value(), model == Model::Tileset || model == Model::Font},
                {"--tileset", !options.companions.tileset.empty(), is_foreign_map(format)},
                {"--palette", !options.companions.palette.empty(), format == FileFormat::CharacterFile},
                {"--animate", options.animate, model == Model::Spriteset},
                {"--direction", options.direction.has_value(), options.animate && model == Model::Spriteset},
                {"--delay-ms", options.delay_ms.has_value(), options.animate && model == Model::Spriteset},
            },
            "drawing " + options.input + " (" + format_description(format) + ")"))
        return false;
    const std::int32_t columns = options.columns.value_or(default_columns);
    if (columns < 1) return fail("--columns", "must be 1 or more");
    if (options.delay_ms && (*options.delay_ms < 1 || *options.delay_ms > 65535))
        return fail("--delay-ms", "must be a number of milliseconds from 1 to 65535");
    if (options.animate) return animate_spriteset_file(options, format);

    RgbaImage picture;
    switch (model) {
        case Model::Map: return render_map_file(options, format);
        case Model::Spriteset: return render_spriteset_file(options, format);
        case Model::Tileset: {
            Tileset tileset;
            return read_tileset(options.input, format, tileset) &&
                   (render_tileset(tileset, columns, picture) || too_large(options.input)) &&
                   save_picture(picture, options.output);
        }
        case Model::Font: {
            Font font;
            return read_font(options.input, font) &&
                   (render_font(font, columns, picture) || too_large(options.input)) &&
                   save_picture(picture, options.output);
        }
        case Model::Picture: break;
    }
    return fail(options.input,
                "is no map, tileset, spriteset or font (a picture, or in no format gamedata reads)");
}

}  // namespace

int run_render(const RenderOptions& options)
{
    return render(options) ? 0 : 1;
}
