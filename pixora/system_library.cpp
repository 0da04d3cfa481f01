/*
 * Wraps dlopen and dlsym so that a failure prints one line with the loader's reason and comes back
 * as null for the caller to act on.
 */
#include "system_library.h"

#include <dlfcn.h>

#include <cstdio>

namespace pixora {

void* open_system_library(const char* soname)
{
    void* handle = dlopen(soname, RTLD_LAZY | RTLD_LOCAL);
    if (!handle) {
        // dlerror forgets a message once it has returned it, so the result is kept for both uses
        // below.
        const char* reason = dlerror();
        std::fprintf(stderr, "pixora: cannot open %s: %s\n", soname, reason ? reason : "unknown reason");
    }
    return handle;
}

void* find_symbol(void* handle, const char* name)
{
    void* address = dlsym(handle, name);
    if (!address) {
        const char* reason = dlerror();
        std::fprintf(stderr, "pixora: no function %s: %s\n", name, reason ? reason : "unknown reason");
    }
    return address;
}

}  // namespace pixora
