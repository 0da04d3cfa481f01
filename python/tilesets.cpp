// Tile and Tileset: the .rts file, building a tileset from a picture and the tileset imports.

#include "binding.h"
#include "files/stdio_file_provider.h"
#include "tilesets/tileset.h"

namespace {

// These reasons are handed to read_into and write_to as the text for a file that opens but does
// not fit. sixteen_picture is also extended by the two methods that insert picture tiles, because
// they have a second way to fail.
constexpr const char* rts_unreadable = "not a readable tileset: damaged, truncated or of an unknown version";
constexpr const char* vsp_unreadable = "not a readable .vsp tileset: damaged or truncated";
constexpr const char* column_unreadable =
    "not a readable column tile file: damaged, truncated or of another version";
// Used twice by Tileset.save: for the refusal before anything is written, and as the reason handed
// to write_to. Its limits have to stay in step with what fits_file accepts.
constexpr const char* tileset_cannot_hold =
    "a .rts file cannot hold this tileset: it holds at most 65535 tiles of sides up to 65535";
constexpr const char* sixteen_picture = "not a picture whose sides are multiples of 16, or it cannot be read";

// Serves both Tile.__eq__ and tilesets_equal. The comparison is by content, so two separate tiles
// with the same picture, fields and segments are equal; a field added to Tile has to be added here
// too, or tiles differing only in it compare equal.
bool tiles_equal(const Tile& a, const Tile& b)
{
    return a.get_image().equals(b.get_image()) && a.is_animated() == b.is_animated() &&
           a.get_next_tile() == b.get_next_tile() && a.get_delay() == b.get_delay() &&
           a.get_name() == b.get_name() && a.get_segments() == b.get_segments();
}

}  // namespace

// Sits outside the unnamed namespace, so other source files can link to it, while tiles_equal
// stays private to this one.
bool tilesets_equal(const Tileset& a, const Tileset& b)
{
    // Sizes and counts come first, as the loop below relies on equal counts to index b with a's
    // range. Two empty tilesets of different tile sizes are therefore unequal.
    if (a.get_tile_width() != b.get_tile_width() || a.get_tile_height() != b.get_tile_height() ||
        a.get_num_tiles() != b.get_num_tiles())
        return false;
    for (std::int32_t i = 0; i < a.get_num_tiles(); ++i)
        if (!tiles_equal(a.get_tile(i), b.get_tile(i))) return false;
    return true;
}

