// MapLayer, the two kinds of entity, MapArea and Map: the .rmp file and the foreign map import.

#include <memory>

#include <sys/stat.h>

#include "binding.h"
#include "files/stdio_file_provider.h"
#include "maps/map.h"

namespace {

// Map.save gives this text to write_to as the reason for a map that does not fit the format. The
// limits belong to the file and not to the map in memory: MapLayer.from_array, for example,
// accepts sides far above 4096, and such a layer fails only when the map is saved. The numbers are
// plain text and have to be kept in step with the writer by hand.
constexpr const char* map_cannot_hold =
    "a .rmp file cannot hold this map: it holds at most 255 layers of sides up to 4096 cells, 65535 "
    "entities and areas, and a tileset a .rts file holds";
// The reason load_rmp passes to read_into, and so the one behind both Map.load and Map.from_file.
constexpr const char* rmp_unreadable = "not a readable map: damaged, truncated or of an unknown version";

// A text property of a model, as str with undecodable bytes kept (see text_to_python).
template <typename Class, typename... Bases, typename Get, typename Set>
void text_property(py::class_<Class, Bases...>& type, const char* name, Get get, Set set,
                   const char* doc = "")
{
    // The lambdas capture the two member pointers by value, because Python calls them long after
    // this function has returned. Both directions go through the text helpers, so bytes that are
    // not valid text survive being read in Python and written back.
    type.def_property(
        name, [get](const Class& c) { return text_to_python((c.*get)()); },
        [set](Class& c, py::handle text) { (c.*set)(text_from_python(text)); }, doc);
}

// Compares two entities through their base class: first the fields all entities share, then the
// texts of their kind. maps_equal uses it for the entity list, and it is bound as the __eq__ of
// MapEntity, which both kinds inherit.
bool entities_equal(const MapEntity& a, const MapEntity& b)
{
    // Kinds are compared here first because the static_casts below look only at the kind of a and
    // would misread b if it were of the other one.
    if (a.get_kind() != b.get_kind() || a.get_x() != b.get_x() || a.get_y() != b.get_y() ||
        a.get_layer() != b.get_layer())
        return false;
    if (a.get_kind() == KindThreeEntity::kind)
        return static_cast<const KindThreeEntity&>(a).get_text() ==
               static_cast<const KindThreeEntity&>(b).get_text();
    // Whatever is not of kind 3 is taken as kind 2. A third kind would need its own branch above
    // this line.
    const auto& two_a = static_cast<const KindTwoEntity&>(a);
    const auto& two_b = static_cast<const KindTwoEntity&>(b);
    // The extra texts are compared one by one by index, and the first difference ends the
    // comparison.
    for (std::int32_t i = 0; i < KindTwoEntity::extra_text_count; ++i)
        if (two_a.get_extra_text(i) != two_b.get_extra_text(i)) return false;
    return two_a.get_first_text() == two_b.get_first_text() &&
           two_a.get_second_text() == two_b.get_second_text();
}

// Runs from cheap to costly: single fields and counts, then texts, layers, entities and areas, and
// the tileset last. Order counts in all the lists, so two maps with the same entities in a
// different order are not equal. A field added to Map must be added here too, or maps that differ
// in it will compare equal.
bool maps_equal(const Map& a, const Map& b)
{
    // The counts must match before the loops below, which run to the count of a and use the same
    // index on b.
    if (a.get_start_x() != b.get_start_x() || a.get_start_y() != b.get_start_y() ||
        a.get_start_layer() != b.get_start_layer() || a.get_start_number() != b.get_start_number() ||
        a.get_map_flag() != b.get_map_flag() || a.get_first_text() != b.get_first_text() ||
        a.get_second_text() != b.get_second_text() || a.get_third_text() != b.get_third_text() ||
        a.get_num_layers() != b.get_num_layers() || a.get_num_entities() != b.get_num_entities() ||
        a.get_num_areas() != b.get_num_areas())
        return false;
    // The four indexed texts are also counted as 4 in the getter and setter of indexed_texts in
    // bind_maps; the three places belong together.
    for (std::int32_t i = 0; i < 4; ++i)
        if (a.get_indexed_text(i) != b.get_indexed_text(i)) return false;
    for (std::int32_t i = 0; i < a.get_num_layers(); ++i)
        if (!(a.get_layer(i) == b.get_layer(i))) return false;
    for (std::int32_t i = 0; i < a.get_num_entities(); ++i)
        if (!entities_equal(a.get_entity(i), b.get_entity(i))) return false;
    for (std::int32_t i = 0; i < a.get_num_areas(); ++i)
        if (!(a.get_area(i) == b.get_area(i))) return false;
    return tilesets_equal(a.get_tileset(), b.get_tileset());
}

// Shape and data come straight from the layer, with rows first, so Python writes cells[y, x]. In a
// layer 5 wide and 4 high, cell (3, 2) is cells[2, 3], element 2 * 5 + 3 = 13 of 20. The view
// points into the layer's vector, which is why MapLayer.resize checks for views first.
py::object cells_of(py::object self)
{
    MapLayer& layer = self.cast<MapLayer&>();
    return view_of(self, layer.get_tiles().data(), {layer.get_height(), layer.get_width()});
}

// Builds a layer from any array that NumPy can cast to int32. The array type has already made the
// data packed and row-major, and the cast follows NumPy's rules without a range check on the
// values.
MapLayer layer_of_array(py::array_t<std::int32_t, py::array::c_style | py::array::forcecast> cells)
{
    if (cells.ndim() != 2) throw py::value_error("a layer is made of an array of shape (height, width)");
    // The sides are 64 bits wide in NumPy, and the casts below would cut larger ones: 4294967297
    // would become 1 and no longer agree with the number of cells.
    if (cells.shape(0) > INT32_MAX || cells.shape(1) > INT32_MAX)
        throw py::value_error("a layer's sides are at most 2147483647");
    const auto* first = cells.data();
    // The constructor takes the width first, while the array has the height first, so the two are
    // exchanged: shape (2, 3) gives a layer 3 wide and 2 high with 6 cells. The vector is a copy,
    // so later changes of the array do not reach the layer.
    return MapLayer(std::int32_t(cells.shape(1)), std::int32_t(cells.shape(0)),
                    std::vector<std::int32_t>(first, first + cells.size()));
}

// Shared by Map.load and, as a template argument of read_new, by Map.from_file. The lambda returns
// the result of Map::load, from which read_into learns whether the reading worked.
void load_rmp(Map& map, py::handle path)
{
    read_into(map, "Map.load", path, rmp_unreadable,
              [](Map& m, const std::string& name, FileProvider& files) { return m.load(name, files); });
}

// Imports a map and its tileset, and on failure works out which of the two files to blame.
// Map::import_foreign_map gives only a yes or no, so the causes are tried in turn: a file that
// could not be opened, then a tileset that cannot be read even alone, and what remains is put down
// to the map file. The Python path objects are kept beside the converted names so that the error
// can carry the path as the caller gave it.
void import_foreign(Map& map, py::handle map_path, py::handle tileset_path)
{
    const std::string map_name = path_from_python(map_path);
    const std::string tileset_name = path_from_python(tileset_path);
    // Comes before any file is opened, so a map with parts or views still in use is refused
    // without reading anything.
    check_unshared(map, "Map.import_foreign_map");
    // Declared outside the block below because its record of the path that failed to open is
    // needed after the import has returned.
    RecordingFileProvider files;
    {
        // The block ends the release before the error handling starts, since that builds Python
        // exceptions. A successful import returns from inside it, and the destructor takes the GIL
        // back then too.
        py::gil_scoped_release release;
        if (map.import_foreign_map(map_name, tileset_name, files)) return;
    }
    // A file that could not be opened is named as the fault.
    if (!files.failed_path().empty())
        raise_load_error(files.failed_path() == tileset_name ? tileset_path : map_path, "cannot be opened",
                         files.last_error());
    // Else the companion tileset on its own, so that a tileset that cannot be read is named as the fault;
    // a tileset that is no regular file (a pipe, read once already) is not read a second time.
    const bool vsp = tileset_name.size() >= 4 && [&] {
        // The length test in front of this lambda keeps substr in range: for a name of 3
        // characters, size() - 4 would wrap round to a huge position and throw. For a.VSP the
        // ending is taken from position 1 and becomes .vsp, so capitals make no difference.
        std::string ending = tileset_name.substr(tileset_name.size() - 4);
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which plain char can give for bytes above 127 in a file name.
        for (char& c : ending)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        return ending == ".vsp";
    }();
    // When stat fails, or the name is not a regular file, the second reading is skipped and the
    // error falls to the map file below.
    struct stat status;
    if (::stat(tileset_name.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
        Tileset tileset;
        // A fresh provider, so that last_error below speaks of this second reading and not of the
        // import before it.
        StdioFileProvider tileset_files;
        // Lives outside the inner block so that the result can be looked at once the GIL is held
        // again.
        bool tileset_read;
        {
            py::gil_scoped_release release;
            // The tileset is read into a local object only to learn whether it can be read; the
            // map is not touched. The ending alone selects the reader, the same rule that
            // from_foreign_map documents, and the two must stay alike or the wrong file would be
            // blamed.
            tileset_read = vsp ? tileset.import_vsp(tileset_name, tileset_files)
                               : tileset.load(tileset_name, tileset_files);
        }
        // A failure here proves that the tileset is bad by itself, so the error names
        // tileset_path. If it reads well, control goes on to the error for the map.
        if (!tileset_read)
            raise_load_error(
                tileset_path,
                vsp ? "not a readable .vsp tileset: damaged or truncated"
                    : "not a readable tileset (.rts; a name ending in .vsp is read as a .vsp file)",
                tileset_files.last_error());
    }
    // Reached when both files could be opened and the tileset was not found at fault. The text
    // also mentions a cell that names a missing tile, because that shows only when the two files
    // are put together.
    raise_load_error(map_path,
                     "not a readable foreign map: damaged or truncated, or a cell names a tile that " +
                         tileset_name + " lacks");
}

// Serves Map.build_from_image on an existing map and Map.from_image on a new one, so both report a
// picture that cannot be cut with the same ValueError.
void build_from_image(Map& map, const RgbaImage& picture, std::int32_t tile_width, std::int32_t tile_height,
                      bool keep_duplicates)
{
    check_unshared(map, "Map.build_from_image");
    bool built;
    {
        // Cutting the picture and looking for equal cells needs no Python object, so other threads
        // may run meanwhile. The result is carried out of the block and judged with the GIL held.
        py::gil_scoped_release release;
        built = map.build_from_image(picture, tile_width, tile_height, keep_duplicates);
    }
    // One false result covers several causes, so the text repeats the tile size asked for and
    // lists what may be wrong.
    if (!built)
        throw py::value_error("the picture could not be cut into tiles of " + std::to_string(tile_width) +
                              "x" + std::to_string(tile_height) + ": a side below 1, or a map too large");
}

// Turns an index from Python into one for an existing layer. Where a layer is inserted,
// insert_position is used instead, since that also allows the place behind the last one.
std::int32_t layer_at(const Map& map, std::int64_t index)
{
    return list_index(index, map.get_num_layers(), "layer");
}

// With 3 layers the positions 0 to 3 are accepted, and 3 puts the new layer behind the last; 4 and
// -1 raise IndexError. The 64-bit parameter lets a number such as 3000000000 arrive whole and fail
// here as an index, where a 32-bit one would be refused by pybind11 as a wrong type.
std::int32_t insert_position(std::int64_t index, std::int32_t count)
{
    if (index < 0 || index > count) throw py::index_error("insert position out of range");
    // The cast loses nothing, as the index now lies between 0 and a 32-bit count.
    return std::int32_t(index);
}

}  // namespace

// Registers MapLayer, the entities and MapArea before Map, whose signatures name them. Map hands
// out its tileset, layers, entities and areas as parts of itself, not as copies, so a change made
// through a part reaches the map. For that reason the methods that add, remove or reorder such
// parts call check_unshared before anything else, and a new method of that sort has to do the
// same.
void bind_maps(py::module_& module)
{
    // Cells and segments are reached by two routes: cells is a NumPy view of the grid, and
    // segments is a part object. Both refer to the layer's own data and take self as a Python
    // object, which is needed to tie them to their owner.
    py::class_<MapLayer> layer(module, "MapLayer",
                               "One layer of a map: a named width x height grid of tile indices, display "
                               "flags and factors (stored only), and blocking segments.");
    layer
        .def(py::init<std::int32_t, std::int32_t>(), py::arg("width") = 0, py::arg("height") = 0,
             "A width x height grid of zeros; flag_a true, flag_b and flag_c false, factors 1, rates 0.")
        .def_static("from_array", &layer_of_array, py::arg("cells"),
                    "A new layer holding a copy of a (height, width) array of cells.")
        .def_property_readonly("width", &MapLayer::get_width)
        .def_property_readonly("height", &MapLayer::get_height)
        .def_property_readonly("cells", &cells_of,
                               "The cells as a writable (height, width) int32 NumPy view of the layer's own "
                               "memory, no copy; cells[y, x] is cell (x, y). The view keeps the layer alive; "
                               "while it exists, resize raises BufferError.")
        .def(
            "get_tile",
            [](const MapLayer& l, std::int32_t x, std::int32_t y) {
                // The bounds are tested here so that a wrong position raises IndexError and does
                // not reach MapLayer::get_tile. Negative positions are refused too and do not
                // count from the end, unlike indices into the cells view.
                if (x < 0 || y < 0 || x >= l.get_width() || y >= l.get_height())
                    throw py::index_error("cell outside the layer");
                return l.get_tile(x, y);
            },
            py::arg("x"), py::arg("y"))
        .def(
            "set_tile",
            [](MapLayer& l, std::int32_t x, std::int32_t y, std::int32_t tile) {
                // Only the position is checked. The tile number is stored as given, since a layer
                // by itself has no tileset to compare it with; Map.validate_tiles turns numbers
                // beyond the tileset into 0 later.
                if (x < 0 || y < 0 || x >= l.get_width() || y >= l.get_height())
                    throw py::index_error("cell outside the layer");
                l.set_tile(x, y, tile);
            },
            py::arg("x"), py::arg("y"), py::arg("tile"))
        .def(
            "resize",
            [](MapLayer& l, std::int32_t width, std::int32_t height) {
                // A cells view would keep the old shape and address after the grid has changed, so
                // resize is refused while one exists.
                check_unshared(l, "MapLayer.resize");
                l.resize(width, height);
            },
            py::arg("width"), py::arg("height"),
            "Changes the grid keeping the top-left cells; new cells are 0.")
        .def("replace_tile", &MapLayer::replace_tile, py::arg("old_tile"), py::arg("new_tile"),
             "Every cell equal to old_tile becomes new_tile.")
        .def("translate", &MapLayer::translate, py::arg("dx"), py::arg("dy"),
             "Moves the cells right and down with wrap-around.")
        .def_property("flag_a", &MapLayer::get_flag_a, &MapLayer::set_flag_a)
        .def_property("flag_b", &MapLayer::get_flag_b, &MapLayer::set_flag_b,
                      "Cleared on the map's start layer when the map is saved.")
        .def_property("flag_c", &MapLayer::get_flag_c, &MapLayer::set_flag_c)
        .def_property("factor_x", &MapLayer::get_factor_x, &MapLayer::set_factor_x)
        .def_property("factor_y", &MapLayer::get_factor_y, &MapLayer::set_factor_y)
        .def_property("rate_x", &MapLayer::get_rate_x, &MapLayer::set_rate_x)
        .def_property("rate_y", &MapLayer::get_rate_y, &MapLayer::set_rate_y)
        .def_property_readonly(
            "segments", [](py::object self) { return part_of(self, self.cast<MapLayer&>().get_segments()); },
            "The layer's SegmentSet, a part of the layer.")
        .def("__eq__", [](const MapLayer& a, const MapLayer& b) { return a == b; })
        .def("__repr__", [](const MapLayer& l) {
            // The name goes through Python's repr, which adds quotes and escapes, so an odd name
            // cannot break the line: a layer called ground gives MapLayer 'ground' 20x15, in angle
            // brackets.
            return "<MapLayer " + std::string(py::repr(text_to_python(l.get_name()))) + " " +
                   std::to_string(l.get_width()) + "x" + std::to_string(l.get_height()) + ">";
        });
    def_value_type(layer);
    text_property(layer, "name", &MapLayer::get_name, &MapLayer::set_name);

    // No constructor is bound, so Python code creates entities through the two derived classes.
    // pybind11 needs this base registered before them. The second __eq__ takes any object and is
    // tried when the first does not accept the right-hand side, so comparing with something else
    // gives False.
    py::class_<MapEntity>(
        module, "MapEntity",
        "Something placed on a map: a position in map pixels, its layer and its kind (2 or 3).")
        .def_property_readonly("kind", &MapEntity::get_kind)
        .def_property("x", &MapEntity::get_x, &MapEntity::set_x)
        .def_property("y", &MapEntity::get_y, &MapEntity::set_y)
        .def_property("layer", &MapEntity::get_layer, &MapEntity::set_layer, "Index of the layer, unchecked.")
        .def(
            "copy", [](const MapEntity& e) { return e.clone(); }, "A copy of the same kind.")
        .def("__eq__", &entities_equal)
        .def("__eq__", [](const MapEntity&, py::handle) { return false; })
        .def("__repr__", [](const MapEntity& e) {
            // Bound once on the base for both kinds, so the name is chosen by the kind; anything
            // but kind 2 is shown as KindThreeEntity.
            return "<" +
                   std::string(e.get_kind() == KindTwoEntity::kind ? "KindTwoEntity" : "KindThreeEntity") +
                   " at " + std::to_string(e.get_x()) + ", " + std::to_string(e.get_y()) + " on layer " +
                   std::to_string(e.get_layer()) + ">";
        });

    py::class_<KindTwoEntity, MapEntity> two(
        module, "KindTwoEntity",
        "An entity of kind 2 with seven free texts: a first, a second and five extra ones (extra_texts).");
    two.def(py::init([](std::int32_t x, std::int32_t y, std::int32_t layer) {
                // The entity is built with its default constructor and then filled through the
                // setters. Returning the unique_ptr hands ownership to pybind11, which keeps it as
                // the holder of the new Python object.
                auto entity = std::make_unique<KindTwoEntity>();
                entity->set_x(x);
                entity->set_y(y);
                entity->set_layer(layer);
                return entity;
            }),
            py::arg("x") = 0, py::arg("y") = 0, py::arg("layer") = 0)
        .def_property(
            "extra_texts",
            [](const KindTwoEntity& e) {
                // A tuple rather than a list, because the texts are copies: assigning to an item
                // of a list would seem to work without reaching the entity. To change one text,
                // the whole property is assigned.
                py::list texts;
                for (std::int32_t i = 0; i < KindTwoEntity::extra_text_count; ++i)
                    texts.append(text_to_python(e.get_extra_text(i)));
                return py::tuple(texts);
            },
            [](KindTwoEntity& e, py::sequence texts) {
                // The count is checked before the first text is stored, so a sequence of the wrong
                // length leaves the entity as it was.
                if (texts.size() != std::size_t(KindTwoEntity::extra_text_count))
                    throw py::value_error("an entity of kind 2 has five extra texts");
                for (std::int32_t i = 0; i < KindTwoEntity::extra_text_count; ++i)
                    e.set_extra_text(i, text_from_python(texts[std::size_t(i)]));
            },
            "The five extra texts, as a tuple.");
    // The plain texts are added by a helper after the class is set up, since text_property takes
    // the class object and cannot join the chain of def calls.
    text_property(two, "first_text", &KindTwoEntity::get_first_text, &KindTwoEntity::set_first_text);
    text_property(two, "second_text", &KindTwoEntity::get_second_text, &KindTwoEntity::set_second_text);

    py::class_<KindThreeEntity, MapEntity> three(module, "KindThreeEntity",
                                                 "An entity of kind 3 with one free text.");
    // Built in the same way as an entity of kind 2. The text is not a constructor argument and is
    // set through the property afterwards.
    three.def(py::init([](std::int32_t x, std::int32_t y, std::int32_t layer) {
                  auto entity = std::make_unique<KindThreeEntity>();
                  entity->set_x(x);
                  entity->set_y(y);
                  entity->set_layer(layer);
                  return entity;
              }),
              py::arg("x") = 0, py::arg("y") = 0, py::arg("layer") = 0);
    text_property(three, "text", &KindThreeEntity::get_text, &KindThreeEntity::set_text);

    py::class_<MapArea> area(module, "MapArea",
                             "A rectangle of a map in pixels, both ends inclusive, on one layer, with a "
                             "number and a text (stored only).");
    // The braces fill MapArea by position, so their order must follow the order of its fields,
    // with the text last and empty. The corners are stored as given: MapArea(30, 5, 10, 20) keeps
    // x1 = 30, and only the copy that Map.add_area stores has them ordered as 10, 5, 30, 20.
    area.def(py::init([](std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                         std::int32_t layer,
                         std::int32_t number) { return MapArea{x1, y1, x2, y2, layer, number, {}}; }),
             py::arg("x1") = 0, py::arg("y1") = 0, py::arg("x2") = 0, py::arg("y2") = 0, py::arg("layer") = 0,
             py::arg("number") = 0)
        .def_readwrite("x1", &MapArea::x1)
        .def_readwrite("y1", &MapArea::y1)
        .def_readwrite("x2", &MapArea::x2)
        .def_readwrite("y2", &MapArea::y2)
        .def_readwrite("layer", &MapArea::layer)
        .def_readwrite("number", &MapArea::number)
        .def_property(
            "text", [](const MapArea& a) { return text_to_python(a.text); },
            [](MapArea& a, py::handle text) { a.text = text_from_python(text); })
        .def("__eq__", [](const MapArea& a, const MapArea& b) { return a == b; })
        .def("__repr__", [](const MapArea& a) {
            return "<MapArea " + std::to_string(a.x1) + ", " + std::to_string(a.y1) + " - " +
                   std::to_string(a.x2) + ", " + std::to_string(a.y2) + " on layer " +
                   std::to_string(a.layer) + ">";
        });
    def_value_type(area);

    // Layers, entities and areas are addressed by index in the methods below, and entities, areas
    // and the start refer to their layer by number. Methods that move layers therefore have more
    // to update than the list of layers itself.
    py::class_<Map> map(module, "Map",
                        "A tile map: a stack of layers whose cells name tiles of the map's own tileset, "
                        "entities, areas, a start position and free texts. Positions are in map pixels.");
    map.def(py::init<std::int32_t, std::int32_t, std::int32_t>(), py::arg("width") = 0, py::arg("height") = 0,
            py::arg("layer_count") = 0,
            "layer_count layers of width x height zero cells, a 16 x 16 tileset, no tiles.")
        .def_static("from_file", &read_new<Map, load_rmp>, py::arg("path"),
                    "A new map of the .rmp file at path.")
        .def_static(
            "from_foreign_map",
            [](py::handle map_path, py::handle tileset_path) {
                // The import works on a local map that no Python object refers to yet. If it
                // raises, the map is dropped with the exception, so Python never gets a
                // half-filled one.
                Map m;
                import_foreign(m, map_path, tileset_path);
                return m;
            },
            py::arg("map_path"), py::arg("tileset_path"),
            "A new map of a foreign map file and its companion tileset (.vsp by its name, else .rts).")
        .def_static(
            "from_image",
            [](const RgbaImage& picture, std::int32_t tile_width, std::int32_t tile_height,
               bool keep_duplicates) {
                Map m;
                build_from_image(m, picture, tile_width, tile_height, keep_duplicates);
                return m;
            },
            py::arg("picture"), py::arg("tile_width") = 16, py::arg("tile_height") = 16,
            py::arg("keep_duplicates") = false,
            "A new map of one layer over the distinct cells of a picture.")
        .def(
            "create",
            [](Map& m, std::int32_t w, std::int32_t h, std::int32_t n) {
                // Old layers and entities go away here, so parts of them still held in Python
                // would point at nothing.
                check_unshared(m, "Map.create");
                m.create(w, h, n);
            },
            py::arg("width"), py::arg("height"), py::arg("layer_count"),
            "Replaces the layers, destroys the entities and makes the tileset one 16 x 16 tile long.")
        .def("build_from_image", &build_from_image, py::arg("picture"), py::arg("tile_width") = 16,
             py::arg("tile_height") = 16, py::arg("keep_duplicates") = false,
             "Replaces tileset and layers with the cells of picture. ValueError, the map unchanged, when it "
             "cannot.")
        .def(
            "prune_tiles",
            [](Map& m, std::optional<std::vector<std::int32_t>> candidates) {
                // Pruning renumbers the tiles, so an index into the tileset held by the caller may
                // mean another tile afterwards.
                check_unshared(m, "Map.prune_tiles");
                py::gil_scoped_release release;
                // The candidates were copied from the Python list into a C++ vector during
                // argument conversion, so they can be read without the GIL. None means all tiles
                // are looked at, while an empty list offers no candidates at all.
                if (candidates)
                    m.prune_tiles(*candidates);
                else
                    m.prune_tiles();
            },
            py::arg("candidates") = py::none(),
            "Removes the tiles no cell uses (among candidates when given), except animated ones that go on, "
            "and renumbers cells and next tiles.")
        .def("validate_tiles", &Map::validate_tiles, py::call_guard<py::gil_scoped_release>(),
             "Every cell at or above the number of tiles becomes 0.")
        .def(
            "set_tile_size",
            [](Map& m, std::int32_t w, std::int32_t h, bool rescale) {
                // The whole tileset changes with the tile size, and with it the positions that
                // count in map pixels: going from 16 to 32 wide moves a start at x = 40 to 80.
                check_unshared(m, "Map.set_tile_size");
                py::gil_scoped_release release;
                m.set_tile_size(w, h, rescale);
            },
            py::arg("width"), py::arg("height"), py::arg("rescale") = false,
            "Changes the tile size and scales the start, entity positions and area corners with it.")
        .def(
            "translate",
            [](Map& m, std::int32_t dx, std::int32_t dy, std::int64_t layer) {
                // -1 stands for every layer and is kept away from layer_at, which would treat it
                // as the index of one layer. After this line the value fits 32 bits, as the cast
                // below needs.
                if (layer != -1) layer = layer_at(m, layer);
                m.translate(dx, dy, std::int32_t(layer));
            },
            py::call_guard<py::gil_scoped_release>(), py::arg("dx"), py::arg("dy"), py::arg("layer") = -1,
            "Shifts one layer, or every layer for -1, with wrap-around, moving what lies on it.")
        .def("load", &load_rmp, py::arg("path"),
             "Reads an .rmp file. Raises LoadError, the map unchanged, when it cannot.")
        .def(
            "save",
            [](Map& m, py::handle path) {
                // The map is taken without const because saving clears flag_b of its start layer,
                // a change that stays visible in Python. The map is written to the name write_to
                // supplies, as with images.
                write_to(path, map_cannot_hold,
                         [&](const std::string& name, FileProvider& files) { return m.save(name, files); });
            },
            py::arg("path"),
            "Writes the .rmp file with the tileset inside (clearing flag_b of the start layer). Raises "
            "SaveError when it cannot; an existing file then stays.")
        .def("import_foreign_map", &import_foreign, py::arg("map_path"), py::arg("tileset_path"),
             "Replaces the map with a foreign map file and its companion tileset.")
        .def_property("start_x", &Map::get_start_x, &Map::set_start_x)
        .def_property("start_y", &Map::get_start_y, &Map::set_start_y)
        .def_property("start_layer", &Map::get_start_layer, &Map::set_start_layer)
        .def_property("start_number", &Map::get_start_number, &Map::set_start_number,
                      "A number stored with the start; no meaning in the library.")
        .def_property("map_flag", &Map::get_map_flag, &Map::set_map_flag)
        .def_property(
            "indexed_texts",
            [](const Map& m) {
                // A tuple of copies, as with extra_texts: single items cannot be assigned, only
                // all four together.
                py::list texts;
                for (std::int32_t i = 0; i < 4; ++i)
                    texts.append(text_to_python(m.get_indexed_text(i)));
                return py::tuple(texts);
            },
            [](Map& m, py::sequence texts) {
                // Checked before the loop, so too few texts cannot lead to reading past the end
                // and a wrong count changes nothing.
                if (texts.size() != 4) throw py::value_error("a map has four indexed texts");
                for (std::int32_t i = 0; i < 4; ++i)
                    m.set_indexed_text(i, text_from_python(texts[std::size_t(i)]));
            },
            "The four indexed texts, as a tuple.")
        .def_property_readonly(
            "tileset", [](py::object self) { return part_of(self, self.cast<Map&>().get_tileset()); },
            "The map's own Tileset, a part of the map.")
        .def_property_readonly(
            "layers",
            [](py::object self) {
                Map& m = self.cast<Map&>();
                // The return type auto& is essential: with plain auto the lambda would return a
                // copy of the layer, and changes made in Python would be lost to the map. The list
                // itself is made anew at each access, so adding to it does not add a layer;
                // insert_layer and append_layer do that.
                return parts_of(
                    self, m.get_num_layers(), [&](std::int32_t i) -> auto& { return m.get_layer(i); });
            },
            "The layers, bottom first, as parts of the map.")
        .def(
            "insert_layer",
            [](Map& m, std::int64_t index, const MapLayer& l) {
                // In a map with layers A and B, index 1 gives A, new, B. The map keeps its own
                // copy, so later changes of the layer passed in do not show in the map.
                check_unshared(m, "Map.insert_layer");
                m.insert_layer(insert_position(index, m.get_num_layers()), l);
            },
            py::arg("index"), py::arg("layer"), "Inserts a copy of layer before index.")
        .def(
            "append_layer",
            [](Map& m, const MapLayer& l) {
                check_unshared(m, "Map.append_layer");
                m.append_layer(l);
            },
            py::arg("layer"), "Appends a copy of layer.")
        .def(
            "duplicate_layer",
            [](Map& m, std::int64_t index) {
                // The copy goes in front: duplicating index 1 of A, B, C gives A, copy of B, B, C,
                // so the original is at index 2 afterwards.
                check_unshared(m, "Map.duplicate_layer");
                m.duplicate_layer(layer_at(m, index));
            },
            py::arg("index"), "Inserts a copy of layer index before it.")
        .def(
            "import_layer",
            [](Map& m, std::int64_t index, const Map& other, std::int64_t other_index) {
                check_unshared(m, "Map.import_layer");
                // Both indices are resolved before the GIL is released, each against its own map:
                // at may equal the number of layers here, while from must name an existing layer
                // of the other map.
                const std::int32_t at = insert_position(index, m.get_num_layers());
                const std::int32_t from = layer_at(other, other_index);
                py::gil_scoped_release release;
                m.import_layer(at, other, from);
            },
            py::arg("index"), py::arg("other"), py::arg("other_index"),
            "Inserts a layer of another map before index, adding the tiles this map lacks.")
        .def(
            "delete_layer",
            [](Map& m, std::int64_t index, bool prune) {
                // Removing a layer shifts the ones above it, and prune may also renumber tiles, so
                // no part of the map may be in use.
                check_unshared(m, "Map.delete_layer");
                m.delete_layer(layer_at(m, index), prune);
            },
            py::arg("index"), py::arg("prune") = false,
            "Removes layer index; with prune, also the tiles that only it used.")
        .def(
            "swap_layers",
            [](Map& m, std::int64_t a, std::int64_t b) {
                // If the start is on layer 0, swapping 0 and 2 moves it to layer 2, so it stays on
                // the same layer as before; entities follow in the same way.
                check_unshared(m, "Map.swap_layers");
                m.swap_layers(layer_at(m, a), layer_at(m, b));
            },
            py::arg("a"), py::arg("b"),
            "Exchanges two layers and renumbers the start and the entities on them.")
        .def_property_readonly(
            "entities",
            [](py::object self) {
                // As with layers, the lambda returns references to the map's own entities, so
                // setting x on an item moves the entity in the map.
                Map& m = self.cast<Map&>();
                return parts_of(
                    self, m.get_num_entities(), [&](std::int32_t i) -> auto& { return m.get_entity(i); });
            },
            "The entities, as parts of the map (KindTwoEntity or KindThreeEntity).")
        .def(
            "add_entity",
            [](Map& m, const MapEntity& e) {
                // The clone has the same kind as the entity passed in and belongs to the map; the
                // caller's object stays separate from it.
                check_unshared(m, "Map.add_entity");
                m.add_entity(e.clone());
            },
            py::arg("entity"), "Appends a copy of entity.")
        .def(
            "delete_entity",
            [](Map& m, std::int64_t index) {
                // Entities taken from the entities property refer to the map's own objects, so
                // none may be held when one is destroyed.
                check_unshared(m, "Map.delete_entity");
                m.delete_entity(list_index(index, m.get_num_entities(), "entity"));
            },
            py::arg("index"))
        .def("find_entity", &Map::find_entity, py::arg("x"), py::arg("y"), py::arg("layer"),
             "The first entity at exactly (x, y) on layer; -1 when none.")
        .def_property_readonly(
            "areas",
            [](py::object self) {
                Map& m = self.cast<Map&>();
                return parts_of(
                    self, m.get_num_areas(), [&](std::int32_t i) -> auto& { return m.get_area(i); });
            },
            "The areas, as parts of the map.")
        .def(
            "add_area",
            [](Map& m, const MapArea& a) {
                check_unshared(m, "Map.add_area");
                // add_area works on this copy, so the ordering of the corners does not show in the
                // MapArea that the caller passed.
                MapArea copy = a;
                m.add_area(copy);
            },
            py::arg("area"), "Appends a copy of area with its corners ordered.")
        .def(
            "delete_area",
            [](Map& m, std::int64_t index) {
                check_unshared(m, "Map.delete_area");
                m.delete_area(list_index(index, m.get_num_areas(), "area"));
            },
            py::arg("index"))
        .def("find_area", &Map::find_area, py::arg("x"), py::arg("y"), py::arg("layer"),
             "The first area on layer holding (x, y), edges included; -1 when none.")
        .def(
            "set_area_rect",
            [](Map& m, std::int64_t index, std::int32_t x1, std::int32_t y1, std::int32_t x2,
               std::int32_t y2) {
                // Changes one area in place and neither adds nor removes any, so it does without
                // the check_unshared call that add_area and delete_area make.
                m.set_area_rect(list_index(index, m.get_num_areas(), "area"), x1, y1, x2, y2);
            },
            py::arg("index"), py::arg("x1"), py::arg("y1"), py::arg("x2"), py::arg("y2"),
            "Stores the rectangle with ordered corners.")
        .def("__eq__", &maps_equal, "Every field, layer, entity, area and the tileset equal.")
        .def("__repr__", [](const Map& m) {
            return "<Map of " + std::to_string(m.get_num_layers()) + " layers, " +
                   std::to_string(m.get_tileset().get_num_tiles()) + " tiles, " +
                   std::to_string(m.get_num_entities()) + " entities>";
        });
    def_value_type(map);
    text_property(map, "first_text", &Map::get_first_text, &Map::set_first_text);
    text_property(map, "second_text", &Map::get_second_text, &Map::set_second_text);
    text_property(map, "third_text", &Map::get_third_text, &Map::set_third_text);
}
