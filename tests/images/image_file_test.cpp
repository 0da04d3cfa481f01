// RgbaImage::load and RgbaImage::save through the codec, and the codec's file adapter over a FileStream.

//
// This program replaces the global operator new (allocation_probe.h), so that a load can be shown to hold one
// copy of the pixels at a time (two for BMP and TGA).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <span>
#include <string>
#include <thread>
#include <vector>

#define ALLOCATION_PROBE_DEFINE
#include "allocation_probe.h"
#include "files/memory_file_provider.h"
#include "files/stdio_file_provider.h"
#include "images/codec_file_adapter.h"
#include "images/rgba_image.h"
#include "save_faults.h"
#include "small_file_system.h"
#include "test_folder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A FileStream of size bytes (-1: a size it cannot tell, like a pipe's) whose byte at a position is what
// byte_at says; it counts what it is asked to read. One of unknown size cannot seek or tell either.
class SyntheticStream final : public FileStream
{
public:
    // The counter is held by reference, so the count can still be read after the stream is gone.
    // It must outlive the stream.
    SyntheticStream(std::int64_t size, std::function<std::uint8_t(std::int64_t)> byte_at, std::int64_t& reads)
        : size_(size), byte_at_(std::move(byte_at)), reads_(reads)
    {
    }

    std::int32_t read(void* buffer, std::int32_t count) override
    {
        // With an unknown size a read is filled completely however often it is repeated, so the
        // stream never ends. With a known size, 20 bytes asked for at position 96 of 100 give 4,
        // and a position at or past the end gives 0.
        const std::int64_t left = size_ < 0 ? count : std::max<std::int64_t>(0, size_ - position_);
        // The minimum is taken in 64 bits, so the gibibytes left in a huge stream are cut down to
        // count before the value is narrowed to 32 bits.
        const auto n = std::int32_t(std::min<std::int64_t>(std::max(count, 0), left));
        auto* out = static_cast<std::uint8_t*>(buffer);
        for (std::int32_t i = 0; i < n; ++i)
            out[i] = byte_at_(position_ + i);
        position_ += n;
        reads_ += n;
        return n;
    }
    std::int32_t write(const void*, std::int32_t) override { return 0; }
    std::int64_t size() override { return size_; }
    std::int64_t tell() override { return size_ < 0 ? -1 : position_; }
    void seek(std::int64_t position) override
    {
        // Without a size the request is dropped silently, and a caller can notice this only
        // through tell, which gives -1.
        if (size_ >= 0) position_ = position;
    }
    bool close() override { return true; }

private:
    std::int64_t size_;
    std::int64_t position_ = 0;
    std::function<std::uint8_t(std::int64_t)> byte_at_;
    std::int64_t& reads_;
};

// Opens every path as one SyntheticStream.
class SyntheticProvider final : public FileProvider
{
public:
    SyntheticProvider(std::int64_t size, std::function<std::uint8_t(std::int64_t)> byte_at)
        : size_(size), byte_at_(std::move(byte_at))
    {
    }
    // Path and mode are ignored. Each call gives a new stream at position 0, and all of them add
    // to the same bytes_read.
    std::unique_ptr<FileStream> open(const std::string&, std::uint32_t) override
    {
        return std::make_unique<SyntheticStream>(size_, byte_at_, bytes_read);
    }

    std::int64_t bytes_read = 0;

private:
    std::int64_t size_;
    std::function<std::uint8_t(std::int64_t)> byte_at_;
};

// bytes at the start, then zeros.
std::function<std::uint8_t(std::int64_t)> starting_with(Bytes bytes)
{
    // The function owns its bytes, so it stays valid after the caller's vector is gone. Positions
    // are compared in 64 bits, which keeps those beyond 4 GiB from wrapping back into the start.
    return [bytes = std::move(bytes)](std::int64_t at) {
        return at < std::int64_t(bytes.size()) ? bytes[std::size_t(at)] : std::uint8_t(0);
    };
}

// Writes the lowest byte first, as BMP headers need: 0x0A0B0C0D is stored as 0D 0C 0B 0A. The four
// bytes from at on must already exist, because the indexing is unchecked.
void put_u32(Bytes& out, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}

