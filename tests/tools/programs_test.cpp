// glyphpack and glyphunpack run as processes in a fresh folder: standard output byte for byte, exit status,
// nothing on standard error, and the files they leave.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "files/stdio_file_provider.h"
#include "images/rgba_image.h"
#include "ohf_file.h"
#include "small_file_system.h"
#include "test_folder.h"
#include "tools/run_program.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Gives each test its own folder and runs the two programs in it, so relative names in the
// arguments mean files there. Tests put inputs in place with write or save_picture, run pack or
// unpack, then look at the output, the status and what read and files find.
class ProgramsTest : public testing::Test
{
protected:
    ProgramRun pack(const std::vector<std::string>& args) { return checked(GLYPHPACK_PATH, args); }
    ProgramRun unpack(const std::vector<std::string>& args) { return checked(GLYPHUNPACK_PATH, args); }

    void write(const std::string& name, const Bytes& bytes) const
    {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a program can open it.
        std::ofstream(folder_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    Bytes read(const std::string& name) const
    {
        // A missing file reads as empty, so callers check the size or compare the whole contents.
        std::ifstream in(folder_ / name, std::ios::binary);
        return Bytes{std::istreambuf_iterator<char>(in), {}};
    }
    void save_picture(const std::string& name, const RgbaImage& picture) const
    {
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(picture.save((folder_ / name).string(), default_file_provider));
    }
    // The names in the folder, to see that a failed run created nothing.
    std::set<std::string> files() const
    {
        // A set, because a directory is listed in no particular order and two listings must
        // compare equal.
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_))
            names.insert(entry.path().filename().string());
        return names;
    }

    TestFolder test_folder_;
    // Must stay below test_folder_: members are initialised in the order of declaration, and this
    // refers to the path inside it.
    const fs::path& folder_ = test_folder_.path();

private:
    ProgramRun checked(const char* program, const std::vector<std::string>& args) const
    {
        ProgramRun run = run_program(program, args, folder_);
        // Checked here so that it holds for every run of either program, failing ones included.
        // EXPECT lets the test go on to its own checks.
        EXPECT_EQ(run.err, "") << "nothing goes to standard error";
        return run;
    }
};

// An ohf file whose glyph g has column bytes g, g + 1, ..., g + 7.
Bytes patterned_ohf()
{
    Bytes bytes(ohf_file_size);
    // The header bytes stay zero, unlike the fixed header that glyphpack writes. The values follow
    // from the offset and wrap at 256: byte 7 is 49 + 0 = 49, byte 8 is 56 + 1 = 57.
    for (std::size_t i = ohf_header_size; i < bytes.size(); ++i)
        bytes[i] = std::uint8_t(i * 7 + i / 8);
    return bytes;
}

// A 145x145 picture filled with colour.
RgbaImage plain_grid(Rgba colour, int width = 145, int height = 145)
{
    // The sizes can be changed to make pictures that are one pixel off and must be refused.
    return RgbaImage(width, height, colour);
}

// A 24-bit BMP of picture, bottom-up rows padded to four bytes.
Bytes bmp_of(const RgbaImage& picture)
{
    const int w = picture.width();
    const int h = picture.height();
    // Rounds up to a multiple of four: 145 pixels are 435 bytes, stored as 436.
    const int row = (w * 3 + 3) / 4 * 4;
    const std::uint32_t size = 54 + std::uint32_t(row * h);
    Bytes b(size);
    // BMP fields are little-endian, so the lowest byte goes first. Bytes that are never set, the
    // row padding among them, stay zero.
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = std::uint8_t(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, size);
    // The pixels start after the 14-byte file header and the 40-byte info header.
    put32(10, 54);
    put32(14, 40);
    put32(18, std::uint32_t(w));
    // A positive height means that the bottom row is stored first.
    put32(22, std::uint32_t(h));
    // One colour plane, then 24 bits per pixel. Both are two-byte fields whose high byte is
    // already zero.
    b[26] = 1;
    b[28] = 24;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgba p = picture.pixels()[y * w + x];
            // Row 0 of the picture goes last. In a 145x145 picture, pixel (1, 1) lands at 54 + 143
            // * 436 + 3 = 62405.
            const std::size_t at = 54 + std::size_t((h - 1 - y) * row + x * 3);
            b[at] = p.blue;
            b[at + 1] = p.green;
            b[at + 2] = p.red;
        }
    return b;
}

