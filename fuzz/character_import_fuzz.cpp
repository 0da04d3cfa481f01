// Arbitrary bytes as a character file: Spriteset::import_character must return, quickly and within modest
// memory, without reading or writing outside a buffer, and a refused file leaves the spriteset as it was.
// The import opens real files, so the input goes into a temporary file of this process.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "spritesets/spriteset.h"

namespace {

void write_file(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
}

struct Files
{
    std::string character;
    std::string palette;

    Files()
    {
        const std::filesystem::path folder = std::filesystem::temp_directory_path();
        const std::string stem = "character_import_fuzz_" + std::to_string(getpid());
        character = (folder / (stem + ".chr")).string();
        palette = (folder / (stem + ".pal")).string();
        std::uint8_t entries[768];
        for (std::size_t i = 0; i < sizeof entries; ++i)
            entries[i] = static_cast<std::uint8_t>(i * 5);
        write_file(palette, entries, sizeof entries);
    }
    ~Files()
    {
        std::remove(character.c_str());
        std::remove(palette.c_str());
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const Files files;
    write_file(files.character, data, size);
    Spriteset spriteset;
    spriteset.create(2, 3, 2, 1, 2);
    if (!spriteset.import_character(files.character, files.palette)) {
        if (spriteset.image_count() != 2 || spriteset.direction_count() != 1 ||
            spriteset.get_frame_width() != 2)
            std::abort();
        return 0;
    }
    // Every imported frame fills its picture from the data or leaves it transparent; all are of the frame
    // size.
    for (std::int32_t i = 2; i < spriteset.image_count(); ++i) {
        const RgbaImage& image = spriteset.get_image(i);
        if (image.width() != spriteset.get_frame_width() || image.height() != spriteset.get_frame_height())
            std::abort();
    }
    if (spriteset.direction_count() != 9) std::abort();
    return 0;
}
