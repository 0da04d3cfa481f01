#pragma once

// What the binding files of the module share: the conversions of colours, texts and paths, the exceptions
// of failed loads and saves, and the views into a model's memory together with the rule that keeps them
// valid.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "files/stdio_file_provider.h"
#include "images/rgba.h"

class Tileset;

namespace py = pybind11;

// One binding function per subsystem, called in this order (later ones use the types of earlier ones).
void bind_errors(py::module_& module);
void bind_images(py::module_& module);
void bind_segments(py::module_& module);
void bind_fonts(py::module_& module);
void bind_tilesets(py::module_& module);
void bind_spritesets(py::module_& module);
void bind_maps(py::module_& module);
void bind_drawing(py::module_& module);
void bind_exchange(py::module_& module);

// Same tile size and, tile by tile, equal pictures (blend modes not compared), animation fields, names and
// segments: Tileset.__eq__, and a part of Map.__eq__.
[[nodiscard]] bool tilesets_equal(const Tileset& a, const Tileset& b);

// Texts of the library are byte strings. In Python they are str, decoded as UTF-8 with bytes that are not
// UTF-8 kept as lone surrogates ("surrogateescape", as os.fsdecode does), so every name comes back to the
// file byte for byte; bytes are accepted too.
[[nodiscard]] py::str text_to_python(std::string_view text);
[[nodiscard]] std::string text_from_python(py::handle text);
// A str, bytes or os.PathLike as the library's byte string (os.fsencode).
[[nodiscard]] std::string path_from_python(py::handle path);

// Raises glyphtools.LoadError or glyphtools.SaveError (both OSError) for path: filename is the path as
// given, strerror the reason, str() "<path>: <reason>" (as gamedata prints it after its name), and errno
// the system's error number when error holds one.
//
// A load whose provider reports an error (error, its last_error) could not open or read the file: the
// reason is then "cannot be opened"; else it is the given reason, what the file is not.
[[noreturn]] void raise_load_error(py::handle path, const std::string& reason, std::error_code error = {});
// A save: "could not be written: " and the cause the provider reports, or cannot_hold when it reports none
// (the saver refused the object before it opened the file).
[[noreturn]] void raise_save_error(py::handle path, std::string_view cannot_hold, std::error_code error = {});
// A load of a format whose reader says itself what is wrong: reason as it is, errno as above.
[[noreturn]] void raise_load_reason(py::handle path, const std::string& reason, std::error_code error = {});
// A save whose writer says itself what is wrong (the editor's files, .fnt, ...): reason, followed by the
// system's cause when error holds one.
[[noreturn]] void raise_save_reason(py::handle path, const std::string& reason, std::error_code error = {});
// Issues each warning of a conversion that went through as a glyphtools.ConversionWarning (a
// UserWarning), "<path>: <warning>".
void warn_conversion(py::handle path, const std::vector<std::string>& warnings);
// A save refused by the module itself before anything was opened: reason alone, as gamedata words it.
[[noreturn]] void raise_save_refused(py::handle path, const std::string& reason);

// A provider of one call that also remembers the path of the latest open that failed, so that a load of
// two files (a map and its tileset, a character and its palette) can name the one that could not be opened.
class RecordingFileProvider final : public FileProvider
{
public:
    [[nodiscard]] std::unique_ptr<FileStream> open(const std::string& path, std::uint32_t mode) override
    {
        std::unique_ptr<FileStream> stream = files_.open(path, mode);
        if (!stream) failed_path_ = path;
        return stream;
    }
    [[nodiscard]] std::error_code last_error() const override { return files_.last_error(); }
    // Empty when every open succeeded.
    [[nodiscard]] const std::string& failed_path() const { return failed_path_; }

private:
    StdioFileProvider files_;
    std::string failed_path_;
};

// Views and parts. A NumPy view of a model's pixels or cells, and a Python object for a part of a model (a
// font's character, a map's layer, ...), refer to the model's own memory and keep the model's Python object
// alive, so they stay valid after the name of the model is gone. While one exists, an operation that could
// move or free that memory (a load, a resize, an insert or delete of parts, ...) raises BufferError instead,
// as a bytearray with exported buffers does.
//
// Raises BufferError when a view or a part of the object of model is alive; what names the operation.
template <typename T>
void check_unshared(T& model, const char* what);
void check_unshared_object(py::handle object, const char* what);
// A writable NumPy array of element type T and the given shape over data, which belongs to owner.
template <typename T>
[[nodiscard]] py::array view_of(py::handle owner, T* data, std::initializer_list<py::ssize_t> shape);
[[nodiscard]] py::array view_of_bytes(py::handle owner, void* data, const py::dtype& type,
                                      std::vector<py::ssize_t> shape, std::vector<py::ssize_t> strides);
