// Loads any bytes as a picture through RgbaImage::load and the codec: it must return, quickly and silently,
// whatever the bytes are.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "files/memory_file_provider.h"
#include "images/rgba_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MemoryFileProvider provider;
    provider.add("input.png", std::vector<std::uint8_t>(data, data + size));
    RgbaImage image;
    if (image.load("input.png", provider)) {
        // Touch every pixel, so that the sanitizers see a picture that is shorter than its size says.
        volatile std::uint32_t sum = 0;
        const Rgba* pixels = image.pixels();
        const std::size_t count = std::size_t(image.width()) * std::size_t(image.height());
        for (std::size_t i = 0; i < count; ++i)
            sum = sum + pixels[i].red + pixels[i].alpha;
    }
    return 0;
}
