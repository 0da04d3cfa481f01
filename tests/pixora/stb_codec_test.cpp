// BMP and TGA reading: the variants the fixtures hold, rows stored either way, right-to-left TGAs;
// truncated, corrupt and hostile files.

#include "pixora/codec_test_support.h"

namespace {

// The fixtures' base picture, 5x3, with its translucent last row, and opaque.
const std::vector<Rgba> base_alpha = {
    {255, 0, 0, 255},     {0, 255, 0, 255},  {0, 0, 255, 255},    {255, 255, 255, 255}, {0, 0, 0, 255},
    {128, 128, 128, 255}, {12, 34, 56, 255}, {200, 100, 50, 255}, {60, 120, 180, 255},  {250, 251, 252, 255},
    {90, 80, 70, 128},    {255, 255, 0, 64}, {0, 255, 255, 0},    {255, 0, 255, 200},   {17, 34, 51, 1}};

std::vector<Rgba> opaque(std::vector<Rgba> pixels)
{
    for (Rgba& c : pixels)
        c.alpha = 255;
    return pixels;
}

void put_u16(Bytes& out, std::uint32_t v)
{
    append(out, {std::uint8_t(v), std::uint8_t(v >> 8)});
}

void put_u32(Bytes& out, std::uint32_t v)
{
    put_u16(out, v & 0xFFFF);
    put_u16(out, v >> 16);
}

// A BMP with a 40-byte header, no compression, the palette given (4 bytes an entry) and the pixel rows.
Bytes bmp_file(std::int32_t width, std::int32_t height, std::uint16_t bpp, const Bytes& palette,
               const Bytes& rows)
{
    Bytes out{'B', 'M'};
    put_u32(out, std::uint32_t(54 + palette.size() + rows.size()));
    put_u32(out, 0);
    put_u32(out, std::uint32_t(54 + palette.size()));
    put_u32(out, 40);
    put_u32(out, std::uint32_t(width));
    put_u32(out, std::uint32_t(height));
    put_u16(out, 1);
    put_u16(out, bpp);
    for (int i = 0; i < 6; ++i)
        put_u32(out, 0);
    out.insert(out.end(), palette.begin(), palette.end());
    out.insert(out.end(), rows.begin(), rows.end());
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

constexpr Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255};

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
        {"bmp8.bmp", opaque(base_alpha)},   // a palette of 13 entries
        {"tga24.tga", opaque(base_alpha)},  // top row first
        {"tga24_rle.tga", opaque(base_alpha)},
        {"tga32.tga", base_alpha},
        {"tga32_rle.tga", base_alpha},
        {"tga_palette.tga", opaque(base_alpha)},  // bottom row first
    };
    for (const Case& c : cases) {
        const auto decoded = decode(fixture(c.name));
        ASSERT_TRUE(decoded) << c.name;
        EXPECT_EQ(decoded->width, 5) << c.name;
        EXPECT_EQ(decoded->height, 3) << c.name;
        EXPECT_EQ(decoded->pixels, c.pixels) << c.name;
    }
}

TEST(StbCodec, ReadsRowsInEitherOrderAndRightToLeftTgas)
{
    // 2x2 of red, green over blue, white, in every storage order.
    const std::vector<Rgba> expected{red, green, blue, white};
    // BMP top row first (negative height): rows of 6 bytes padded to 8, BGR.
    const Bytes top_down =
        bmp_file(2, -2, 24, {}, {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0});
    // TGA bottom row first, each row right to left (descriptor 0x10).
    const Bytes right_to_left = tga_file(2, 2, 2, 24, 0x10, {255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255});
    // TGA top row first, right to left (0x30).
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

TEST(StbCodec, RefusesEveryTruncation)
{
    for (const char* name : {"bmp24.bmp", "bmp32.bmp", "bmp8.bmp", "tga24.tga", "tga24_rle.tga",
                             "tga32_rle.tga", "tga_palette.tga"}) {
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
        {"TGA of more than 2^28 pixels", tga_file(2, 65535, 65535, 24, 0, row)},
        {"TGA of 2^28 pixels in a few bytes", tga_file(2, 16384, 16384, 24, 0, row)},
        {"run-length TGA of 2^28 pixels in a few bytes", tga_file(10, 16384, 16384, 24, 0, {0xFF, 1, 2, 3})},
    };
    for (const Case& c : cases)
        expect_refused_small(c.file, c.what);
}

}  // namespace
