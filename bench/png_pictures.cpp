// The project's side of png_vs_pillow.py: writes each benchmark picture to a folder as raw RGBA
// (<name>.rgba, rows top to bottom) and as the PNG file the project saves (<name>.png), and prints one line
// per picture: name, width, height, the PNG file's size in bytes and the shortest time of a save to memory in
// milliseconds, over the given number of saves (the shortest, as the least disturbed by other work on the
// machine).
// Usage: png_pictures <folder> <saves>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_pictures.h"
#include "files/memory_file_provider.h"
#include "files/stdio_file_provider.h"
#include "images/rgba_image.h"

namespace {

bool write_raw(const std::string& path, const RgbaImage& picture)
{
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    const std::size_t bytes = std::size_t(picture.width()) * std::size_t(picture.height()) * 4;
    const bool written = std::fwrite(picture.pixels(), 1, bytes, out) == bytes;
    return std::fclose(out) == 0 && written;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || std::atoi(argv[2]) < 1) {
        std::fprintf(stderr, "Usage: png_pictures <folder> <saves>\n");
        return 2;
    }
    const std::string folder = argv[1];
    const int saves = std::atoi(argv[2]);
    const struct
    {
        const char* name;
        RgbaImage picture;
    } pictures[] = {
        {"glyph_grid", bench_pictures::grid_picture()},
        {"tile_sheet", bench_pictures::tile_sheet()},
        {"rendered_map_2048", bench_pictures::rendered_map(2048)},
        {"game_2048", bench_pictures::game_picture(2048)},
        {"noisy_gradients_2048", bench_pictures::noisy_gradients(2048)},
    };
    for (const auto& [name, picture] : pictures) {
        if (!write_raw(folder + "/" + name + ".rgba", picture) ||
            !picture.save(folder + "/" + name + ".png", default_file_provider)) {
            std::fprintf(stderr, "cannot write %s into %s\n", name, folder.c_str());
            return 1;
        }
        MemoryFileProvider memory;
        std::vector<double> times;
        for (int i = 0; i < saves; ++i) {
            const auto start = std::chrono::steady_clock::now();
            if (!picture.save("picture.png", memory)) return 1;
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        std::printf("%s %d %d %zu %.4f\n", name, picture.width(), picture.height(),
                    memory.find("picture.png")->size(), *std::min_element(times.begin(), times.end()));
    }
    return 0;
}
