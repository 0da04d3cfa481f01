// Font: character images, the .rfn file and font generation.

#include "binding.h"
#include "files/stdio_file_provider.h"
#include "fonts/font.h"

namespace {

constexpr const char* font_unreadable = "not a readable font: damaged, truncated or of an unknown version";

// Takes the Python path as a plain handle and changes the font in place. That signature lets one
// function serve both as the load method and as the template argument of read_new behind
// from_file, so changing it affects both.
void load_font(Font& font, py::handle path)
{
    // The callback loads into whatever model read_into passes it, not into font directly, so it
    // must not capture and use font itself. Its return value is how the outcome of the load gets
    // back to read_into.
    read_into(font, "Font.load", path, font_unreadable,
              [&](auto& model, const std::string& n, FileProvider& files) { return model.load(n, files); });
}

// Shared by the import_sheet method and by from_sheet, so both report a bad sheet with the same
// message.
void import_sheet(Font& font, py::handle path, std::int32_t cell_width, std::int32_t cell_height)
{
    // The message is built on every call, before the picture is read, so its arithmetic has to
    // cope with whatever cell sizes Python passes. Widening to 64 bits before adding 1 and
    // multiplying keeps a huge cell size from overflowing. The added 1 is the gap pixel of each
    // cell: cells of 8x16 give 20 * 9 = 180 by 5 * 17 = 85 pixels.
    read_into(font, "Font.import_sheet", path,
              "not a character sheet of " + std::to_string(cell_width) + "x" + std::to_string(cell_height) +
                  " cells: a picture of at least " + std::to_string(20 * (std::int64_t(cell_width) + 1)) +
                  "x" + std::to_string(5 * (std::int64_t(cell_height) + 1)) + " pixels",
              [&](auto& model, const std::string& n, FileProvider& files) {
                  return model.import_sheet(n, cell_width, cell_height, files);
              });
}

bool fonts_equal(const Font& a, const Font& b)
{
    // Comparing the counts first keeps every code in the loop valid for b as well as for a. Two
    // empty fonts skip the loop and are equal.
    if (a.character_count() != b.character_count()) return false;
    // Stops at the first pair of images that differ, so equal fonts cost the most to compare.
    for (std::int32_t code = 0; code < a.character_count(); ++code)
        if (!a.character(code).equals(b.character(code))) return false;
    return true;
}

}  // namespace

