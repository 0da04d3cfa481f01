// PNG reading: every colour type and bit depth, palettes and tRNS, Adam7, no gamma correction; truncated,
// corrupt and hostile files.

#include "pixora/codec_test_support.h"

namespace {

constexpr Rgba R{255, 0, 0, 255}, G{0, 255, 0, 255}, B{0, 0, 255, 255}, W{255, 255, 255, 255};

// The first four columns of the fixtures' base picture, opaque and as stored.
const std::vector<Rgba> base_opaque = {R,
                                       G,
                                       B,
                                       W,
                                       {128, 128, 128, 255},
                                       {12, 34, 56, 255},
                                       {200, 100, 50, 255},
                                       {60, 120, 180, 255},
                                       {90, 80, 70, 255},
                                       {255, 255, 0, 255},
                                       {0, 255, 255, 255},
                                       {255, 0, 255, 255}};
// The colours of base_opaque with varying alpha in the last row. The pixel with alpha 0 keeps its
// green and blue, so a reader that cleared hidden colours or multiplied by alpha would fail.
const std::vector<Rgba> base_alpha = {R,
                                      G,
                                      B,
                                      W,
                                      {128, 128, 128, 255},
                                      {12, 34, 56, 255},
                                      {200, 100, 50, 255},
                                      {60, 120, 180, 255},
                                      {90, 80, 70, 128},
                                      {255, 255, 0, 64},
                                      {0, 255, 255, 0},
                                      {255, 0, 255, 200}};

// Without alphas the pixels are opaque. A list that is given must be at least as long as levels,
// since it is read by the same index.
std::vector<Rgba> greys(const std::vector<int>& levels, const std::vector<int>& alphas = {})
{
    std::vector<Rgba> out;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const auto v = std::uint8_t(levels[i]);
        out.push_back({v, v, v, std::uint8_t(alphas.empty() ? 255 : alphas[i])});
    }
    return out;
}

// Changes alpha and leaves the colour, as tRNS does for a matching pixel. The index counts row by
// row: 5 in a 4 pixel wide picture is column 1 of row 1.
std::vector<Rgba> with_alpha(std::vector<Rgba> pixels, std::size_t index, std::uint8_t alpha)
{
    pixels[index].alpha = alpha;
    return pixels;
}

// Sixteen entries, enough for the index functions below, whose results stay under 16 through their
// remainders.
const std::vector<Rgba> palette = {R,
                                   G,
                                   B,
                                   {255, 255, 0, 255},
                                   {0, 255, 255, 255},
                                   {255, 0, 255, 255},
                                   {10, 20, 30, 255},
                                   {40, 50, 60, 255},
                                   {70, 80, 90, 255},
                                   {100, 110, 120, 255},
                                   {130, 140, 150, 255},
                                   {160, 170, 180, 255},
                                   {190, 200, 210, 255},
                                   {220, 230, 240, 255},
                                   {1, 2, 3, 255},
                                   {250, 251, 252, 255}};
const std::uint8_t palette_alpha[4] = {0, 128, 255, 64};  // tRNS; later entries are opaque

// A width x height picture of palette entries chosen by index(x, y), with tRNS applied when asked.
std::vector<Rgba> indexed(int width, int height, int (*index)(int, int), bool trns)
{
    std::vector<Rgba> out;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int i = index(x, y);
            // For example, with (x + 2 * y) % 4 the pixel at (1, 1) has index 3: {255, 255, 0},
            // with alpha 64 when tRNS applies and 255 otherwise.
            Rgba c = palette[std::size_t(i)];
            if (trns && i < 4) c.alpha = palette_alpha[i];
            out.push_back(c);
        }
    }
    return out;
}

// The larger interlaced fixtures: (x * 28, y * 36, (x + y) * 10, 255 - x * y).
std::vector<Rgba> ramp(bool alpha)
{
    std::vector<Rgba> out;
    // At 9x7 each of the seven Adam7 passes holds pixels; at 5x3 the third, which starts at row 4,
    // would be empty. The ninth column also takes the picture past one 8 pixel wide tile.
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 9; ++x) {
            // No channel wraps at this size: the largest values are 8 * 28 = 224, 6 * 36 = 216 and
            // 14 * 10 = 140, and the smallest alpha is 255 - 48 = 207.
            out.push_back({std::uint8_t(x * 28), std::uint8_t(y * 36), std::uint8_t((x + y) * 10),
                           std::uint8_t(alpha ? 255 - x * y : 255)});
        }
    }
    return out;
}

// Collects the levels row by row from the top, the order in which decoded pixels are compared, and
// makes them opaque through greys.
std::vector<Rgba> grey_pattern(int width, int height, int (*level)(int, int))
{
    std::vector<int> levels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            levels.push_back(level(x, y));
    }
    return greys(levels);
}

// One fixture with the picture it must decode to; pixels holds width * height entries, row by row.
struct Variant
{
    const char* name;
    std::int32_t width, height;
    std::vector<Rgba> pixels;
};