namespace {

// The shape of this function, a tileset and a path with no result, lets it serve twice: as the
// method Tileset.load and as the template argument with which read_new builds Tileset.from_file.
// Failure is reported by an exception, not by a return value.
void load_rts(Tileset& tileset, py::handle path)
{
    read_into(tileset, "Tileset.load", path, rts_unreadable,
              [](Tileset& t, const std::string& name, FileProvider& files) { return t.load(name, files); });
}

// Has the same shape as load_rts for the same double use, by Tileset.import_vsp and
// Tileset.from_vsp.
void import_vsp(Tileset& tileset, py::handle path)
{
    read_into(
        tileset, "Tileset.import_vsp", path, vsp_unreadable,
        [](Tileset& t, const std::string& name, FileProvider& files) { return t.import_vsp(name, files); });
}

// Again one function for two entry points, the method import_column_tile_file and the static
// from_column_tile_file, so both give the same reason on failure.
void import_column_tiles(Tileset& tileset, py::handle path)
{
    read_into(tileset, "Tileset.import_column_tile_file", path, column_unreadable,
              [](Tileset& t, const std::string& name, FileProvider& files) {
                  return t.import_column_tile_file(name, files);
              });
}

// Shared by the method and by Tileset.from_image. The bool of the library call is turned into a
// ValueError here, so callers need not look at a result.
void build_from_image(Tileset& tileset, const RgbaImage& picture, std::int32_t tile_width,
                      std::int32_t tile_height, bool keep_duplicates)
{
    // Has to run before the GIL is released: it looks at Python's side of the tileset and may
    // raise. The cut replaces the tiles, which would pull the memory from under a view or part
    // still held in Python.
    check_unshared(tileset, "Tileset.build_from_image");
    bool built;
    {
        // Cutting a large picture can take a while and touches no Python object, so other Python
        // threads may run meanwhile. The inner block takes the GIL back before the result is
        // examined.
        py::gil_scoped_release release;
        built = tileset.build_from_image(picture, tile_width, tile_height, keep_duplicates);
    }
    if (!built)
        throw py::value_error("the picture could not be cut into tiles of " + std::to_string(tile_width) +
                              "x" + std::to_string(tile_height) +
                              ": a side below 1, or too many tiles for memory");
}

// Tileset::insert_image_file_tiles with the picture read through files: the tiles of the picture's 16 x 16
// cells inserted before index. False, the tileset unchanged, when the picture cannot be read as
// import_image_file reads it or the tile size is not 16 x 16.
bool insert_image_file_tiles(Tileset& tileset, std::int32_t index, const std::string& path,
                             FileProvider& files)
{
    // The cut below yields 16 x 16 tiles, and a tileset holds tiles of one size, so any other size
    // is refused. Testing first also spares reading a file that could not be used.
    if (tileset.get_tile_width() != 16 || tileset.get_tile_height() != 16) return false;
    // The picture is cut into a separate tileset. Until the import has succeeded nothing touches
    // the target, which is what keeps it unchanged on failure.
    Tileset cut;
    if (!cut.import_image_file(path, files)) return false;
    // Makes room for all the tiles in one step, then fills the new places by moving. With index 2
    // and 3 cut tiles, the old tile 2 ends up at 5 and places 2, 3 and 4 receive cut tiles 0, 1
    // and 2.
    tileset.insert_tiles(index, cut.get_num_tiles());
    for (std::int32_t i = 0; i < cut.get_num_tiles(); ++i)
        tileset.get_tile(index + i) = std::move(cut.get_tile(i));
    return true;
}

// Takes self as a Python object, not as a Tileset&, because part_of needs the owner to tie the
// tile to it. Indexing follows Python lists through list_index: with 5 tiles, -1 gives tile 4,
// while 5 and -6 raise IndexError.
py::object tile_of(py::object self, std::int64_t index)
{
    Tileset& tileset = self.cast<Tileset&>();
    return part_of(self, tileset.get_tile(list_index(index, tileset.get_num_tiles(), "tile")));
}

// Unlike list_index it accepts index == count, which means after the last tile, and refuses
// negative positions instead of counting from the end. The test is made on the 64-bit value, so an
// index too large for 32 bits raises rather than wrapping round to a valid one.
std::int32_t insert_position(std::int64_t index, std::int32_t count)
{
    if (index < 0 || index > count) throw py::index_error("insert position out of range");
    return std::int32_t(index);
}

}  // namespace

