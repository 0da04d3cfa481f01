/*
 * Tests encode_ohf and decode_ohf, which turn a font into a fixed array of 2055 bytes and back: 7
 * header bytes, then 8 bytes for each of 256 glyphs. Column x of glyph g is byte 7 + 8 * g + x,
 * and row y is bit y of it, the top row being the lowest bit. Encoding reduces colour to ink or no
 * ink, so decoding and encoding again keeps the glyph bytes but not a differing header.
 */
#include "ohf_file.h"

#include <gtest/gtest.h>

#include "fonts/font.h"

namespace {

TEST(OhfFile, InkIsAnAverageAbove128)
{
    struct Case
    {
        Rgba pixel;
        bool ink;
    };
    // The average drops its remainder: 130 + 130 + 127 = 387 gives 129 and is ink, while 386 gives
    // 128 and is not.
    const Case cases[] = {
        {{129, 129, 129, 255}, true},  {{128, 128, 128, 255}, false}, {{130, 130, 127, 255}, true},
        {{130, 130, 126, 255}, false}, {{255, 255, 0, 255}, true},    {{255, 0, 0, 255}, false},
        {{255, 255, 255, 0}, true},  // alpha is ignored when encoding
    };
    for (const Case& c : cases) {
        Font font(256, 8, 8);
        font.character(0).pixels()[0] = c.pixel;
        EXPECT_EQ(encode_ohf(font)[7], c.ink ? 0x01 : 0x00)
            << int(c.pixel.red) << "," << int(c.pixel.green) << "," << int(c.pixel.blue);
    }
}

TEST(OhfFile, EncodeWritesTheFixedHeaderAndOneByteAColumn)
{
    Font font(256, 8, 8);
    font.character(0).pixels()[5 * 8 + 2] = Rgba{255, 255, 255, 255};  // column 2, row 5
    font.character(255).pixels()[7 * 8 + 7] = Rgba{255, 255, 255, 255};
    const OhfBytes bytes = encode_ohf(font);
    EXPECT_EQ(bytes.size(), 2055u);
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_EQ(bytes[i], ohf_header[i]);
    EXPECT_EQ((std::array<std::uint8_t, 7>{0xFD, 0x7F, 0x9F, 0, 0, 0, 0x08}), ohf_header);
    for (std::size_t i = 7; i < bytes.size(); ++i) {
        // Row 5 sets bit 5, 0x20. The last column of glyph 255 is byte 7 + 255 * 8 + 7 = 2054,
        // where row 7 sets 0x80.
        const std::uint8_t expected = i == 7 + 2 ? 0x20 : i == 2054 ? 0x80 : 0x00;
        ASSERT_EQ(bytes[i], expected) << i;
    }
}

TEST(OhfFile, EncodeReadsTheTopLeftOfLargerGlyphsAndTreatsMissingPixelsAsBackground)
{
    Font font(3, 10, 9);
    for (int i = 0; i < 90; ++i)
        font.character(0).pixels()[i] = Rgba{255, 255, 255, 255};
    // Smaller than 8x8: columns 0 to 3 have two rows, bits 0 and 1, hence 0x03, and the columns
    // beyond count as no ink.
    font.character(1) = RgbaImage(4, 2, Rgba{255, 255, 255, 255});
    const OhfBytes bytes = encode_ohf(font);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(bytes[7 + std::size_t(x)], 0xFF);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(bytes[15 + std::size_t(x)], x < 4 ? 0x03 : 0x00);
    // Byte 23 starts glyph 2, which is still black; glyphs 3 to 255 do not exist in this font.
    for (std::size_t i = 23; i < bytes.size(); ++i)
        ASSERT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(encode_ohf(Font())[2054], 0);
}

TEST(OhfFile, DecodeDrawsInkWhiteOnBlackAndEncodeGivesTheGlyphBytesBack)
{
    OhfBytes bytes{};
    // 37 is odd, so 256 bytes in a row take all 256 values and every column pattern is tried. Byte
    // 0 becomes 11, not the fixed 0xFD.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = std::uint8_t(i * 37 + 11);
    // Glyph count, glyph size and blend mode all differ from what decoding must produce.
    Font font(3, 2, 2);
    font.character(0).set_blend_mode(BlendMode::Replace);
    decode_ohf(bytes, font);
    ASSERT_EQ(font.character_count(), 256);
    for (int g = 0; g < 256; ++g) {
        const RgbaImage& glyph = font.character(g);
        ASSERT_EQ(glyph.width(), 8);
        ASSERT_EQ(glyph.height(), 8);
        ASSERT_EQ(glyph.blend_mode(), BlendMode::Blend);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool ink = bytes[7 + std::size_t(8 * g + x)] & (1 << y);
                ASSERT_EQ(glyph.pixels()[y * 8 + x], (ink ? Rgba{255, 255, 255, 255} : opaque_black));
            }
    }
    const OhfBytes again = encode_ohf(font);
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_EQ(again[i], ohf_header[i]);
    for (std::size_t i = 7; i < bytes.size(); ++i)
        ASSERT_EQ(again[i], bytes[i]) << i;
}

}  // namespace
