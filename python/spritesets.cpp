// SpriteFrame, SpriteDirection and Spriteset: the .rss file, the character import and sprite sheets.

#include "binding.h"
#include "files/stdio_file_provider.h"
#include "spritesets/spriteset.h"

namespace {

// Text that save hands to write_to for a failure. It checks nothing itself, so it has to be kept
// in step with the limits Spriteset::save applies. 65535 is the largest unsigned 16-bit number.
constexpr const char* spriteset_cannot_hold =
    "a .rss file cannot hold this spriteset: it holds at most 65535 images, directions and frames a "
    "direction, of sides up to 65535";
// One text has to cover each cause, because load_rss passes on only the result of model.load, with
// no detail of what was wrong in the file.
constexpr const char* rss_unreadable =
    "not a readable spriteset: damaged, truncated or of an unknown version";

// Compares sizes, counts and box first, then pixels, then directions. Frames are compared by image
// number and not by the picture shown: with pool P, Q and frame 0 on one side and pool Q, P and
// frame 1 on the other, both show P, yet the sets are unequal.
bool spritesets_equal(const Spriteset& a, const Spriteset& b)
{
    std::int32_t ax1, ay1, ax2, ay2, bx1, by1, bx2, by2;
    a.get_box(ax1, ay1, ax2, ay2);
    b.get_box(bx1, by1, bx2, by2);
    // The counts must be found equal before the loops below, which run to a's counts and use the
    // same numbers to index b.
    if (a.get_frame_width() != b.get_frame_width() || a.get_frame_height() != b.get_frame_height() ||
        a.image_count() != b.image_count() || a.direction_count() != b.direction_count() || ax1 != bx1 ||
        ay1 != by1 || ax2 != bx2 || ay2 != by2)
        return false;
    for (std::int32_t i = 0; i < a.image_count(); ++i)
        if (!a.get_image(i).equals(b.get_image(i))) return false;
    for (std::int32_t d = 0; d < a.direction_count(); ++d) {
        // The frame counts are compared here, ahead of the inner loop, so that frame f exists in
        // both directions when it is read.
        if (a.get_direction_name(d) != b.get_direction_name(d) || a.frame_count(d) != b.frame_count(d))
            return false;
        for (std::int32_t f = 0; f < a.frame_count(d); ++f)
            if (a.get_frame_index(d, f) != b.get_frame_index(d, f) ||
                a.get_frame_delay(d, f) != b.get_frame_delay(d, f))
                return false;
    }
    return true;
}

// The directions as values: name and frames, first frame first.
std::vector<SpriteDirection> directions_of(const Spriteset& spriteset)
{
    // Everything is copied out through the getters, so the result stays valid after later edits to
    // the spriteset, and changing it does not change the spriteset.
    std::vector<SpriteDirection> directions;
    for (std::int32_t d = 0; d < spriteset.direction_count(); ++d) {
        SpriteDirection direction{spriteset.get_direction_name(d), {}};
        for (std::int32_t f = 0; f < spriteset.frame_count(d); ++f)
            direction.frames.push_back({spriteset.get_frame_index(d, f), spriteset.get_frame_delay(d, f)});
        // The moved-from direction is not used again, since each pass of the loop declares a new
        // one.
        directions.push_back(std::move(direction));
    }
    return directions;
}

// Resolves a direction number from Python against the current direction_count. The bindings that
// take an existing direction call it before they touch the spriteset.
std::int32_t direction_at(const Spriteset& spriteset, std::int64_t index)
{
    return list_index(index, spriteset.direction_count(), "direction");
}

// The direction must already have come from direction_at, because it is used unchecked to ask for
// the frame count. That is why callers resolve the direction first and the frame second.
std::int32_t frame_at(const Spriteset& spriteset, std::int32_t direction, std::int64_t index)
{
    return list_index(index, spriteset.frame_count(direction), "frame");
}

// Checks a position to insert before, which may be one past the last item. With a count of 3 it
// accepts 0 to 3, where 3 appends; -1 and 4 raise IndexError. Negative positions do not count from
// the end.
std::int32_t insert_position(std::int64_t index, std::int32_t count)
{
    if (index < 0 || index > count) throw py::index_error("insert position out of range");
    // The cast cannot lose anything, as the index now lies between 0 and a 32-bit count.
    return std::int32_t(index);
}

// Serves both the load method and, as a template argument of read_new, the from_file constructor,
// so its signature has to suit both.
void load_rss(Spriteset& spriteset, py::handle path)
{
    // The lambda fills the model it is given and does not name spriteset, which leaves it to
    // read_into to decide which object is loaded.
    read_into(spriteset, "Spriteset.load", path, rss_unreadable,
              [&](auto& model, const std::string& n, FileProvider& files) { return model.load(n, files); });
}

// Reads two files, so it does its own path handling and error reporting instead of going through
// read_into. The work has three stages: convert the arguments, import without the GIL, and raise
// any error with the GIL held again.
void import_character(Spriteset& spriteset, py::handle character, py::handle palette)
{
    check_unshared(spriteset, "Spriteset.import_character");
    // Both paths become C++ strings here because converting them uses Python objects, which is not
    // allowed once the GIL is released.
    const std::string character_name = path_from_python(character);
    const std::string palette_name = path_from_python(palette);
    // Declared outside the inner block because the failed path and its error code are still needed
    // after the import has returned.
    RecordingFileProvider files;
    {
        // The inner block limits the release: its end takes the GIL back before an error is
        // raised. The early return on success also runs the destructor, so control goes back to
        // Python with the GIL held.
        py::gil_scoped_release release;
        if (spriteset.import_character(character_name, palette_name, files)) return;
    }
    // The file that could not be opened is the fault named (the palette is opened first), else the
    // character file.
    if (!files.failed_path().empty() && files.failed_path() == palette_name)
        raise_load_error(palette, "cannot be opened", files.last_error());
    // Reached when the palette is not the file that failed to open. If the character file could
    // not be opened, its system error is passed on; if both opened but the content was rejected,
    // failed_path is empty and a blank error code goes with the message.
    raise_load_error(character, "not a readable character file: damaged or truncated",
                     files.failed_path().empty() ? std::error_code() : files.last_error());
}

void import_sheet(Spriteset& spriteset, py::handle path, std::int32_t frame_width, std::int32_t frame_height,
                  Rgba transparent)
{
    // The failure text is put together before the reading starts, so it can name the frame size
    // asked for, such as 32x48.
    read_into(spriteset, "Spriteset.import_from_image", path,
              "not a picture whose sides are multiples of a frame of " + std::to_string(frame_width) + "x" +
                  std::to_string(frame_height) + ", or it cannot be read",
              [&](auto& model, const std::string& n, FileProvider& files) {
                  // The picture is decoded into this temporary first, and && stops there on
                  // failure, so the model is not touched by an unreadable file. The pixels are
                  // then moved into the import, and sheet must not be used afterwards.
                  RgbaImage sheet;
                  return sheet.load(n, files) &&
                         model.import_from_image(std::move(sheet), frame_width, frame_height, transparent);
              });
}

// Shared by the three export methods, which differ only in the member function they pass. Inside
// the body the parameter export_sheet hides this function's own name, so the call goes to the
// chosen member.
void export_sheet(const Spriteset& spriteset, py::handle path,
                  bool (Spriteset::*export_sheet)(const std::string&, FileProvider&) const)
{
    write_to(
        path,
        "the picture would have no pixels, or more than 65535 pixels a side or 2^28 in all, which PNG "
        "pictures here hold at most",
        [&](const std::string& name, FileProvider& files) { return (spriteset.*export_sheet)(name, files); });
}

}  // namespace

