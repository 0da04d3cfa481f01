// Arbitrary bytes as a ".vsp" tileset file: Tileset::import_vsp must return, quickly and within modest
// memory, without reading or writing outside a buffer.

#include <cstdint>
#include <vector>

#include "files/memory_file_provider.h"
#include "tilesets/tileset.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MemoryFileProvider files;
    files.add("tiles.vsp", std::vector<std::uint8_t>(data, data + size));
    Tileset tileset(2);
    (void)tileset.import_vsp("tiles.vsp", files);
    return 0;
}