TEST_F(ProgramsTest, WrongArgumentCountsPrintTheUsageLine)
{
    // No argument, one too few and one too many. The usage line goes to standard output, but the
    // status is still 1.
    for (const auto& args : std::vector<std::vector<std::string>>{{}, {"a.png"}, {"a.png", "b.ohf", "c"}}) {
        const ProgramRun packed = pack(args);
        EXPECT_EQ(packed.out, "Usage: glyphpack image.png font.ohf\n");
        EXPECT_EQ(packed.status, 1);
        const ProgramRun unpacked = unpack(args);
        EXPECT_EQ(unpacked.out, "Usage: glyphunpack font.ohf image.png\n");
        EXPECT_EQ(unpacked.status, 1);
    }
}

TEST_F(ProgramsTest, NamesAreCheckedByTheirLastFourBytesInOrder)
{
    struct Case
    {
        std::string first, second, pack_out;
    };
    // glyphpack's messages; glyphunpack's are checked with the arguments swapped below.
    const Case cases[] = {
        {"a.PNG", "b.ohf", "a.PNG != *.png\n"},
        {"a.pngx", "b.ohf", "a.pngx != *.png\n"},
        {"png", "b.ohf", "png != *.png\n"},
        {"a", "b.ohf", "a != *.png\n"},
        {"", "b.ohf", " != *.png\n"},
        {"a.pn", "b.OHF", "a.pn != *.png\n"},  // the first name is reported before the second is looked at
        {"a.png", "b.OHF", "b.OHF != *.ohf\n"},
        {"a.png", "ohf", "ohf != *.ohf\n"},
        {"a.png", "dir.ohf/b", "dir.ohf/b != *.ohf\n"},
        {"%n%s%x.PNG", "b.ohf", "%n%s%x.PNG != *.png\n"},  // printed as data
    };
    for (const Case& c : cases) {
        const ProgramRun run = pack({c.first, c.second});
        EXPECT_EQ(run.out, c.pack_out);
        EXPECT_EQ(run.status, 1);
    }
    // glyphunpack wants the .ohf name first; with both names wrong, that is the one it reports.
    EXPECT_EQ(unpack({"a.OHF", "b.PNG"}).out, "a.OHF != *.ohf\n");
    EXPECT_EQ(unpack({"a.ohf", "b.PNG"}).out, "b.PNG != *.png\n");
    // The first name passes, and the second is printed unchanged although it looks like a format
    // specifier.
    EXPECT_EQ(unpack({"%s.ohf", "%n"}).out, "%n != *.png\n");
    EXPECT_TRUE(files().empty());
}

TEST_F(ProgramsTest, BareExtensionsAndDoubledExtensionsPassTheNameChecks)
{
    // ".png" is exactly the four bytes compared. That the checks were passed shows in the message,
    // which is now about loading a file that does not exist.
    EXPECT_EQ(pack({".png", ".ohf"}).out, "Could not load .png\n");
    EXPECT_EQ(pack({"x.png.png", "y.ohf.ohf"}).out, "Could not load x.png.png\n");
    EXPECT_EQ(unpack({".ohf", ".png"}).out, "Unable to open .ohf\n");
}