// SpriteFrame and SpriteDirection are registered before Spriteset, whose method signatures mention
// them. Methods that replace or renumber images call check_unshared before doing anything else, so
// if it throws, the spriteset is as it was.
void bind_spritesets(py::module_& module)
{
    py::class_<SpriteFrame> frame_type(module, "SpriteFrame",
                                       "One step of an animation: the image it shows, and for how long.");
    // SpriteFrame() with no arguments equals the frame (0, 8) that insert_frame puts in. A frame
    // object stands alone: changing its fields has no effect on a spriteset until it is passed to
    // set_frame.
    frame_type
        .def(py::init([](std::int32_t image_index, std::int32_t delay) {
                 return SpriteFrame{image_index, delay};
             }),
             py::arg("image_index") = 0, py::arg("delay") = 8)
        .def_readwrite("image_index", &SpriteFrame::image_index,
                       "Index into the spriteset's images, unchecked.")
        .def_readwrite("delay", &SpriteFrame::delay)
        .def("__eq__", [](const SpriteFrame& a, const SpriteFrame& b) { return a == b; })
        .def("__repr__", [](const SpriteFrame& f) {
            return "SpriteFrame(" + std::to_string(f.image_index) + ", " + std::to_string(f.delay) + ")";
        });
    def_value_type(frame_type);

    py::class_<SpriteDirection> direction_type(
        module, "SpriteDirection", "One animation as a value: a name and its frames (Spriteset.directions).");
    // No constructor is bound and both properties are read-only, so Python code obtains these
    // values from Spriteset.directions and edits the spriteset instead.
    direction_type
        .def_property_readonly("name", [](const SpriteDirection& d) { return text_to_python(d.name); })
        .def_readonly("frames", &SpriteDirection::frames)
        .def("__eq__", [](const SpriteDirection& a, const SpriteDirection& b) { return a == b; })
        .def("__repr__", [](const SpriteDirection& d) {
            // Using Python's own repr for the name adds quotes and escapes, giving for example
            // <SpriteDirection 'north' of 4 frames>.
            return "<SpriteDirection " + std::string(py::repr(text_to_python(d.name))) + " of " +
                   std::to_string(d.frames.size()) + " frames>";
        });
    def_value_type(direction_type);

    using Set = Spriteset;
    py::class_<Set> spriteset_type(
        module, "Spriteset",
        "A pool of frame images of one size, named directions whose frames name images of the pool by index, "
        "and a box in frame coordinates (stored only).");
    spriteset_type.def(py::init<>(), "Frame size 0x0, nothing else.")
        .def_static("from_file", &read_new<Set, load_rss>, py::arg("path"),
                    "A new spriteset of the .rss file at path.")
        .def_static(
            "from_character",
            [](py::handle character, py::handle palette) {
                // The import works on a local object, so when it raises, the partly built
                // spriteset is dropped and the caller receives nothing.
                Set spriteset;
                import_character(spriteset, character, palette);
                return spriteset;
            },
            py::arg("character_path"), py::arg("palette_path"),
            "A new spriteset of a foreign character file and its 768-byte palette.")
        .def_static(
            "from_sheet",
            [](py::handle path, std::int32_t frame_width, std::int32_t frame_height, Rgba transparent) {
                // Goes through the same function as import_from_image, so both report the same
                // errors. The default transparent colour, here and there, is opaque magenta, and
                // the two defaults should be changed together.
                Set spriteset;
                import_sheet(spriteset, path, frame_width, frame_height, transparent);
                return spriteset;
            },
            py::arg("path"), py::arg("frame_width"), py::arg("frame_height"),
            py::arg("transparent") = Rgba{255, 0, 255, 255},
            "A new spriteset of a sprite sheet (see import_from_image).")
        .def(
            "create",
            [](Set& s, std::int32_t width, std::int32_t height, std::int32_t images, std::int32_t directions,
               std::int32_t frames) {
                check_unshared(s, "Spriteset.create");
                s.create(width, height, images, directions, frames);
            },
            py::arg("width"), py::arg("height"), py::arg("image_count"), py::arg("direction_count"),
            py::arg("frames_per_direction"),
            "Rebuilds to frame size width x height with exactly image_count images and direction_count "
            "directions of frames_per_direction frames.")
        .def_property_readonly("frame_width", &Set::get_frame_width)
        .def_property_readonly("frame_height", &Set::get_frame_height)
        .def(
            "resize_frames",
            [](Set& s, std::int32_t width, std::int32_t height) {
                check_unshared(s, "Spriteset.resize_frames");
                s.resize_frames(width, height);
            },
            py::arg("width"), py::arg("height"),
            "Resizes every image (top-left kept) and sets the frame size.")
        .def(
            "rescale_frames",
            [](Set& s, std::int32_t width, std::int32_t height) {
                check_unshared(s, "Spriteset.rescale_frames");
                // The GIL is released only after check_unshared has run, for the scaling itself
                // needs no Python object. Other Python threads can run meanwhile and must not use
                // this spriteset until the call returns.
                py::gil_scoped_release release;
                s.rescale_frames(width, height);
            },
            py::arg("width"), py::arg("height"),
            "Scales every image (nearest neighbour) and sets the frame size.")
        .def_property_readonly("image_count", &Set::image_count)
        .def_property_readonly(
            "images",
            [](py::object self) {
                // The getter takes the Python object, not just the C++ one, because parts_of needs
                // both. The lambda's auto& return type matters: plain auto would return a copy of
                // each image, and edits made through images would miss the pool.
                Set& s = self.cast<Set&>();
                return parts_of(
                    self, s.image_count(), [&](std::int32_t i) -> auto& { return s.get_image(i); });
            },
            "The frame images, parts of the spriteset.")
        .def(
            "insert_image",
            [](Set& s, std::int64_t index) {
                check_unshared(s, "Spriteset.insert_image");
                // Passing image_count appends. Elsewhere, frames keep their numbers and so may
                // show another picture: with images A, B, C and a frame on 1, inserting before 1
                // makes that frame show the new blank image instead of B.
                s.insert_image(insert_position(index, s.image_count()));
            },
            py::arg("index"), "Inserts a transparent frame-size image before index; no frame is renumbered.")
        .def(
            "delete_image",
            [](Set& s, std::int64_t index) {
                check_unshared(s, "Spriteset.delete_image");
                // After image 0 of A, B, C is deleted, a frame on 1 shows C instead of B, and a
                // frame on 2 points past the end. The caller has to correct such frames with
                // set_frame.
                s.delete_image(list_index(index, s.image_count(), "image"));
            },
            py::arg("index"), "Removes image index; no frame is renumbered.")
        .def_property_readonly("direction_count", &Set::direction_count)
        .def_property_readonly("directions", &directions_of,
                               "The directions as values (a copy): change them with the methods below.")
        .def(
            "insert_direction",
            [](Set& s, std::int64_t index) {
                // Edits to directions and frames make no check_unshared call, unlike those to
                // images. Python receives directions and frames only as copies, so no earlier
                // result refers to the storage changed here.
                s.insert_direction(insert_position(index, s.direction_count()));
            },
            py::arg("index"), "Inserts before index a direction \"unnamed\" with one frame (0, 8).")
        .def(
            "delete_direction",
            [](Set& s, std::int64_t index) { s.delete_direction(direction_at(s, index)); }, py::arg("index"))
        .def(
            "get_direction_name",
            [](const Set& s, std::int64_t d) {
                return text_to_python(s.get_direction_name(direction_at(s, d)));
            },
            py::arg("direction"))
        .def(
            "set_direction_name",
            [](Set& s, std::int64_t d, py::handle name) {
                // C++ does not fix which argument is evaluated first, so with both a bad index and
                // a bad name either error may be raised. In both cases the name is still
                // unchanged.
                s.set_direction_name(direction_at(s, d), text_from_python(name));
            },
            py::arg("direction"), py::arg("name"))
        .def(
            "find_direction",
            [](const Set& s, py::handle name) { return s.find_direction(text_from_python(name)); },
            py::arg("name"),
            "Index of the first direction of that name ignoring ASCII letter case; -1 when none.")
        .def(
            "frame_count", [](const Set& s, std::int64_t d) { return s.frame_count(direction_at(s, d)); },
            py::arg("direction"))
        .def(
            "insert_frame",
            [](Set& s, std::int64_t d, std::int64_t f) {
                // The direction is resolved first because its frame count sets the upper limit for
                // the position. A direction with 3 frames accepts 0 to 3, and 3 appends.
                const std::int32_t direction = direction_at(s, d);
                s.insert_frame(direction, insert_position(f, s.frame_count(direction)));
            },
            py::arg("direction"), py::arg("frame"), "Inserts a frame (0, 8) before position frame.")
        .def(
            "delete_frame",
            [](Set& s, std::int64_t d, std::int64_t f) {
                const std::int32_t direction = direction_at(s, d);
                // Here the number must name an existing frame, so it goes through frame_at and not
                // insert_position, which would also accept the position after the last frame.
                s.delete_frame(direction, frame_at(s, direction, f));
            },
            py::arg("direction"), py::arg("frame"))
        .def(
            "get_frame",
            [](const Set& s, std::int64_t d, std::int64_t f) {
                const std::int32_t direction = direction_at(s, d);
                const std::int32_t frame = frame_at(s, direction, f);
                // The frame is assembled from two getters and returned as a copy. To change a
                // stored frame, edit the copy and hand it to set_frame.
                return SpriteFrame{s.get_frame_index(direction, frame), s.get_frame_delay(direction, frame)};
            },
            py::arg("direction"), py::arg("frame"))
        .def(
            "set_frame",
            [](Set& s, std::int64_t d, std::int64_t f, const SpriteFrame& value) {
                const std::int32_t direction = direction_at(s, d);
                // Both numbers are resolved before the first write, so an index error leaves the
                // frame's image and delay as they were.
                const std::int32_t frame = frame_at(s, direction, f);
                s.set_frame_index(direction, frame, value.image_index);
                s.set_frame_delay(direction, frame, value.delay);
            },
            py::arg("direction"), py::arg("frame"), py::arg("value"),
            "Stores image index and delay unchecked.")
        .def_property(
            "box",
            [](const Set& s) {
                // The getter returns a new tuple, so a single coordinate is changed by assigning
                // the whole box again. The setter takes an array of exactly four integers, and
                // pybind11 refuses a sequence of any other length with TypeError.
                std::int32_t x1, y1, x2, y2;
                s.get_box(x1, y1, x2, y2);
                return py::make_tuple(x1, y1, x2, y2);
            },
            [](Set& s, const std::array<std::int32_t, 4>& box) { s.set_box(box[0], box[1], box[2], box[3]); },
            "(x1, y1, x2, y2), stored as given.")
        .def_static(
            "direction_number", [](py::handle name) { return Set::direction_number(text_from_python(name)); },
            py::arg("name"),
            "The compass number of a direction name: north 0 ... northwest 7, 8 for another.")
        .def("__eq__", &spritesets_equal,
             "Same frame size, box, images and directions (blend modes not compared).")
        .def("__repr__",
             [](const Set& s) {
                 // Gives, for example, <Spriteset 32x48, 12 images, 4 directions>.
                 return "<Spriteset " + std::to_string(s.get_frame_width()) + "x" +
                        std::to_string(s.get_frame_height()) + ", " + std::to_string(s.image_count()) +
                        " images, " + std::to_string(s.direction_count()) + " directions>";
             })
        .def("load", &load_rss, py::arg("path"),
             "Reads an .rss file (versions 1 to 3). Raises LoadError, the spriteset unchanged, when it "
             "cannot.")
        .def(
            "save",
            [](const Set& s, py::handle path) {
                // Saving works on a const spriteset and calls no check_unshared, so images already
                // handed to Python do not prevent it.
                write_to(path, spriteset_cannot_hold,
                         [&](const std::string& name, FileProvider& files) { return s.save(name, files); });
            },
            py::arg("path"), "Writes version 3 of the .rss file. Raises SaveError when it cannot.")
        .def("import_character", &import_character, py::arg("character_path"), py::arg("palette_path"),
             "Appends the pictures of a foreign character file and eight directions.")
        .def("import_from_image", &import_sheet, py::arg("path"), py::arg("frame_width"),
             py::arg("frame_height"), py::arg("transparent") = Rgba{255, 0, 255, 255},
             "Cuts a picture into frames, row r becoming direction r; pixels of transparent's colour turn "
             "transparent.")
        .def(
            "export_images_column",
            [](const Set& s, py::handle path) { export_sheet(s, path, &Set::export_images_column); },
            py::arg("path"), "The images in one column on white, saved as PNG.")
        .def(
            "export_images_row",
            [](const Set& s, py::handle path) { export_sheet(s, path, &Set::export_images_row); },
            py::arg("path"), "The images in one row on white, saved as PNG.")
        .def(
            "export_directions_sheet",
            [](const Set& s, py::handle path) { export_sheet(s, path, &Set::export_directions_sheet); },
            py::arg("path"), "One row per direction on transparent black, saved as PNG.");
    def_value_type(spriteset_type);
}
