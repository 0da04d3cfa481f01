// The glyphpack converter with an output file that fails; the program itself is tested as a process in
// programs_test.cpp.

#include "glyphpack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/memory_file_provider.h"
#include "fonts/font.h"
#include "glyph_grid.h"
#include "ohf_file.h"
#include "save_faults.h"
#include "tools/run_converter.h"
#include "tools/throwing_provider.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(Glyphpack, AFailedWriteIsReportedAndTheOldFontFileKept)
{
    RgbaImage grid;
    ASSERT_TRUE(glyphs_to_grid(Font(256, 8, 8), grid));
    const OhfBytes ohf = encode_ohf(Font(256, 8, 8));
    const Bytes old{'o', 'l', 'd'};

    // A cut right after the header, too.
    for (const SaveFault& c : save_faults(std::int64_t(ohf_file_size), {std::int64_t(ohf_header_size)})) {
        SCOPED_TRACE(c.name);
        MemoryFileProvider files;
        // The grid has to be saved before the faults are set, or they would strike this save
        // instead of the converter's.
        ASSERT_TRUE(grid.save("grid.png", files));
        files.add("font.ohf", old);
        files.set_write_faults(c.faults);
        const ConverterRun run = run_converter(run_glyphpack, "glyphpack", {"grid.png", "font.ohf"}, files);
        EXPECT_EQ(run.out,
                  c.saves ? "grid.png (png) converted to font.ohf (ohf)\n" : "Failed to write font.ohf\n");
        EXPECT_EQ(run.status, c.saves ? 0 : 1);
        // The font file is either complete or still the old one; a partly written file fails here
        // whichever outcome the fault calls for.
        EXPECT_EQ(*files.find("font.ohf"), c.saves ? Bytes(ohf.begin(), ohf.end()) : old);
        // Nothing but the two files may remain, so a temporary file left by a failed save would be
        // caught.
        EXPECT_EQ(files.names(), (std::vector<std::string>{"font.ohf", "grid.png"}));
    }
}

TEST(Glyphpack, AnAllocationThatFailsEndsInTheMessageOfItsStage)
{
    RgbaImage grid;
    ASSERT_TRUE(glyphs_to_grid(Font(256, 8, 8), grid));
    // A throw on the read open strikes while the picture is loaded, one on the write open while
    // the font is saved, and each must end in that stage's own message.
    for (const auto& [mode, message] : {std::pair{OpenMode::Read, "Could not load grid.png\n"},
                                        std::pair{OpenMode::Write, "Failed to write font.ohf\n"}}) {
        SCOPED_TRACE(message);
        ThrowingProvider files(mode);
        // Saved through the inner provider, because a save through files itself would throw in the
        // write case.
        ASSERT_TRUE(grid.save("grid.png", files.files));
        const ConverterRun run = run_converter(run_glyphpack, "glyphpack", {"grid.png", "font.ohf"}, files);
        EXPECT_EQ(run.out, message);
        EXPECT_EQ(run.status, 1);
    }
}

}  // namespace
