// Arbitrary bytes as a column-ordered tile file: Tileset::import_column_tile_file must return, quickly and
// within modest memory, without reading or writing outside a buffer.

#include <cstdint>
#include <vector>

#include "files/memory_file_provider.h"
#include "tilesets/tileset.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MemoryFileProvider files;
    files.add("tiles.dat", std::vector<std::uint8_t>(data, data + size));
    Tileset tileset(2);
    (void)tileset.import_column_tile_file("tiles.dat", files);
    return 0;
}
