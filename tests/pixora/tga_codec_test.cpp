// TGA reading: the variants the fixtures hold, rows stored either way, right-to-left rows, grey and 15-bit
// pixels; truncated, corrupt and hostile files.

#include "pixora/codec_test_support.h"

namespace {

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

TEST(TgaCodec, ReadsTheFixtures)
{
    struct Case
    {
        const char* name;
        std::vector<Rgba> pixels;
    };
    const Case cases[] = {
        {"tga24.tga", opaque(base_alpha)},  // top row first
        {"tga24_rle.tga", opaque(base_alpha)}, {"tga32.tga", base_alpha},
        {"tga32_rle.tga", base_alpha},         {"tga_palette.tga", opaque(base_alpha)},  // bottom row first
    };
    for (const Case& c : cases)
        expect_fixture_pixels(c.name, 5, 3, c.pixels);
}

TEST(TgaCodec, ReadsRowsInEitherOrderAndRightToLeft)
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

TEST(TgaCodec, ReadsGreyAlphaColourMapsAndRunsAcrossRows)
{
    struct Case
    {
        const char* what;
        Bytes file;
        std::vector<Rgba> pixels;
    };
    const Case cases[] = {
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
    for (const Case& c : cases) {
        const auto decoded = decode(c.file);
        ASSERT_TRUE(decoded) << c.what;
        EXPECT_EQ(decoded->pixels, c.pixels) << c.what;
    }
}

TEST(TgaCodec, RefusesEveryTruncation)
{
    for (const char* name : {"tga24.tga", "tga24_rle.tga", "tga32_rle.tga", "tga_palette.tga"}) {
        expect_every_prefix_refused(fixture(name), name);
    }
}

TEST(TgaCodec, RefusesWhatItCannotRead)
{
    struct Case
    {
        const char* what;
        Bytes file;
    };
    const std::vector<Case> cases = {
        {"TGA colour map not starting at 0", tga_file(1, 1, 1, 8, 0, {0, 0, 255, 0}, 1, 1, 1, 24)},
        {"TGA with interleaved rows", tga_file(2, 1, 1, 24, 0x40, {0, 0, 255})},
    };
    for (const Case& c : cases) {
        const std::string output = output_of([&] { EXPECT_FALSE(decode(c.file)) << c.what; });
        EXPECT_EQ(output, "") << c.what;
    }
}

TEST(TgaCodec, RefusesHugeHeadersWithoutAllocatingThePicture)
{
    const Bytes row{0, 0, 255, 0};
    struct Case
    {
        const char* what;
        Bytes file;
    };
    const std::vector<Case> cases = {
        {"TGA of more than 2^28 pixels", tga_file(2, 65535, 65535, 24, 0, row)},
        {"TGA of 2^28 pixels in a few bytes", tga_file(2, 16384, 16384, 24, 0, row)},
        {"run-length TGA of 2^28 pixels in a few bytes", tga_file(10, 16384, 16384, 24, 0, {0xFF, 1, 2, 3})},
    };
    for (const Case& c : cases)
        expect_refused_small(c.file, c.what);
}

}  // namespace
