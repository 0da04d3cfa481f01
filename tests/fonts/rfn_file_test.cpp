/*
 * Checks how a Font reads and writes its file format, mostly against bytes that the tests put
 * together by hand. A test builds a file with file_header followed by add_character, hands it to a
 * Font through an in-memory provider, and compares the return value, the printed text and the
 * characters. Refusal tests start from marked_font and compare with a second, untouched
 * marked_font afterwards, so a load that fails halfway shows up as a difference. Save tests
 * compare whole files, inject write faults, or use a real small disk, while TrackingProvider
 * counts the streams left open.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "files/memory_file_provider.h"
#include "files/stdio_file_provider.h"
#include "fonts/font.h"
#include "fonts/same_font.h"
#include "save_faults.h"
#include "small_file_system.h"
#include "test_folder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Low byte first, whatever the byte order of the machine running the test: 300 is stored as 44, 1.
void put_u16(Bytes& file, std::uint16_t value)
{
    file.push_back(std::uint8_t(value & 0xff));
    file.push_back(std::uint8_t(value >> 8));
}

// The 256-byte file header: signature, version, character count, zeros.
Bytes file_header(std::uint16_t version, std::uint16_t count, const std::string& signature = ".rfn")
{
    // The signature goes in without a terminating zero, so the version starts at byte 4 and the
    // count at byte 6. The resize then pads the 8 bytes to 256. Nothing checks the arguments,
    // which lets tests build headers with a wrong signature, version or count.
    Bytes file(signature.begin(), signature.end());
    put_u16(file, version);
    put_u16(file, count);
    file.resize(256, 0);
    return file;
}

// Appends a 32-byte character header (width, height, zeros) and the character's pixel bytes.
void add_character(Bytes& file, std::uint16_t width, std::uint16_t height, const Bytes& pixels = {})
{
    put_u16(file, width);
    put_u16(file, height);
    // Width and height take 4 bytes, and these 28 complete the 32. The pixel bytes are not checked
    // against the size, so a test can claim more pixels than it supplies.
    file.resize(file.size() + 28, 0);
    file.insert(file.end(), pixels.begin(), pixels.end());
}

// Keeps the printed text beside the return value because some refusals must print a message and
// others must stay silent.
struct LoadResult
{
    bool loaded;
    std::string output;  // what the load printed
};

// Leaves stdout alone, so it can be called many times inside a capture that the test itself has
// started.
bool load_file(Font& font, const Bytes& file)
{
    MemoryFileProvider files;
    files.add("font.rfn", file);
    return font.load("font.rfn", files);
}

// Must not be called while another capture is running, since googletest allows one stdout capture
// at a time. The load has to finish before the captured text is fetched, hence the separate
// variable.
LoadResult load_bytes(Font& font, const Bytes& file)
{
    testing::internal::CaptureStdout();
    const bool loaded = load_file(font, file);
    return {loaded, testing::internal::GetCapturedStdout()};
}

// A FileProvider over a MemoryFileProvider that counts the streams still open.
class TrackingProvider final : public FileProvider
{
public:
    MemoryFileProvider files;
    // Goes up when a stream is constructed and down when it is destroyed, so it measures
    // ownership: a stream that was closed but is still held counts as open.
    std::int32_t open_streams = 0;

    std::unique_ptr<FileStream> open(const std::string& path, std::uint32_t mode) override
    {
        std::unique_ptr<FileStream> inner = files.open(path, mode);
        // A refused open passes through as null and is not counted, as no stream exists that could
        // be destroyed later.
        if (!inner) return nullptr;
        return std::make_unique<Stream>(*this, std::move(inner));
    }

private:
    class Stream final : public FileStream
    {
    public:
        // Keeps a reference to the provider and changes its count on destruction, so the provider
        // must outlive the streams it handed out.
        Stream(TrackingProvider& owner, std::unique_ptr<FileStream> inner)
            : owner_(owner), inner_(std::move(inner))
        {
            ++owner_.open_streams;
        }
        ~Stream() override { --owner_.open_streams; }

        std::int32_t read(void* buffer, std::int32_t count) override { return inner_->read(buffer, count); }
        std::int32_t write(const void* buffer, std::int32_t count) override
        {
            return inner_->write(buffer, count);
        }
        std::int64_t size() override { return inner_->size(); }
        std::int64_t tell() override { return inner_->tell(); }
        void seek(std::int64_t position) override { inner_->seek(position); }
        bool close() override { return inner_->close(); }

    private:
        TrackingProvider& owner_;
        std::unique_ptr<FileStream> inner_;
    };
};

// A font of two 8x8 characters with a mark in the first, to show that a refused load changed nothing.
Font marked_font()
{
    Font font(2, 8, 8);
    font.character(0).set_pixel(3, 4, Rgba{10, 20, 30, 255});
    return font;
}

// Version 1 stores one byte for each pixel, its alpha, so the 2x1 character has two bytes and the
// 1x1 character one. Alpha 0 still gives white, not black.
TEST(RfnFile, Version1PixelsAreWhiteWithTheFileAlpha)
{
    Bytes file = file_header(1, 2);
    add_character(file, 2, 1, {0x80, 0xff});
    add_character(file, 1, 1, {0x00});

    Font font;
    const LoadResult result = load_bytes(font, file);

    ASSERT_TRUE(result.loaded);
    EXPECT_EQ(result.output, "");
    ASSERT_EQ(font.character_count(), 2);
    const Rgba first[] = {{255, 255, 255, 0x80}, {255, 255, 255, 0xff}};
    EXPECT_TRUE(font.character(0).equals(RgbaImage(2, 1, first)));
    EXPECT_TRUE(font.character(1).equals(RgbaImage(1, 1, Rgba{255, 255, 255, 0})));
}

TEST(RfnFile, Version1CharactersLargerThanTheReadersPiecesKeepEveryAlphaInPlace)
{
    // 300 x 200 alphas, read in several pieces that end inside a row, and a character after them.
    Bytes alphas(300 * 200);
    // The i / 251 term breaks the 256-step repetition of i * 7. Alphas 0 and 256 would both be 0
    // without it, but are 0 and 1 with it, so a piece landing a multiple of 256 bytes away from
    // its place is noticed.
    for (std::size_t i = 0; i < alphas.size(); ++i)
        alphas[i] = std::uint8_t(i * 7 + i / 251);
    Bytes file = file_header(1, 2);
    add_character(file, 300, 200, alphas);
    add_character(file, 1, 1, {0x42});

    Font font;
    ASSERT_TRUE(load_file(font, file));
    std::vector<Rgba> expected;
    for (const std::uint8_t alpha : alphas)
        expected.push_back(Rgba{255, 255, 255, alpha});
    EXPECT_TRUE(font.character(0).equals(RgbaImage(300, 200, expected.data())));
    EXPECT_TRUE(font.character(1).equals(RgbaImage(1, 1, Rgba{255, 255, 255, 0x42})));

    // Cut one byte short of the last alpha of the large character: the load fails.
    file.resize(256 + 32 + alphas.size() - 1);
    EXPECT_FALSE(load_file(font, file));
}

TEST(RfnFile, Version2PixelsAreRedGreenBlueAlphaAndTrailingBytesAreIgnored)
{
    Bytes file = file_header(2, 1);
    add_character(file, 2, 1, {1, 2, 3, 4, 5, 6, 7, 8});
    file.insert(file.end(), {0xde, 0xad, 0xbe, 0xef});

    Font font;
    const LoadResult result = load_bytes(font, file);

    ASSERT_TRUE(result.loaded);
    EXPECT_EQ(result.output, "");
    ASSERT_EQ(font.character_count(), 1);
    const Rgba pixels[] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    EXPECT_TRUE(font.character(0).equals(RgbaImage(2, 1, pixels)));
}

TEST(RfnFile, SaveWritesVersion2WithZeroedReservedBytes)
{
    Font font(1, 2, 1);
    // Replace makes set_pixel store the four values as given, including the alphas 4 and 8, which
    // the expected bytes below contain unchanged.
    font.character(0).set_blend_mode(BlendMode::Replace);
    font.character(0).set_pixel(0, 0, Rgba{1, 2, 3, 4});
    font.character(0).set_pixel(1, 0, Rgba{5, 6, 7, 8});
    MemoryFileProvider files;

    ASSERT_TRUE(font.save("font.rfn", files));

    // Numbers are stored low byte first: version 2 is 2, 0 and count 1 is 1, 0.
    Bytes expected = {'.', 'r', 'f', 'n', 2, 0, 1, 0};
    expected.resize(256, 0);
    expected.insert(expected.end(), {2, 0, 1, 0});
    // Fills the 28 bytes after width and height with zeros, so the comparison fails if the save
    // leaves anything else in them.
    expected.resize(256 + 32, 0);
    expected.insert(expected.end(), {1, 2, 3, 4, 5, 6, 7, 8});
    ASSERT_NE(files.find("font.rfn"), nullptr);
    EXPECT_EQ(*files.find("font.rfn"), expected);
}

TEST(RfnFile, RoundTripKeepsSizesAndPixels)
{
    Font font(3, 0, 0);
    // A square, an oblong and an empty character. The oblong one would expose swapped width and
    // height.
    const std::int32_t sizes[3][2] = {{8, 8}, {5, 10}, {0, 0}};
    for (std::int32_t i = 0; i < 3; ++i) {
        RgbaImage& image = font.character(i);
        image = RgbaImage(sizes[i][0], sizes[i][1], nullptr);
        image.set_blend_mode(BlendMode::Replace);
        for (std::int32_t y = 0; y < image.height(); ++y) {
            for (std::int32_t x = 0; x < image.width(); ++x) {
                // Red depends on the column, green on the row and blue on the character, so a
                // pixel in the wrong place differs. The largest values, 7 * 30 = 210 and 9 * 20 =
                // 180, do not wrap.
                image.set_pixel(
                    x, y,
                    Rgba{std::uint8_t(x * 30), std::uint8_t(y * 20), std::uint8_t(i), std::uint8_t(x * y)});
            }
        }
    }
    MemoryFileProvider files;
    ASSERT_TRUE(font.save("font.rfn", files));
    // The empty character adds its 32-byte header and no pixels: 256 + 96 + 114 * 4 = 808 bytes.
    EXPECT_EQ(files.find("font.rfn")->size(), std::size_t(256 + 3 * 32 + (64 + 50) * 4));

    Font loaded;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(loaded.load("font.rfn", files));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    expect_same_font(loaded, font);
}

// Characters of one size are read many at a time; each change of size, at any place in such a run, and
// sizes read one at a time (empty or large) keep every character, from the disk as from memory.
TEST(RfnFile, RunsOfSizesBrokenAnywhereKeepEveryCharacter)
{
    const std::int32_t count = 700;
    Font font(count, 8, 8);
    for (std::int32_t i = 0; i < count; ++i) {
        // Characters 0 to 299 are 8x8, 300 is 5x5, 301 is 9x9, 302 to 599 are 8x8 again, 600 is
        // empty and the rest have a side of 40. The next line widens the last one to 70x40, so the
        // file also ends on a change of size.
        const std::int32_t side = i == 300 ? 5 : i == 301 ? 9 : i == 600 ? 0 : i > 600 ? 40 : 8;
        RgbaImage& image = font.character(i);
        image = RgbaImage(i == count - 1 ? 70 : side, side, nullptr);
        // Red and green hold the character's index and blue and alpha the pixel's, low byte first.
        // Character 699 has red 187 and green 2 (2 * 256 + 187), so pixels taken from a neighbour
        // or shifted within a character are told apart.
        for (std::int32_t p = 0; p < image.width() * image.height(); ++p)
            image.pixels()[p] =
                Rgba{std::uint8_t(i), std::uint8_t(i >> 8), std::uint8_t(p), std::uint8_t(p >> 8)};
    }
    MemoryFileProvider files;
    ASSERT_TRUE(font.save("font.rfn", files));
    const TestFolder folder;
    const std::string path = (folder.path() / "font.rfn").string();
    // The disk gets exactly the bytes saved in memory, so a difference between the two loads below
    // can only come from reading.
    write_file_bytes(path, *files.find("font.rfn"));

    StdioFileProvider stdio;
    // The casts give both list elements one type; without them the loop's type could not be
    // deduced.
    for (FileProvider* provider : {static_cast<FileProvider*>(&files), static_cast<FileProvider*>(&stdio)}) {
        Font loaded;
        ASSERT_TRUE(loaded.load(provider == &stdio ? path : "font.rfn", *provider));
        expect_same_font(loaded, font);
    }
}

TEST(RfnFile, RefusedHeadersLeaveTheFontUnchanged)
{
    Bytes short_header = file_header(2, 1);
    short_header.pop_back();
    // Three characters fit the file, ten are claimed: not even the character headers are there.
    Bytes count_beyond_file = file_header(2, 10);
    // The file ends at 256 + 3 * 32 = 352 bytes, while ten character headers alone would need 576.
    for (int i = 0; i < 3; ++i)
        add_character(count_beyond_file, 0, 0);
    struct Case
    {
        const char* name;
        Bytes file;
        // Compared as the whole output: a wrong signature or version prints the message without a
        // line break, and the size and count refusals print nothing.
        const char* output;
    };
    const Case cases[] = {
        {"empty file", {}, ""},
        {"short header", short_header, ""},
        {"signature in capitals", file_header(2, 1, ".RFN"), "Invalid font header"},
        {"signature reversed", file_header(2, 1, "nfr."), "Invalid font header"},
        {"version 0", file_header(0, 1), "Invalid font header"},
        {"version 3", file_header(3, 1), "Invalid font header"},
        {"count 0", file_header(2, 0), ""},
        {"count beyond the file", count_beyond_file, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Font font = marked_font();
        const LoadResult result = load_bytes(font, c.file);
        EXPECT_FALSE(result.loaded);
        EXPECT_EQ(result.output, c.output);
        expect_same_font(font, marked_font());
    }
}

TEST(RfnFile, MissingFilePrintsItsPathAsData)
{
    // The second path is full of printf conversions. Used as a format string it would not come out
    // as written, and %n would even write to memory.
    for (const std::string path : {"missing.rfn", "100%s%d%n.rfn"}) {
        MemoryFileProvider files;
        Font font = marked_font();
        testing::internal::CaptureStdout();
        EXPECT_FALSE(font.load(path, files));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Could not open font file: " + path + "\n");
        expect_same_font(font, marked_font());
    }
}

TEST(RfnFile, SidesUpTo4096Load)
{
    struct Case
    {
        std::uint16_t width;
        std::uint16_t height;
        bool loads;
    };
    // Width and height are tried separately on both sides of the limit, so a check on only one of
    // them would be caught.
    const Case cases[] = {{4096, 1, true}, {1, 4096, true}, {4097, 1, false}, {1, 4097, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        // The pixels are all there, so only the size limit can refuse the character.
        Bytes file = file_header(1, 1);
        // Version 1 needs one byte per pixel, so even the refused 4097-pixel characters take only
        // 4097 bytes.
        add_character(file, c.width, c.height, Bytes(std::size_t(c.width) * c.height, 0x80));
        Font font;
        const LoadResult result = load_bytes(font, file);
        EXPECT_EQ(result.loaded, c.loads);
        // A size over the limit is refused without a message, unlike a wrong signature or version.
        EXPECT_EQ(result.output, "");
        // A refused character leaves the font as empty as it was.
        ASSERT_EQ(font.character_count(), c.loads ? 1 : 0);
        if (c.loads) {
            EXPECT_EQ(font.character(0).width(), c.width);
        }
    }
}

TEST(RfnFile, FileCutInsideTheFourthCharacterLeavesTheFontAsItWas)
{
    Bytes file = file_header(2, 5);
    for (std::uint8_t i = 0; i < 5; ++i)
        add_character(file, 2, 2, Bytes(16, i));
    // Each full character takes 32 + 16 bytes, so the cut falls at 442: three whole characters,
    // the fourth header and 10 of its 16 pixel bytes. The font has only two characters, so a load
    // that wrote straight into it would already have replaced both.
    file.resize(256 + 3 * (32 + 16) + 32 + 10);
    Font font = marked_font();

    const LoadResult result = load_bytes(font, file);

    EXPECT_FALSE(result.loaded);
    EXPECT_EQ(result.output, "");
    expect_same_font(font, marked_font());
}

TEST(RfnFile, EveryTruncationFailsSilentlyAndChangesNothing)
{
    // The 0x0 character comes third, a code the two-character font below does not have.
    Bytes file = file_header(2, 3);
    add_character(file, 2, 2, Bytes(16, 1));
    add_character(file, 1, 3, Bytes(12, 2));
    // A 0x0 character is refused where the font already holds an 8x8 image, which would make the
    // complete file fail too.
    add_character(file, 0, 0);
    Bytes version1 = file_header(1, 2);
    add_character(version1, 3, 3, Bytes(9, 7));
    add_character(version1, 2, 1, Bytes(2, 8));
    // Blend modes that a load would keep, to show that a failed one does not touch them either.
    Font before = marked_font();
    before.character(0).set_blend_mode(BlendMode::Replace);
    before.character(1).set_blend_mode(BlendMode::AlphaOnly);

    // One capture spans all the loads, which is why they go through load_file: load_bytes would
    // start a second capture inside this one.
    testing::internal::CaptureStdout();
    for (const Bytes& whole : {file, version1}) {
        // Every byte, and so every field boundary, of the headers and the pixels.
        for (std::size_t length = 0; length < whole.size(); ++length) {
            SCOPED_TRACE(length);
            Font font = before;
            EXPECT_FALSE(load_file(font, Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(length))));
            expect_same_font(font, before);
            // Checked separately because expect_same_font is about sizes and pixels, not blend
            // modes.
            EXPECT_EQ(font.character(0).blend_mode(), BlendMode::Replace);
            EXPECT_EQ(font.character(1).blend_mode(), BlendMode::AlphaOnly);
        }
        // The complete file must load, otherwise the failures above could have a cause other than
        // the missing bytes. It also shows that a successful load replaces the pixels but keeps
        // the blend modes.
        Font font = before;
        EXPECT_TRUE(load_file(font, whole));
        EXPECT_EQ(font.character(0).blend_mode(), BlendMode::Replace);
        EXPECT_EQ(font.character(1).blend_mode(), BlendMode::AlphaOnly);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(RfnFile, HostileSizesFailBeforeAnythingIsAllocated)
{
    // 300 bytes claiming 65535 characters of 4096x4096: terabytes of pixels.
    Bytes many = file_header(2, 65535);
    add_character(many, 4096, 4096, Bytes(12, 0xff));
    // 256 + 32 + 12 bytes. The headers of 65535 characters alone would need about 2 MB, so the
    // count by itself rules the file out.
    ASSERT_EQ(many.size(), 300u);
    Font font = marked_font();
    EXPECT_FALSE(load_bytes(font, many).loaded);
    expect_same_font(font, marked_font());

    // A plausible count, but the one character claims 64 MiB that the file does not hold.
    Bytes one = file_header(2, 1);
    add_character(one, 4096, 4096, Bytes(12, 0xff));
    Font single(1, 8, 8);
    EXPECT_FALSE(load_bytes(single, one).loaded);
    ASSERT_EQ(single.character_count(), 1);
    // A new font's characters are opaque black, so this is the state before the load.
    EXPECT_TRUE(single.character(0).equals(RgbaImage(8, 8, opaque_black)));
}

TEST(RfnFile, LoadGivesTheFontTheFileCount)
{
    Bytes file = file_header(1, 10);
    for (int i = 0; i < 10; ++i)
        add_character(file, 2, 3, Bytes(6, 0x40));
    const RgbaImage loaded_character(2, 3, Rgba{255, 255, 255, 0x40});

    // The count shrinks from 20 to 10 in one pass and grows from 5 to 10 in the other. The sizes
    // change as well, from 8x8 to 2x3.
    for (const std::int32_t before : {20, 5}) {
        SCOPED_TRACE(before);
        Font font(before, 8, 8);
        font.character(0).set_blend_mode(BlendMode::Replace);
        ASSERT_TRUE(load_bytes(font, file).loaded);
        ASSERT_EQ(font.character_count(), 10);
        for (std::int32_t i = 0; i < 10; ++i)
            EXPECT_TRUE(font.character(i).equals(loaded_character)) << i;
        EXPECT_EQ(font.character(0).blend_mode(), BlendMode::Replace);
        // Character 9 existed in the font of 20 and is new in the font of 5; it has the default
        // mode either way.
        EXPECT_EQ(font.character(9).blend_mode(), BlendMode::Blend);
    }
}

// A character with pixels may change the image's size, but one without any must match the width
// and height already there. A code the font does not have yet counts as 0x0, so 3x0 is refused by
// an empty font and accepted by one holding a 3x0 image.
TEST(RfnFile, ZeroAreaCharacterOnlyFitsAnImageOfItsSize)
{
    struct Case
    {
        const char* name;
        Font font;
        std::uint16_t width;
        std::uint16_t height;
        bool loads;
    };
    const Case cases[] = {
        {"0x0 into an empty image", Font(), 0, 0, true},
        {"0x0 into an 8x8 image", Font(1, 8, 8), 0, 0, false},
        {"3x0 into an empty image", Font(), 3, 0, false},
        {"3x0 into a 3x0 image", Font(1, 3, 0), 3, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = file_header(2, 1);
        add_character(file, c.width, c.height);
        // The load changes the font and the cases are const, so it works on a copy.
        Font font = c.font;
        EXPECT_EQ(load_bytes(font, file).loaded, c.loads);
    }
}

TEST(RfnFile, SaveFailsOnAnyShortWriteOrAFailedCloseAndKeepsTheOldFile)
{
    Font font(2, 3, 2);
    MemoryFileProvider reference;
    // A save without faults gives both the expected bytes and the full length from which the fault
    // positions are worked out: 256 + 2 * (32 + 24) = 368.
    ASSERT_TRUE(font.save("font.rfn", reference));
    const std::int64_t full = std::int64_t(reference.find("font.rfn")->size());
    const Bytes old{'o', 'l', 'd'};

    // Cuts in the file header, right after it, and in the first character.
    for (const SaveFault& c : save_faults(full, {255, 256, 300})) {
        SCOPED_TRACE(c.name);
        TrackingProvider files;
        files.files.add("font.rfn", old);
        files.files.set_write_faults(c.faults);
        EXPECT_EQ(font.save("font.rfn", files), c.saves);
        // Only two outcomes are accepted, the complete new file or the complete old one, never a
        // mixture.
        EXPECT_EQ(*files.files.find("font.rfn"), c.saves ? *reference.find("font.rfn") : old);
        // No second name may stay behind, such as a partly written file beside the real one.
        EXPECT_EQ(files.files.names(), std::vector<std::string>{"font.rfn"});
        EXPECT_EQ(files.open_streams, 0);
    }
}

TEST(RfnFile, ASaveThatCannotReachTheDiskFails)
{
    StdioFileProvider stdio;
    const TestFolder folder;
    const std::string full = device_path(Device::Full, folder.path(), "full.rfn");
    if (!full.empty()) {
        EXPECT_FALSE(Font(1, 2, 2).save(full, stdio));
    }

    // One page free, and a font a little larger: the first page of it would fit.
    const SmallFileSystem disk(64 * 1024);
    // Skipping ends the test here, so the full-device check comes first and still runs where no
    // small file system can be mounted.
    if (!disk.mounted()) GTEST_SKIP() << disk.refusal();
    // 256 + 32 + 30 * 32 * 4 = 4128 bytes, 32 more than the free page.
    const Font font(1, 30, 32);
    const Bytes old{'o', 'l', 'd'};
    // Must be written before the fill, which leaves too little room to rely on afterwards.
    write_file_bytes(disk.path() / "old.rfn", old);
    disk.fill(4096);
    // Tried over an existing file and under a new name: the first must keep its old bytes, the
    // second must not appear at all.
    EXPECT_FALSE(font.save((disk.path() / "old.rfn").string(), stdio));
    EXPECT_FALSE(font.save((disk.path() / "new.rfn").string(), stdio));
    EXPECT_EQ(file_bytes(disk.path() / "old.rfn"), old);
    EXPECT_EQ(entries(disk.path()), (std::set<std::string>{"filler", "old.rfn"}));
    // The page that was free is free again: a font that fits in it saves.
    EXPECT_TRUE(Font(1, 4, 4).save((disk.path() / "old.rfn").string(), stdio));
}

TEST(RfnFile, EveryPathClosesItsStream)
{
    Bytes good = file_header(2, 1);
    add_character(good, 1, 1, {1, 2, 3, 4});
    Bytes cut = good;
    cut.pop_back();
    TrackingProvider files;
    files.files.add("good.rfn", good);
    files.files.add("cut.rfn", cut);
    files.files.add("version 3.rfn", file_header(3, 1));
    files.files.add("count 0.rfn", file_header(2, 0));

    // The refused version prints its message; capturing keeps it out of the test output, and the
    // text is dropped because other tests check it.
    testing::internal::CaptureStdout();
    Font font;
    EXPECT_TRUE(font.load("good.rfn", files));
    EXPECT_FALSE(font.load("cut.rfn", files));
    EXPECT_FALSE(font.load("version 3.rfn", files));
    EXPECT_FALSE(font.load("count 0.rfn", files));
    EXPECT_TRUE(font.save("saved.rfn", files));
    testing::internal::GetCapturedStdout();
    // Covers a good load, a cut in the pixels, a refused header, a refused count and a save, so an
    // early return that kept its stream would leave the count above zero.
    EXPECT_EQ(files.open_streams, 0);
}

}  // namespace