void bind_tilesets(py::module_& module)
{
    py::class_<Tile> tile_type(module, "Tile",
                               "One tile: its picture, its animation fields (stored, never interpreted), a "
                               "free name and its blocking segments in the tile's pixel coordinates.");
    // image and segments receive self as a Python object for the sake of part_of, and have no
    // setter: they are changed in place. The name passes through the text helpers, so a byte such
    // as 0xFF reads as the surrogate U+DCFF and is stored as 0xFF again when that str is assigned
    // back.
    tile_type
        .def(py::init<std::int32_t, std::int32_t>(), py::arg("width") = 16, py::arg("height") = 16,
             "An opaque black picture, not animated, next tile 0, delay 0, no name, no segments.")
        .def_property_readonly(
            "image", [](py::object self) { return part_of(self, self.cast<Tile&>().get_image()); },
            "The tile's picture, a part of the tile.")
        .def_property("animated", &Tile::is_animated, &Tile::set_animated)
        .def_property("next_tile", &Tile::get_next_tile, &Tile::set_next_tile,
                      "Index, in the same tileset, of the animation's next tile.")
        .def_property("delay", &Tile::get_delay, &Tile::set_delay)
        .def_property(
            "name", [](const Tile& tile) { return text_to_python(tile.get_name()); },
            [](Tile& tile, py::handle name) { tile.set_name(text_from_python(name)); },
            "A byte string of any bytes: str with undecodable bytes as surrogates (bytes accepted).")
        .def_property_readonly(
            "segments", [](py::object self) { return part_of(self, self.cast<Tile&>().get_segments()); },
            "The tile's SegmentSet, a part of the tile.")
        .def("__eq__", &tiles_equal)
        .def("__repr__", [](const Tile& tile) {
            // For example "<Tile 16x16 animated>"; a tile that is not animated shows its size
            // alone.
            return "<Tile " + std::to_string(tile.get_image().width()) + "x" +
                   std::to_string(tile.get_image().height()) + (tile.is_animated() ? " animated" : "") + ">";
        });
    def_value_type(tile_type);

    py::class_<Tileset> tileset_type(module, "Tileset",
                                     "An ordered list of equally sized tiles (tileset[i], len(), iteration); "
                                     "a map's cells name them by index.");
    tileset_type.def(py::init<std::int32_t>(), py::arg("count") = 0, "16 x 16 with count new tiles.")
        .def_static("from_file", &read_new<Tileset, load_rts>, py::arg("path"),
                    "A new tileset of the .rts file at path.")
        .def_static(
            "from_image",
            [](const RgbaImage& picture, std::int32_t tile_width, std::int32_t tile_height,
               bool keep_duplicates) {
                // A local tileset that Python has not seen yet, so no view or part of it can
                // exist. If the cut fails, the ValueError leaves before the return and the caller
                // gets no half-built object.
                Tileset tileset;
                build_from_image(tileset, picture, tile_width, tile_height, keep_duplicates);
                return tileset;
            },
            py::arg("picture"), py::arg("tile_width") = 16, py::arg("tile_height") = 16,
            py::arg("keep_duplicates") = false, "A new tileset of a picture's cells (see build_from_image).")
        .def_static(
            "from_image_file",
            [](py::handle path) {
                Tileset tileset;
                // The operation name is that of the method import_image_file, as this is the same
                // read into a new tileset.
                read_into(tileset, "Tileset.import_image_file", path, sixteen_picture,
                          [](Tileset& t, const std::string& name, FileProvider& files) {
                              return t.import_image_file(name, files);
                          });
                return tileset;
            },
            py::arg("path"), "A new tileset of the 16 x 16 cells of a picture file.")
        .def_static("from_vsp", &read_new<Tileset, import_vsp>, py::arg("path"),
                    "A new tileset of a .vsp file.")
        .def_static("from_column_tile_file", &read_new<Tileset, import_column_tiles>, py::arg("path"),
                    "A new tileset of a column-ordered tile file.")
        .def(
            "create",
            [](Tileset& tileset, std::int32_t count) {
                // Changing the length of the list can destroy or move tiles, so a Tile or a pixel
                // view held in Python has to be gone first. The other methods that resize the list
                // check for the same reason, each before its first change.
                check_unshared(tileset, "Tileset.create");
                tileset.create(count);
            },
            py::arg("count"), "Sets the tile size to 16 x 16 and makes the list exactly count long.")
        .def(
            "clear",
            [](Tileset& tileset) {
                check_unshared(tileset, "Tileset.clear");
                tileset.clear();
            },
            "Destroys every tile; the tile size stays.")
        .def_property_readonly("tile_width", &Tileset::get_tile_width)
        .def_property_readonly("tile_height", &Tileset::get_tile_height)
        .def(
            "set_tile_size",
            [](Tileset& tileset, std::int32_t width, std::int32_t height, bool rescale) {
                // Every picture gets new dimensions, so views of the old pixels could not stay
                // valid. The check needs the GIL and therefore comes before the release, which
                // lasts to the end of the lambda.
                check_unshared(tileset, "Tileset.set_tile_size");
                py::gil_scoped_release release;
                tileset.set_tile_size(width, height, rescale);
            },
            py::arg("width"), py::arg("height"), py::arg("rescale") = false,
            "Sets the tile size and rescales (or resizes) every tile's picture to it.")
        .def("__len__", &Tileset::get_num_tiles)
        .def("__getitem__", &tile_of, py::arg("index"), "Tile index, a part of the tileset.")
        .def("__iter__",
             [](py::object self) {
                 // Builds the complete list of tiles first and iterates over that. The parts in
                 // the list count as uses of the tileset, so resizing it inside a for loop over
                 // it, say with append_tiles, is refused with BufferError.
                 py::list tiles;
                 for (std::int32_t i = 0; i < self.cast<Tileset&>().get_num_tiles(); ++i)
                     tiles.append(tile_of(self, i));
                 return py::iter(tiles);
             })
        .def(
            "insert_tiles",
            [](Tileset& tileset, std::int64_t index, std::int32_t count) {
                check_unshared(tileset, "Tileset.insert_tiles");
                // The position is checked against the current length; 0 inserts at the front and
                // the length itself appends.
                tileset.insert_tiles(insert_position(index, tileset.get_num_tiles()), count);
            },
            py::arg("index"), py::arg("count"), "Inserts count new tiles before index.")
        .def(
            "append_tiles",
            [](Tileset& tileset, std::int32_t count) {
                // Appending needs the check too, although no existing tile changes: a list that
                // grows may have to move the tiles it already holds.
                check_unshared(tileset, "Tileset.append_tiles");
                tileset.append_tiles(count);
            },
            py::arg("count"), "Appends count new tiles.")
        .def(
            "delete_tiles",
            [](Tileset& tileset, std::int64_t index, std::int32_t count) {
                check_unshared(tileset, "Tileset.delete_tiles");
                // Negative indexes do not count from the end here, and a range reaching past the
                // end raises instead of being shortened. With 5 tiles, index 3 and count 2 passes,
                // count 3 raises; index 5 with count 0 is allowed and removes nothing.
                if (index < 0 || count < 0 || index + count > tileset.get_num_tiles())
                    throw py::index_error("tiles to delete out of range");
                tileset.delete_tiles(std::int32_t(index), count);
            },
            py::arg("index"), py::arg("count") = 1, "Removes count tiles from index on.")
        .def("__eq__", &tilesets_equal, "Same tile size and equal tiles (blend modes not compared).")
        .def("__repr__",
             [](const Tileset& tileset) {
                 return "<Tileset of " + std::to_string(tileset.get_num_tiles()) + " tiles of " +
                        std::to_string(tileset.get_tile_width()) + "x" +
                        std::to_string(tileset.get_tile_height()) + ">";
             })
        .def("load", &load_rts, py::arg("path"),
             "Reads an .rts file. Raises LoadError, the tileset unchanged, when it cannot.")
        .def("fits_file", &Tileset::fits_file,
             "Whether the .rts file can hold this tileset: at most 65535 tiles, sides of 1 to 65535, names "
             "shorter than 65536 bytes, at most 65535 segments per tile.")
        .def(
            "save",
            [](const Tileset& tileset, py::handle path) {
                // Asked before write_to, so a tileset that cannot fit is refused without the path
                // being touched. raise_save_refused does not return; its SaveError has errno None,
                // as no system call failed.
                if (!tileset.fits_file()) raise_save_refused(path, tileset_cannot_hold);
                write_to(path, tileset_cannot_hold, [&](const std::string& name, FileProvider& files) {
                    return tileset.save(name, files);
                });
            },
            py::arg("path"),
            "Writes the .rts file. Raises SaveError when it cannot; an existing file then stays.")
        .def("build_from_image", &build_from_image, py::arg("picture"), py::arg("tile_width") = 16,
             py::arg("tile_height") = 16, py::arg("keep_duplicates") = false,
             "Replaces the tiles with the picture's cells, row by row (padded with opaque black), one per "
             "distinct cell unless keep_duplicates. ValueError, the tileset unchanged, when it cannot.")
        .def(
            "import_image_file",
            [](Tileset& tileset, py::handle path) {
                read_into(tileset, "Tileset.import_image_file", path, sixteen_picture,
                          [](Tileset& t, const std::string& name, FileProvider& files) {
                              return t.import_image_file(name, files);
                          });
            },
            py::arg("path"),
            "Replaces the tiles with the 16 x 16 cells of a picture file whose sides are multiples of 16.")
        .def(
            "insert_image_file_tiles",
            [](Tileset& tileset, std::int64_t index, py::handle path) {
                // Checked before the read, so a bad position raises IndexError whatever the state
                // of the file. The lambda keeps the checked 32-bit value by copy.
                const std::int32_t at = insert_position(index, tileset.get_num_tiles());
                read_into(tileset, "Tileset.insert_image_file_tiles", path,
                          std::string(sixteen_picture) + ", or the tile size is not 16x16",
                          [at](Tileset& t, const std::string& name, FileProvider& files) {
                              return insert_image_file_tiles(t, at, name, files);
                          });
            },
            py::arg("index"), py::arg("path"), "Inserts the 16 x 16 cells of a picture file before index.")
        .def(
            "append_image_file_tiles",
            [](Tileset& tileset, py::handle path) {
                // Appending is inserting at the current length, which the callback asks of the
                // tileset itself; that position is valid by definition and needs no check.
                read_into(tileset, "Tileset.append_image_file_tiles", path,
                          std::string(sixteen_picture) + ", or the tile size is not 16x16",
                          [](Tileset& t, const std::string& name, FileProvider& files) {
                              return insert_image_file_tiles(t, t.get_num_tiles(), name, files);
                          });
            },
            py::arg("path"), "Appends the 16 x 16 cells of a picture file.")
        .def("import_vsp", &import_vsp, py::arg("path"), "Replaces the tiles with those of a .vsp file.")
        .def("import_column_tile_file", &import_column_tiles, py::arg("path"),
             "Replaces the tiles with those of a column-ordered tile file.");
    def_value_type(tileset_type);
}
