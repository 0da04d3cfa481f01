#include "glyphpack.h"

#include <cstdio>

#include "command_line.h"
#include "files/stdio_file_provider.h"
#include "fonts/font.h"
#include "glyph_grid.h"
#include "ohf_file.h"

int run_glyphpack(int argc, char** argv)
{
    if (!check_command_line(argc, argv, "Usage: glyphpack image.png font.ohf", ".png", ".ohf")) return 1;
    const char* picture_name = argv[1];
    const char* font_name = argv[2];
    RgbaImage picture;
    if (!picture.load(picture_name, default_file_provider)) {
        std::printf("Could not load %s\n", picture_name);
        return 1;
    }
    Font glyphs;
    if (!grid_to_glyphs(picture, glyphs)) {
        std::printf("Could not convert %s to a font\n", picture_name);
        return 1;
    }
    const OhfBytes bytes = encode_ohf(glyphs);
    std::FILE* out = std::fopen(font_name, "wb+");
    if (out == nullptr) {
        std::printf("Could not open %s\n", font_name);
        return 1;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // The bytes may reach the disk only when the file is closed, so a failing close is a failed write too.
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed) {
        std::printf("Failed to write %s\n", font_name);
        return 1;
    }
    std::printf("%s (png) converted to %s (ohf)\n", picture_name, font_name);
    return 0;
}
