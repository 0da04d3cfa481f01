// BMP reading: the variants the fixtures hold, rows stored either way, masks and alpha, pixel data that does
// not follow the header directly; truncated, corrupt and hostile files.

#include "pixora/codec_test_support.h"

namespace {

struct BmpOptions
{
    std::uint32_t compression = 0;
    Bytes masks;          // after the 40-byte header (bit fields)
    std::size_t gap = 0;  // bytes between the masks and palette and the pixel data
};

// A BMP with a 40-byte header, the masks, the palette given (4 bytes an entry), gap bytes of 0xA5 and the
// pixel rows.
Bytes bmp_file(std::int32_t width, std::int32_t height, std::uint16_t bpp, const Bytes& palette,
               const Bytes& rows, const BmpOptions& options = {})
{
    const std::size_t offset = 54 + options.masks.size() + palette.size() + options.gap;
    Bytes out{'B', 'M'};
    put_u32(out, std::uint32_t(offset + rows.size()));
    put_u32(out, 0);
    put_u32(out, std::uint32_t(offset));
    put_u32(out, 40);
    put_u32(out, std::uint32_t(width));
    put_u32(out, std::uint32_t(height));
    put_u16(out, 1);
    put_u16(out, bpp);
    put_u32(out, options.compression);
    for (int i = 0; i < 5; ++i)
        put_u32(out, 0);
    out.insert(out.end(), options.masks.begin(), options.masks.end());
    out.insert(out.end(), palette.begin(), palette.end());
    out.insert(out.end(), options.gap, 0xA5);
    out.insert(out.end(), rows.begin(), rows.end());
    return out;
}

// bmp with whatever lies between its header (and masks after a 40-byte header) and its pixel data cut out.
Bytes without_gap(const Bytes& bmp)
{
    const auto field = [&](std::size_t at) {
        return std::uint32_t(bmp[at]) | std::uint32_t(bmp[at + 1]) << 8 | std::uint32_t(bmp[at + 2]) << 16 |
               std::uint32_t(bmp[at + 3]) << 24;
    };
    const std::uint32_t offset = field(10), header = field(14), compression = field(30);
    const std::uint32_t start = 14 + header + (header == 40 && compression == 3 ? 12 : 0);
    Bytes out = prefix(bmp, start);
    out.insert(out.end(), bmp.begin() + std::ptrdiff_t(offset), bmp.end());
    for (int i = 0; i < 4; ++i) {
        out[2 + std::size_t(i)] = std::uint8_t(out.size() >> (8 * i));
        out[10 + std::size_t(i)] = std::uint8_t(start >> (8 * i));
    }
    return out;
}

TEST(BmpCodec, ReadsTheFixtures)
{
    struct Case
    {
        const char* name;
        std::vector<Rgba> pixels;
    };
    const Case cases[] = {
        {"bmp24.bmp", opaque(base_alpha)},  // rows padded to 4 bytes, bottom row first
        {"bmp32.bmp", base_alpha},          // bit fields with alpha
        {"bmp8.bmp", opaque(base_alpha)},   // a palette of 13 entries
    };
    for (const Case& c : cases)
        expect_fixture_pixels(c.name, 5, 3, c.pixels);
}

TEST(BmpCodec, ReadsRowsStoredTopRowFirst)
{
    // 2x2 of red, green over blue, white, with a negative height: rows of 6 bytes padded to 8, BGR.
    const auto decoded =
        decode(bmp_file(2, -2, 24, {}, {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0}));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixels, (std::vector<Rgba>{red, green, blue, white}));
}

TEST(BmpCodec, SplitsSixteenAndThirtyTwoBitPixelsByTheirMasks)
{
    struct Case
    {
        const char* what;
        Bytes file;
        std::vector<Rgba> pixels;
    };
    const BmpOptions masks565{3, {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0}};
    const Case cases[] = {
        // 5-5-5 fields widened by repeating their bits: 1 becomes 8, 16 becomes 132.
        {"16 bits 5-5-5", bmp_file(2, 1, 16, {}, {0x01, 0x06, 0xFF, 0x7F}), {{8, 132, 8, 255}, white}},
        {"16 bits 5-6-5 bit fields",
         bmp_file(2, 1, 16, {}, {0x00, 0xF8, 0xE0, 0x07}, masks565),
         {red, green}},
        // Without bit fields, a 32-bit picture whose alpha is 0 everywhere is opaque...
        {"32 bits, alpha 0 everywhere",
         bmp_file(2, 1, 32, {}, {1, 2, 3, 0, 4, 5, 6, 0}),
         {{3, 2, 1, 255}, {6, 5, 4, 255}}},
        // ...and one with any alpha keeps it.
        {"32 bits with alpha",
         bmp_file(2, 1, 32, {}, {1, 2, 3, 0, 4, 5, 6, 7}),
         {{3, 2, 1, 0}, {6, 5, 4, 7}}},
        // Bit fields of 32 bits after a 40-byte header have no alpha mask: opaque.
        {"32 bits, bit fields",
         bmp_file(1, 1, 32, {}, {0x11, 0x22, 0x33, 0x44}, {3, {0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0}}),
         {{0x33, 0x22, 0x11, 255}}},
    };
    for (const Case& c : cases) {
        const auto decoded = decode(c.file);
        ASSERT_TRUE(decoded) << c.what;
        EXPECT_EQ(decoded->pixels, c.pixels) << c.what;
    }
}