TEST(PngCodec, ReadsEveryVariantWithItsStoredValues)
{
    const std::vector<int> grey8 = {0, 1, 127, 128, 200, 254, 255, 17, 34, 51, 68, 85};
    // 16-bit samples scaled to 8 bits with rounding: 0x12FF gives 19 and 0xFF00 254, where keeping the high
    // byte would give 18 and 255.
    const std::vector<int> grey16 = {0, 255, 19, 254, 128, 1, 127, 128, 1, 0, 0, 171};
    // The same alphas as in base_alpha, used for both the 8-bit and the 16-bit grey files.
    const std::vector<int> alphas = {255, 255, 255, 255, 255, 255, 255, 255, 128, 64, 0, 200};
    // Low bit depths are spread over the full range: 2-bit samples are multiplied by 85 and 4-bit
    // ones by 17, so a 2-bit 2 gives 170. For grey and RGB files tRNS names one colour, and the
    // pictures that use with_alpha hold that colour once, so a single index changes.
    const std::vector<Variant> variants = {
        {"png_grey1.png", 5, 3, greys({255, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 255, 0, 255, 0})},
        {"png_grey2.png", 5, 3, greys({0, 85, 170, 255, 0, 255, 170, 85, 0, 85, 170, 170, 255, 255, 85})},
        {"png_grey4.png", 5, 3, greys({0, 17, 34, 51, 68, 85, 102, 119, 136, 153, 170, 187, 204, 221, 255})},
        {"png_grey8.png", 4, 3, greys(grey8)},
        {"png_grey16.png", 4, 3, greys(grey16)},
        {"png_grey8_trns.png", 4, 3, with_alpha(greys(grey8), 3, 0)},
        {"png_grey4_trns.png", 5, 3,
         with_alpha(greys({0, 17, 34, 51, 68, 85, 102, 119, 136, 153, 170, 187, 204, 221, 255}), 5, 0)},
        // tRNS 0x1234 is compared before scaling: 0x1235 scales to the same 18 and stays opaque.
        {"png_grey16_trns.png", 4, 1, greys({18, 18, 0, 255}, {0, 255, 255, 255})},
        {"png_greyalpha8.png", 4, 3, greys(grey8, alphas)},
        {"png_greyalpha16.png", 4, 3, greys(grey16, alphas)},
        {"png_rgb8.png", 4, 3, base_opaque},
        {"png_rgb16.png", 4, 3, base_opaque},
        {"png_rgba8.png", 4, 3, base_alpha},
        {"png_rgba16.png", 4, 3, base_alpha},  // its image data is split over many IDAT chunks
        {"png_rgb8_trns.png", 4, 3, with_alpha(base_opaque, 5, 0)},
        {"png_rgb16_trns.png", 4, 3, with_alpha(base_opaque, 6, 0)},
        {"png_palette1.png", 5, 3,
         indexed(
             5, 3, [](int x, int y) { return (x + y) % 2; }, false)},
        {"png_palette1_trns.png", 5, 3,
         indexed(
             5, 3, [](int x, int y) { return (x + y) % 2; }, true)},
        {"png_palette2.png", 5, 3,
         indexed(
             5, 3, [](int x, int y) { return (x + 2 * y) % 4; }, false)},
        {"png_palette2_trns.png", 5, 3,
         indexed(
             5, 3, [](int x, int y) { return (x + 2 * y) % 4; }, true)},
        {"png_palette4.png", 5, 3,
         indexed(
             5, 3, [](int x, int y) { return (x + 5 * y) % 16; }, false)},
        {"png_palette4_trns.png", 5, 3,
         indexed(
             5, 3, [](int x, int y) { return (x + 5 * y) % 16; }, true)},
        {"png_palette8.png", 5, 3,
         indexed(
             5, 3, [](int x, int y) { return (3 * x + 5 * y) % 16; }, false)},
        {"png_palette8_trns.png", 5, 3,
         indexed(
             5, 3, [](int x, int y) { return (3 * x + 5 * y) % 16; }, true)},
        {"png_adam7_rgba8.png", 9, 7, ramp(true)},
        {"png_adam7_magick.png", 9, 7, ramp(false)},
        {"png_adam7_grey1.png", 9, 7, grey_pattern(9, 7, [](int x, int y) { return (x * y + x) % 2 * 255; })},
        {"png_adam7_palette2_trns.png", 9, 7,
         indexed(
             9, 7, [](int x, int y) { return (x + 2 * y) % 4; }, true)},
        // A gAMA of 0.2 would brighten every value if it were applied.
        {"png_gama.png", 4, 3, base_opaque},
    };
    for (const Variant& v : variants) {
        const auto decoded = decode(fixture(v.name));
        // A file that fails to decode ends the test, because the lines below dereference the
        // result. Wrong sizes or pixels are merely recorded, so the remaining variants are still
        // checked.
        ASSERT_TRUE(decoded) << v.name;
        EXPECT_EQ(decoded->width, v.width) << v.name;
        EXPECT_EQ(decoded->height, v.height) << v.name;
        EXPECT_EQ(decoded->pixels, v.pixels) << v.name;
    }
}