void bind_fonts(py::module_& module)
{
    // font_type refers to the Python class itself, so the text methods chained onto it further
    // down join the same class as those defined here.
    py::class_<Font> font_type(module, "Font",
                               "A font: an ordered list of character images, the character code being the "
                               "index (font[code], len(font), iteration). Every image has its own size.");
    font_type.def(py::init<>(), "An empty font.")
        .def(py::init<std::int32_t, std::int32_t, std::int32_t>(), py::arg("count"), py::arg("width"),
             py::arg("height"), "count images of width x height, opaque black.")
        .def_static("from_file", &read_new<Font, load_font>, py::arg("path"),
                    "A new font of the .rfn file at path.")
        .def_static(
            "from_sheet",
            [](py::handle path, std::int32_t cell_width, std::int32_t cell_height) {
                // The sheet is imported into a local font, so an exception from import_sheet
                // leaves the caller with no Font at all, rather than an empty one.
                Font font;
                import_sheet(font, path, cell_width, cell_height);
                return font;
            },
            py::arg("path"), py::arg("cell_width"), py::arg("cell_height"),
            "A new font of 256 characters cut from a character sheet (see import_sheet).")
        .def(
            "resize",
            [](Font& font, std::int32_t count, std::int32_t width, std::int32_t height) {
                // Must come before the resize: indexing and iteration hand out images that are
                // parts of this font, and resizing alters the list those images belong to.
                check_unshared(font, "Font.resize");
                font.resize(count, width, height);
            },
            py::arg("count"), py::arg("width"), py::arg("height"),
            "Makes the font hold exactly count images, each resized to width x height (top-left kept).")
        .def_property_readonly("character_count", &Font::character_count)
        .def("__len__", &Font::character_count)
        .def(
            "__getitem__",
            [](py::object self, std::int64_t code) {
                // The method takes the Python object instead of a Font& because part_of needs it
                // to tie the image to its font. Casting to a reference avoids a copy, without
                // which changes to the image would not show in the font.
                Font& font = self.cast<Font&>();
                return part_of(self, font.character(list_index(code, font.character_count(), "character")));
            },
            py::arg("code"), "The image of character code, a part of the font (changes show in the font).")
        .def("__iter__",
             [](py::object self) {
                 // As in indexing, the font is reached by reference through self, so the images
                 // yielded are parts of it and not copies.
                 Font& font = self.cast<Font&>();
                 py::list characters;
                 // All the image objects are made before the first one is yielded, so the number
                 // of steps is fixed when iteration starts. An empty font gives an empty list, and
                 // the loop over it ends at once.
                 for (std::int32_t code = 0; code < font.character_count(); ++code)
                     characters.append(part_of(self, font.character(code)));
                 // The iterator holds its own reference to the list, which therefore outlives this
                 // function.
                 return py::iter(characters);
             })
        .def("__eq__", &fonts_equal, "Same count and, code by code, equal images (blend modes not compared).")
        .def("__repr__",
             [](const Font& font) {
                 return "<Font of " + std::to_string(font.character_count()) + " characters>";
             })
        .def(
            "load", &load_font, py::arg("path"),
            "Reads an .rfn file (versions 1 and 2). Raises LoadError, the font unchanged, when it cannot. "
            "The library prints its own line on standard output for a file it cannot open or a wrong header.")
        .def(
            "save",
            [](const Font& font, py::handle path) {
                // The callback passes the result of save back to write_to, which gets the message
                // for a font that the format cannot hold.
                write_to(
                    path, "a .rfn file cannot hold this font",
                    [&](const std::string& name, FileProvider& files) { return font.save(name, files); });
            },
            py::arg("path"),
            "Writes version 2 of the .rfn file. Raises SaveError when it cannot; an existing file then "
            "stays.")
        .def("import_sheet", &import_sheet, py::arg("path"), py::arg("cell_width"), py::arg("cell_height"),
             "Cuts codes 32 to 126 out of a character sheet: five rows of twenty cells with one-pixel gaps; "
             "each character gets one transparent column of spacing, and the font becomes 256 long. Raises "
             "LoadError, the font unchanged, for a picture that cannot be read or is too small.")
        .def("apply_gradient", &Font::apply_gradient, py::call_guard<py::gil_scoped_release>(),
             py::arg("top"), py::arg("bottom"),
             "Recolours every character with a vertical gradient over the tallest character's height, "
             "keeping each pixel's coverage.");
    def_value_type(font_type);

    // Text (font_text.cpp).
    font_type
        .def_property_readonly("height", &Font::height,
                               "The tallest character's height; 0 for an empty font.")
        .def(
            "text_width", [](const Font& f, py::handle text) { return f.text_width(text_from_python(text)); },
            py::arg("text"), "The width of the widest line of text.")
        .def(
            "text_extent",
            [](const Font& f, py::handle text) {
                // Width comes first in the tuple, which is the order Python callers unpack.
                const Font::Extent extent = f.text_extent(text_from_python(text));
                return py::make_tuple(extent.width, extent.height);
            },
            py::arg("text"), "(width, height) of text: its widest line, and its lines times the font height.")
        .def(
            "draw_text",
            [](const Font& f, RgbaImage& target, std::int32_t x, std::int32_t y, py::handle text) {
                // The text must be converted while the interpreter lock is still held, since this
                // reads a Python object. The resulting string owns its bytes, so the drawing below
                // does not touch the Python text.
                const std::string bytes = text_from_python(text);
                // Lets other Python threads run during the drawing. The lock is taken again when
                // release goes out of scope, also when draw_text throws, so no Python object may
                // be used between here and the end of the function.
                py::gil_scoped_release release;
                f.draw_text(target, x, y, bytes);
            },
            py::arg("target"), py::arg("x"), py::arg("y"), py::arg("text"),
            "Draws text with its top-left corner at (x, y) of target, each character blitted through the "
            "target's blend mode. A text is bytes, one character code each (a str is taken as UTF-8), and "
            "a line break starts a new line one font height lower.");
}