TEST_F(ProgramsTest, PackConvertsAGridPictureIntoAnOhfFile)
{
    // Red averages 85, below the ink limit, so the fill leaves every glyph byte zero.
    RgbaImage picture = plain_grid(Rgba{255, 0, 0, 255});
    // Glyph 0x41 (cell column 1, row 4) gets its top-left pixel at (10, 37) and one ink pixel at column 2,
    // row 5 of glyph 0.
    picture.pixels()[37 * 145 + 10] = Rgba{255, 255, 255, 255};
    // 129 is the darkest grey that counts as ink.
    picture.pixels()[(1 + 5) * 145 + (1 + 2)] = Rgba{129, 129, 129, 255};
    save_picture("grid.png", picture);

    const ProgramRun run = pack({"grid.png", "font.ohf"});
    EXPECT_EQ(run.out, "grid.png (png) converted to font.ohf (ohf)\n");
    EXPECT_EQ(run.status, 0);
    const Bytes font = read("font.ohf");
    ASSERT_EQ(font.size(), ohf_file_size);
    EXPECT_EQ(Bytes(font.begin(), font.begin() + 7), (Bytes{0xFD, 0x7F, 0x9F, 0x00, 0x00, 0x00, 0x08}));
    // Without the 7 header bytes, so the index is 8 * glyph + column. Row 5 gives 0x20 and row 0
    // gives 0x01.
    Bytes glyphs(ohf_file_size - 7);
    glyphs[2] = 0x20;
    glyphs[8 * 0x41] = 0x01;
    EXPECT_EQ(Bytes(font.begin() + 7, font.end()), glyphs);

    // An existing output file is replaced.
    write("old.ohf", Bytes(5000, 0xAA));
    // The old file is longer than an ohf file, so any bytes left over from it would break the
    // comparison.
    EXPECT_EQ(pack({"grid.png", "old.ohf"}).status, 0);
    EXPECT_EQ(read("old.ohf"), font);
}

