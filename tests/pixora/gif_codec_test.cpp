// GIF reading: transparency, interlacing, a first image smaller than the screen; truncated and hostile files.

#include "pixora/codec_test_support.h"

namespace {

constexpr Rgba clear{0, 0, 0, 0};

// The fixtures' base picture, 5x3, opaque.
const std::vector<Rgba> base = {
    {255, 0, 0, 255},     {0, 255, 0, 255},   {0, 0, 255, 255},    {255, 255, 255, 255}, {0, 0, 0, 255},
    {128, 128, 128, 255}, {12, 34, 56, 255},  {200, 100, 50, 255}, {60, 120, 180, 255},  {250, 251, 252, 255},
    {90, 80, 70, 255},    {255, 255, 0, 255}, {0, 255, 255, 255},  {255, 0, 255, 255},   {17, 34, 51, 255}};

// A GIF89a of a w x h screen with a global colour table of 2 entries (black, white), a graphic control
// extension making index transparent (when not negative), and one image at (left, top) of iw x ih whose LZW
// data is given.
Bytes gif_file(std::uint16_t w, std::uint16_t h, int transparent, std::uint16_t left, std::uint16_t top,
               std::uint16_t iw, std::uint16_t ih, const Bytes& lzw)
{
    Bytes out{'G',
              'I',
              'F',
              '8',
              '9',
              'a',
              std::uint8_t(w),
              std::uint8_t(w >> 8),
              std::uint8_t(h),
              std::uint8_t(h >> 8),
              0x80,
              0,
              0,
              0,
              0,
              0,
              255,
              255,
              255};
    if (transparent >= 0) append(out, {0x21, 0xF9, 4, 1, 0, 0, std::uint8_t(transparent), 0});
    append(out, {0x2C, std::uint8_t(left), std::uint8_t(left >> 8), std::uint8_t(top), std::uint8_t(top >> 8),
                 std::uint8_t(iw), std::uint8_t(iw >> 8), std::uint8_t(ih), std::uint8_t(ih >> 8), 0, 2});
    out.push_back(std::uint8_t(lzw.size()));
    out.insert(out.end(), lzw.begin(), lzw.end());
    append(out, {0, 0x3B});
    return out;
}

// LZW codes for a 2x2 image of indices 1, 0, 0, 1: clear (4), 1, 0, 0 in 3 bits, then 1 and end (5) in 4.
const Bytes two_by_two{0x0C, 0x10, 0x05};

TEST(GifCodec, ReadsTransparencyInterlacingAndTheScreen)
{
    const auto transparent = decode(fixture("gif_transparent.gif"));
    ASSERT_TRUE(transparent);
    ASSERT_EQ(transparent->width, 5);
    ASSERT_EQ(transparent->height, 3);
    for (std::size_t i = 0; i < base.size(); ++i) {
        if (i == 12) {
            EXPECT_EQ(transparent->pixels[i].alpha, 0) << "the transparent pixel";
        } else {
            EXPECT_EQ(transparent->pixels[i], base[i]) << "pixel " << i;
        }
    }

    const auto interlaced = decode(fixture("gif_interlaced.gif"));
    ASSERT_TRUE(interlaced);
    ASSERT_EQ(interlaced->width, 9);
    ASSERT_EQ(interlaced->height, 7);
    for (std::int32_t y = 0; y < 7; ++y) {
        for (std::int32_t x = 0; x < 9; ++x) {
            const Rgba expected{std::uint8_t(x * 28), std::uint8_t(y * 36), std::uint8_t((x + y) * 10), 255};
            EXPECT_EQ(interlaced->at(x, y), expected) << x << "," << y;
        }
    }

    // The 5x3 base at (1, 1) on a 7x5 screen; the rest of the screen is transparent black.
    const auto offset = decode(fixture("gif_offset.gif"));
    ASSERT_TRUE(offset);
    ASSERT_EQ(offset->width, 7);
    ASSERT_EQ(offset->height, 5);
    for (std::int32_t y = 0; y < 5; ++y) {
        for (std::int32_t x = 0; x < 7; ++x) {
            const bool inside = x >= 1 && x <= 5 && y >= 1 && y <= 3;
            const Rgba expected = inside ? base[std::size_t((y - 1) * 5 + x - 1)] : clear;
            EXPECT_EQ(offset->at(x, y), expected) << x << "," << y;
        }
    }
}

TEST(GifCodec, ReadsAFileBuiltByHand)
{
    constexpr Rgba black{0, 0, 0, 255}, white{255, 255, 255, 255};
    const auto plain = decode(gif_file(2, 2, -1, 0, 0, 2, 2, two_by_two));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->pixels, (std::vector<Rgba>{white, black, black, white}));
    const auto transparent = decode(gif_file(3, 2, 0, 1, 0, 2, 2, two_by_two));
    ASSERT_TRUE(transparent);
    EXPECT_EQ(transparent->pixels,
              (std::vector<Rgba>{clear, white, {0, 0, 0, 0}, clear, {0, 0, 0, 0}, white}));
}

