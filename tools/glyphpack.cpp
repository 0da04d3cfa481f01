/*
 * Converts a grid picture to an ohf font file by loading it, cutting it into glyphs, encoding them
 * in memory and writing the result. Each step runs only if the one before succeeded, so the output
 * is not touched until all its bytes are ready.
 */
#include "glyphpack.h"

#include <cstdio>

#include "command_line.h"
#include "files/whole_file.h"
#include "fonts/font.h"
#include "glyph_grid.h"
#include "ohf_file.h"

int run_glyphpack(int argc, char** argv, FileProvider& files)
{
    if (!check_command_line(argc, argv, "Usage: glyphpack image.png font.ohf", ".png", ".ohf")) return 1;
    const char* picture_name = argv[1];
    const char* font_name = argv[2];
    RgbaImage picture;
    if (!picture.load(picture_name, files)) {
        std::printf("Could not load %s\n", picture_name);
        return 1;
    }
    Font glyphs;
    if (!grid_to_glyphs(picture, glyphs)) {
        std::printf("Could not convert %s to a font\n", picture_name);
        return 1;
    }
    const OhfBytes bytes = encode_ohf(glyphs);
    // Both failures return from inside the switch, so only Written reaches the success message.
    switch (write_whole_file(font_name, files, bytes)) {
        case WriteResult::NotOpened: std::printf("Could not open %s\n", font_name); return 1;
        case WriteResult::NotWritten: std::printf("Failed to write %s\n", font_name); return 1;
        case WriteResult::Written: break;
    }
    std::printf("%s (png) converted to %s (ohf)\n", picture_name, font_name);
    return 0;
}