TEST(BmpCodec, PixelDataStartsAtTheOffsetTheHeaderGives)
{
    // Files of ImageMagick with 12 bytes put before their pixels, against their PNG twins (or, where there
    // is none, against the same file without the gap).
    struct Case
    {
        const char* name;
        const char* twin;
    };
    const Case cases[] = {
        {"bmp_gap_40_24.bmp", "png_rgb8.png"},   {"bmp_gap_124_24.bmp", "png_rgb8.png"},
        {"bmp_gap_124_32.bmp", "png_rgba8.png"}, {"bmp_gap_108_32.bmp", "png_rgba8.png"},
        {"bmp_gap_124_16.bmp", nullptr},         {"bmp_gap_108_16.bmp", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = fixture(c.name);
        const auto decoded = decode(file);
        const auto gapless = decode(without_gap(file));
        ASSERT_TRUE(decoded);
        ASSERT_TRUE(gapless);
        ASSERT_LT(without_gap(file).size(), file.size());
        EXPECT_EQ(decoded->width, 4);
        EXPECT_EQ(decoded->pixels, gapless->pixels);
        if (c.twin) {
            EXPECT_EQ(decoded->pixels, decode(fixture(c.twin))->pixels);
        } else {
            EXPECT_EQ(decoded->pixels[0], red);
            EXPECT_EQ(decoded->pixels[1], green);
        }
    }
    // Files built here: 16 and 32 bits, with and without bit fields, and a palette, each with a gap.
    const BmpOptions masks565{3, {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0}, 12};
    const Bytes built[] = {
        bmp_file(2, 1, 16, {}, {0x01, 0x06, 0xFF, 0x7F}, {0, {}, 12}),
        bmp_file(2, 1, 16, {}, {0x00, 0xF8, 0xE0, 0x07}, masks565),
        bmp_file(2, 1, 32, {}, {1, 2, 3, 0, 4, 5, 6, 7}, {0, {}, 12}),
        bmp_file(1, 1, 32, {}, {0x11, 0x22, 0x33, 0x44},
                 {3, {0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0}, 5}),
        bmp_file(2, 1, 24, {}, {0, 0, 255, 0, 255, 0, 0, 0}, {0, {}, 3}),
    };
    for (const Bytes& file : built) {
        const auto decoded = decode(file);
        const auto gapless = decode(without_gap(file));
        ASSERT_TRUE(decoded);
        ASSERT_TRUE(gapless);
        EXPECT_EQ(decoded->pixels, gapless->pixels);
    }
}

TEST(BmpCodec, RefusesEveryTruncation)
{
    for (const char* name : {"bmp24.bmp", "bmp32.bmp", "bmp8.bmp", "bmp_gap_124_32.bmp", "bmp_gap_40_24.bmp"})
        expect_every_prefix_refused(fixture(name), name);
}

TEST(BmpCodec, RefusesWhatItCannotReadFaithfully)
{
    struct Case
    {
        const char* what;
        Bytes file;
    };
    // An 8-bit BMP of 2x1 with a palette of two entries.
    const Bytes palette2{0, 0, 255, 0, 255, 255, 255, 0};
    const std::vector<Case> cases = {
        {"run-length BMP", fixture("bmp_rle8.bmp")},
        {"BMP index beyond its palette", bmp_file(2, 1, 8, palette2, {1, 5, 0, 0})},
        {"BMP palette sized as empty", bmp_file(2, 1, 8, {}, {0, 0, 0, 0})},
        {"BMP of 0 bits per pixel", bmp_file(1, 1, 0, {}, {0, 0, 0, 0})},
        {"BMP of an unknown header size",
         [] {
             Bytes b = bmp_file(1, 1, 24, {}, {0, 0, 0, 0});
             b[14] = 64;
             return b;
         }()},
        {"BMP bit fields of three equal masks",
         bmp_file(1, 1, 32, {}, {1, 2, 3, 4}, {3, {0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0}})},
        {"BMP bit fields of more than 8 bits",
         bmp_file(1, 1, 32, {}, {1, 2, 3, 4}, {3, {0, 0xFF, 0xFF, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0xFF}})},
        {"BMP pixel data offset inside the header",
         [] {
             Bytes b = bmp_file(1, 1, 24, {}, {0, 0, 0, 0});
             b[10] = 50;
             return b;
         }()},
    };
    for (const Case& c : cases) {
        const std::string output = output_of([&] { EXPECT_FALSE(decode(c.file)) << c.what; });
        EXPECT_EQ(output, "") << c.what;
    }
    // The two palette entries themselves are fine.
    const auto two = decode(bmp_file(2, 1, 8, palette2, {1, 0, 0, 0}));
    ASSERT_TRUE(two);
    EXPECT_EQ(two->pixels, (std::vector<Rgba>{white, red}));
}

TEST(BmpCodec, RefusesHugeHeadersWithoutAllocatingThePicture)
{
    const Bytes row{0, 0, 255, 0};
    struct Case
    {
        const char* what;
        Bytes file;
    };
    const std::vector<Case> cases = {
        {"BMP wider than 65535", bmp_file(65536, 1, 24, {}, row)},
        {"BMP of more than 2^28 pixels", bmp_file(65535, 65535, 24, {}, row)},
        {"BMP of 2^28 pixels in a few bytes", bmp_file(16384, 16384, 24, {}, row)},
        {"BMP of 2^28 pixels stored top row first", bmp_file(16384, -16384, 32, {}, row)},
        {"BMP of the most negative height", bmp_file(1, INT32_MIN, 24, {}, row)},
    };
    for (const Case& c : cases)
        expect_refused_small(c.file, c.what);
}

}  // namespace
