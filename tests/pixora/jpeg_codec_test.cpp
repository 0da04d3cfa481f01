// JPEG reading: baseline, progressive, 4:2:0, grey and CMYK files near their known colours; truncated and
// hostile files.

#include <cstdlib>

#include "pixora/codec_test_support.h"

namespace {

// True when every channel of c is within tolerance of expected.
bool near(const Rgba& c, const Rgba& expected, int tolerance)
{
    // Alpha gets no tolerance: lossy coding may shift a colour by a few levels, but the expected
    // pictures are opaque throughout.
    return std::abs(c.red - expected.red) <= tolerance && std::abs(c.green - expected.green) <= tolerance &&
           std::abs(c.blue - expected.blue) <= tolerance && c.alpha == expected.alpha;
}

// The position of the first start-of-frame marker (baseline, extended, progressive or arithmetic).
std::size_t frame_marker(const Bytes& bytes)
{
    // The search starts after the two-byte start marker. Stopping at i + 9 < size keeps offset i +
    // 8, the last one with_size writes, inside the buffer.
    for (std::size_t i = 2; i + 9 < bytes.size(); ++i) {
        if (bytes[i] == 0xFF && (bytes[i + 1] == 0xC0 || bytes[i + 1] == 0xC1 || bytes[i + 1] == 0xC2))
            return i;
    }
    // ADD_FAILURE marks the test as failed but does not leave the function, so a value must still
    // be returned.
    ADD_FAILURE() << "no frame marker";
    return 0;
}

// Takes its own copy of the file and changes just the frame header. The compressed data stays as
// it was, so the header can claim far more pixels than the data holds.
Bytes with_size(Bytes bytes, std::uint16_t width, std::uint16_t height)
{
    const std::size_t sof = frame_marker(bytes);
    // From the marker: two marker bytes, two length bytes and one precision byte, then the height
    // before the width, high byte first. A height of 16384 (0x4000) is stored as 0x40, 0x00.
    bytes[sof + 5] = std::uint8_t(height >> 8);
    bytes[sof + 6] = std::uint8_t(height);
    bytes[sof + 7] = std::uint8_t(width >> 8);
    bytes[sof + 8] = std::uint8_t(width);
    return bytes;
}

TEST(JpegCodec, ReadsFilesNearTheirColours)
{
    struct Case
    {
        const char* name;
        std::int32_t width, height;
        Rgba left, right;  // colours of the left and the right half
        int tolerance;
    };
    const Case cases[] = {
        {"jpeg_baseline.jpg", 16, 8, {200, 100, 50, 255}, {20, 60, 220, 255}, 3},
        {"jpeg_progressive.jpg", 16, 8, {200, 100, 50, 255}, {20, 60, 220, 255}, 3},
        {"jpeg_420.jpg", 16, 16, {40, 160, 90, 255}, {40, 160, 90, 255}, 3},
        {"jpeg_grey.jpg", 8, 8, {90, 90, 90, 255}, {90, 90, 90, 255}, 2},
        {"jpeg_cmyk.jpg", 8, 8, {200, 100, 50, 255}, {200, 100, 50, 255}, 4},  // Adobe YCCK, inverted inks
    };
    for (const Case& c : cases) {
        const auto decoded = decode(fixture(c.name));
        ASSERT_TRUE(decoded) << c.name;
        ASSERT_EQ(decoded->width, c.width) << c.name;
        ASSERT_EQ(decoded->height, c.height) << c.name;
        for (std::int32_t y = 0; y < c.height; ++y) {
            for (std::int32_t x = 0; x < c.width; ++x) {
                // In the 16 pixel wide files the halves meet at column 8, a border between 8x8
                // blocks.
                const Rgba& expected = x < c.width / 2 ? c.left : c.right;
                EXPECT_TRUE(near(decoded->at(x, y), expected, c.tolerance))
                    << c.name << " at " << x << "," << y << ": " << testing::PrintToString(decoded->at(x, y));
            }
        }
    }
}

TEST(JpegCodec, RefusesEveryTruncation)
{
    for (const char* name : {"jpeg_baseline.jpg", "jpeg_progressive.jpg", "jpeg_grey.jpg", "jpeg_cmyk.jpg"}) {
        // The whole file is passed, so a file that lacks just its last byte has to be refused too.
        expect_every_prefix_refused(fixture(name), name);
    }
}

TEST(JpegCodec, RefusesHugeHeadersWithoutAllocatingThePicture)
{
    struct Case
    {
        const char* name;
        std::uint16_t width, height;
    };
    // 65535x4096 is 268431360 pixels, just under 2^28 (268435456), so it passes the size limit and
    // must be refused for its lack of data.
    const Case cases[] = {
        {"jpeg_baseline.jpg", 65535, 65535},  // more than 2^28 pixels
        {"jpeg_baseline.jpg", 16384, 16384},  // 2^28 pixels: allowed, but not from 300 bytes
        {"jpeg_baseline.jpg", 65535, 4096},   {"jpeg_progressive.jpg", 16384, 16384},
        {"jpeg_progressive.jpg", 8192, 8192},
    };
    for (const Case& c : cases) {
        expect_refused_small(
            with_size(fixture(c.name), c.width, c.height),
            std::string(c.name) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
    }
}

TEST(JpegCodec, RefusesArithmeticCodingAndZeroSizes)
{
    // The baseline frame marked as arithmetic-coded (SOF9).
    Bytes arithmetic = fixture("jpeg_baseline.jpg");
    arithmetic[frame_marker(arithmetic) + 1] = 0xC9;
    const std::string output = output_of([&] {
        EXPECT_FALSE(decode(arithmetic));
        // The fixture is 16x8, so each of these calls sets one side to zero and keeps the other
        // valid.
        EXPECT_FALSE(decode(with_size(fixture("jpeg_baseline.jpg"), 16, 0)));
        EXPECT_FALSE(decode(with_size(fixture("jpeg_baseline.jpg"), 0, 8)));
    });
    EXPECT_EQ(output, "");
}

}  // namespace
