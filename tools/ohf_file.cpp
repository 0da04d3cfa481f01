/*
 * Packs glyphs into the bytes of an ohf file and unpacks them again, one byte for each glyph
 * column. Both functions compute the same byte position and bit order, so a change to one must be
 * made in the other. Colour is reduced to ink or background when packing, and unpacking gives only
 * white on black.
 */
#include "ohf_file.h"

#include <algorithm>

#include "fonts/font.h"

namespace {

constexpr std::int32_t glyph_count = 256;
constexpr std::int32_t glyph_side = 8;

}  // namespace

OhfBytes encode_ohf(const Font& font)
{
    // The zeroed bytes already mean background, so missing glyphs and pixels need no writing.
    OhfBytes bytes{};
    std::copy(ohf_header.begin(), ohf_header.end(), bytes.begin());
    const std::int32_t glyphs = std::min(font.character_count(), glyph_count);
    for (std::int32_t g = 0; g < glyphs; ++g) {
        const RgbaImage& glyph = font.character(g);
        const Rgba* pixels = glyph.pixels();
        const std::int32_t rows = std::min(glyph.height(), glyph_side);
        const std::int32_t columns = std::min(glyph.width(), glyph_side);
        for (std::int32_t x = 0; x < columns; ++x) {
            std::uint8_t column = 0;
            for (std::int32_t y = 0; y < rows; ++y) {
                // Rows are as long as the glyph is wide, which may differ from 8.
                const Rgba p = pixels[std::size_t(y) * std::size_t(glyph.width()) + std::size_t(x)];
                // Ink in rows 0 and 2 alone gives 1 + 4 = 5.
                if (is_ink(p.red, p.green, p.blue)) column |= std::uint8_t(1u << y);
            }
            // Column 2 of glyph 65 lands at 7 + 8 * 65 + 2 = 529.
            bytes[ohf_header_size + std::size_t(glyph_side * g + x)] = column;
        }
    }
    return bytes;
}

void decode_ohf(const OhfBytes& bytes, Font& font)
{
    // The new font replaces all earlier glyphs, so only the ink pixels have to be drawn.
    font = Font(glyph_count, glyph_side, glyph_side);
    constexpr Rgba white{255, 255, 255, 255};
    for (std::int32_t g = 0; g < glyph_count; ++g) {
        RgbaImage& glyph = font.character(g);
        for (std::int32_t x = 0; x < glyph_side; ++x) {
            const std::uint8_t column = bytes[ohf_header_size + std::size_t(glyph_side * g + x)];
            for (std::int32_t y = 0; y < glyph_side; ++y) {
                if (column & (1u << y)) glyph.set_pixel(x, y, white);
            }
        }
    }
}
