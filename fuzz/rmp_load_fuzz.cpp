// Arbitrary bytes as a .rmp map file: Map::load must return, quickly and within modest memory, without
// reading or writing outside a buffer. A map that loads must save, and its file must load and save again to
// the same bytes.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "files/memory_file_provider.h"
#include "maps/map.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MemoryFileProvider files;
    files.add("map.rmp", std::vector<std::uint8_t>(data, data + size));
    Map map(2, 2, 1);
    if (!map.load("map.rmp", files)) return 0;

    if (!map.save("saved.rmp", files)) std::abort();
    Map again;
    if (!again.load("saved.rmp", files) || !again.save("again.rmp", files)) std::abort();
    if (*files.find("saved.rmp") != *files.find("again.rmp")) std::abort();
    return 0;
}