// The position in a list of count things that a Python index names (counting from the end when negative);
// IndexError, naming what, beyond the list.
[[nodiscard]] std::int32_t list_index(std::int64_t index, std::int32_t count, const char* what);
// The Python object of a part of owner, which keeps owner alive.
template <typename T>
[[nodiscard]] py::object part_of(py::handle owner, T& part)
{
    return py::cast(&part, py::return_value_policy::reference_internal, owner);
}

// Reads the file at path into model with read(model, path bytes, files), the GIL released, after
// check_unshared; raises LoadError with reason when read answers false. files is a provider of this call
// alone, so that what it reports is this call's failure whatever other threads do.
template <typename Model, typename Read>
void read_into(Model& model, const char* what, py::handle path, const std::string& reason, Read read)
{
    check_unshared(model, what);
    const std::string name = path_from_python(path);
    StdioFileProvider files;
    bool done;
    {
        py::gil_scoped_release release;
        done = read(model, name, files);
    }
    if (!done) raise_load_error(path, reason, files.last_error());
}

// A new Result made by make(result), the GIL released; raises ValueError with failure when make answers false
// (a drawing whose size or span cannot work).
template <typename Result, typename Make>
Result made_or_refused(const std::string& failure, Make make)
{
    Result result;
    bool done;
    {
        py::gil_scoped_release release;
        done = make(result);
    }
    if (!done) throw py::value_error(failure);
    return result;
}

// Writes the file at path with write(path bytes, files), the GIL released, files as above; raises
// SaveError when write answers false.
template <typename Write>
void write_to(py::handle path, std::string_view cannot_hold, Write write)
{
    const std::string name = path_from_python(path);
    StdioFileProvider files;
    bool done;
    {
        py::gil_scoped_release release;
        done = write(name, files);
    }
    if (!done) raise_save_error(path, cannot_hold, files.last_error());
}

// A new model read by a function of the kind above: the factories (RgbaImage.from_file, ...).
template <typename Model, auto read>
Model read_new(py::handle path)
{
    Model model;
    read(model, path);
    return model;
}

// The parts part(i) of owner for i below count, as a tuple.
template <typename Part>
py::tuple parts_of(py::handle owner, std::int32_t count, Part part)
{
    py::tuple parts(count);
    for (std::int32_t i = 0; i < count; ++i)
        parts[std::size_t(i)] = part_of(owner, part(i));
    return parts;
}

// copy(), copy.copy and copy.deepcopy, all deep as the library's copies are, and == with anything of
// another type answering False; after the class's own __eq__.
template <typename T, typename... Options>
void def_value_type(py::class_<T, Options...> type)
{
    type.def(
            "copy", [](const T& model) { return T(model); }, "A deep copy.")
        .def("__copy__", [](const T& model) { return T(model); })
        .def(
            "__deepcopy__", [](const T& model, py::handle) { return T(model); }, py::arg("memo"))
        .def("__eq__", [](const T&, py::handle) { return false; });
}

template <typename T>
void check_unshared(T& model, const char* what)
{
    // The object Python already has for this model, if any; a model without one has no views or parts.
    const py::handle object = py::detail::get_object_handle(&model, py::detail::get_type_info(typeid(T)));
    if (object) check_unshared_object(object, what);
}

template <typename T>
py::array view_of(py::handle owner, T* data, std::initializer_list<py::ssize_t> shape)
{
    std::vector<py::ssize_t> extents(shape);
    std::vector<py::ssize_t> strides(extents.size());
    py::ssize_t stride = sizeof(T);
    for (std::size_t i = extents.size(); i-- > 0;) {
        strides[i] = stride;
        stride *= extents[i];
    }
    return view_of_bytes(owner, data, py::dtype::of<T>(), std::move(extents), std::move(strides));
}

// Colours: a tuple (red, green, blue, alpha) in Python; a sequence of three values is opaque.
namespace pybind11::detail {
template <>
struct type_caster<Rgba>
{
    PYBIND11_TYPE_CASTER(Rgba, const_name("tuple[int, int, int, int]"));

    bool load(handle source, bool)
    {
        if (!source || !PySequence_Check(source.ptr()) || PyUnicode_Check(source.ptr()) ||
            PyBytes_Check(source.ptr()))
            return false;
        const auto items = reinterpret_borrow<sequence>(source);
        if (items.size() != 3 && items.size() != 4) return false;
        std::uint8_t channels[4] = {0, 0, 0, 255};
        for (std::size_t i = 0; i < items.size(); ++i) {
            make_caster<std::uint8_t> channel;
            if (!channel.load(items[i], true)) return false;
            channels[i] = cast_op<std::uint8_t>(channel);
        }
        value = Rgba{channels[0], channels[1], channels[2], channels[3]};
        return true;
    }

    static handle cast(Rgba colour, return_value_policy, handle)
    {
        return make_tuple(colour.red, colour.green, colour.blue, colour.alpha).release();
    }
};
}  // namespace pybind11::detail