TEST(GifCodec, RefusesTruncationsBeforeTheEndOfTheFirstImage)
{
    for (const char* name : {"gif_transparent.gif", "gif_interlaced.gif", "gif_offset.gif"}) {
        const Bytes bytes = fixture(name);
        // The last byte is the trailer: the first image is complete without it.
        expect_every_prefix_refused(prefix(bytes, bytes.size() - 1), name);
        EXPECT_TRUE(decode(prefix(bytes, bytes.size() - 1))) << name;
    }
}

TEST(GifCodec, RefusesBadRectanglesAndHugeScreens)
{
    struct Case
    {
        const char* what;
        Bytes file;
    };
    const std::vector<Case> cases = {
        {"image beyond the right edge", gif_file(2, 2, -1, 1, 0, 2, 2, two_by_two)},
        {"image beyond the bottom edge", gif_file(2, 2, -1, 0, 1, 2, 2, two_by_two)},
        {"image at the far corner of the screen", gif_file(2, 2, -1, 65535, 65535, 2, 2, two_by_two)},
        {"empty screen", gif_file(0, 0, -1, 0, 0, 2, 2, two_by_two)},
        {"empty image", gif_file(2, 2, -1, 0, 0, 0, 0, two_by_two)},
        {"screen of more than 2^28 pixels", gif_file(65535, 65535, -1, 0, 0, 2, 2, two_by_two)},
        {"screen of 2^28 pixels from 40 bytes", gif_file(16384, 16384, -1, 0, 0, 2, 2, two_by_two)},
        {"LZW data for fewer pixels than the image", gif_file(4, 4, -1, 0, 0, 4, 4, two_by_two)},
    };
    for (const Case& c : cases)
        expect_refused_small(c.file, c.what);
}

TEST(GifCodec, OnlyTheBytesUpToTheTrailerCountForTheScreen)
{
    // A 2x2 image on a 2048x2048 screen: 2^22 pixels need 1024 bytes of the file up to its trailer.
    const Bytes small = gif_file(2048, 2048, -1, 0, 0, 2, 2, two_by_two);
    ASSERT_LT(small.size(), 1024u);
    Bytes padded = small;
    padded.insert(padded.end(), 2000, 0x55);
    // The same bytes before the trailer, as a comment extension of sub-blocks.
    Bytes commented = prefix(small, small.size() - 1);
    append(commented, {0x21, 0xFE});
    for (int block = 0; block < 8; ++block) {
        commented.push_back(250);
        commented.insert(commented.end(), 250, 'c');
    }
    append(commented, {0, 0x3B});

    expect_refused_small(padded, "junk after the trailer");
    reset_largest_allocation();
    const auto decoded = decode(commented);
    ASSERT_TRUE(decoded) << "a comment before the trailer";
    EXPECT_EQ(decoded->width, 2048);
    EXPECT_EQ(decoded->at(0, 0), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(decoded->at(5, 5), clear);
    // One picture, the one the test copies it into, and nothing else of its size.
    EXPECT_EQ(largest_allocation(), std::size_t(2048) * 2048 * 4);

    // 1x1 on a 16384x16384 screen padded with 66 KB of junk: 2^28 pixels would need 65536 bytes.
    Bytes huge = gif_file(16384, 16384, -1, 0, 0, 2, 2, two_by_two);
    huge.insert(huge.end(), 66000, 0x55);
    expect_refused_small(huge, "a large screen padded after the trailer");
    // Cut before the trailer, the file counts up to its end.
    expect_refused_small(prefix(commented, 600), "a file cut short of the bound");
}

}  // namespace
