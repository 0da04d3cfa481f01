#pragma once

// The ohf font file: 2055 bytes, a 7-byte header (FD 7F 9F 00 00 00 08) then 256 glyphs of 8 bytes. Byte k
// of a glyph is its column k; within it the bit of value 2^y is row y, so bit 0 is the top row. A set bit is
// ink.

#include <array>
#include <cstddef>
#include <cstdint>

class Font;

inline constexpr std::size_t ohf_file_size = 2055;
inline constexpr std::size_t ohf_header_size = 7;
inline constexpr std::array<std::uint8_t, ohf_header_size> ohf_header{0xFD, 0x7F, 0x9F, 0x00,
                                                                      0x00, 0x00, 0x08};

using OhfBytes = std::array<std::uint8_t, ohf_file_size>;

// Whether a glyph pixel is ink: (red + green + blue) / 3, rounded down, exceeds 128. Alpha is ignored.
constexpr bool is_ink(std::uint32_t red, std::uint32_t green, std::uint32_t blue)
{
    return (red + green + blue) / 3 > 128;
}

// The file image of the first 256 glyphs of font, read from the top-left 8x8 pixels of each. A glyph the
// font lacks, or a pixel outside a glyph smaller than 8x8, is background.
[[nodiscard]] OhfBytes encode_ohf(const Font& font);

// Makes font 256 glyphs of 8x8, opaque black with BlendMode::Blend, and draws every ink bit of bytes in
// opaque white. The header bytes are not examined.
void decode_ohf(const OhfBytes& bytes, Font& font);
