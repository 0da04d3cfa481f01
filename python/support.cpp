// Texts, paths, the two exceptions and the views shared by the binding files.

#include <algorithm>
#include <memory>

#include <pybind11/eval.h>

#include "binding.h"
#include "files/file_errors.h"
#include "files/file_provider.h"
#include "files/stdio_file_provider.h"

namespace {

// The exception classes, made once by bind_errors.
PyObject* load_error = nullptr;
PyObject* save_error = nullptr;
PyObject* conversion_warning = nullptr;

// The base object of every view: as a part of its owner it keeps the owner alive, and while it lives the
// owner refuses the operations that would move the memory viewed.
struct ViewAnchor
{
};

[[noreturn]] void raise_error(PyObject* type, py::handle path, const std::string& reason,
                              std::error_code error)
{
    py::object number = py::none();
    if (error) number = py::int_(error.value());
    py::object raised = py::reinterpret_borrow<py::object>(type)(number, reason, path);
    PyErr_SetObject(type, raised.ptr());
    throw py::error_already_set();
}

}  // namespace

py::str text_to_python(std::string_view text)
{
    PyObject* decoded = PyUnicode_DecodeUTF8(text.data(), py::ssize_t(text.size()), "surrogateescape");
    if (!decoded) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(decoded);
}

std::string text_from_python(py::handle text)
{
    if (PyBytes_Check(text.ptr())) return std::string(py::reinterpret_borrow<py::bytes>(text));
    if (!PyUnicode_Check(text.ptr())) throw py::type_error("a text must be str or bytes");
    PyObject* encoded = PyUnicode_AsEncodedString(text.ptr(), "utf-8", "surrogateescape");
    if (!encoded) throw py::error_already_set();
    return std::string(py::reinterpret_steal<py::bytes>(encoded));
}

std::string path_from_python(py::handle path)
{
    PyObject* name = nullptr;
    if (!PyUnicode_FSConverter(path.ptr(), &name)) throw py::error_already_set();
    return std::string(py::reinterpret_steal<py::bytes>(name));
}

void raise_load_error(py::handle path, const std::string& reason, std::error_code error)
{
    raise_error(load_error, path, error ? "cannot be opened" : reason, error);
}

void raise_save_error(py::handle path, std::string_view cannot_hold, std::error_code error)
{
    raise_error(save_error, path,
                "could not be written: " + (error ? describe_write_error(error) : std::string(cannot_hold)),
                error);
}

void raise_load_reason(py::handle path, const std::string& reason, std::error_code error)
{
    raise_error(load_error, path, reason, error);
}

void raise_save_reason(py::handle path, const std::string& reason, std::error_code error)
{
    raise_error(save_error, path, error ? reason + ": " + describe_write_error(error) : reason, error);
}

void warn_conversion(py::handle path, const std::vector<std::string>& warnings)
{
    const std::string name = std::string(py::str(py::module_::import("os").attr("fsdecode")(path)));
    for (const std::string& warning : warnings) {
        const std::string message = name + ": " + warning;
        if (PyErr_WarnEx(conversion_warning, message.c_str(), 1) != 0) throw py::error_already_set();
    }
}

void raise_save_refused(py::handle path, const std::string& reason)
{
    raise_error(save_error, path, reason, {});
}

void check_unshared_object(py::handle object, const char* what)
{
    // Every view and every part is a pybind11 object kept alive through its owner; those are the patients
    // pybind11 records for it.
    for (const auto& [nurse, patients] : py::detail::get_internals().patients) {
        if (std::find(patients.begin(), patients.end(), object.ptr()) != patients.end()) {
            throw py::buffer_error(std::string(what) +
                                   " would move memory that a NumPy view or a part of this " +
                                   std::string(py::str(py::type::handle_of(object).attr("__name__"))) +
                                   " still uses: delete those first (or take a copy)");
        }
    }
}

py::array view_of_bytes(py::handle owner, void* data, const py::dtype& type, std::vector<py::ssize_t> shape,
                        std::vector<py::ssize_t> strides)
{
    py::object anchor = py::cast(std::make_unique<ViewAnchor>());
    py::detail::keep_alive_impl(anchor, owner);
    if (!data) return py::array(type, shape, strides);  // no pixels: an empty array of its own
    return py::array(type, std::move(shape), std::move(strides), data, anchor);
}

std::int32_t list_index(std::int64_t index, std::int32_t count, const char* what)
{
    if (index < 0) index += count;
    if (index < 0 || index >= count) throw py::index_error(std::string(what) + " index out of range");
    return std::int32_t(index);
}

void bind_errors(py::module_& module)
{
    py::class_<ViewAnchor>(module, "_ViewAnchor", "The owner of a NumPy view's memory (internal).");
    // OSError prints "[Errno None] reason: 'path'" once filename is set; these print what gamedata prints
    // after its name: "path: reason".
    py::dict scope;
    scope["__name__"] = "glyphtools";
    py::exec(R"(
import os

class LoadError(OSError):
    """A file could not be read as what was asked: filename is the path as given, strerror the reason."""

    def __str__(self):
        if self.filename is None:
            return super().__str__()
        return f"{os.fsdecode(self.filename)}: {self.strerror}"

class SaveError(OSError):
    """A file could not be written: filename is the path as given, strerror the reason."""

    __str__ = LoadError.__str__

class ConversionWarning(UserWarning):
    """Something of a file that a load or save went through without: an object left out, a value changed."""
)",
             scope);
    load_error = scope["LoadError"].ptr();
    save_error = scope["SaveError"].ptr();
    conversion_warning = scope["ConversionWarning"].ptr();
    if (!load_error || !save_error || !conversion_warning) throw py::error_already_set();
    // The module holds them for as long as the process runs.
    module.add_object("LoadError", py::reinterpret_borrow<py::object>(load_error));
    module.add_object("SaveError", py::reinterpret_borrow<py::object>(save_error));
    module.add_object("ConversionWarning", py::reinterpret_borrow<py::object>(conversion_warning));
}