TEST(PngCodec, RefusesEveryTruncation)
{
    for (const char* name :
         {"png_rgba8.png", "png_palette4_trns.png", "png_adam7_rgba8.png", "png_rgba16.png"}) {
        // The whole file is passed, so a PNG is refused even when just the last byte of its IEND
        // chunk is missing, unlike a GIF without its trailer.
        expect_every_prefix_refused(fixture(name), name);
    }
}

TEST(PngCodec, RefusesBadCriticalChunkChecksumsAndSkipsBadAncillaryOnes)
{
    const Bytes good = fixture("png_gama.png");
    // The offsets below are fixed numbers for exactly this file. A regenerated fixture of another
    // size stops here instead of having unrelated bytes changed.
    ASSERT_EQ(good.size(), 131u);
    // Chunks: IHDR at 8 (CRC at 29), gAMA at 33 (CRC at 45), prIv at 49, IDAT at 68.
    Bytes ihdr = good;
    // Byte 30 lies in the IHDR checksum, so the header fields are intact and the mismatch alone
    // must cause the refusal.
    ihdr[30] ^= 1;
    Bytes idat_data = good;
    // IDAT starts at 68 and its data at 76, after length and type, so this flips a bit in the
    // fifth data byte and leaves the stored checksum as it was.
    idat_data[80] ^= 0x40;
    Bytes gama = good;
    // Byte 46 lies in the gAMA checksum. The chunk is not needed to decode the picture, so the
    // reader may drop it and go on.
    gama[46] ^= 1;
    const std::string output = output_of([&] {
        EXPECT_FALSE(decode(ihdr));
        EXPECT_FALSE(decode(idat_data));
        EXPECT_TRUE(decode(gama));
    });
    EXPECT_EQ(output, "");
}

TEST(PngCodec, RefusesHugeHeadersWithoutAllocatingThePicture)
{
    // Image data of a few bytes: whatever the header claims, this IDAT cannot fill it.
    const Bytes idat = zlib_stored(Bytes(64, 0));
    struct Case
    {
        std::uint32_t width, height;
        std::uint8_t interlace;
    };
    // 65535x4096 is 268431360 pixels, just below 2^28, so the size limit lets it through and the
    // short data must stop it. For 0x7FFFFFFF squared the product needs 62 bits and would overflow
    // 32-bit arithmetic. The case with interlace 1 takes the same refusal through Adam7.
    const Case cases[] = {
        {65536, 1, 0},      // wider than 65535
        {1, 65536, 0},      // higher than 65535
        {65535, 65535, 0},  // more than 2^28 pixels
        {16384, 16384, 0},  // 2^28 pixels exactly: allowed, but not from a few bytes
        {16384, 16384, 1}, {65535, 4096, 0}, {0x7FFFFFFF, 0x7FFFFFFF, 0},
    };
    for (const Case& c : cases) {
        // Colour type 6 is RGBA, at 4 bytes a pixel the picture of 2^28 pixels would take 1 GiB.
        expect_refused_small(png_file(c.width, c.height, 6, idat, c.interlace),
                             std::to_string(c.width) + "x" + std::to_string(c.height));
    }
}

TEST(PngCodec, RefusesImageDataThatEndsEarlyOrRunsShort)
{
    // 4x4 RGBA rows of filter 0, whole and with the last row missing.
    Bytes raw(4 * (1 + 16), 0x7F);
    // Each row is 17 bytes, one filter byte and 4 pixels of 4 bytes, so the filter bytes are at 0,
    // 17, 34 and 51. They must be overwritten because 0x7F is no filter type.
    for (std::size_t row = 0; row < 4; ++row)
        raw[row * 17] = 0;
    // The whole data must decode first, so that the refusals below can be put down to the one
    // change made in each.
    const auto decoded = decode(png_file(4, 4, 6, zlib_stored(raw)));
    ASSERT_TRUE(decoded);
    // Filter 0 keeps the bytes as stored, and (3, 3) is the last pixel, so the data was read to
    // its end.
    EXPECT_EQ(decoded->at(3, 3), (Rgba{0x7F, 0x7F, 0x7F, 0x7F}));
    const std::string output = output_of([&] {
        // Leaves 51 of the 68 bytes. The data is wrapped anew after the cut, so the compressed
        // stream is complete and the fault shows only when the rows are counted.
        EXPECT_FALSE(decode(png_file(4, 4, 6, zlib_stored(prefix(raw, raw.size() - 17)))));
        Bytes bad_filter = raw;
        // Index 17 is the filter byte of the second row. PNG defines types 0 to 4, so 9 must be
        // refused after one good row.
        bad_filter[17] = 9;
        EXPECT_FALSE(decode(png_file(4, 4, 6, zlib_stored(bad_filter))));
    });
    // The refusals must also be silent: nothing about the bad data may reach the program's output.
    EXPECT_EQ(output, "");
}

}  // namespace