TEST_F(ProgramsTest, PackReportsPicturesItCannotLoadOrConvert)
{
    write("junk.png", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'});
    write("empty.png", {});
    save_picture("Upper.png", plain_grid(opaque_black));
    save_picture("narrow.png", plain_grid(opaque_black, 144, 145));
    save_picture("big.png", plain_grid(opaque_black, 146, 146));
    save_picture("short.png", plain_grid(opaque_black, 145, 144));
    Bytes truncated = read("Upper.png");
    // Half of a valid picture: it begins properly but ends too early.
    truncated.resize(truncated.size() / 2);
    write("cut.png", truncated);
    // Devices without an end behind picture names: refused after their first bytes.
    fs::create_symlink("/dev/zero", folder_ / "zero.png");
    fs::create_symlink("/dev/urandom", folder_ / "random.png");
    // Taken after all inputs and links are in place, so any difference later comes from the runs.
    const auto before = files();

    struct Case
    {
        std::string picture, out;
    };
    // The first eight pictures fail to load. The last three load but miss 145x145 by one pixel in
    // width, in height or in both, and get a different message.
    const Case cases[] = {
        {"missing.png", "Could not load missing.png\n"},
        {"upper.png", "Could not load upper.png\n"},  // the letter case differs from the file on disk
        {"junk.png", "Could not load junk.png\n"},
        {"empty.png", "Could not load empty.png\n"},
        {"cut.png", "Could not load cut.png\n"},
        {"zero.png", "Could not load zero.png\n"},
        {"random.png", "Could not load random.png\n"},
        {"%s%n.png", "Could not load %s%n.png\n"},
        {"narrow.png", "Could not convert narrow.png to a font\n"},
        {"big.png", "Could not convert big.png to a font\n"},
        {"short.png", "Could not convert short.png to a font\n"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = pack({c.picture, "out.ohf"});
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.status, 1);
    }
    EXPECT_EQ(files(), before) << "no output file is created";
}

TEST_F(ProgramsTest, PackReportsAnOutputItCannotOpen)
{
    save_picture("grid.png", plain_grid(opaque_black));
    // The picture is good, so the run gets as far as the output, whose folder does not exist. This
    // has its own message, apart from the one for a failed write.
    const ProgramRun unopened = pack({"grid.png", "no/such/folder.ohf"});
    EXPECT_EQ(unopened.out, "Could not open no/such/folder.ohf\n");
    EXPECT_EQ(unopened.status, 1);
}

TEST_F(ProgramsTest, BothProgramsReportAFullDevice)
{
    const std::string device = device_path(Device::Full, folder_, "full");
    if (device.empty()) GTEST_SKIP() << "the system has no full device";
    save_picture("grid.png", plain_grid(opaque_black));
    write("font.ohf", patterned_ohf());
    // The links give the device names with the right extensions; otherwise the name checks would
    // stop both runs.
    fs::create_symlink(device, folder_ / "full.ohf");
    fs::create_symlink(device, folder_ / "full.png");
    const ProgramRun packed = pack({"grid.png", "full.ohf"});
    EXPECT_EQ(packed.out, "Failed to write full.ohf\n");
    EXPECT_EQ(packed.status, 1);
    const ProgramRun unpacked = unpack({"font.ohf", "full.png"});
    // This message of glyphunpack ends without a line break, while glyphpack's ends with one.
    EXPECT_EQ(unpacked.out, "Failed to save full.png");
    EXPECT_EQ(unpacked.status, 1);
}

TEST_F(ProgramsTest, AFullDiskLeavesTheOldOutputFiles)
{
    // A separate small file system takes the outputs only. The inputs stay in the test folder, so
    // filling the disk cannot get in the way of reading them.
    const SmallFileSystem disk(64 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << disk.refusal();
    save_picture("grid.png", plain_grid(opaque_black));
    write("font.ohf", patterned_ohf());
    const Bytes old{'o', 'l', 'd'};
    write_file_bytes(disk.path() / "old.ohf", old);
    write_file_bytes(disk.path() / "old.png", old);
    // Has to follow the writing of the old files, which need room, and precede the listing, so
    // that whatever filling adds is part of it.
    disk.fill();
    const auto before = entries(disk.path());

    const std::string on_disk = disk.path().string() + "/";
    struct Case
    {
        bool packing;
        std::string output, out;
    };
    // Each program writes once over an existing file and once to a new name.
    const Case cases[] = {
        {true, on_disk + "old.ohf", "Failed to write " + on_disk + "old.ohf\n"},
        {true, on_disk + "new.ohf", "Failed to write " + on_disk + "new.ohf\n"},
        {false, on_disk + "old.png", "Failed to save " + on_disk + "old.png"},
        {false, on_disk + "new.png", "Failed to save " + on_disk + "new.png"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = c.packing ? pack({"grid.png", c.output}) : unpack({"font.ohf", c.output});
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.status, 1);
    }
    EXPECT_EQ(file_bytes(disk.path() / "old.ohf"), old);
    EXPECT_EQ(file_bytes(disk.path() / "old.png"), old);
    // Neither new.ohf nor new.png exists, and no partly written file stays behind.
    EXPECT_EQ(entries(disk.path()), before);
}

TEST_F(ProgramsTest, PackReadsOtherPictureFormatsUnderAPngName)
{
    RgbaImage picture = plain_grid(opaque_black);
    // The top-left pixel of glyph 0, so column 0 gets bit 0 and byte 7 of the font becomes 0x01.
    picture.pixels()[1 * 145 + 1] = Rgba{255, 255, 255, 255};
    write("bitmap.png", bmp_of(picture));
    const ProgramRun run = pack({"bitmap.png", "font.ohf"});
    // The "(png)" in the message goes with the name, not with the format found inside the file.
    EXPECT_EQ(run.out, "bitmap.png (png) converted to font.ohf (ohf)\n");
    const Bytes font = read("font.ohf");
    ASSERT_EQ(font.size(), ohf_file_size);
    EXPECT_EQ(font[7], 0x01);
}

TEST_F(ProgramsTest, UnpackDrawsTheGridAndIgnoresTheHeaderAndTrailingBytes)
{
    Bytes ohf = patterned_ohf();
    // Header bytes 0x00, 0x11 up to 0x66, which differ from the fixed header and must not stop the
    // reading.
    for (int i = 0; i < 7; ++i)
        ohf[std::size_t(i)] = std::uint8_t(0x11 * i);
    write("font.ohf", ohf);
    Bytes longer = ohf;
    // 945 bytes more than a font needs. Both pictures must come out identical, so these bytes have
    // no effect.
    longer.resize(3000, 0x55);
    write("longer.ohf", longer);

    const ProgramRun run = unpack({"font.ohf", "grid.png"});
    EXPECT_EQ(run.out, "font.ohf (ohf) converted to grid.png (png)\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(unpack({"longer.ohf", "grid2.png"}).status, 0);
    EXPECT_EQ(read("grid.png"), read("grid2.png"));

    RgbaImage grid;
    ASSERT_TRUE(grid.load((folder_ / "grid.png").string(), default_file_provider));
    ASSERT_EQ(grid.width(), 145);
    ASSERT_EQ(grid.height(), 145);
    const Rgba red{255, 0, 0, 255};
    const Rgba white{255, 255, 255, 255};
    for (int y = 0; y < 145; ++y)
        for (int x = 0; x < 145; ++x) {
            const Rgba p = grid.pixels()[y * 145 + x];
            // Every ninth row and column, starting with 0, is a separator, 17 each way.
            if (x % 9 == 0 || y % 9 == 0) {
                ASSERT_EQ(p, red) << x << "," << y;
                continue;
            }
            // The reverse of placing a glyph: (10, 37) gives 4 * 16 + 1 = 65, and the remainders 1
            // and 1, less one for the separator, give column 0, row 0.
            const int code = (y / 9) * 16 + x / 9;
            const bool ink = ohf[7 + std::size_t(code) * 8 + std::size_t(x % 9 - 1)] & (1 << (y % 9 - 1));
            ASSERT_EQ(p, ink ? white : opaque_black) << x << "," << y;
        }
}

TEST_F(ProgramsTest, UnpackReportsFontsItCannotRead)
{
    // One byte too few is already refused, whatever the contents.
    write("short.ohf", Bytes(ohf_file_size - 1));
    write("empty.ohf", {});
    // A folder with a matching name passes the name check and is reported as a failed read, not as
    // a failed open.
    fs::create_directory(folder_ / "folder.ohf");
    const auto before = files();

    struct Case
    {
        std::string font, out;
    };
    const Case cases[] = {
        {"missing.ohf", "Unable to open missing.ohf\n"}, {"short.ohf", "Failed to read short.ohf\n"},
        {"empty.ohf", "Failed to read empty.ohf\n"},     {"folder.ohf", "Failed to read folder.ohf\n"},
        {"%n%s.ohf", "Unable to open %n%s.ohf\n"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = unpack({c.font, "grid.png"});
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.status, 1);
    }
    EXPECT_EQ(files(), before) << "no picture is saved";
}

TEST_F(ProgramsTest, UnpackReportsAFailedSaveWithoutALineBreak)
{
    write("font.ohf", patterned_ohf());
    // glyphunpack reports a folder that does not exist with the same words as a full device;
    // glyphpack tells the two apart.
    const ProgramRun run = unpack({"font.ohf", "no/such/grid.png"});
    EXPECT_EQ(run.out, "Failed to save no/such/grid.png");
    EXPECT_EQ(run.status, 1);
}

TEST_F(ProgramsTest, UnpackThenPackGivesTheGlyphsBackWithTheFixedHeader)
{
    Bytes ohf = patterned_ohf();
    ohf[0] = 0x00;
    write("font.ohf", ohf);
    ASSERT_EQ(unpack({"font.ohf", "grid.png"}).status, 0);
    ASSERT_EQ(pack({"grid.png", "again.ohf"}).status, 0);
    Bytes expected = ohf;
    // Only the header may change: packing writes the fixed one and knows nothing of the bytes that
    // unpacking skipped.
    std::copy(ohf_header.begin(), ohf_header.end(), expected.begin());
    EXPECT_EQ(read("again.ohf"), expected);
}

TEST_F(ProgramsTest, TheBundledSampleSurvivesTheRoundTrip)
{
    std::ifstream in(fs::path(SAMPLES_DIR) / "hexfont.ohf", std::ios::binary);
    const Bytes sample{std::istreambuf_iterator<char>(in), {}};
    // Also catches a sample that could not be opened, which would read as empty.
    ASSERT_EQ(sample.size(), ohf_file_size);
    write("hexfont.ohf", sample);
    ASSERT_EQ(unpack({"hexfont.ohf", "hexfont.png"}).status, 0);
    ASSERT_EQ(pack({"hexfont.png", "again.ohf"}).status, 0);
    // The whole file is compared, so the sample has to carry the fixed header itself.
    EXPECT_EQ(read("again.ohf"), sample);
}

}  // namespace
