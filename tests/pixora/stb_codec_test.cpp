// BMP and TGA reading: the variants the fixtures hold, rows stored either way, masks and alpha after every
// header size, palettes, pixel data that does not follow the header directly, right-to-left TGAs, grey and
// colour-mapped TGAs; how far the file is read; truncated, corrupt and hostile files.

#include <array>

#include "pixora/codec_test_support.h"

namespace {

struct BmpOptions
{
    std::uint32_t compression = 0;
    Bytes masks;                // after a 40-byte header (bit fields)
    std::size_t gap = 0;        // bytes between the masks and palette and the pixel data
    std::uint32_t header = 40;  // 40, 56, 108 or 124
    std::array<std::uint32_t, 4>
        inside{};  // red, green, blue and alpha masks of a header of 56 bytes or more
};

// A BMP with a header of options.header bytes, the masks, the palette given (4 bytes an entry), gap bytes of
// 0xA5 and the pixel rows.
Bytes bmp_file(std::int32_t width, std::int32_t height, std::uint16_t bpp, const Bytes& palette,
               const Bytes& rows, const BmpOptions& options = {})
{
    const std::size_t offset = 14 + options.header + options.masks.size() + palette.size() + options.gap;
    Bytes out{'B', 'M'};
    put_u32(out, std::uint32_t(offset + rows.size()));
    put_u32(out, 0);
    put_u32(out, std::uint32_t(offset));
    put_u32(out, options.header);
    put_u32(out, std::uint32_t(width));
    put_u32(out, std::uint32_t(height));
    put_u16(out, 1);
    put_u16(out, bpp);
    put_u32(out, options.compression);
    for (int i = 0; i < 5; ++i)
        put_u32(out, 0);
    if (options.header > 40) {
        for (const std::uint32_t mask : options.inside)
            put_u32(out, mask);
        out.resize(14 + options.header, 0);
    }
    out.insert(out.end(), options.masks.begin(), options.masks.end());
    out.insert(out.end(), palette.begin(), palette.end());
    out.insert(out.end(), options.gap, 0xA5);
    out.insert(out.end(), rows.begin(), rows.end());
    return out;
}

// A BMP with a 12-byte (OS/2) header, the palette given (3 bytes an entry), gap bytes of 0xA5 and the rows.
Bytes os2_bmp_file(std::uint16_t width, std::uint16_t height, std::uint16_t bpp, const Bytes& palette,
                   const Bytes& rows, std::size_t gap = 0)
{
    const std::size_t offset = 26 + palette.size() + gap;
    Bytes out{'B', 'M'};
    put_u32(out, std::uint32_t(offset + rows.size()));
    put_u32(out, 0);
    put_u32(out, std::uint32_t(offset));
    put_u32(out, 12);
    put_u16(out, width);
    put_u16(out, height);
    put_u16(out, 1);
    put_u16(out, bpp);
    out.insert(out.end(), palette.begin(), palette.end());
    out.insert(out.end(), gap, 0xA5);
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

// A TGA header followed by data.
Bytes tga_file(std::uint8_t image_type, std::uint16_t width, std::uint16_t height, std::uint8_t bpp,
               std::uint8_t descriptor, const Bytes& data, std::uint8_t map_type = 0,
               std::uint16_t map_first = 0, std::uint16_t map_length = 0, std::uint8_t map_bits = 0)
{
    Bytes out{0, map_type, image_type};
    put_u16(out, map_first);
    put_u16(out, map_length);
    out.push_back(map_bits);
    put_u16(out, 0);
    put_u16(out, 0);
    put_u16(out, width);
    put_u16(out, height);
    append(out, {bpp, descriptor});
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Palettes of red and white (4 bytes an entry, blue, green, red, unused), and of red, green and blue.
const Bytes palette2{0, 0, 255, 0, 255, 255, 255, 0};
const Bytes palette3{0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0};

struct PixelCase
{
    const char* what;
    Bytes file;
    std::vector<Rgba> pixels;
};

void expect_pixels(const PixelCase& c)
{
    const auto decoded = decode(c.file);
    ASSERT_TRUE(decoded) << c.what;
    EXPECT_EQ(decoded->pixels, c.pixels) << c.what;
}

TEST(StbCodec, ReadsTheBmpAndTgaFixtures)
{
    struct Case
    {
        const char* name;
        std::vector<Rgba> pixels;
    };
    const Case cases[] = {
        {"bmp24.bmp", opaque(base_alpha)},  // rows padded to 4 bytes, bottom row first
        {"bmp32.bmp", base_alpha},          // bit fields with alpha
        {"bmp8.bmp", opaque(base_alpha)},   // a palette of 16 entries, 4 bits per pixel
        {"tga24.tga", opaque(base_alpha)},  // top row first
        {"tga24_rle.tga", opaque(base_alpha)},
        {"tga32.tga", base_alpha},
        {"tga32_rle.tga", base_alpha},
        {"tga_palette.tga", opaque(base_alpha)},  // bottom row first
    };
    for (const Case& c : cases)
        expect_fixture_pixels(c.name, 5, 3, c.pixels);
}

TEST(StbCodec, ReadsBmpRowsStoredTopRowFirst)
{
    // 2x2 of red, green over blue, white, with a negative height: rows of 6 bytes padded to 8, BGR.
    const auto decoded =
        decode(bmp_file(2, -2, 24, {}, {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0}));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixels, (std::vector<Rgba>{red, green, blue, white}));
}

TEST(StbCodec, SplitsSixteenAndThirtyTwoBitBmpPixelsByTheirMasks)
{
    const BmpOptions masks565{3, {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0}};
    const PixelCase cases[] = {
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
    for (const PixelCase& c : cases)
        expect_pixels(c);
}

TEST(StbCodec, ReadsTheMasksInsideHeadersOf56108And124Bytes)
{
    const std::array<std::uint32_t, 4> rgb565{0xF800, 0x07E0, 0x001F, 0};
    const std::array<std::uint32_t, 4> argb4444{0x0F00, 0x00F0, 0x000F, 0xF000};
    const std::array<std::uint32_t, 4> argb8888{0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    const std::array<std::uint32_t, 4> alpha_only{0, 0, 0, 0x8000};
    const PixelCase cases[] = {
        {"56 bytes, bit fields 5-6-5",
         bmp_file(2, 1, 16, {}, {0x00, 0xF8, 0xE0, 0x07}, {3, {}, 0, 56, rgb565}),
         {red, green}},
        // Alpha 8 of 4 bits widens to 136.
        {"56 bytes, bit fields 4-4-4-4 with alpha",
         bmp_file(2, 1, 16, {}, {0x00, 0x8F, 0xF0, 0xF0}, {3, {}, 0, 56, argb4444}),
         {{255, 0, 0, 136}, {0, 255, 0, 255}}},
        {"56 bytes, bit fields 8-8-8-8 with alpha and a gap",
         bmp_file(1, 1, 32, {}, {1, 2, 3, 4}, {3, {}, 12, 56, argb8888}),
         {{3, 2, 1, 4}}},
        {"108 bytes, bit fields with alpha 0 kept",
         bmp_file(1, 1, 32, {}, {1, 2, 3, 0}, {3, {}, 0, 108, argb8888}),
         {{3, 2, 1, 0}}},
        // Without bit fields the masks of the header play no part: 5-5-5, opaque, whatever the sixteenth bit.
        {"56 bytes, 16 bits without bit fields",
         bmp_file(1, 1, 16, {}, {0xFF, 0x7F, 0, 0}, {0, {}, 0, 56, alpha_only}),
         {white}},
        {"108 bytes, 16 bits without bit fields",
         bmp_file(1, 1, 16, {}, {0xFF, 0x7F, 0, 0}, {0, {}, 0, 108, alpha_only}),
         {white}},
        {"124 bytes, 16 bits without bit fields, a gap",
         bmp_file(1, 1, 16, {}, {0xFF, 0x7F, 0, 0}, {0, {}, 12, 124, alpha_only}),
         {white}},
        {"124 bytes, 32 bits without bit fields, alpha 0 everywhere",
         bmp_file(1, 1, 32, {}, {1, 2, 3, 0}, {0, {}, 0, 124, argb8888}),
         {{3, 2, 1, 255}}},
    };
    for (const PixelCase& c : cases)
        expect_pixels(c);
}

TEST(StbCodec, ReadsBmpPalettesAfterEveryHeaderAndGap)
{
    // 256 entries, entry i of blue i, green 255 - i, red i / 2: 4 and 3 bytes an entry.
    Bytes palette256, os2_palette256;
    const auto colour = [](int i) {
        return Rgba{std::uint8_t(i / 2), std::uint8_t(255 - i), std::uint8_t(i), 255};
    };
    for (int i = 0; i < 256; ++i) {
        append(palette256, {std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i / 2), 0});
        append(os2_palette256, {std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i / 2)});
    }
    const PixelCase cases[] = {
        {"OS/2 header, 256 entries, the last ones used",
         os2_bmp_file(3, 1, 8, os2_palette256, {255, 0, 252, 0}),
         {colour(255), colour(0), colour(252)}},
        {"OS/2 header, 1 bit",
         os2_bmp_file(3, 1, 1, {0, 0, 255, 255, 255, 255}, {0xA0, 0, 0, 0}),
         {white, red, white}},
        {"OS/2 header, 24 bits and a gap",
         os2_bmp_file(2, 1, 24, {}, {0, 0, 255, 0, 255, 0, 0, 0}, 5),
         {red, green}},
        {"40-byte header, 256 entries",
         bmp_file(2, 1, 8, palette256, {128, 7, 0, 0}),
         {colour(128), colour(7)}},
        // The palette is at most 256 entries of what lies before the pixel data, the rest is skipped.
        {"two entries and a gap of 1000 bytes",
         bmp_file(2, 1, 8, palette2, {1, 0, 0, 0}, {0, {}, 1000}),
         {white, red}},
        {"124-byte header, two entries and a gap",
         bmp_file(2, 1, 8, palette2, {1, 0, 0, 0}, {0, {}, 12, 124}),
         {white, red}},
        // Indices beyond the width, in the last byte of a row or in its padding, are no pixels.
        {"4 bits, three entries, padding of 15s",
         bmp_file(3, 1, 4, palette3, {0x01, 0x2F, 0xFF, 0xFF}),
         {red, green, blue}},
        {"1 bit, one entry, padding bits set",
         bmp_file(3, 1, 1, {0, 0, 255, 0}, {0x1F, 0xFF, 0xFF, 0xFF}),
         {red, red, red}},
        {"two rows, bottom row first", bmp_file(1, 2, 8, palette2, {0, 0, 0, 0, 1, 0, 0, 0}), {white, red}},
    };
    for (const PixelCase& c : cases)
        expect_pixels(c);
}

TEST(StbCodec, BmpPixelDataStartsAtTheOffsetTheHeaderGives)
{
    // Files of ImageMagick with 12 bytes put before their pixels, against their PNG twins (or, where there
    // is none, against the same file without the gap), from a file and from a stream of unknown size.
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
        const auto streamed = decode(file, PixFormatDetect, false);
        const auto gapless = decode(without_gap(file));
        ASSERT_TRUE(decoded);
        ASSERT_TRUE(streamed);
        ASSERT_TRUE(gapless);
        ASSERT_LT(without_gap(file).size(), file.size());
        EXPECT_EQ(decoded->width, 4);
        EXPECT_EQ(decoded->pixels, gapless->pixels);
        EXPECT_EQ(streamed->pixels, gapless->pixels);
        if (c.twin) {
            EXPECT_EQ(decoded->pixels, decode(fixture(c.twin))->pixels);
        } else {
            EXPECT_EQ(decoded->pixels[0], red);
            EXPECT_EQ(decoded->pixels[1], green);
        }
    }
    // Files built here: 16 and 32 bits, with and without bit fields, each with a gap.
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

TEST(StbCodec, ReadsTgaRowsInEitherOrderAndRightToLeft)
{
    // 2x2 of red, green over blue, white, in every storage order.
    const std::vector<Rgba> expected{red, green, blue, white};
    // Top row first, left to right (descriptor 0x20).
    const Bytes top_down = tga_file(2, 2, 2, 24, 0x20, {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255});
    // Bottom row first, each row right to left (descriptor 0x10).
    const Bytes right_to_left = tga_file(2, 2, 2, 24, 0x10, {255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255});
    // Top row first, right to left (0x30).
    const Bytes top_right = tga_file(2, 2, 2, 24, 0x30, {0, 255, 0, 0, 0, 255, 255, 255, 255, 255, 0, 0});
    for (const Bytes* file : {&top_down, &right_to_left, &top_right}) {
        const auto decoded = decode(*file);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->pixels, expected);
    }
    // Grey and 15-bit TGAs.
    const auto grey = decode(tga_file(3, 2, 1, 8, 0x20, {0, 200}));
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->pixels, (std::vector<Rgba>{{0, 0, 0, 255}, {200, 200, 200, 255}}));
    const auto rgb15 = decode(tga_file(2, 2, 1, 16, 0x20, {0x00, 0x7C, 0xE0, 0x03}));
    ASSERT_TRUE(rgb15);
    EXPECT_EQ(rgb15->pixels, (std::vector<Rgba>{red, green}));
}

