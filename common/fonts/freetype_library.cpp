/*
 * Opens FreeType at run time and fills a table of its function pointers, yielding the table only
 * when every name is found.
 */
#include "fonts/freetype_library.h"

#include <dlfcn.h>

#include <cstring>
#include <optional>

namespace {

template <typename Function>
bool find_function(void* handle, const char* name, Function& function)
{
    static_assert(sizeof(Function) == sizeof(void*));
    void* address = dlsym(handle, name);
    // Copies the address bits, avoiding a cast from object pointer to function pointer.
    std::memcpy(&function, &address, sizeof function);
    return address != nullptr;
}

}  // namespace

const FreeTypeLibrary* freetype_library()
{
    // The static runs this once, so a failure is remembered and not retried.
    static const std::optional<FreeTypeLibrary> library = []() -> std::optional<FreeTypeLibrary> {
        void* handle = dlopen(GLYPH_FREETYPE_SONAME, RTLD_LAZY | RTLD_LOCAL);
        if (!handle) return std::nullopt;
        FreeTypeLibrary f;
        bool found = true;
#define GLYPH_FREETYPE_FIND(name) found = found && find_function(handle, #name, f.name);
        GLYPH_FREETYPE_FUNCTIONS(GLYPH_FREETYPE_FIND)
#undef GLYPH_FREETYPE_FIND
        if (!found) return std::nullopt;
        return f;
    }();
    return library ? &*library : nullptr;
}
