/*
 * Turns a glyph-grid picture into an ohf font file by loading it, converting it and writing the
 * result. The whole file image is built in memory before the output name is used, so a failed load
 * or conversion writes nothing.
 */
#include "glyphpack.h"

#include <cstdio>
#include <exception>

#include "command_line.h"
#include "files/whole_file.h"
#include "fonts/font.h"
#include "glyph_grid.h"
#include "ohf_file.h"

namespace {

// The stages of a run, each with the message that reports its failure, whether the step answered false
// or threw (an allocation that failed, for one).
enum class Stage
{
    Load,
    Convert,
    Write,
};

// The result is 1 for every stage, so a caller can print the message and return the exit status in
// one statement.
int report_failure(Stage stage, const char* picture_name, const char* font_name)
{
    switch (stage) {
        case Stage::Load: std::printf("Could not load %s\n", picture_name); break;
        case Stage::Convert: std::printf("Could not convert %s to a font\n", picture_name); break;
        case Stage::Write: std::printf("Failed to write %s\n", font_name); break;
    }
    return 1;
}

}  // namespace

int run_glyphpack(int argc, char** argv, FileProvider& files)
{
    if (!check_command_line(argc, argv, "Usage: glyphpack image.png font.ohf", ".png", ".ohf")) return 1;
    const char* picture_name = argv[1];
    const char* font_name = argv[2];
    // Declared outside the try block so that the handler can still read it; each update must come
    // before the work it covers.
    Stage stage = Stage::Load;
    try {
        RgbaImage picture;
        if (!picture.load(picture_name, files)) return report_failure(stage, picture_name, font_name);
        stage = Stage::Convert;
        Font glyphs;
        if (!grid_to_glyphs(picture, glyphs)) return report_failure(stage, picture_name, font_name);
        const OhfBytes bytes = encode_ohf(glyphs);
        stage = Stage::Write;
        switch (write_whole_file(font_name, files, bytes)) {
            // A file that cannot be opened gets its own message, since the Write stage has only
            // one.
            case WriteResult::NotOpened: std::printf("Could not open %s\n", font_name); return 1;
            case WriteResult::NotWritten: return report_failure(stage, picture_name, font_name);
            case WriteResult::Written: break;
        }
    } catch (const std::exception&) {
        // If grid_to_glyphs throws, stage is still Convert and the message names the picture.
        return report_failure(stage, picture_name, font_name);
    }
    std::printf("%s (png) converted to %s (ohf)\n", picture_name, font_name);
    return 0;
}