TEST(StbCodec, ReadsTgaGreyAlphaColourMapsAndRunsAcrossRows)
{
    const PixelCase cases[] = {
        {"grey and alpha",
         tga_file(3, 2, 1, 16, 0x20, {10, 20, 30, 40}),
         {{10, 10, 10, 20}, {30, 30, 30, 40}}},
        // Two entries of 32 bits (BGRA), then the indices; 7 is beyond the map and takes entry 0.
        {"colour map of 32 bits",
         tga_file(1, 3, 1, 8, 0x20, {0, 0, 255, 200, 255, 0, 0, 9, 0, 1, 7}, 1, 0, 2, 32),
         {{255, 0, 0, 200}, {0, 0, 255, 9}, {255, 0, 0, 200}}},
        {"colour map of grey",
         tga_file(1, 2, 1, 8, 0x20, {50, 60, 1, 0}, 1, 0, 2, 8),
         {{60, 60, 60, 255}, {50, 50, 50, 255}}},
        // One run of three pixels over a 2x2 picture's first row and into its second, then one literal.
        {"runs across rows",
         tga_file(10, 2, 2, 24, 0x20, {0x82, 255, 0, 0, 0x00, 0, 255, 0}),
         {blue, blue, blue, green}},
    };
    for (const PixelCase& c : cases)
        expect_pixels(c);
}

