// Arbitrary bytes as the editor's .tsx tileset file: load_tsx must return, quickly and within modest
// memory, with one message when it fails. A tileset that loads must save as a .rts file.

#include "editor_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MemoryFileProvider files = editor_fuzz_files("tiles.tsx", data, size);
    Tileset tileset;
    EditorReport report;
    if (!load_tsx(tileset, "tiles.tsx", files, {}, &report)) {
        if (report.error.empty() || report.error.find('\n') != std::string::npos) std::abort();
        return 0;
    }
    if (tileset.fits_file() && !tileset.save("tiles.rts", files)) std::abort();
    return 0;
}
