// The formats shared with other tools: the map editor's files (TMX, TMJ, TSX, TSJ), fonts from outline
// font files and the .fnt format, the sprite sheet's JSON, animated pictures, and the drawn animations.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "binding.h"
#include "drawing/drawn_animation.h"
#include "drawing/map_drawing.h"
#include "editor_maps/editor_files.h"
#include "files/file_errors.h"
#include "font_exchange/fnt_file.h"
#include "fonts/font.h"
#include "fonts/outline_font_import.h"
#include "images/animation.h"
#include "maps/map.h"
#include "sheet_formats/sheet_json.h"
#include "spritesets/spriteset.h"
#include "tilesets/tileset.h"

namespace {

// An animation as Python has it: its frames, each a picture and its time in milliseconds, and how many
// times it plays (0: for ever).
struct Animation
{
    // Entry i of pictures and entry i of milliseconds are one frame, so both vectors must keep the
    // same length: code that adds frames appends to both, and the milliseconds setter refuses any
    // other count. Pictures are handed to Python by reference. No bound method adds or removes
    // pictures after construction, which keeps those references on living elements; a new method
    // that did so would need check_unshared first.
    std::vector<RgbaImage> pictures;
    std::vector<std::int32_t> milliseconds;
    std::int32_t loops = 0;
};

// The format an animation is written in: the one asked, else GIF for a name ending in .gif (any letter
// case), else PNG.
AnimationFormat format_for(const std::string& name, std::optional<AnimationFormat> format)
{
    // A format that was asked for wins over the name: PNG asked for "walk.gif" writes PNG data
    // under that name.
    if (format) return *format;
    // A name shorter than four bytes is taken whole, because size() - 4 is unsigned and would wrap
    // round. "walk.GIF" gives ".GIF", then ".gif" after the loop; "a.b" stays three bytes long and
    // can't match.
    std::string ending = name.size() >= 4 ? name.substr(name.size() - 4) : name;
    // Names are byte strings and may hold bytes above 127, which are negative where char is
    // signed. tolower is defined only for unsigned char values and EOF, hence the cast.
    for (char& c : ending)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return ending == ".gif" ? AnimationFormat::Gif : AnimationFormat::Png;
}

// The editor's reports as exceptions and warnings. Its error names the file at fault first ("<file>:
// <what>"); for the file given that name is dropped, the exception's filename saying it already.
std::string editor_reason(const std::string& name, const std::string& error)
{
    // The prefix is dropped only when the name, ": " and at least one more byte are there. For the
    // name "a.tmx", the error "a.tmx: no layers" becomes "no layers", while an error about
    // "tiles.tsx" keeps its file name, the only place that file is mentioned. Testing the length
    // first also keeps both comparisons inside the string.
    if (error.size() > name.size() + 2 && error.compare(0, name.size(), name) == 0 &&
        error.compare(name.size(), 2, ": ") == 0)
        return error.substr(name.size() + 2);
    // An empty error gets a general phrase, so the exception has a reason to show.
    return error.empty() ? std::string("could not be converted") : error;
}

// The one path of the load_ methods and, through them, of the from_ factories. Everything that
// needs Python objects happens before or after the scope without the GIL: first the check for
// views and the conversion of the path, then the load on C++ values alone, and last the exception
// or the warnings.
template <typename Model, typename Load>
void editor_load(Model& model, const char* what, py::handle path, const EditorOptions& options, Load load)
{
    // Comes before the load because replacing the model may free memory that a NumPy view or a
    // part still points into; the caller gets BufferError and the model is not touched.
    check_unshared(model, what);
    const std::string name = path_from_python(path);
    // A load may open further files, the tileset and its sheet, so the provider has to remember
    // whether any of those opens failed.
    RecordingFileProvider files;
    EditorReport report;
    bool done;
    {
        // The inner scope gives the GIL back before the code below raises or warns, both of which
        // work on Python objects.
        py::gil_scoped_release release;
        done = load(model, name, files, options, &report);
    }
    // The system's error is passed on only when an open failed. With a missing sheet the exception
    // carries an errno; with a file that opened but doesn't parse, failed_path is empty and no
    // errno is set, so a format error can't pass for a system error.
    if (!done)
        raise_load_reason(path, editor_reason(name, report.error),
                          files.failed_path().empty() ? std::error_code() : files.last_error());
    // Reached only after a successful load, so these warnings tell what was left out or changed in
    // a model that has been replaced.
    warn_conversion(path, report.warnings);
}

// The counterpart of editor_load for the save_ methods. The model is const and its memory stays
// where it is, so living views and parts don't stand in the way and there is no check_unshared.
template <typename Model, typename Save>
void editor_save(const Model& model, py::handle path, const EditorOptions& options, Save save)
{
    const std::string name = path_from_python(path);
    StdioFileProvider files;
    EditorReport report;
    bool done;
    {
        py::gil_scoped_release release;
        done = save(model, name, files, options, &report);
    }
    // Here the provider's error is passed without a condition: raise_save_reason adds a system
    // cause only when the code holds one, so a model the writer refuses before any file fails
    // shows the writer's reason alone.
    if (!done) raise_save_reason(path, editor_reason(name, report.error), files.last_error());
    warn_conversion(path, report.warnings);
}

// Gives Python the keyword arguments of EditorOptions. The braces fill the fields by position, so
// this order has to follow the struct's; swapping the two integers would compile without
// complaint. No range is checked here.
EditorOptions editor_options(bool embed_tileset, std::int32_t delay_unit_ms, std::int32_t sheet_columns,
                             bool csv)
{
    return EditorOptions{embed_tileset, delay_unit_ms, sheet_columns, csv};
}

// The load, save and factory of one editor format on a model's class.
template <typename Model, auto load, auto save>
void def_editor_format(py::class_<Model>& type, const std::string& format, const char* model_name,
                       const char* description)
{
    // For the format "tmx" and the model "Map" these become "load_tmx" and "Map.load_tmx"; the
    // second names the operation in the BufferError.
    const std::string load_name = "load_" + format;
    const std::string what = std::string(model_name) + "." + load_name;
    // The lambda is stored by pybind11 and outlives this function, so it holds what by value. load
    // is a template argument and needs no capture.
    const auto load_with = [what](Model& model, py::handle path, const EditorOptions& options) {
        editor_load(model, what.c_str(), path, options, load);
    };
    // The names and texts come from temporary strings, which is enough because pybind11 copies
    // them while it defines the method. The default EditorOptions{} is turned into a Python object
    // at this moment too, so the EditorOptions class must be registered before this function runs.
    type.def(load_name.c_str(), load_with, py::arg("path"), py::arg("options") = EditorOptions{},
             ("Replaces this " + std::string(model_name) + " with the " + description +
              " at path, its tileset and sheet files read from the folder of the file that names them. "
              "Raises LoadError, the object unchanged, when it cannot; what was left out or changed comes as "
              "ConversionWarning.")
                 .c_str())
        .def(("save_" + format).c_str(),
             [](const Model& model, py::handle path, const EditorOptions& options) {
                 editor_save(model, path, options, save);
             },
             py::arg("path"), py::arg("options") = EditorOptions{},
             ("Writes the " + std::string(description) +
              " at path and, beside it, its PNG tile sheet (and, unless options.embed_tileset, for a map its "
              "tileset file), every file encoded before the first is written. Raises SaveError when it "
              "cannot.")
                 .c_str())
        .def_static(("from_" + format).c_str(),
                    [load_with](py::handle path, const EditorOptions& options) {
                        // A model that Python has not seen yet has no views or parts, so
                        // check_unshared inside load_with lets it through. If the load raises, the
                        // half-made model goes with the stack frame.
                        Model model;
                        load_with(model, path, options);
                        return model;
                    },
                    py::arg("path"), py::arg("options") = EditorOptions{},
                    ("A new " + std::string(model_name) + " of the " + description + " at path.").c_str());
}

// Outline fonts.
//
// Code points from Python: a str (each of its characters) or a sequence of integers.
std::vector<char32_t> code_points_from_python(py::handle given)
{
    // Order and duplicates are kept as given; nothing here sorts or merges.
    std::vector<char32_t> points;
    // A str is tested for first because it is a sequence as well, and its items are strings that
    // would not convert to integers below.
    if (PyUnicode_Check(given.ptr())) {
        // Iterating over a str gives strings of one character each, so index 0 is the whole item.
        // "Aé" gives 65 and 233, and a character above 0xFFFF is still one item.
        for (const py::handle character : given)
            points.push_back(char32_t(PyUnicode_ReadChar(character.ptr(), 0)));
        return points;
    }
    for (const py::handle point : py::reinterpret_borrow<py::sequence>(given)) {
        // Read as 64 bits so that -1 or 0x110000 arrives with its real value and meets the range
        // test; narrowed to char32_t first, -1 would turn into a large positive number.
        const auto value = point.cast<std::int64_t>();
        // Only the outer range is tested: 0 and 0x10FFFF pass, and so do the surrogates 0xD800 to
        // 0xDFFF.
        if (value < 0 || value > 0x10FFFF) throw py::value_error("a code point is 0 to 0x10FFFF");
        points.push_back(char32_t(value));
    }
    return points;
}

// pybind11 turns a char32_t into a str of one character. Widened to uint32_t, the points reach
// Python as integers, a form that code_points_from_python takes back.
std::vector<std::uint32_t> code_points_to_python(const std::vector<char32_t>& points)
{
    return std::vector<std::uint32_t>(points.begin(), points.end());
}

// Gathers the keyword arguments that import_outline_font and from_outline_font share. It reads
// Python objects, so it has to run with the GIL held, before the import starts.
OutlineFontOptions outline_options(std::int32_t pixel_size, py::handle code_points, std::int32_t face,
                                   bool monochrome, bool hinting, std::optional<std::int32_t> line_height,
                                   Rgba colour, std::optional<std::pair<Rgba, Rgba>> gradient)
{
    OutlineFontOptions options;
    // None leaves the default of OutlineFontOptions in place. An empty str or list is not None: it
    // replaces that default with an empty list.
    if (!code_points.is_none()) options.code_points = code_points_from_python(code_points);
    options.pixel_size = pixel_size;
    options.face = face;
    options.monochrome = monochrome;
    options.hinting = hinting;
    options.line_height = line_height;
    options.colour = colour;
    options.gradient = gradient;
    return options;
}

// Draws the font and translates the importer's answer: options out of range become ValueError,
// trouble with the file becomes LoadError. Used by both the method and the factory, so they fail
// in the same way.
void import_outline(Font& font, py::handle path, const OutlineFontOptions& options)
{
    // An import may replace the characters whose pixels a view or a part refers to, so it is
    // refused while one is alive.
    check_unshared(font, "Font.import_outline_font");
    const std::string name = path_from_python(path);
    StdioFileProvider files;
    OutlineFontImport result;
    {
        py::gil_scoped_release release;
        result = import_outline_font(name, options, files, font);
    }
    // Each case returns, throws or calls a function that never returns, so no case runs into the
    // next although there is no break.
    switch (result) {
        case OutlineFontImport::Imported: return;
        // The one case that hands over the provider's error, and so the one that can set errno; in
        // the others the file was opened and its content or the request is the matter.
        case OutlineFontImport::NotOpened: raise_load_reason(path, "cannot be opened", files.last_error());
        case OutlineFontImport::NotAFont:
            raise_load_reason(
                path, "not a readable outline font: damaged, truncated or of a kind FreeType does not read");
        case OutlineFontImport::NoSuchFace:
            raise_load_reason(path,
                              "has no face " + std::to_string(options.face) + ", its faces numbered from 0");
        case OutlineFontImport::NoOutlines:
            raise_load_reason(path, "has neither outlines nor bitmap strikes: there is nothing to draw");
        // ValueError, because here the arguments are at fault and another file would not help. Two
        // of the limits are taken from the importer's constants, so the text follows them when
        // they change.
        case OutlineFontImport::BadOptions:
            throw py::value_error("an outline font is drawn at a pixel_size of 1 to " +
                                  std::to_string(max_outline_pixel_size) + ", a line_height of 1 to " +
                                  std::to_string(max_outline_line_height) + " and at most 65535 code points");
        // The message repeats the pixel size asked for, since the limits concern the drawn size
        // and not the file.
        case OutlineFontImport::TooLarge:
            raise_load_reason(path, "at pixel size " + std::to_string(options.pixel_size) +
                                        " a character would be wider than 4096 pixels, or all of them hold "
                                        "more than " +
                                        std::to_string(max_outline_font_pixels) + " pixels");
        case OutlineFontImport::GlyphFailed:
            raise_load_reason(path, "a glyph could not be drawn: the font is damaged");
    }
    // An answer that matches none of the cases ends here in a LoadError and doesn't pass for a
    // success.
    raise_load_reason(path, "could not be read");
}

// .fnt
void import_fnt_into(Font& font, py::handle path)
{
    // Views into the font's pixels would be left pointing at replaced memory, so they are ruled
    // out before the file is read.
    check_unshared(font, "Font.import_fnt");
    const std::string name = path_from_python(path);
    // The descriptor and its PNG pages are separate files; the recording provider notices a failed
    // open of any of them.
    RecordingFileProvider files;
    FntImport result;
    {
        py::gil_scoped_release release;
        result = import_fnt(name, files, font);
    }
    // A page that can't be opened sets failed_path and thus errno; a descriptor with a bad line
    // leaves it empty, and the exception carries the importer's problem alone.
    if (!result.imported)
        raise_load_reason(path, result.problem,
                          files.failed_path().empty() ? std::error_code() : files.last_error());
    warn_conversion(path, result.warnings);
}

// Sprite sheet JSON
void import_sheet_json_into(Spriteset& spriteset, py::handle path, const SheetJsonImport& options)
{
    // Must hold before the import, which replaces the frames and directions that parts in Python
    // may refer to.
    check_unshared(spriteset, "Spriteset.import_sheet_json");
    const std::string name = path_from_python(path);
    // The JSON and its sheet picture are two files, and either may be the one that fails to open.
    RecordingFileProvider files;
    std::string problem;
    bool done;
    {
        py::gil_scoped_release release;
        done = import_sheet_json(spriteset, name, options, files, &problem);
    }
    // The importer's own words are used when it gives some, else a general phrase. As in the other
    // imports of several files, errno comes only from a failed open.
    if (!done)
        raise_load_reason(path, problem.empty() ? std::string("could not be read") : problem,
                          files.failed_path().empty() ? std::error_code() : files.last_error());
}

// Animated pictures into a spriteset.
void import_animation_into(Spriteset& spriteset, py::handle path, std::int32_t milliseconds_per_delay,
                           py::handle direction_name)
{
    // The check comes first, so a spriteset with living views raises BufferError whatever the path
    // or the name is.
    check_unshared(spriteset, "Spriteset.import_animation");
    const std::string name = path_from_python(path);
    // The name may be str or bytes. It is converted here, as text_from_python works on a Python
    // object and can't run once the GIL is released.
    const std::string direction = text_from_python(direction_name);
    StdioFileProvider files;
    // Starts as None so that a failure for which the importer reports no special problem takes the
    // default branch below and gets the general message.
    Spriteset::AnimationProblem problem = Spriteset::AnimationProblem::None;
    bool done;
    {
        py::gil_scoped_release release;
        done = spriteset.import_animation(name, files, milliseconds_per_delay, direction, &problem);
    }
    if (done) return;
    // These three are files that were read but exceed what a spriteset takes. They get their own
    // reason and no errno, so the user isn't told that the file is damaged.
    switch (problem) {
        case Spriteset::AnimationProblem::TooManyFrames:
            raise_load_reason(path, "has more than 65535 frames, more than a spriteset direction holds");
        case Spriteset::AnimationProblem::TooLarge:
            raise_load_reason(path, "has more distinct frames than a spriteset holds (2^28 pixels in all)");
        case Spriteset::AnimationProblem::TooLong:
            raise_load_reason(path,
                              "has more frames than are read into a spriteset: its frames, each the whole "
                              "canvas, pass 2^30 pixels in all");
        default: break;
    }
    // All remaining failures. raise_load_error replaces this text with "cannot be opened" when the
    // provider reports an error, so a missing file isn't called unreadable.
    raise_load_error(
        path,
        "not a readable picture or animation: damaged, truncated, a frame outside its canvas, or "
        "in no format the codec reads",
        files.last_error());
}

// Reads frame by frame through a callback that collects them in a new Animation. The result is
// handed over only when the whole file was read; on failure the frames gathered so far are dropped
// with the local object.
Animation load_animation_file(py::handle path)
{
    const std::string name = path_from_python(path);
    StdioFileProvider files;
    Animation animation;
    bool done;
    {
        py::gil_scoped_release release;
        // The callback runs while the GIL is released, so it may touch C++ data only. It copies
        // the frame, which makes the result independent of how long the reader keeps its own
        // picture.
        done = load_animation(
            name, files,
            [&](const RgbaImage& frame, std::int32_t milliseconds) {
                animation.pictures.push_back(frame);
                animation.milliseconds.push_back(milliseconds);
                return true;
            },
            &animation.loops);
    }
    // The provider's error decides between "cannot be opened" and this text about the content.
    if (!done)
        raise_load_error(
            path,
            "not a readable picture or animation: damaged, truncated, a frame outside its canvas, "
            "or in no format the codec reads",
            files.last_error());
    return animation;
}

// Brings the frames into the form the writer takes, settles the format and the play count, and
// writes through write_to.
void save_animation_file(const Animation& animation, py::handle path, std::optional<AnimationFormat> format,
                         std::optional<std::int32_t> loops)
{
    std::vector<AnimationFrame> frames;
    // Each entry points at a picture inside animation, so no pixels are copied. The pointers hold
    // because animation outlives the call. Reading milliseconds[i] relies on both vectors having
    // the same length.
    for (std::size_t i = 0; i < animation.pictures.size(); ++i)
        frames.push_back({&animation.pictures[i], animation.milliseconds[i]});
    const std::string name = path_from_python(path);
    // write_to converts the path again for the writing itself; the name is needed here already, to
    // choose the format by its ending.
    const AnimationFormat chosen = format_for(name, format);
    write_to(path,
             "an animation needs frames of one size, each of 1 to 65535 pixels a side and at most 2^28 in "
             "all, and 0 to 65535 loops",
             [&](const std::string& n, FileProvider& files) {
                 // A count passed to save wins over the animation's own, and 0 counts as passed:
                 // with animation.loops = 3, loops=0 writes a file that plays for ever, and
                 // loops=None writes 3.
                 return save_animation(n, files, chosen, frames, loops.value_or(animation.loops));
             });
}

// A drawn animation as a Python Animation; ValueError saying why when the drawing answers false.
template <typename Draw>
Animation drawn_animation(const std::string& failure, Draw draw)
{
    // made_or_refused runs draw with the GIL released, so a draw given here must keep away from
    // Python objects.
    DrawnAnimation drawn = made_or_refused<DrawnAnimation>(failure, draw);
    // The frames are moved, not copied, out of the local drawing. Drawn animations start with 0
    // loops, which plays for ever; the loops attribute can be set afterwards.
    return Animation{std::move(drawn.pictures), std::move(drawn.milliseconds), 0};
}

// Opening of the ValueError texts of both animated drawings. It ends in a comma and a space
// because each caller appends the causes of its own subject.
constexpr const char* span_refused =
    "the span holds no time (start below 0, step below 1, or stop not above start) or more than 65535 "
    "times, ";

}  // namespace