// The header of a width x height 24-bit BMP whose pixel data starts at offset.
Bytes bmp24_header(std::uint32_t width, std::uint32_t height, std::uint32_t offset)
{
    // The 54 bytes are the 14-byte file header and the 40-byte information header. Fields left at
    // zero include the compression, which then means uncompressed pixels.
    Bytes out(54, 0);
    out[0] = 'B';
    out[1] = 'M';
    put_u32(out, 10, offset);
    put_u32(out, 14, 40);
    put_u32(out, 18, width);
    put_u32(out, 22, height);
    out[26] = 1;
    // This is the low byte of the 16-bit depth. The memory test below overwrites it with 32 to
    // turn the header into one for 32-bit pixels.
    out[28] = 24;
    return out;
}

std::vector<std::uint8_t> fixture(const std::string& name)
{
    std::ifstream in(std::string(GLYPH_FIXTURES) + "/" + name, std::ios::binary);
    // EXPECT is used because ASSERT cannot leave a function that returns a value. A missing file
    // therefore gives an empty vector, and the calling test goes on.
    EXPECT_TRUE(in) << "missing fixture " << name;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// 3x2 with translucent and fully transparent pixels.
RgbaImage translucent_picture()
{
    // The third pixel has alpha 0 but full blue, so a save that dropped or premultiplied the
    // colour of transparent pixels would be noticed.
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
    // The size is asserted before indexing. Eight bytes are the length of the PNG signature, whose
    // second to fourth bytes are the letters PNG.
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
    // Removing 20 bytes takes away the 12-byte closing chunk and 8 bytes before it, so the file
    // starts as a valid PNG and the load fails only after decoding has begun.
    provider.add("cut.png", std::vector<std::uint8_t>(png.begin(), png.end() - 20));

    RgbaImage image;
    ASSERT_TRUE(image.load("good.png", provider));
    image.set_blend_mode(BlendMode::RgbOnly);
    for (const char* name : {"junk.png", "empty.png", "cut.png", "missing.png"}) {
        EXPECT_FALSE(image.load(name, provider)) << name;
        // The same image goes through all four failures, so a partial change made by one of them
        // would show in this comparison or in the following ones.
        EXPECT_TRUE(image.equals(translucent_picture())) << name;
        EXPECT_EQ(image.blend_mode(), BlendMode::RgbOnly) << name;
    }
    provider.add("other.png", fixture("png_grey8.png"));
    ASSERT_TRUE(image.load("other.png", provider));
    // The new width of 4 instead of 3 proves that the picture was replaced while the mode stayed.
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
    // Only the first letter differs from the saved name. The load of the exact path further down
    // shows that the spelling alone made this one fail.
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
        // The name is the same for each format, so the loader can tell them apart only by their
        // content.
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
    // In a picture 5 pixels wide, index 12 is column 2 of row 2. The alpha of 0 has to come
    // through the load unchanged.
    EXPECT_EQ(image.pixels()[12], (Rgba{0, 255, 255, 0}));
}

TEST(ImageFile, SaveFailsForAnEmptyPictureOrAnUnopenableFile)
{
    MemoryFileProvider provider;
    EXPECT_FALSE(RgbaImage().save("empty.png", provider));
    EXPECT_EQ(provider.find("empty.png"), nullptr);
    const TestFolder folder;
    StdioFileProvider stdio;
    // The folder in the path does not exist, so the file cannot be created.
    EXPECT_FALSE(translucent_picture().save((folder.path() / "no such folder" / "a.png").string(), stdio));

    // A picture without pixels is refused before the file is opened, so an existing file is not touched.
    const std::vector<std::uint8_t> old{'o', 'l', 'd'};
    provider.add("old.png", old);
    EXPECT_FALSE(RgbaImage().save("old.png", provider));
    EXPECT_EQ(*provider.find("old.png"), old);
    write_file_bytes(folder.path() / "old.png", old);
    EXPECT_FALSE(RgbaImage().save((folder.path() / "old.png").string(), stdio));
    EXPECT_EQ(file_bytes(folder.path() / "old.png"), old);
    // The folder listing also shows that the refused save left no other file behind.
    EXPECT_EQ(entries(folder.path()), std::set<std::string>{"old.png"});
}

// Noise in every channel but alpha, the least compressible picture a save meets.
RgbaImage noisy_picture(std::int32_t width, std::int32_t height)
{
    RgbaImage picture(width, height, Rgba{0, 0, 0, 255});
    std::uint32_t state = 5;
    for (Rgba& p : std::span(picture.pixels(), std::size_t(width) * std::size_t(height))) {
        state = state * 1103515245u + 12345u;
        p = Rgba{std::uint8_t(state >> 24), std::uint8_t(state >> 16), std::uint8_t(state >> 8), 255};
    }
    return picture;
}

TEST(ImageFile, AFailedWriteLeavesTheOldFile)
{
    // A picture deflated whole, and one deflated in strips that go out as they are made: a write that fails
    // in the middle of them stops the save.
    const RgbaImage pictures[] = {translucent_picture(), noisy_picture(700, 500)};
    for (const RgbaImage& picture : pictures) {
        SCOPED_TRACE(picture.width());
        MemoryFileProvider reference;
        ASSERT_TRUE(picture.save("picture.png", reference));
        const auto size = std::int64_t(reference.find("picture.png")->size());
        const std::vector<std::uint8_t> old{'o', 'l', 'd'};

        for (const SaveFault& c : save_faults(size, {8, size / 2})) {
            SCOPED_TRACE(c.name);
            MemoryFileProvider provider;
            provider.add("picture.png", old);
            provider.set_write_faults(c.faults);
            EXPECT_EQ(picture.save("picture.png", provider), c.saves);
            EXPECT_EQ(*provider.find("picture.png"), c.saves ? *reference.find("picture.png") : old);
            EXPECT_EQ(provider.names(), std::vector<std::string>{"picture.png"});
        }
    }
}

TEST(ImageFile, ASaveHoldsAQuarterOfThePictureAtMostBesidesIt)
{
    // The file is written as it is compressed, from the image's own pixels: no copy of the picture, of its
    // filtered rows or of the file. Noise compresses least, so its strips wait longest to be written; a
    // small picture may take a fixed 2 MiB and a little over.
    const TestFolder folder;
    StdioFileProvider stdio;
    const std::string path = (folder.path() / "picture.png").string();
    for (const auto& [width, height] : {std::pair{2048, 2048}, {4096, 1024}, {1, 65535}, {600, 400}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const RgbaImage picture = noisy_picture(width, height);
        const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
        reset_largest_allocation();
        ASSERT_TRUE(picture.save(path, stdio));
        EXPECT_LE(peak_allocation(), std::max(bytes / 4, std::size_t(5) << 19));
        RgbaImage loaded;
        ASSERT_TRUE(loaded.load(path, stdio));
        EXPECT_TRUE(loaded.equals(picture));
    }
}

TEST(ImageFile, ASaveThatCannotReachTheDiskFails)
{
    StdioFileProvider stdio;
    const TestFolder folder;
    const std::string full = device_path(Device::Full, folder.path(), "full.png");
    if (!full.empty()) {
        EXPECT_FALSE(translucent_picture().save(full, stdio));
        // The path must still lead to the device. A save that had put a regular file in its place
        // would fail here.
        EXPECT_TRUE(std::filesystem::is_character_file(full));
    }

    const SmallFileSystem disk(64 * 1024);
    // The device check above has already run by now, so a system that cannot mount the small file
    // system skips only the rest.
    if (!disk.mounted()) GTEST_SKIP() << disk.refusal();
    const std::vector<std::uint8_t> old{'o', 'l', 'd'};
    // The old file has to be written before fill uses up the space. Afterwards the failed save may
    // neither shorten it nor leave a partial file beside it.
    write_file_bytes(disk.path() / "old.png", old);
    disk.fill();
    EXPECT_FALSE(translucent_picture().save((disk.path() / "old.png").string(), stdio));
    EXPECT_EQ(file_bytes(disk.path() / "old.png"), old);
    EXPECT_EQ(entries(disk.path()), (std::set<std::string>{"filler", "old.png"}));
}

TEST(ImageFile, AStreamOfUnknownSizeThatHoldsNoPictureIsRefusedAfterItsFirstBytes)
{
    struct Case
    {
        const char* what;
        std::function<std::uint8_t(std::int64_t)> byte_at;
    };
    // The signature is followed by a header chunk of length 13 with width and height 0x4000, depth
    // 1 and colour type 0. As four-byte pixels this would take 1 GiB, claimed by 26 bytes of
    // input.
    Bytes png_header = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0,    0, 13, 'I',
                        'H',  'D', 'R', 0,   0,    0x40, 0,    0,    0, 0x40, 0, 1,  0};
    const Case cases[] = {
        {"zeros without end", [](std::int64_t) { return std::uint8_t(0); }},
        {"noise without end", [](std::int64_t at) { return std::uint8_t((at * 2654435761u) >> 13); }},
        {"text without end", [](std::int64_t at) { return std::uint8_t("no picture here. "[at % 17]); }},
        {"a PNG header of 16384x16384 1-bit grey, then zeros without end", starting_with(png_header)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SyntheticProvider provider(-1, c.byte_at);
        RgbaImage image(2, 2, opaque_black);
        EXPECT_FALSE(image.load("x.png", provider));
        EXPECT_TRUE(image.equals(RgbaImage(2, 2, opaque_black)));
        // The stream never reports an end, so only the loader's own decision can stop the reading.
        // The limit shows that it gives up early.
        EXPECT_LT(provider.bytes_read, 4096);
    }
}

TEST(ImageFile, APictureLoadsFromAStreamOfUnknownSize)
{
    MemoryFileProvider files;
    ASSERT_TRUE(translucent_picture().save("p.png", files));
    for (const Bytes& bytes : {*files.find("p.png"), fixture("bmp32.bmp"), fixture("gif_offset.gif")}) {
        // The picture's bytes are followed by endless zeros, so the loader has to find the end
        // from the format itself and not from the end of the stream.
        SyntheticProvider provider(-1, starting_with(bytes));
        RgbaImage image;
        ASSERT_TRUE(image.load("x.png", provider));
        // The twin is read from a seekable stream of known size and serves as the expected
        // picture, so no pixel values have to be listed for the fixtures.
        MemoryFileProvider seekable;
        seekable.add("x.png", bytes);
        RgbaImage twin;
        ASSERT_TRUE(twin.load("x.png", seekable));
        EXPECT_TRUE(image.equals(twin));
    }
}

TEST(ImageFile, FilesBeyondTwoAndFourGibibytesAreMeasuredAndPositionedIn64Bits)
{
    constexpr std::int64_t gib = std::int64_t(1) << 30;
    MemoryFileProvider files;
    ASSERT_TRUE(translucent_picture().save("p.png", files));
    const Bytes png = *files.find("p.png");
    struct Case
    {
        const char* what;
        std::int64_t size;
        Bytes start;
        std::int64_t pixel_at;  // where the BMP's one pixel is, or -1
        bool loads;
    };
    // An offset of 3 GiB fits in an unsigned 32-bit field but would be negative as a signed one.
    // 0xFFFFFFF0 is 4294967280, beyond a file of 3221225472 bytes but inside one of 5368709120, so
    // the same header fails in the first and loads in the second. The extra 4 bytes in the third
    // case hold one 3-byte pixel padded to a full row.
    const Case cases[] = {
        {"a PNG at the start of 3 GiB", 3 * gib, png, -1, true},
        {"a PNG at the start of 5 GiB", 5 * gib, png, -1, true},
        {"a BMP whose pixel lies at 3 GiB", 3 * gib + 4, bmp24_header(1, 1, 3u << 30), 3 * gib, true},
        {"a BMP whose pixel lies at 3 GiB of 5 GiB", 5 * gib, bmp24_header(1, 1, 3u << 30), 3 * gib, true},
        {"a BMP whose pixel would lie beyond the end", 3 * gib, bmp24_header(1, 1, 0xFFFFFFF0u), -1, false},
        {"the same in 5 GiB", 5 * gib, bmp24_header(1, 1, 0xFFFFFFF0u), 0xFFFFFFF0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto start = starting_with(c.start);
        // The provider's function captures this and start by reference, so both must live until
        // the load is done.
        const std::int64_t pixel_at = c.pixel_at;
        // The BMP's pixel is blue, green, red = 30, 20, 10.
        SyntheticProvider provider(c.size, [&](std::int64_t at) {
            return pixel_at >= 0 && at >= pixel_at && at < pixel_at + 3
                       ? std::uint8_t(30 - 10 * (at - pixel_at))
                       : start(at);
        });
        RgbaImage image;
        ASSERT_EQ(image.load("x.png", provider), c.loads);
        // Read as far as the picture goes, never the whole file.
        EXPECT_LT(provider.bytes_read, 65536);
        if (!c.loads) continue;
        if (c.pixel_at < 0) {
            EXPECT_TRUE(image.equals(translucent_picture()));
        } else {
            // A 24-bit BMP carries no alpha, so the pixel is expected to be opaque.
            EXPECT_TRUE(image.equals(RgbaImage(1, 1, Rgba{10, 20, 30, 255})));
        }
    }
}

TEST(ImageFile, AFifoOrADeviceWithoutEndUnderAPngNameIsRefused)
{
    const TestFolder folder;
    StdioFileProvider provider;
    // /dev/zero and /dev/urandom, behind names that end in .png.
    for (const char* device : {"/dev/zero", "/dev/urandom"}) {
        const auto link = folder.path() / (std::filesystem::path(device).filename().string() + ".png");
        std::error_code error;
        std::filesystem::create_symlink(device, link, error);
        if (error) GTEST_SKIP() << "no symbolic links here";
        RgbaImage image;
        EXPECT_FALSE(image.load(link.string(), provider)) << device;
    }

    // A FIFO whose writer writes junk for as long as the reader holds it open, and gives up after a few
    // seconds if nobody opens it, so that the test ends whatever the load does.
    const auto fifo = folder.path() / "fifo.png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Without this, writing after the reader has closed the FIFO would end the whole process. With
    // the signal ignored, write fails with EPIPE and the writer's loop can stop. The setting holds
    // for the entire process.
    std::signal(SIGPIPE, SIG_IGN);
    std::int64_t written = 0;
    std::thread writer([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        int fd = -1;
        while (fd < 0 && std::chrono::steady_clock::now() < deadline) {
            // A non-blocking open for writing fails while no reader has the FIFO open, hence the
            // retries. A blocking open would wait forever if the load never opened it.
            fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (fd < 0) return;
        const std::vector<char> junk(4096, 'j');
        while (std::chrono::steady_clock::now() < deadline) {
            const ssize_t n = ::write(fd, junk.data(), junk.size());
            if (n > 0) written += n;
            // A full pipe gives EAGAIN, which only means waiting for the reader. Any other error
            // ends the loop.
            if (n < 0 && errno != EAGAIN) break;  // the reader has closed it
            if (n < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ::close(fd);
    });
    RgbaImage image;
    EXPECT_FALSE(image.load(fifo.string(), provider));
    // Joining comes before written is read, because the counter is not atomic. It is also required
    // before the thread object is destroyed, which would otherwise terminate the program.
    writer.join();
    // Bytes can be written only while a reader has the FIFO open, so this shows that the load was
    // refused after opening it and not for want of a file.
    EXPECT_GT(written, 0);
}

TEST(ImageFile, ALoadHoldsOneCopyOfThePixelsAndTwoForBmpAndTga)
{
    // A 2048x2048 PNG (16 MiB of pixels from a small file), a 1024x1024 32-bit BMP and a 1024x1024 24-bit
    // run-length TGA of 32 KiB (4 MiB of pixels each).
    MemoryFileProvider files;
    // A single colour compresses well, which keeps the file small beside its 16 MiB of pixels.
    ASSERT_TRUE(RgbaImage(2048, 2048, Rgba{1, 2, 3, 4}).save("large.png", files));
    Bytes bmp = bmp24_header(1024, 1024, 54);
    bmp[28] = 32;
    bmp.resize(54 + std::size_t(1024) * 1024 * 4, 0x80);
    files.add("large.bmp", bmp);
    // These 18 bytes are a TGA header: type 10 is run-length true colour, the pairs 0, 4 are 1024
    // in little-endian order, and 24 is the depth.
    Bytes tga{0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 4, 24, 0};
    // 1048576 pixels in runs of 128 make 8192 packets of 4 bytes, which is 32 KiB.
    for (int packet = 0; packet < 1024 * 1024 / 128; ++packet) {
        for (const std::uint8_t byte : {0xFF, 30, 20, 10})  // 128 pixels of one colour
            tga.push_back(byte);
    }
    files.add("large.tga", tga);
    struct Case
    {
        const char* name;
        std::size_t pixel_bytes;
        std::size_t copies;
    };
    // PNG, JPEG and GIF are decoded into the image's memory; BMP and TGA, whose decoder allocates its own
    // picture, into that one first, which is copied and released.
    const Case cases[] = {
        {"large.png", std::size_t(2048) * 2048 * 4, 1},
        {"large.bmp", std::size_t(1024) * 1024 * 4, 2},
        {"large.tga", std::size_t(1024) * 1024 * 4, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RgbaImage image;
        // This is called right before the load, after the test files have been built, so that
        // building them does not count.
        reset_largest_allocation();
        ASSERT_TRUE(image.load(c.name, files));
        EXPECT_EQ(std::size_t(image.width()) * std::size_t(image.height()) * 4, c.pixel_bytes);
        // The copies and the decoder's small buffers; one copy more would be a whole picture more.
        EXPECT_LE(peak_allocation(), c.copies * c.pixel_bytes + c.pixel_bytes / 10);
        // The lower bound guards the probe itself: a peak of 0 would otherwise pass the check
        // above.
        EXPECT_GE(peak_allocation(), c.pixel_bytes);
    }
}

TEST(CodecFileAdapter, SeeksFromEachOriginAndRefusesOthersWithoutMoving)
{
    // The vector is shared with the stream, so the test can see it grow after the write at the
    // end.
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(100, 7);
    MemoryFileStream stream(bytes);
    CodecFileAdapter adapter(stream);
    stream.seek(10);
    // Origins are numbered as in the C library: 0 is the start, 1 the current position and 2 the
    // end. Starting from 10 tells a seek from the end apart from one relative to the position.
    EXPECT_TRUE(adapter.seek(0, 2));
    EXPECT_EQ(adapter.tell(), 100);
    EXPECT_FALSE(adapter.seek(0, 5));
    EXPECT_EQ(adapter.tell(), 100);
    EXPECT_TRUE(adapter.seek(20, 0));
    EXPECT_TRUE(adapter.seek(-5, 1));
    EXPECT_EQ(adapter.tell(), 15);
    EXPECT_TRUE(adapter.seek(-10, 2));
    EXPECT_EQ(adapter.tell(), 90);
    // A target before the start is refused, and the position stays at 90, which the read below
    // relies on.
    EXPECT_FALSE(adapter.seek(-1, 0));
    EXPECT_FALSE(adapter.seek(-3, 3));
    std::uint8_t buffer[20];
    // Only 10 bytes remain between 90 and 100. The read ends at 100, so the 4 bytes written next
    // extend the vector to 104.
    EXPECT_EQ(adapter.read(buffer, 20), 10);
    EXPECT_EQ(adapter.write(buffer, 4), 4);
    EXPECT_EQ(bytes->size(), 104u);
}

}  // namespace

namespace {

TEST(CodecFileAdapter, PositionsAre64BitAndAStreamWithoutSizeCannotSeekFromItsEnd)
{
    // The constructor needs a counter, but this test does not look at its value.
    std::int64_t reads = 0;
    SyntheticStream huge(
        5 * (std::int64_t(1) << 30), [](std::int64_t) { return std::uint8_t(7); }, reads);
    CodecFileAdapter adapter(huge);
    EXPECT_TRUE(adapter.seek(0, 2));
    EXPECT_EQ(adapter.tell(), 5 * (std::int64_t(1) << 30));
    EXPECT_TRUE(adapter.seek(std::int64_t(3) << 30, 0));
    EXPECT_TRUE(adapter.seek(-1, 1));
    EXPECT_EQ(adapter.tell(), (std::int64_t(3) << 30) - 1);
    // Added to a position of 3 GiB - 1, this offset would overflow 64 bits, so it has to be
    // refused before the sum is formed.
    EXPECT_FALSE(adapter.seek(INT64_MAX, 1));

    SyntheticStream pipe(
        -1, [](std::int64_t) { return std::uint8_t(7); }, reads);
    CodecFileAdapter unseekable(pipe);
    EXPECT_EQ(unseekable.tell(), -1);
    // The size is -1 here, which must not be taken as an end to count from.
    EXPECT_FALSE(unseekable.seek(0, 2));
    // The stream's own seek would silently do nothing, so the adapter has to report the failure
    // itself.
    EXPECT_FALSE(unseekable.seek(5, 1));
}

}  // namespace
