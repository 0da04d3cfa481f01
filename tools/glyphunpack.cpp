#include "glyphunpack.h"

#include <cstdio>
#include <exception>

#include "command_line.h"
#include "files/file_provider.h"
#include "fonts/font.h"
#include "glyph_grid.h"
#include "ohf_file.h"

int run_glyphunpack(int argc, char** argv, FileProvider& files)
{
    if (!check_command_line(argc, argv, "Usage: glyphunpack font.ohf image.png", ".ohf", ".png")) return 1;
    const char* font_name = argv[1];
    const char* picture_name = argv[2];
    // The font file is read with the standard functions, so its letter case is not checked.
    std::FILE* in = std::fopen(font_name, "rb");
    if (in == nullptr) {
        std::printf("Unable to open %s\n", font_name);
        return 1;
    }
    OhfBytes bytes;
    const bool complete = std::fread(bytes.data(), 1, bytes.size(), in) == bytes.size();
    const bool at_end = std::feof(in) != 0;
    std::fclose(in);
    if (!complete) {
        std::printf("Failed to read %s\n", font_name);
        return 1;
    }
    if (at_end) {
        std::printf("Invalid ohf file %s\n", font_name);
        return 1;
    }
    // Drawing the grid and saving it is one stage with one message, whether a step answers false or throws
    // (an allocation that failed, for one).
    bool saved = false;
    try {
        Font glyphs;
        decode_ohf(bytes, glyphs);
        RgbaImage picture;
        saved = glyphs_to_grid(glyphs, picture) && picture.save(picture_name, files);
    } catch (const std::exception&) {
        saved = false;
    }
    if (!saved) {
        std::printf("Failed to save %s", picture_name);
        return 1;
    }
    std::printf("%s (ohf) converted to %s (png)\n", font_name, picture_name);
    return 0;
}
