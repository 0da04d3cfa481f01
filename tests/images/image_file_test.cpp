// RgbaImage::load and RgbaImage::save through the codec, and the codec's file adapter over a FileStream.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "files/memory_file_provider.h"
#include "files/stdio_file_provider.h"
#include "images/codec_file_adapter.h"
#include "images/rgba_image.h"
#include "save_faults.h"
#include "small_file_system.h"
#include "test_folder.h"

namespace {

std::vector<std::uint8_t> fixture(const std::string& name)
{
    std::ifstream in(std::string(GLYPH_FIXTURES) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << "missing fixture " << name;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// 3x2 with translucent and fully transparent pixels.
RgbaImage translucent_picture()
{
    const Rgba pixels[6] = {{255, 0, 0, 255}, {0, 255, 0, 128},     {0, 0, 255, 0},
                            {1, 2, 3, 4},     {250, 251, 252, 253}, {128, 64, 32, 1}};
    return RgbaImage(3, 2, pixels);
}

TEST(ImageFile, SaveThenLoadGivesEqualPixelsAlphaIncluded)
{
    MemoryFileProvider provider;
    const RgbaImage picture = translucent_picture();
    ASSERT_TRUE(picture.save("picture.png", provider));
    const auto* bytes = provider.find("picture.png");
    ASSERT_NE(bytes, nullptr);
    ASSERT_GE(bytes->size(), 8u);
    EXPECT_EQ((*bytes)[1], 'P');
    RgbaImage loaded;
    ASSERT_TRUE(loaded.load("picture.png", provider));
    EXPECT_TRUE(loaded.equals(picture));
}

TEST(ImageFile, AFailedLoadLeavesThePictureAndABlendModeIsKept)
{
    MemoryFileProvider provider;
    ASSERT_TRUE(translucent_picture().save("good.png", provider));
    const std::vector<std::uint8_t> png = *provider.find("good.png");
    provider.add("junk.png", {1, 2, 3, 4, 5, 6, 7, 8});
    provider.add("empty.png", {});
    provider.add("cut.png", std::vector<std::uint8_t>(png.begin(), png.end() - 20));

    RgbaImage image;
    ASSERT_TRUE(image.load("good.png", provider));
    image.set_blend_mode(BlendMode::RgbOnly);
    for (const char* name : {"junk.png", "empty.png", "cut.png", "missing.png"}) {
        EXPECT_FALSE(image.load(name, provider)) << name;
        EXPECT_TRUE(image.equals(translucent_picture())) << name;
        EXPECT_EQ(image.blend_mode(), BlendMode::RgbOnly) << name;
    }
    provider.add("other.png", fixture("png_grey8.png"));
    ASSERT_TRUE(image.load("other.png", provider));
    EXPECT_EQ(image.width(), 4);
    EXPECT_EQ(image.blend_mode(), BlendMode::RgbOnly);
}

TEST(ImageFile, LoadingAPathOfAnotherLetterCaseFails)
{
    const TestFolder folder;
    StdioFileProvider provider;
    const std::string exact = (folder.path() / "Picture.png").string();
    const std::string lower = (folder.path() / "picture.png").string();
    ASSERT_TRUE(translucent_picture().save(exact, provider));
    RgbaImage image;
    EXPECT_FALSE(image.load(lower, provider));
    EXPECT_EQ(image.width(), 0);
    ASSERT_TRUE(image.load(exact, provider));
    EXPECT_TRUE(image.equals(translucent_picture()));
}

TEST(ImageFile, LoadsOtherFormatsUnderAPngName)
{
    struct Case
    {
        const char* fixture;
        std::int32_t width, height;
    };
    const Case cases[] = {{"jpeg_baseline.jpg", 16, 8},
                          {"gif_transparent.gif", 5, 3},
                          {"bmp32.bmp", 5, 3},
                          {"tga24_rle.tga", 5, 3}};
    for (const Case& c : cases) {
        MemoryFileProvider provider;
        provider.add("picture.png", fixture(c.fixture));
        RgbaImage image;
        ASSERT_TRUE(image.load("picture.png", provider)) << c.fixture;
        EXPECT_EQ(image.width(), c.width) << c.fixture;
        EXPECT_EQ(image.height(), c.height) << c.fixture;
    }
    // A BMP is not a PNG because of its name, and the pixels are those of the BMP.
    MemoryFileProvider provider;
    provider.add("picture.png", fixture("bmp32.bmp"));
    RgbaImage image;
    ASSERT_TRUE(image.load("picture.png", provider));
    EXPECT_EQ(image.pixels()[12], (Rgba{0, 255, 255, 0}));
}

TEST(ImageFile, SaveFailsForAnEmptyPictureOrAnUnopenableFile)
{
    MemoryFileProvider provider;
    EXPECT_FALSE(RgbaImage().save("empty.png", provider));
    EXPECT_EQ(provider.find("empty.png"), nullptr);
    const TestFolder folder;
    StdioFileProvider stdio;
    EXPECT_FALSE(translucent_picture().save((folder.path() / "no such folder" / "a.png").string(), stdio));

    // A picture without pixels is refused before the file is opened, so an existing file is not touched.
    const std::vector<std::uint8_t> old{'o', 'l', 'd'};
    provider.add("old.png", old);
    EXPECT_FALSE(RgbaImage().save("old.png", provider));
    EXPECT_EQ(*provider.find("old.png"), old);
    write_file_bytes(folder.path() / "old.png", old);
    EXPECT_FALSE(RgbaImage().save((folder.path() / "old.png").string(), stdio));
    EXPECT_EQ(file_bytes(folder.path() / "old.png"), old);
    EXPECT_EQ(entries(folder.path()), std::set<std::string>{"old.png"});
}

TEST(ImageFile, AFailedWriteLeavesTheOldFile)
{
    MemoryFileProvider reference;
    ASSERT_TRUE(translucent_picture().save("picture.png", reference));
    const auto size = std::int64_t(reference.find("picture.png")->size());
    const std::vector<std::uint8_t> old{'o', 'l', 'd'};

    for (const SaveFault& c : save_faults(size, {8})) {
        SCOPED_TRACE(c.name);
        MemoryFileProvider provider;
        provider.add("picture.png", old);
        provider.set_write_faults(c.faults);
        EXPECT_EQ(translucent_picture().save("picture.png", provider), c.saves);
        EXPECT_EQ(*provider.find("picture.png"), c.saves ? *reference.find("picture.png") : old);
        EXPECT_EQ(provider.names(), std::vector<std::string>{"picture.png"});
    }
}

TEST(ImageFile, ASaveThatCannotReachTheDiskFails)
{
    StdioFileProvider stdio;
    const TestFolder folder;
    const std::string full = device_path(Device::Full, folder.path(), "full.png");
    if (!full.empty()) {
        EXPECT_FALSE(translucent_picture().save(full, stdio));
        EXPECT_TRUE(std::filesystem::is_character_file(full));
    }

    const SmallFileSystem disk(64 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << disk.refusal();
    const std::vector<std::uint8_t> old{'o', 'l', 'd'};
    write_file_bytes(disk.path() / "old.png", old);
    disk.fill();
    EXPECT_FALSE(translucent_picture().save((disk.path() / "old.png").string(), stdio));
    EXPECT_EQ(file_bytes(disk.path() / "old.png"), old);
    EXPECT_EQ(entries(disk.path()), (std::set<std::string>{"filler", "old.png"}));
}

TEST(CodecFileAdapter, SeeksFromEachOriginAndRefusesOthersWithoutMoving)
{
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(100, 7);
    MemoryFileStream stream(bytes);
    CodecFileAdapter adapter(stream);
    stream.seek(10);
    EXPECT_TRUE(adapter.seek(0, 2));
    EXPECT_EQ(adapter.tell(), 100);
    EXPECT_FALSE(adapter.seek(0, 5));
    EXPECT_EQ(adapter.tell(), 100);
    EXPECT_TRUE(adapter.seek(20, 0));
    EXPECT_TRUE(adapter.seek(-5, 1));
    EXPECT_EQ(adapter.tell(), 15);
    EXPECT_TRUE(adapter.seek(-10, 2));
    EXPECT_EQ(adapter.tell(), 90);
    EXPECT_FALSE(adapter.seek(-1, 0));
    EXPECT_FALSE(adapter.seek(-3, 3));
    std::uint8_t buffer[20];
    EXPECT_EQ(adapter.read(buffer, 20), 10);
    EXPECT_EQ(adapter.write(buffer, 4), 4);
    EXPECT_EQ(bytes->size(), 104u);
}

}  // namespace
