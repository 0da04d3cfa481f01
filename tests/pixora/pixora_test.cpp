// The codec's four functions: picture creation and its limits, conversion, saving, format recognition.
//
// This program replaces the global operator new (allocation_probe.h) to note the largest single allocation,
// so that the tests of hostile headers can show that nothing large was allocated for them.

#define ALLOCATION_PROBE_DEFINE
#include "allocation_probe.h"
#include "pixora/codec_test_support.h"

namespace {

// Lets unique_ptr release a picture through its own destroy() instead of delete. unique_ptr does
// not call the deleter for null, so a refused creation needs no special care.
struct ImageDeleter
{
    void operator()(PixImage* image) const { image->destroy(); }
};
using ImagePtr = std::unique_ptr<PixImage, ImageDeleter>;

// Six pixels for a 3x2 picture. Those with low alpha keep strong colours: {0, 0, 255, 0} would
// lose its blue if colours were multiplied by alpha on the way to the file or back.
const Rgba translucent_pixels[6] = {{255, 0, 0, 255}, {0, 255, 0, 128},     {0, 0, 255, 0},
                                    {1, 2, 3, 4},     {250, 251, 252, 253}, {128, 64, 32, 16}};

// With null pixels the picture stays as PixCreateImage made it. The copy takes the rows as lying
// back to back, 4 bytes a pixel, and the caller must supply width * height pixels.
ImagePtr make_image(std::int32_t width, std::int32_t height, const Rgba* pixels)
{
    ImagePtr image(PixCreateImage(width, height, PixPixelRgba8));
    if (image && pixels) std::memcpy(image->pixels(), pixels, std::size_t(width) * std::size_t(height) * 4);
    return image;
}

TEST(PixCreateImage, MakesZeroedRgbaPicturesWithinTheLimits)
{
    struct Case
    {
        std::int32_t width, height;
        bool made;
    };
    // Each side may be 0 to 65535, and the product is limited as well: 16385x16384 has sides
    // within range but 268451840 pixels, above 2^28 (268435456).
    const Case cases[] = {
        {4, 3, true},          {0, 0, true},     {0, 7, true},          {7, 0, true},
        {65535, 1, true},      {1, 65535, true}, {65536, 1, false},     {1, 65536, false},
        {-1, 1, false},        {1, -1, false},   {16385, 16384, false},  // one row beyond 2^28 pixels
        {65535, 65535, false},
    };
    for (const Case& c : cases) {
        const ImagePtr image(PixCreateImage(c.width, c.height, PixPixelRgba8));
        ASSERT_EQ(image != nullptr, c.made) << c.width << "x" << c.height;
        if (!image) continue;
        EXPECT_EQ(image->width(), c.width);
        EXPECT_EQ(image->height(), c.height);
        EXPECT_EQ(image->pixel_format(), PixPixelRgba8);
        const std::size_t bytes = std::size_t(c.width) * std::size_t(c.height) * 4;
        if (bytes == 0) {
            // A picture with a zero side is a valid object with no buffer, so null pixels do not
            // mean that creation failed.
            EXPECT_EQ(image->pixels(), nullptr);
            continue;
        }
        ASSERT_NE(image->pixels(), nullptr);
        // Counting the zero bytes and comparing with the full size shows that the whole buffer is
        // cleared, up to its last byte.
        EXPECT_EQ(std::count(image->pixels(), image->pixels() + bytes, 0), std::ptrdiff_t(bytes));
    }
    // The probe that the tests of hostile headers rely on sees the codec's pixel buffers.
    reset_largest_allocation();
    // 65535 * 4 is 262140 bytes. If the codec took its buffers in a way the probe cannot see, the
    // checks for small allocations would pass without proving anything, and this one would fail.
    const ImagePtr row(PixCreateImage(65535, 1, PixPixelRgba8));
    EXPECT_GE(largest_allocation(), std::size_t(65535) * 4);
    EXPECT_EQ(PixCreateImage(4, 3, 0x202), nullptr);
    EXPECT_EQ(PixCreateImage(4, 3, PixFormatPng), nullptr);
}

TEST(PixConvertImage, KeepsRgbaAndReleasesWhatItCannotConvert)
{
    EXPECT_EQ(PixConvertImage(nullptr, PixPixelRgba8), nullptr);
    // A raw pointer on purpose: PixConvertImage takes over the image and releases it when it
    // fails, so an ImagePtr would destroy it a second time.
    PixImage* image = PixCreateImage(2, 2, PixPixelRgba8);
    ASSERT_NE(image, nullptr);
    // The same pointer comes back, so no copy is made and the image is still there for the next
    // call.
    EXPECT_EQ(PixConvertImage(image, PixPixelRgba8), image);
    // The image is released here; the leak checker of the sanitizer build would see it otherwise.
    EXPECT_EQ(PixConvertImage(image, 0x202), nullptr);
}

TEST(PixSaveImageToFile, WritesAnRgbaPngThatReadsBackEqual)
{
    const ImagePtr image = make_image(3, 2, translucent_pixels);
    ASSERT_TRUE(image);
    BytesFile file;
    ASSERT_TRUE(PixSaveImageToFile(&file, PixFormatPng, image.get()));
    const Bytes& png = file.bytes();
    // 33 bytes are the 8-byte signature and the 25-byte IHDR chunk. This makes the reads at 24 and
    // 25 valid: signature 8, length 4, type 4, width 4 and height 4 put the bit depth at 24.
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(prefix(png, 8), png_signature);
    EXPECT_EQ(png[24], 8) << "bit depth";
    EXPECT_EQ(png[25], 6) << "colour type RGBA";
    const auto decoded = decode(png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 3);
    EXPECT_EQ(decoded->height, 2);
    EXPECT_EQ(decoded->pixels,
              std::vector<Rgba>(std::begin(translucent_pixels), std::end(translucent_pixels)));
}

TEST(PixSaveImageToFile, FailsOnEmptyPicturesBadArgumentsAndShortWrites)
{
    const ImagePtr image = make_image(3, 2, translucent_pixels);
    const ImagePtr empty = make_image(0, 0, nullptr);
    const ImagePtr no_rows = make_image(5, 0, nullptr);
    // The empty pictures must exist, so that the refusals below come from their size and not from
    // a null image.
    ASSERT_TRUE(image && empty && no_rows);
    BytesFile file;
    EXPECT_FALSE(PixSaveImageToFile(&file, PixFormatPng, empty.get()));
    EXPECT_FALSE(PixSaveImageToFile(&file, PixFormatPng, no_rows.get()));
    EXPECT_FALSE(PixSaveImageToFile(&file, PixFormatDetect, image.get()));
    EXPECT_FALSE(PixSaveImageToFile(&file, PixPixelRgba8, image.get()));
    EXPECT_FALSE(PixSaveImageToFile(nullptr, PixFormatPng, image.get()));
    EXPECT_FALSE(PixSaveImageToFile(&file, PixFormatPng, nullptr));

    // A separate file, so that the size measured here holds one complete PNG and nothing from the
    // failed saves above.
    BytesFile whole;
    ASSERT_TRUE(PixSaveImageToFile(&whole, PixFormatPng, image.get()));
    const std::int64_t size = std::int64_t(whole.bytes().size());
    // The limits stop writing at the first byte, inside the signature, right after it, right after
    // IHDR and one byte before the end. The last shows that even a failure in the final write is
    // reported.
    for (const std::int64_t limit :
         {std::int64_t(0), std::int64_t(7), std::int64_t(8), std::int64_t(33), size - 1}) {
        BytesFile short_file({}, true, limit);
        EXPECT_FALSE(PixSaveImageToFile(&short_file, PixFormatPng, image.get()))
            << "writes stop after " << limit;
    }
}

TEST(PixOpenImageFromFile, RecognisesEveryFormatByItsContentWithoutSeeking)
{
    // TGA has no signature at its start, unlike the other formats here, so it has to be recognised
    // from the values in its header.
    for (const char* name : {"png_rgba8.png", "jpeg_baseline.jpg", "gif_transparent.gif", "bmp24.bmp",
                             "tga24.tga", "tga32_rle.tga"}) {
        const Bytes bytes = fixture(name);
        const auto seeking = decode(bytes, PixFormatDetect, true);
        const auto streaming = decode(bytes, PixFormatDetect, false);
        ASSERT_TRUE(seeking) << name;
        ASSERT_TRUE(streaming) << name;
        EXPECT_EQ(seeking->width, streaming->width) << name;
        EXPECT_EQ(seeking->pixels, streaming->pixels) << name;
    }
}

TEST(PixOpenImageFromFile, ReadsFromTheFilesPosition)
{
    Bytes bytes{'j', 'u', 'n', 'k', '!'};
    const Bytes png = fixture("png_rgba8.png");
    bytes.insert(bytes.end(), png.begin(), png.end());
    for (const bool seekable : {true, false}) {
        BytesFile file(bytes, seekable);
        // Position 5 is the first byte of the PNG, after the five junk bytes. A reader that went
        // back to offset 0 to recognise the format would find the junk.
        file.set_position(5);
        const auto decoded = decode_file(file);
        ASSERT_TRUE(decoded) << "seekable " << seekable;
        EXPECT_EQ(decoded->pixels, decode(png)->pixels);
    }
}

// What PixReadImageFromFile asked of its allocator.
struct Allocations
{
    int calls = 0;
    std::int32_t width = 0, height = 0;
    // When set, allocate_into still records the call and then returns null, as a caller out of
    // memory would.
    bool refuse = false;
    std::vector<std::uint8_t> memory;
};

// The context is the test's Allocations object. The call and its sizes are noted before the
// refusal, so refused requests are counted too.
std::uint8_t* allocate_into(void* context, std::int32_t width, std::int32_t height)
{
    auto& a = *static_cast<Allocations*>(context);
    ++a.calls;
    a.width = width;
    a.height = height;
    if (a.refuse) return nullptr;
    // The fill value makes bytes that the decoder leaves unwritten show up in the comparison. The
    // memory belongs to the vector and stays valid as long as the Allocations object is not asked
    // again.
    a.memory.assign(std::size_t(width) * std::size_t(height) * 4, 0xEE);
    return a.memory.data();
}

TEST(PixReadImageFromFile, DecodesIntoTheCallersMemoryOnceTheSizeIsKnown)
{
    // gif_offset.gif matters here: its image covers just part of the screen, so the decoder must
    // also write the transparent pixels around it instead of relying on zeroed memory.
    for (const char* name :
         {"png_rgba8.png", "jpeg_baseline.jpg", "gif_offset.gif", "bmp32.bmp", "tga32_rle.tga"}) {
        SCOPED_TRACE(name);
        const Bytes bytes = fixture(name);
        const auto opened = decode(bytes);
        ASSERT_TRUE(opened);
        BytesFile file(bytes);
        Allocations a;
        ASSERT_TRUE(PixReadImageFromFile(&file, PixFormatDetect, PixPixelRgba8, allocate_into, &a));
        EXPECT_EQ(a.calls, 1);
        EXPECT_EQ(a.width, opened->width);
        EXPECT_EQ(a.height, opened->height);
        // The sizes must agree before memcmp, which reads that many bytes from both buffers.
        ASSERT_EQ(a.memory.size(), opened->pixels.size() * 4);
        EXPECT_EQ(std::memcmp(a.memory.data(), opened->pixels.data(), a.memory.size()), 0)
            << "every byte written, none left as the allocator's 0xEE";
    }
}

TEST(PixReadImageFromFile, FailsWithoutAskingForMemoryWhenThereIsNoPicture)
{
    const Bytes png = fixture("png_rgba8.png");
    struct Case
    {
        const char* what;
        Bytes bytes;
        std::uint32_t format, pixel_format;
        int calls;
    };
    // The last column is the number of allocator calls expected. The PNG cut at 30 bytes ends
    // inside the IHDR checksum, which spans bytes 29 to 32, so its size is not yet confirmed and
    // no memory may be asked for. Cutting 20 bytes from the end removes the 12-byte IEND chunk and
    // the last 8 bytes before it.
    const Case cases[] = {
        {"junk", Bytes(100, 0x42), PixFormatDetect, PixPixelRgba8, 0},
        {"a PNG cut in its header", prefix(png, 30), PixFormatDetect, PixPixelRgba8, 0},
        {"a BMP where only PNG is asked for", fixture("bmp24.bmp"), PixFormatPng, PixPixelRgba8, 0},
        {"another pixel format", png, PixFormatDetect, 0x202, 0},
        {"a file format that is none", png, PixPixelRgba8, PixPixelRgba8, 0},
        // Memory is asked for only once the header is known; the data may still be cut short.
        {"a PNG cut in its image data", prefix(png, png.size() - 20), PixFormatDetect, PixPixelRgba8, 1},
    };
    for (const Case& c : cases) {
        BytesFile file(c.bytes);
        Allocations a;
        EXPECT_FALSE(PixReadImageFromFile(&file, c.format, c.pixel_format, allocate_into, &a)) << c.what;
        EXPECT_EQ(a.calls, c.calls) << c.what;
    }
    BytesFile file(png);
    Allocations refusing;
    refusing.refuse = true;
    EXPECT_FALSE(PixReadImageFromFile(&file, PixFormatDetect, PixPixelRgba8, allocate_into, &refusing));
    // One call, so a refusal ends the read and is not followed by another request.
    EXPECT_EQ(refusing.calls, 1);
    EXPECT_FALSE(PixReadImageFromFile(&file, PixFormatDetect, PixPixelRgba8, nullptr, nullptr));
    EXPECT_FALSE(PixReadImageFromFile(nullptr, PixFormatDetect, PixPixelRgba8, allocate_into, &refusing));
}

TEST(PixOpenImageFromFile, PngFormatAcceptsOnlyPng)
{
    EXPECT_TRUE(decode(fixture("png_grey8.png"), PixFormatPng));
    EXPECT_FALSE(decode(fixture("jpeg_baseline.jpg"), PixFormatPng));
    EXPECT_FALSE(decode(fixture("bmp24.bmp"), PixFormatPng));
    // The same file opens with PixFormatPng above, so these two are refused for the format value
    // alone.
    EXPECT_FALSE(decode(fixture("png_grey8.png"), 0x102));
    EXPECT_FALSE(decode(fixture("png_grey8.png"), PixPixelRgba8));
    EXPECT_EQ(PixOpenImageFromFile(nullptr, PixFormatDetect), nullptr);
}

TEST(PixOpenImageFromFile, RefusesEmptyAndJunkFilesSilently)
{
    // Several inputs stop inside or right after a signature, such as the first byte of a PNG or
    // the two start bytes of a JPEG. Recognition must cope with fewer bytes than it would like to
    // compare.
    std::vector<Bytes> inputs = {
        {},
        {0x89},
        {'B'},
        {'G', 'I', 'F', '8', '9'},
        {0xFF, 0xD8},
        Bytes(100, 0),
        Bytes(100, 0xFF),
        {'G', 'I', 'F', '8', '8', 'a', 1, 0, 1, 0, 0, 0, 0},  // not a GIF version
        {'B', 'M', 1, 2, 3},
    };
    // Deterministic noise of several lengths.
    std::uint32_t state = 12345;
    // A TGA header is 18 bytes long, so 17, 18 and 19 lie just around it.
    for (const std::size_t length : {1u, 17u, 18u, 19u, 64u, 1000u}) {
        Bytes noise(length);
        for (auto& byte : noise) {
            // Unsigned arithmetic wraps modulo 2^32, so the sequence is the same on each run. The
            // byte comes from bits 16 to 23 because the low bits of such a generator repeat
            // quickly: the first state is 3554416254, which gives 220.
            state = state * 1103515245u + 12345u;
            byte = std::uint8_t(state >> 16);
        }
        inputs.push_back(noise);
    }
    const std::string output = output_of([&] {
        for (std::size_t i = 0; i < inputs.size(); ++i)
            EXPECT_FALSE(decode(inputs[i])) << "input " << i;
    });
    EXPECT_EQ(output, "");
}

}  // namespace
