// Drawing: maps through a viewport with animation and overlay, tile animation, sheets, and text.

#include <algorithm>
#include <optional>
#include <vector>

#include "binding.h"
#include "drawing/map_drawing.h"
#include "drawing/sheets.h"
#include "drawing/tile_animation.h"
#include "fonts/font.h"
#include "maps/map.h"
#include "spritesets/spriteset.h"
#include "tilesets/tileset.h"

namespace {

// Adapts the drawing functions to Python and hands back new objects. The functions that draw a
// picture go through made_or_refused, which creates an empty picture, lets the C++ function fill
// it with the GIL released, and turns a false answer into ValueError. Each of them supplies the
// start of that message, the causes of its own subject, and appends this shared ending. The size,
// column and time helpers return plain numbers, tuples or arrays and raise nothing for a drawing
// that would be refused.
constexpr const char* too_large = "or the picture would pass 2**28 pixels or cannot be allocated";

// Works out the sides the caller left out, then draws. Width and height are treated separately, so
// one can be fixed while the other runs to the map's edge. Sides that are given go to draw_map as
// they are, and its false answer becomes the ValueError.
RgbaImage draw_map_view(const Map& map, std::int32_t x, std::int32_t y, std::optional<std::int32_t> width,
                        std::optional<std::int32_t> height, std::vector<std::int32_t> layers,
                        std::int64_t time, bool overlay, std::optional<OverlayColours> colours)
{
    // The 0 only holds the place of a missing side until it is computed below. A 0 the caller
    // passed stays 0, because the tests look at whether the optional holds a value, not at the
    // number.
    MapViewport viewport{x, y, width.value_or(0), height.value_or(0)};
    if (!width || !height) {
        // Measured over the same layers that are drawn, and before layers is moved into the
        // options below; after that move the vector's content can't be relied on.
        const MapPixelSize size = map_pixel_size(map, layers);
        const auto side = [](std::int64_t pixels, std::int32_t origin) {
            // The subtraction runs in 64 bits and the clamp makes the narrowing lossless. For a
            // map 320 pixels wide, x = 100 gives 220, x = -16 gives 336, and x = 400 gives -80,
            // which becomes 0.
            return std::int32_t(std::clamp<std::int64_t>(pixels - origin, 0, INT32_MAX));
        };
        if (!width) viewport.width = side(size.width, x);
        if (!height) viewport.height = side(size.height, y);
    }
    // With colours left out, the overlay gets a default OverlayColours, the same one that
    // OverlayColours() makes in Python.
    MapDrawOptions options{std::move(layers), time, overlay, colours.value_or(OverlayColours{})};
    return made_or_refused<RgbaImage>(
        std::string("the map has nothing to draw there, a layer named is not one of the map's, ") + too_large,
        [&](RgbaImage& picture) { return draw_map(map, viewport, options, picture); });
}

}  // namespace

