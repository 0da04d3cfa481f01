// Arbitrary bytes as a .rmp map file, drawn: a map that loads is drawn through a viewport of at most 64 x 64
// pixels, whose origin, size, time and overlay come from the file's last bytes, and must give a picture of
// exactly that size without reading or writing outside a buffer, whatever its cells, tiles, animation
// chains, segments, areas and entities say.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "drawing/map_drawing.h"
#include "files/memory_file_provider.h"
#include "images/rgba_image.h"
#include "maps/map.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MemoryFileProvider files;
    files.add("map.rmp", std::vector<std::uint8_t>(data, data + size));
    Map map;
    if (!map.load("map.rmp", files)) return 0;

    std::uint8_t tail[16] = {};
    std::memcpy(tail, data + (size > 16 ? size - 16 : 0), size > 16 ? 16 : size);
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::memcpy(&x, tail, 4);
    std::memcpy(&y, tail + 4, 4);
    // Near the map mostly, anywhere in 32 bits now and then.
    if (tail[12] & 1) {
        x %= 4096;
        y %= 4096;
    }
    const MapViewport view{x, y, 1 + tail[8] % 64, 1 + tail[9] % 64};
    MapDrawOptions options;
    options.time = std::int64_t(tail[10]) * 1000 + tail[11];
    options.overlay = (tail[12] & 2) != 0;
    if ((tail[12] & 4) != 0 && map.get_num_layers() > 0) options.layers = {map.get_num_layers() - 1, 0};
    RgbaImage picture;
    if (!draw_map(map, view, options, picture)) std::abort();
    if (picture.width() != view.width || picture.height() != view.height) std::abort();
    return 0;
}
