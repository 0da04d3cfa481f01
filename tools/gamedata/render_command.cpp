// gamedata render: a map, tileset, spriteset or font drawn as a PNG picture.

#include <algorithm>
#include <string>

#include "arguments.h"
#include "commands.h"
#include "files/ascii_case.h"
#include "files/stdio_file_provider.h"
#include "command_files.h"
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

bool save_picture(const RgbaImage& picture, const std::string& path, CommandFiles& files)
{
    return picture.save(path, files) ||
           save_failed(path, files, "a PNG picture here holds at most 65535 pixels a side and 2^28 in all");
}

bool render_map_file(const RenderOptions& options, CommandFiles& input, FileFormat format)
{
    Map map;
    if (!read_map(options.input, input, format, options.companions, map)) return false;
    const std::int32_t layer = options.layer.value_or(-1);
    if (options.layer && (layer < 0 || layer >= map.get_num_layers()))
        return fail("--layer", std::to_string(layer) + " names no layer: " + options.input + " has " +
                                   std::to_string(map.get_num_layers()) + ", numbered from 0");
    RgbaImage picture;
    return (render_map(map, layer, picture) || too_large(options.input)) &&
           save_picture(picture, options.output, input);
}

bool render_spriteset_file(const RenderOptions& options, CommandFiles& input, FileFormat format)
{
    Spriteset spriteset;
    if (!read_spriteset(options.input, input, format, options.companions, spriteset)) return false;
    std::int32_t most_frames = 0;
    for (std::int32_t d = 0; d < spriteset.direction_count(); ++d)
        most_frames = std::max(most_frames, spriteset.frame_count(d));
    if (most_frames == 0 || spriteset.get_frame_width() == 0 || spriteset.get_frame_height() == 0)
        return fail(options.input, "has no frames to draw");
    return spriteset.export_directions_sheet(options.output, input) ||
           save_failed(options.output, input,
                       "the picture would have more than 65535 pixels a side or 2^28 in all, which PNG "
                       "pictures here hold at most");
}

bool render(const RenderOptions& options)
{
    if (options.output == "-") {
        if (!writable_standard_output()) return false;
    } else if (!ends_with_ignoring_case(options.output, ".png")) {
        return fail(options.output,
                    "render writes PNG pictures: give a name ending in .png, or - for standard output");
    }
    CommandFiles input;
    if (!input.open_input(options.input)) return false;
    const FileFormat format = input.format();
    const Model model = model_of(format);
    if (!refuse_unused(
            {
                {"--layer", options.layer.has_value(), model == Model::Map},
                {"--columns", options.columns.has_value(), model == Model::Tileset || model == Model::Font},
                {"--tileset", !options.companions.tileset.empty(), is_foreign_map(format)},
                {"--palette", !options.companions.palette.empty(), format == FileFormat::CharacterFile},
            },
            "drawing " + options.input + " (" + format_description(format) + ")"))
        return false;
    const std::int32_t columns = options.columns.value_or(default_columns);
    if (columns < 1) return fail("--columns", "must be 1 or more");

    RgbaImage picture;
    switch (model) {
        case Model::Map: return render_map_file(options, input, format);
        case Model::Spriteset: return render_spriteset_file(options, input, format);
        case Model::Tileset: {
            Tileset tileset;
            return read_tileset(options.input, input, format, tileset) &&
                   (render_tileset(tileset, columns, picture) || too_large(options.input)) &&
                   save_picture(picture, options.output, input);
        }
        case Model::Font: {
            Font font;
            return read_font(options.input, input, font) &&
                   (render_font(font, columns, picture) || too_large(options.input)) &&
                   save_picture(picture, options.output, input);
        }
        case Model::Picture: break;
    }
    return fail(options.input,
                "is no map, tileset, spriteset or font (a picture, or in no format gamedata reads)");
}

}  // namespace

int run_render(const RenderOptions& options)
{
    return run_reporting_exceptions(options.input, [&] { return render(options); }) ? 0 : 1;
}
