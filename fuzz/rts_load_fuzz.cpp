// Arbitrary bytes as a .rts tileset file: Tileset::load must return, quickly and within modest memory,
// without reading or writing outside a buffer. A tileset that loads must save, and load and save again to
// the same bytes.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "files/memory_file_provider.h"
#include "tilesets/tileset.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MemoryFileProvider files;
    files.add("tiles.rts", std::vector<std::uint8_t>(data, data + size));
    Tileset tileset(2);
    if (!tileset.load("tiles.rts", files)) return 0;

    Tileset again;
    if (!tileset.save("saved.rts", files) || !again.load("saved.rts", files) ||
        !again.save("again.rts", files) || *files.find("saved.rts") != *files.find("again.rts"))
        std::abort();
    return 0;
}
