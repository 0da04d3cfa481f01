// The glyphunpack converter with a picture file that fails; the program itself is tested as a process in
// programs_test.cpp.

#include "glyphunpack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/memory_file_provider.h"
#include "ohf_file.h"
#include "save_faults.h"
#include "test_folder.h"
#include "tools/run_converter.h"
#include "tools/throwing_provider.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(Glyphunpack, AFailedSaveIsReportedAndTheOldPictureKept)
{
    // The font file is read from the disk, whatever the provider.
    const TestFolder folder;
    const std::string font = (folder.path() / "font.ohf").string();
    // The converter accepts a file of the right length filled with one value, header included, as
    // the status check on the reference run confirms.
    write_file_bytes(font, Bytes(ohf_file_size, 0x5A));
    // A run without faults supplies the expected picture bytes, and their count tells save_faults
    // how long the output is.
    MemoryFileProvider reference;
    ASSERT_EQ(run_converter(run_glyphunpack, "glyphunpack", {font, "grid.png"}, reference).status, 0);
    const Bytes picture = *reference.find("grid.png");
    const auto size = std::int64_t(picture.size());
    const Bytes old{'o', 'l', 'd'};

    for (const SaveFault& c : save_faults(size, {100})) {
        SCOPED_TRACE(c.name);
        MemoryFileProvider files;
        files.add("grid.png", old);
        files.set_write_faults(c.faults);
        const ConverterRun run = run_converter(run_glyphunpack, "glyphunpack", {font, "grid.png"}, files);
        // The success message repeats the font's path as it was given, folder included. The
        // failure message ends without a newline, unlike that of glyphpack.
        EXPECT_EQ(run.out,
                  c.saves ? font + " (ohf) converted to grid.png (png)\n" : "Failed to save grid.png");
        EXPECT_EQ(run.status, c.saves ? 0 : 1);
        EXPECT_EQ(*files.find("grid.png"), c.saves ? picture : old);
        // The font lies on the disk, so the picture is the one name the provider may hold
        // afterwards.
        EXPECT_EQ(files.names(), std::vector<std::string>{"grid.png"});
    }
}

TEST(Glyphunpack, AnAllocationThatFailsEndsInTheSaveMessage)
{
    const TestFolder folder;
    const std::string font = (folder.path() / "font.ohf").string();
    write_file_bytes(font, Bytes(ohf_file_size, 0x5A));
    // The provider needs no font in it, since the font comes from the disk; the open for writing
    // the picture is what throws.
    ThrowingProvider files(OpenMode::Write);
    const ConverterRun run = run_converter(run_glyphunpack, "glyphunpack", {font, "grid.png"}, files);
    EXPECT_EQ(run.out, "Failed to save grid.png");
    EXPECT_EQ(run.status, 1);
}

}  // namespace