void bind_drawing(py::module_& module)
{
    py::class_<OverlayColours> colours(
        module, "OverlayColours",
        "The outline colours of a map's overlay, drawn with the picture's blend mode.");
    colours.def(py::init<>())
        .def_readwrite("layer_segments", &OverlayColours::layer_segments, "The layers' blocking segments.")
        .def_readwrite("tile_segments", &OverlayColours::tile_segments,
                       "The blocking segments of the tiles the cells show.")
        .def_readwrite("areas", &OverlayColours::areas, "Area rectangles.")
        .def_readwrite("entities", &OverlayColours::entities,
                       "A cross of 7 x 7 pixels on each entity's position.")
        .def_readwrite("start", &OverlayColours::start, "A square of 9 x 9 pixels round the start position.");

    // An optional argument left as None arrives as an empty optional, which is how draw_map_view
    // tells a missing side from a side of 0.
    module.def(
        "draw_map", &draw_map_view, py::arg("map"), py::arg("x") = 0, py::arg("y") = 0,
        py::arg("width") = py::none(), py::arg("height") = py::none(),
        py::arg("layers") = std::vector<std::int32_t>{}, py::arg("time") = 0, py::arg("overlay") = false,
        py::arg("colours") = py::none(),
        "A new picture of the map's pixels x .. x + width - 1 and y .. y + height - 1 (to the map's right "
        "and bottom edges when not given): the chosen layers (every layer when empty) composited bottom "
        "first by source-over, each cell showing its tile at the animation time, with the overlay of "
        "segments, areas, entities and start when asked. ValueError when there is nothing to draw or the "
        "picture would be too large.");
    // The measurement draw_map_view uses for missing sides, so a caller can place a viewport
    // against the same edges.
    module.def(
        "map_pixel_size",
        [](const Map& map, const std::vector<std::int32_t>& layers) {
            const MapPixelSize size = map_pixel_size(map, layers);
            return py::make_tuple(size.width, size.height);
        },
        py::arg("map"), py::arg("layers") = std::vector<std::int32_t>{},
        "(width, height) in map pixels of the chosen layers (every layer when empty).");

    module.def(
        "draw_tileset_sheet",
        [](const Tileset& tileset, std::int32_t columns) {
            // The column count is passed on unchecked; whatever makes the drawing answer false
            // ends in this one ValueError.
            return made_or_refused<RgbaImage>(
                std::string("the tileset has no tiles to draw, ") + too_large,
                [&](RgbaImage& picture) { return draw_tileset_sheet(tileset, columns, picture); });
        },
        py::arg("tileset"), py::arg("columns") = 16,
        "A new picture of the tiles in rows of columns, index order.");
    module.def(
        "draw_font_sheet",
        [](const Font& font, std::int32_t columns) {
            return made_or_refused<RgbaImage>(
                std::string("the font has no characters to draw, ") + too_large,
                [&](RgbaImage& picture) { return draw_font_sheet(font, columns, picture); });
        },
        py::arg("font"), py::arg("columns") = 16,
        "A new picture of the characters in rows of columns, each in a cell of the widest by the tallest.");
    module.def(
        "draw_spriteset_sheet",
        [](const Spriteset& spriteset) {
            return made_or_refused<RgbaImage>(
                std::string("the spriteset has no frames to draw, ") + too_large,
                [&](RgbaImage& picture) { return draw_spriteset_sheet(spriteset, picture); });
        },
        py::arg("spriteset"), "A new picture of one row per direction, as export_directions_sheet saves it.");
    module.def(
        "sheet_size",
        [](std::int32_t count, std::int32_t columns, std::int32_t cell_width, std::int32_t cell_height) {
            const SheetSize size = sheet_size(count, columns, cell_width, cell_height);
            return py::make_tuple(size.width, size.height);
        },
        py::arg("count"), py::arg("columns"), py::arg("cell_width"), py::arg("cell_height"),
        "(width, height) of a sheet of count cells in rows of columns; (0, 0) when count or columns is below "
        "1.");
    module.def(
        "fitting_columns", &fitting_columns, py::arg("count"), py::arg("wanted"), py::arg("cell_width"),
        py::arg("cell_height"), py::arg("max_side"),
        "The columns nearest to wanted for which neither side of the sheet passes max_side; 0 when none.");

    // The two constructors are overloads: pybind11 picks one by the type of the argument.
    py::class_<TileAnimation>(
        module, "TileAnimation",
        "Which tile (or sprite frame) shows at a time t, for every tile of a tileset at once: "
        "a tile that is animated, with a delay above 0 and a next tile in the tileset, shows "
        "itself for its delay and then hands over to its next tile.")
        .def(py::init<const Tileset&>(), py::arg("tileset"), "The chains of a tileset's tiles.")
        .def(py::init<const SpriteDirection&>(), py::arg("direction"), "The frames of a sprite direction.")
        .def("__len__", &TileAnimation::size)
        .def_property_readonly("animated", &TileAnimation::is_animated, "Whether any tile moves on.")
        .def(
            "frame_at",
            [](const TileAnimation& animation, std::int64_t tile, std::int64_t t) {
                // A negative tile counts from the end: with 10 tiles, -1 means tile 9, while 10
                // raises IndexError. The time t is passed on as given.
                return animation.frame_at(list_index(tile, animation.size(), "tile"), t);
            },
            py::arg("tile"), py::arg("t"), "The tile shown in place of tile at time t.")
        .def(
            "frames_at",
            [](const TileAnimation& animation, std::int64_t t) {
                std::vector<std::int32_t> frames;
                {
                    // Only the plain C++ vector is touched while the GIL is released; the NumPy
                    // array is a Python object and has to wait until the scope ends.
                    py::gil_scoped_release release;
                    animation.frames_at(t, frames);
                }
                // Built from a count and a pointer without an owner, the array copies the numbers,
                // so the local vector may go at return.
                return py::array_t<std::int32_t>(py::ssize_t(frames.size()), frames.data());
            },
            py::arg("t"), "frame_at(i, t) for every tile i, as a new int32 array.");
    // The -1 for a direction without frames reaches Python as an ordinary number, not as an
    // exception.
    module.def("direction_frame_at", &direction_frame_at, py::arg("direction"), py::arg("t"),
               "The position of the frame of a sprite direction shown at time t; -1 when it has no frames.");
}
