#pragma once

// The system libraries that only some pictures need, opened when the first picture that needs one is read or
// saved rather than when the program starts: a run that reads a PNG maps libpng and nothing of JPEG, GIF or
// the encoder; one that saves a PNG maps libdeflate, and zlib too for a picture larger than 256 KiB.
// Each is opened by the SONAME of the library the codec was built against (the same ABI, found by the
// dynamic loader as a linked library would be) and stays open.

#include <cstring>

namespace pixora {

// The handle of the library soname; null when it cannot be opened, after one line naming it and the
// loader's reason on standard error (an incomplete installation, not a bad file). The callers keep the
// handle, so that a library is opened, or its absence reported, once per process.
[[nodiscard]] void* open_system_library(const char* soname);

// The address of the symbol name in the library handle; null, after a line on standard error, when it has
// none.
[[nodiscard]] void* find_symbol(void* handle, const char* name);

// Sets function to the function name of the library handle; false when the library has none.
template <typename Function>
[[nodiscard]] bool find_function(void* handle, const char* name, Function& function)
{
    static_assert(sizeof(Function) == sizeof(void*));
    void* address = find_symbol(handle, name);
    std::memcpy(&function, &address, sizeof function);
    return address != nullptr;
}

}  // namespace pixora