// The order of registration matters. Default values are converted to Python objects when a method
// is defined, so EditorOptions and the enumerations used as defaults come before the methods that
// name them. Map, Tileset, Font and Spriteset are looked up in the module and must have been bound
// already; they get further methods here.
void bind_exchange(py::module_& module)
{
    // The map editor's files.
    py::class_<EditorOptions>(module, "EditorOptions",
                              "Choices for reading and writing the map editor's files.")
        .def(py::init(&editor_options), py::arg("embed_tileset") = false, py::arg("delay_unit_ms") = 1,
             py::arg("sheet_columns") = 16, py::arg("csv") = true)
        .def_readwrite("embed_tileset", &EditorOptions::embed_tileset,
                       "Write a map's tileset into the map file instead of a tileset file of its own.")
        .def_readwrite("delay_unit_ms", &EditorOptions::delay_unit_ms,
                       "Milliseconds of the editor's animations per delay unit of a tile. Written on the "
                       "tilesets of animated tiles (property delay_unit); reading takes the unit a tileset "
                       "names, and this one for the others.")
        .def_readwrite("sheet_columns", &EditorOptions::sheet_columns,
                       "Columns of the written tile sheet (fewer when there are fewer tiles).")
        .def_readwrite("csv", &EditorOptions::csv,
                       "Layer data as CSV (True) or base64 of zlib-compressed ids.")
        .def("__repr__", [](const EditorOptions& o) {
            // Written as the call that would make the same options. The defaults give
            // EditorOptions(embed_tileset=False, delay_unit_ms=1, sheet_columns=16, csv=True).
            return "EditorOptions(embed_tileset=" + std::string(o.embed_tileset ? "True" : "False") +
                   ", delay_unit_ms=" + std::to_string(o.delay_unit_ms) +
                   ", sheet_columns=" + std::to_string(o.sheet_columns) +
                   ", csv=" + std::string(o.csv ? "True" : "False") + ")";
        });

    // Wraps the Python class that exists already, so that methods can be added to it. Declaring a
    // py::class_ for Map again would fail, as pybind11 refuses to register a type twice. If the
    // module has no such attribute, attr raises at import.
    auto map_type = py::reinterpret_borrow<py::class_<Map>>(module.attr("Map"));
    auto tileset_type = py::reinterpret_borrow<py::class_<Tileset>>(module.attr("Tileset"));
    // Each of these four lines adds three names to a class, here load_tmx, save_tmx and from_tmx.
    // The functions are template arguments, so a load and a save of the wrong model type don't
    // compile.
    def_editor_format<Map, &load_tmx, &save_tmx>(map_type, "tmx", "Map", "TMX map (XML)");
    def_editor_format<Map, &load_tmj, &save_tmj>(map_type, "tmj", "Map", "TMJ map (JSON)");
    def_editor_format<Tileset, &load_tsx, &save_tsx>(tileset_type, "tsx", "Tileset", "TSX tileset (XML)");
    def_editor_format<Tileset, &load_tsj, &save_tsj>(tileset_type, "tsj", "Tileset", "TSJ tileset (JSON)");

    // Outline fonts and .fnt.
    py::class_<OutlineFace>(module, "OutlineFace", "What one face of an outline font file holds.")
        .def_property_readonly("family", [](const OutlineFace& f) { return text_to_python(f.family); })
        .def_property_readonly("style", [](const OutlineFace& f) { return text_to_python(f.style); })
        .def_readonly("glyph_count", &OutlineFace::glyph_count)
        .def_readonly("units_per_em", &OutlineFace::units_per_em, "0 for a face without outlines.")
        .def_readonly("outlines", &OutlineFace::outlines,
                      "Whether the glyphs are outlines, drawable at any size.")
        .def_readonly("strike_sizes", &OutlineFace::strike_sizes, "The pixel sizes of its bitmap strikes.")
        .def("__repr__", [](const OutlineFace& f) {
            // Names go through Python's repr, which quotes them and escapes bytes that were not
            // UTF-8, so the text can always be printed, for example <OutlineFace 'Sans' 'Bold',
            // 200 glyphs>.
            return "<OutlineFace " + std::string(py::repr(text_to_python(f.family))) + " " +
                   std::string(py::repr(text_to_python(f.style))) + ", " + std::to_string(f.glyph_count) +
                   " glyphs>";
        });
    // Lists the faces without a Font object, which lets a caller choose the face number for
    // import_outline_font; the position in the list is that number, counted from 0.
    module.def(
        "read_outline_faces",
        [](py::handle path) {
            const std::string name = path_from_python(path);
            StdioFileProvider files;
            std::vector<OutlineFace> faces;
            OutlineFontImport result;
            {
                py::gil_scoped_release release;
                result = read_outline_faces(name, files, faces);
            }
            // Told apart from the other failures because only here does the system's error explain
            // what happened.
            if (result == OutlineFontImport::NotOpened)
                raise_load_reason(path, "cannot be opened", files.last_error());
            // Any other answer than Imported gets this one message, whichever it is.
            if (result != OutlineFontImport::Imported)
                raise_load_reason(
                    path,
                    "not a readable outline font: damaged, truncated or of a kind FreeType does not read");
            // Becomes a Python list of OutlineFace objects; they hold their own values and don't
            // need the file any more.
            return faces;
        },
        py::arg("path"),
        "The faces of an outline font file (TrueType, OpenType, a collection), at most 256.");
    module.def(
        "looks_like_outline_font",
        [](const py::bytes& bytes) {
            // A view of the bytes object's own buffer, without a copy. The caller's argument keeps
            // that buffer alive for the length of the call.
            const std::string_view data(bytes);
            return looks_like_outline_font(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
        },
        py::arg("data"), "Whether data starts like an outline font file or a collection of them.");
    // Makes a new list on each call, so changing it affects nobody else. It can be passed as
    // code_points to import_outline_font.
    module.def(
        "latin1_code_points", [] { return code_points_to_python(latin1_code_points()); },
        "The code points of Latin-1's 256 codes: 0 to 255.");
    module.def(
        "code_page_437_code_points", [] { return code_points_to_python(code_page_437_code_points()); },
        "The code points that code page 437 draws for its 256 codes.");

    auto font_type = py::reinterpret_borrow<py::class_<Font>>(module.attr("Font"));
    const char* outline_doc =
        "Draws one character per code point (a str's characters or integers; Latin-1's 256 when not given) "
        "from the outline font file at "
        "path at pixel_size: each (its advance) x (the line height: ascender to descender unless "
        "line_height), colour with the glyph's coverage as alpha, transparent black elsewhere; monochrome "
        "for pixel fonts (alpha 0 or 255); gradient, a (top, bottom) pair of colours, in place of colour "
        "recolours the ink as Font.apply_gradient does, leaving the rest transparent black. Raises "
        "LoadError, the font unchanged, for a file that cannot be "
        "read as such a font or a face it lacks, ValueError for options out of range.";
    // The method and the factory repeat the same parameters and defaults. A change to one has to
    // be made to the other, or from_outline_font would draw differently from import_outline_font
    // with equal arguments.
    font_type
        .def(
            "import_outline_font",
            [](Font& font, py::handle path, std::int32_t pixel_size, py::handle code_points,
               std::int32_t face, bool monochrome, bool hinting, std::optional<std::int32_t> line_height,
               Rgba colour, std::optional<std::pair<Rgba, Rgba>> gradient) {
                // outline_options is evaluated before import_outline starts, so a code point out
                // of range raises ValueError before the font is checked for views and before any
                // file is opened.
                import_outline(font, path,
                               outline_options(pixel_size, code_points, face, monochrome, hinting,
                                               line_height, colour, gradient));
            },
            py::arg("path"), py::arg("pixel_size") = 16, py::arg("code_points").none(true) = py::none(),
            py::arg("face") = 0, py::arg("monochrome") = false, py::arg("hinting") = true,
            py::arg("line_height") = py::none(), py::arg("colour") = Rgba{255, 255, 255, 255},
            py::arg("gradient") = py::none(), outline_doc)
        .def_static(
            "from_outline_font",
            [](py::handle path, std::int32_t pixel_size, py::handle code_points, std::int32_t face,
               bool monochrome, bool hinting, std::optional<std::int32_t> line_height, Rgba colour,
               std::optional<std::pair<Rgba, Rgba>> gradient) {
                // Starts as an empty font that Python doesn't know, so the view check passes; it
                // is returned only if the import didn't raise.
                Font font;
                import_outline(font, path,
                               outline_options(pixel_size, code_points, face, monochrome, hinting,
                                               line_height, colour, gradient));
                return font;
            },
            py::arg("path"), py::arg("pixel_size") = 16, py::arg("code_points").none(true) = py::none(),
            py::arg("face") = 0, py::arg("monochrome") = false, py::arg("hinting") = true,
            py::arg("line_height") = py::none(), py::arg("colour") = Rgba{255, 255, 255, 255},
            py::arg("gradient") = py::none(),
            "A new font drawn from an outline font file (see "
            "import_outline_font).")
        .def("import_fnt", &import_fnt_into, py::arg("path"),
             "Replaces the font with the .fnt text descriptor at path and its PNG pages: highest char id + 1 "
             "characters, each (its xadvance) x lineHeight. Raises LoadError, the font unchanged, when it "
             "cannot; kerning pairs and ids above 255, which a font cannot hold, come as ConversionWarning.")
        .def_static(
            "from_fnt",
            [](py::handle path) {
                // The same pattern as the other factories: import into a fresh font and return it
                // when nothing was raised.
                Font font;
                import_fnt_into(font, path);
                return font;
            },
            py::arg("path"), "A new font of a .fnt descriptor and its pages (see import_fnt).")
        .def(
            "export_fnt",
            [](const Font& font, py::handle path) {
                // Spelled out instead of using write_to because export_fnt explains a failure
                // itself, in result.problem; write_to knows only a fixed text for a refusal.
                const std::string name = path_from_python(path);
                StdioFileProvider files;
                FntExport result;
                {
                    py::gil_scoped_release release;
                    result = export_fnt(font, name, files);
                }
                // The exporter's reason comes first and the system's cause follows when there is
                // one, so a font that is refused before writing shows its reason alone.
                if (!result.saved) raise_save_reason(path, result.problem, files.last_error());
            },
            py::arg("path"),
            "Writes the font as the .fnt descriptor at path and its pages beside it (<name>_0.png, ...), "
            "each "
            "character trimmed to its pixels that are not transparent black. Raises SaveError when it cannot "
            "(a font without characters or with one above 4096 a side before anything is written).");

    // A snapshot of values, read-only in Python. The face name is a byte string and needs
    // text_to_python; the numbers are exposed directly.
    py::class_<FntFacts>(module, "FntFacts", "What a .fnt descriptor says of its font (read_fnt_facts).")
        .def_property_readonly("face", [](const FntFacts& f) { return text_to_python(f.face); })
        .def_readonly("size", &FntFacts::size)
        .def_readonly("line_height", &FntFacts::line_height)
        .def_readonly("base", &FntFacts::base)
        .def_readonly("page_count", &FntFacts::page_count)
        .def_readonly("char_count", &FntFacts::char_count, "Char lines with an id of 0 to 255.")
        .def_readonly("kerning_count", &FntFacts::kerning_count)
        .def("__repr__", [](const FntFacts& f) {
            // For a face "Sans" with 95 characters this gives <FntFacts 'Sans', 95 chars>.
            return "<FntFacts " + std::string(py::repr(text_to_python(f.face))) + ", " +
                   std::to_string(f.char_count) + " chars>";
        });
    module.def(
        "read_fnt_facts",
        [](py::handle path) {
            const std::string name = path_from_python(path);
            // A plain provider is enough: only the descriptor is read, so there is no second file
            // whose failed open would have to be told apart.
            StdioFileProvider files;
            FntFacts facts;
            std::string problem;
            bool done;
            {
                py::gil_scoped_release release;
                done = read_fnt_facts(name, files, facts, problem);
            }
            // The reader's problem is the reason; an errno is added only when the provider holds
            // an error.
            if (!done) raise_load_reason(path, problem, files.last_error());
            return facts;
        },
        py::arg("path"), "What the .fnt descriptor at path says, its pages not read.");

    // Sprite sheets' JSON and animated pictures.
    py::enum_<SheetFramesForm>(module, "SheetFramesForm", "How a sheet's JSON lists its frames.")
        .value("HASH", SheetFramesForm::Hash, "an object keyed by frame name")
        .value("ARRAY", SheetFramesForm::Array, "an array of objects carrying \"filename\"");
    // Registered before export_sheet_json is defined, because GRID is a default there and a
    // default needs its Python type at that moment.
    py::enum_<SheetPacking>(module, "SheetPacking", "How the cells lie in a written sheet.")
        .value("GRID", SheetPacking::Grid, "every image once in a near-square grid")
        .value("ROWS", SheetPacking::Rows, "one row per direction, a cell per frame");
    // There is no value for choosing by name: the methods take None for that, and format_for
    // decides.
    py::enum_<AnimationFormat>(module, "AnimationFormat", "The format an animation is written in.")
        .value("PNG", AnimationFormat::Png, "an animated PNG: every frame exact, RGBA")
        .value("GIF", AnimationFormat::Gif,
               "a GIF: at most 256 colours a frame, each pixel opaque or transparent");
    module.def(
        "sheet_path_for",
        [](py::handle json_path) { return text_to_python(sheet_path_for(path_from_python(json_path))); },
        py::arg("json_path"),
        "The name of the sheet picture that Spriteset.export_sheet_json writes beside json_path.");

    auto spriteset_type = py::reinterpret_borrow<py::class_<Spriteset>>(module.attr("Spriteset"));
    spriteset_type
        .def(
            "export_sheet_json",
            [](const Spriteset& spriteset, py::handle path, SheetFramesForm frames, SheetPacking packing,
               std::int32_t padding, std::int32_t milliseconds_per_delay) {
                // Filled by position, so the order must follow the fields of SheetJsonExport;
                // padding and milliseconds_per_delay have the same type and could be swapped
                // unnoticed.
                const SheetJsonExport options{frames, packing, padding, milliseconds_per_delay};
                // The text about sizes is used when the writer refuses and no file operation
                // failed; after a failed open or write, the system's cause takes its place.
                write_to(
                    path,
                    "the frame size is not 1 to 65535 a side, the padding is negative, or the sheet would "
                    "exceed 65535 pixels a side or 2^28 in all",
                    [&](const std::string& name, FileProvider& files) {
                        return export_sheet_json(spriteset, name, options, files);
                    });
            },
            py::arg("path"), py::arg("frames") = SheetFramesForm::Hash,
            py::arg("packing") = SheetPacking::Grid, py::arg("padding") = 0,
            py::arg("milliseconds_per_delay") = 10,
            "Writes the spriteset as a sprite sheet's JSON at path and its PNG sheet beside it "
            "(sheet_path_for), one frame tag per direction; what the JSON has no place for travels under "
            "meta.glyphtools, so that it reads back the same. Raises SaveError when it cannot (the sheet is "
            "written first and stays when the JSON then fails).")
        .def(
            "import_sheet_json",
            [](Spriteset& spriteset, py::handle path, std::int32_t milliseconds_per_delay, bool pad_frames) {
                import_sheet_json_into(spriteset, path, SheetJsonImport{milliseconds_per_delay, pad_frames});
            },
            py::arg("path"), py::arg("milliseconds_per_delay") = 10, py::arg("pad_frames") = false,
            "Replaces the spriteset with a sprite sheet's JSON and its sheet picture: each frame tag a "
            "direction, frames no tag covers a direction 'unnamed', equal frames one image, delays from the "
            "durations. Raises LoadError, the spriteset unchanged, when it cannot.")
        .def_static(
            "from_sheet_json",
            [](py::handle path, std::int32_t milliseconds_per_delay, bool pad_frames) {
                // Fresh and unknown to Python, so the view check passes, and an exception leaves
                // nothing behind.
                Spriteset spriteset;
                import_sheet_json_into(spriteset, path, SheetJsonImport{milliseconds_per_delay, pad_frames});
                return spriteset;
            },
            py::arg("path"), py::arg("milliseconds_per_delay") = 10, py::arg("pad_frames") = false,
            "A new spriteset of a sprite sheet's JSON (see import_sheet_json).")
        .def(
            "export_animation",
            [](const Spriteset& spriteset, py::handle path, std::int64_t direction,
               std::optional<AnimationFormat> format, std::int32_t milliseconds_per_delay) {
                // Checked before the path is converted or a file opened. With 4 directions, -1
                // means direction 3 and 4 raises IndexError.
                const std::int32_t d = list_index(direction, spriteset.direction_count(), "direction");
                // Settled outside the lambda, which runs without the GIL and so can't convert the
                // Python path itself.
                const AnimationFormat chosen = format_for(path_from_python(path), format);
                write_to(path,
                         "the direction has no frames, or the frames are no picture the codec writes (1 to "
                         "65535 pixels a side, 2^28 in all)",
                         [&](const std::string& name, FileProvider& files) {
                             return spriteset.export_animation(name, files, d, chosen,
                                                               milliseconds_per_delay);
                         });
            },
            py::arg("path"), py::arg("direction") = 0, py::arg("format") = py::none(),
            py::arg("milliseconds_per_delay") = 10,
            "Writes the frames of a direction as an animation that plays for ever, each shown for its delay "
            "times milliseconds_per_delay; a GIF for a name ending in .gif, else an animated PNG, unless "
            "format "
            "says. Raises SaveError when it cannot.")
        .def(
            "import_animation", &import_animation_into, py::arg("path"),
            py::arg("milliseconds_per_delay") = 10, py::arg("name") = "unnamed",
            "Replaces the spriteset with the frames of an animated PNG or GIF (a still picture is one frame) "
            "as one direction named name, equal frames showing one image. Raises LoadError, the spriteset "
            "unchanged, when it cannot.")
        .def_static(
            "from_animation",
            [](py::handle path, std::int32_t milliseconds_per_delay, py::handle name) {
                Spriteset spriteset;
                import_animation_into(spriteset, path, milliseconds_per_delay, name);
                return spriteset;
            },
            py::arg("path"), py::arg("milliseconds_per_delay") = 10, py::arg("name") = "unnamed",
            "A new spriteset of an animated picture (see import_animation).");

    // Animations: drawn, read and written.
    py::class_<Animation> animation_type(
        module, "Animation",
        "Frames of one size, each a picture and how long it shows in milliseconds (len(), iteration and "
        "animation[i] give (picture, milliseconds)), and how many times it plays, 0 for ever.");
    animation_type
        .def(py::init([](const std::vector<std::pair<RgbaImage, std::int32_t>>& frames, std::int32_t loops) {
                 // The pairs arrive already converted, and their pictures are copied again into
                 // the animation, so later changes to the caller's images don't show in it. Sizes
                 // and times are taken as they come; frames of different sizes are refused only
                 // when the animation is saved.
                 Animation animation;
                 for (const auto& [picture, milliseconds] : frames) {
                     animation.pictures.push_back(picture);
                     animation.milliseconds.push_back(milliseconds);
                 }
                 animation.loops = loops;
                 return animation;
             }),
             py::arg("frames") = std::vector<std::pair<RgbaImage, std::int32_t>>{}, py::arg("loops") = 0,
             "An animation of copies of the (picture, milliseconds) pairs.")
        .def_static("from_file", &load_animation_file, py::arg("path"),
                    "A new animation of an animated PNG or GIF (any other picture is one frame of 0 ms).")
        .def("save", &save_animation_file, py::arg("path"), py::arg("format") = py::none(),
             py::arg("loops") = py::none(),
             "Writes an animated PNG (every pixel exact) or GIF (256 colours a frame, alpha below 128 "
             "transparent), chosen by format or else by the name (.gif). Raises SaveError when it cannot; an "
             "existing file then stays.")
        .def_readwrite("loops", &Animation::loops)
        .def_property_readonly(
            "pictures",
            [](py::object self) {
                // The getter takes the Python object, not an Animation&, because each part must
                // keep its owner alive and for that needs the owner's Python object.
                Animation& animation = self.cast<Animation&>();
                // The return type auto& makes the lambda give the element itself. part_of takes
                // its address, so changes made to a picture from Python reach the animation.
                return parts_of(
                    self, std::int32_t(animation.pictures.size()), [&](std::int32_t i) -> auto& {
                        return animation.pictures[std::size_t(i)];
                    });
            },
            "The pictures, as parts of the animation.")
        .def_property(
            "milliseconds", [](const Animation& a) { return a.milliseconds; },
            [](Animation& a, const std::vector<std::int32_t>& times) {
                // Keeps the one-to-one pairing that saving and indexing rely on. With 3 pictures a
                // list of 2 times raises ValueError, and the old times stay.
                if (times.size() != a.pictures.size())
                    throw py::value_error("an animation has one time per picture");
                a.milliseconds = times;
            },
            "The frames' times, as a new list; set a list of as many.")
        .def("__len__", [](const Animation& a) { return a.pictures.size(); })
        .def(
            "__getitem__",
            [](py::object self, std::int64_t index) {
                Animation& animation = self.cast<Animation&>();
                // For 3 frames, -1 gives frame 2 and 3 raises IndexError. Python's older iteration
                // protocol and slices play no part here, as __iter__ is defined and the index is
                // an integer.
                const auto i =
                    std::size_t(list_index(index, std::int32_t(animation.pictures.size()), "frame"));
                // The picture is a living part of the animation, while the time is a plain number:
                // changing the time takes the milliseconds setter.
                return py::make_tuple(part_of(self, animation.pictures[i]), animation.milliseconds[i]);
            },
            py::arg("index"), "(picture, milliseconds) of frame index, the picture a part of the animation.")
        .def("__iter__",
             [](py::object self) {
                 // All pairs are built up front and the iterator walks that list. Times set during
                 // a loop therefore don't show in it, while changes to the pictures do, since
                 // those are parts.
                 Animation& animation = self.cast<Animation&>();
                 py::list frames;
                 for (std::size_t i = 0; i < animation.pictures.size(); ++i)
                     frames.append(
                         py::make_tuple(part_of(self, animation.pictures[i]), animation.milliseconds[i]));
                 return py::iter(frames);
             })
        .def(
            "__eq__",
            [](const Animation& a, const Animation& b) {
                // The cheap comparisons run first and spare the pixels when they differ. Equal
                // picture counts also make it valid to use one index for both vectors below.
                if (a.loops != b.loops || a.milliseconds != b.milliseconds ||
                    a.pictures.size() != b.pictures.size())
                    return false;
                for (std::size_t i = 0; i < a.pictures.size(); ++i)
                    if (!a.pictures[i].equals(b.pictures[i])) return false;
                return true;
            },
            "Same loops, times and pictures (blend modes not compared).")
        .def("__repr__", [](const Animation& a) {
            // The size is that of the first picture, read only when there is one: <Animation of 3
            // frames of 16x16>, or <Animation of 0 frames>.
            return "<Animation of " + std::to_string(a.pictures.size()) + " frames" +
                   (a.pictures.empty() ? std::string()
                                       : " of " + std::to_string(a.pictures[0].width()) + "x" +
                                             std::to_string(a.pictures[0].height())) +
                   ">";
        });
    // Has to follow the __eq__ above. pybind11 tries overloads in the order they were defined, and
    // the one added here accepts any object and answers False; placed first, it would make equal
    // animations unequal.
    def_value_type(animation_type);

    module.def(
        "draw_map_animation",
        [](const Map& map, std::int64_t start, std::int64_t stop, std::int64_t step, std::int32_t x,
           std::int32_t y, std::optional<std::int32_t> width, std::optional<std::int32_t> height,
           std::vector<std::int32_t> layers, bool overlay, std::optional<OverlayColours> colours,
           std::int32_t milliseconds_per_unit) {
            // Missing sides are handled as in draw_map: 0 holds the place, and the blocks below
            // put the distance to the map's edge there.
            MapViewport viewport{x, y, width.value_or(0), height.value_or(0)};
            if (!width || !height) {
                // Measured once for the whole span and before layers is moved into the options, so
                // all frames share one viewport.
                const MapPixelSize size = map_pixel_size(map, layers);
                const auto side = [](std::int64_t pixels, std::int32_t origin) {
                    // Computed in 64 bits and clamped to what an int32 holds. A map 100 pixels
                    // high drawn from y = 30 gives 70, and from y = 120 gives 0 instead of -20.
                    return std::int32_t(std::clamp<std::int64_t>(pixels - origin, 0, INT32_MAX));
                };
                if (!width) viewport.width = side(size.width, x);
                if (!height) viewport.height = side(size.height, y);
            }
            // The time in the options is 0 because the times of the frames come from the span,
            // which is passed beside them.
            const MapDrawOptions options{std::move(layers), 0, overlay, colours.value_or(OverlayColours{}),
                                         nullptr};
            // Start 0, stop 10 and step 4 name the times 0, 4 and 8. With the default of 10 ms per
            // unit, each is shown for 4 * 10 = 40 ms.
            const TimeSpan span{start, stop, step};
            return drawn_animation(
                std::string(span_refused) +
                    "the map has nothing to draw there, a layer named is not one of the map's, "
                    "or the frames would pass 2**28 pixels",
                [&](DrawnAnimation& out) {
                    // Runs without the GIL and fills out alone. Its false answer doesn't say which
                    // limit was hit, so the message lists the possible causes of the span and of
                    // the map.
                    return draw_map_animation(map, viewport, options, span, milliseconds_per_unit, out);
                });
        },
        py::arg("map"), py::arg("start"), py::arg("stop"), py::arg("step") = 1, py::arg("x") = 0,
        py::arg("y") = 0, py::arg("width") = py::none(), py::arg("height") = py::none(),
        py::arg("layers") = std::vector<std::int32_t>{}, py::arg("overlay") = false,
        py::arg("colours") = py::none(), py::arg("milliseconds_per_unit") = 10,
        "A new Animation of the map's viewport (as draw_map draws it) at the times start, start + step, ... "
        "below stop (as range gives them), in the tiles' delay units, each shown for step * "
        "milliseconds_per_unit ms; consecutive "
        "equal pictures make one frame. ValueError when the span or the drawing is refused.");
    // The tileset's counterpart of draw_map_animation. It needs no viewport, as the sheet's size
    // follows from the tiles and columns, and columns is passed on unchecked.
    module.def(
        "draw_tileset_animation",
        [](const Tileset& tileset, std::int64_t start, std::int64_t stop, std::int64_t step,
           std::int32_t columns, std::int32_t milliseconds_per_unit) {
            const TimeSpan span{start, stop, step};
            return drawn_animation(
                std::string(span_refused) +
                    "the tileset has no tiles to draw, or the frames would pass 2**28 pixels",
                [&](DrawnAnimation& out) {
                    return draw_tileset_animation(tileset, columns, span, milliseconds_per_unit, out);
                });
        },
        py::arg("tileset"), py::arg("start"), py::arg("stop"), py::arg("step") = 1, py::arg("columns") = 16,
        py::arg("milliseconds_per_unit") = 10,
        "A new Animation of the tileset's sheet (draw_tileset_sheet) over the span, each cell showing the "
        "tile its tile shows at that time.");
}
