// Arbitrary bytes as a foreign map file, imported once over a ".vsp" companion tileset and once over a .rts
// one, both in memory: Map::import_foreign_map must return, quickly and within modest memory, without reading
// or writing outside a buffer, and a failed import must leave the map as it was.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "files/memory_file_provider.h"
#include "maps/map.h"

namespace {

// A raw ".vsp" file of 20 tiles, tile i filled with palette index i.
std::vector<std::uint8_t> vsp_file()
{
    std::vector<std::uint8_t> bytes = {2, 0};
    for (int i = 0; i < 768; ++i)
        bytes.push_back(std::uint8_t(i % 64));
    bytes.push_back(20);
    bytes.push_back(0);
    for (int i = 0; i < 20; ++i)
        bytes.resize(bytes.size() + 256, std::uint8_t(i));
    return bytes;
}

MemoryFileProvider& companions()
{
    static MemoryFileProvider files = [] {
        MemoryFileProvider made;
        made.add("tiles.vsp", vsp_file());
        if (!Tileset(3).save("tiles.rts", made)) std::abort();
        return made;
    }();
    return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MemoryFileProvider& files = companions();
    files.add("map.map", std::vector<std::uint8_t>(data, data + size));
    for (const char* tileset : {"tiles.vsp", "tiles.rts"}) {
        Map map(2, 2, 1);
        map.set_first_text("before");
        if (map.import_foreign_map("map.map", tileset, files)) continue;
        if (map.get_num_layers() != 1 || map.get_first_text() != "before") std::abort();
    }
    return 0;
}