TEST(StbCodec, ReadsNoFurtherThanThePictureGoes)
{
    // Each fixture followed by 4096 bytes of something else, from a file and from a stream of unknown size.
    // A BMP or an uncompressed TGA is read to its last byte; the decoder reads a run-length TGA, whose end
    // shows only as it is read, in pieces of 128 bytes.
    struct Case
    {
        const char* name;
        std::size_t beyond;  // what may be read after the picture
    };
    const Case cases[] = {{"bmp32.bmp", 0},       {"bmp_gap_124_32.bmp", 0}, {"tga24.tga", 0},
                          {"tga_palette.tga", 0}, {"tga24_rle.tga", 127},    {"tga32_rle.tga", 127}};
    for (const Case& c : cases) {
        for (const bool seekable : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (seekable ? " from a file" : " from a stream"));
            Bytes bytes = fixture(c.name);
            const std::size_t size = bytes.size();
            bytes.insert(bytes.end(), 4096, 0x55);
            BytesFile file(bytes, seekable);
            ASSERT_TRUE(decode_file(file));
            EXPECT_GE(file.position(), size);
            EXPECT_LE(file.position(), size + c.beyond);
        }
    }
}

TEST(StbCodec, RefusesEveryTruncation)
{
    for (const char* name : {"bmp24.bmp", "bmp32.bmp", "bmp8.bmp", "bmp_gap_124_32.bmp", "bmp_gap_40_24.bmp",
                             "tga24.tga", "tga24_rle.tga", "tga32_rle.tga", "tga_palette.tga"}) {
        expect_every_prefix_refused(fixture(name), name);
    }
}

