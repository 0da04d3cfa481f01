// Arbitrary bytes as an animated picture: load_animation must return, quickly and within modest memory,
// without reading or writing outside a buffer, handing over frames of the canvas size only.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "files/memory_file_provider.h"
#include "images/animation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MemoryFileProvider files;
    files.add("a", std::vector<std::uint8_t>(data, data + size));
    std::int32_t width = -1;
    std::int32_t height = -1;
    std::int64_t frames = 0;
    std::int64_t pixels = 0;
    std::int32_t loops = -1;
    (void)load_animation(
        "a", files,
        [&](const RgbaImage& frame, std::int32_t milliseconds) {
            if (width < 0) {
                width = frame.width();
                height = frame.height();
            }
            if (frame.width() != width || frame.height() != height || width < 1 || milliseconds < 0)
                std::abort();
            // As the spriteset's import does: a bound on the frames taken, and on their canvases in all.
            pixels += std::int64_t(width) * height;
            return ++frames < 70000 && pixels <= std::int64_t(1) << 30;
        },
        &loops);
    return 0;
}