TEST(StbCodec, RefusesWhatItCannotReadFaithfully)
{
    struct Case
    {
        const char* what;
        Bytes file;
    };
    const std::vector<Case> cases = {
        {"run-length BMP", fixture("bmp_rle8.bmp")},
        {"BMP index beyond its palette", bmp_file(2, 1, 8, palette2, {1, 5, 0, 0})},
        {"BMP index beyond its palette in the last row", bmp_file(1, 2, 8, palette2, {0, 0, 0, 0, 2, 0, 0, 0})},
        {"BMP 4-bit index beyond its three entries", bmp_file(3, 1, 4, palette3, {0x01, 0x3F, 0, 0})},
        {"BMP 1-bit index beyond its one entry", bmp_file(3, 1, 1, {0, 0, 255, 0}, {0x20, 0, 0, 0})},
        {"OS/2 BMP index beyond its palette", os2_bmp_file(2, 1, 8, {0, 0, 255, 255, 255, 255}, {2, 0, 0, 0})},
        {"BMP palette sized as empty", bmp_file(2, 1, 8, {}, {0, 0, 0, 0})},
        {"BMP of 0 bits per pixel", bmp_file(1, 1, 0, {}, {0, 0, 0, 0})},
        {"OS/2 BMP of 16 bits", os2_bmp_file(1, 1, 16, {}, {0, 0, 0, 0})},
        {"BMP of 8 bits with bit fields",
         bmp_file(1, 1, 8, palette2, {0, 0, 0, 0}, {3, {0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0}})},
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
        {"BMP bit fields without a blue mask",
         bmp_file(1, 1, 16, {}, {1, 2, 0, 0}, {3, {}, 0, 108, {0xF800, 0x07E0, 0, 0}})},
        {"BMP pixel data offset inside the header",
         [] {
             Bytes b = bmp_file(1, 1, 24, {}, {0, 0, 0, 0});
             b[10] = 50;
             return b;
         }()},
        {"TGA colour map not starting at 0", tga_file(1, 1, 1, 8, 0, {0, 0, 255, 0}, 1, 1, 1, 24)},
        {"TGA with interleaved rows", tga_file(2, 1, 1, 24, 0x40, {0, 0, 255})},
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

TEST(StbCodec, RefusesHugeHeadersWithoutAllocatingThePicture)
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
        {"BMP palette picture of 2^28 pixels in a few bytes", bmp_file(16384, 16384, 1, palette2, row)},
        {"TGA of more than 2^28 pixels", tga_file(2, 65535, 65535, 24, 0, row)},
        {"TGA of 2^28 pixels in a few bytes", tga_file(2, 16384, 16384, 24, 0, row)},
        {"run-length TGA of 2^28 pixels in a few bytes", tga_file(10, 16384, 16384, 24, 0, {0xFF, 1, 2, 3})},
    };
    for (const Case& c : cases)
        expect_refused_small(c.file, c.what);
}

}  // namespace
