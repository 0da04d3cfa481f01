#pragma once

// Fonts made from outline font files (TrueType, OpenType and their collections), drawn at a pixel size.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "images/rgba.h"

class FileProvider;
class Font;

// The code points of the 256 codes of Latin-1: code i is U+00i.
[[nodiscard]] std::vector<char32_t> latin1_code_points();
// The code points that code page 437 draws for its 256 codes: code 0 is U+0000, codes 1 to 31 and 127 the
// symbols of that code page (U+263A for 1, U+2302 for 127, ...), 32 to 126 ASCII, 128 to 255 its letters,
// box drawings and signs (U+00C7 for 128 to U+00A0 for 255).
[[nodiscard]] std::vector<char32_t> code_page_437_code_points();

// How an outline font is drawn.
struct OutlineFontOptions
{
    // Character code i of the font is drawn from the glyph of code_points[i]. At most 65535 code points.
    std::vector<char32_t> code_points = latin1_code_points();
    std::int32_t pixel_size = 16;  // the size asked of the rasteriser, 1 to max_outline_pixel_size
    std::int32_t face = 0;         // the face of a collection, 0 to 65535; 0 for a file of one face
    // Monochrome: glyphs load with the monochrome hinting target and render without grey (alpha 0 or
    // 255), for pixel fonts. Otherwise they render anti-aliased.
    bool monochrome = false;
    bool hinting = true;                      // false: the outlines are not hinted
    std::optional<std::int32_t> line_height;  // the characters' height instead of ascender to descender
    Rgba colour{255, 255, 255, 255};          // the ink; its alpha is not used (see import_outline_font)
    // Instead of colour: the font generation's gradient, top and bottom (see import_outline_font).
    std::optional<std::pair<Rgba, Rgba>> gradient;
};

// The largest pixel size and line height an outline font is drawn at, and the most pixels of all its
// characters together (256 MiB of RGBA): a larger request is refused before anything is drawn.
inline constexpr std::int32_t max_outline_pixel_size = 1024;
inline constexpr std::int32_t max_outline_line_height = 4096;
inline constexpr std::int64_t max_outline_font_pixels = std::int64_t(1) << 26;

// How import_outline_font ended.
enum class OutlineFontImport
{
    Imported,
    NotOpened,   // the file cannot be opened through the provider
    NotAFont,    // not a font file the rasteriser reads: damaged, truncated or of another format
    NoSuchFace,  // options.face is beyond the faces of the file
    NoOutlines,  // the face has neither outlines nor bitmap strikes
    BadOptions,  // a pixel size, face, line height or number of code points out of range
    // A character would be wider than 4096, all of them more than max_outline_font_pixels, or the bitmaps
    // the rasteriser draws for the glyphs (before their cells are cut from them) four times that.
    TooLarge,
    // The rasteriser could not load or draw a glyph, or one glyph's bitmap would be larger than
    // max_outline_font_pixels: a damaged font.
    GlyphFailed,
};

// Makes font from the outline font file at path: one character for each of options.code_points, in
// order, each (its advance) x (the line height) pixels.
//
// The line height is the face's ascender minus its descender at the pixel size, as the rasteriser gives
// them (whole pixels), unless options.line_height is given; the baseline is always the ascender's row
// from the top, so a given line height adds rows, or cuts them, at the bottom. A character's width is the
// glyph's horizontal advance rounded to the nearest whole pixel (hinted glyphs already advance by whole
// pixels); a glyph that does not advance (a combining mark) gives an empty 0x0 character. Its glyph
// bitmap lies with its left edge at the glyph's left bearing and its top at the bearing above the
// baseline; ink outside the character's cell is cut off. Every pixel is options.colour
// with the glyph's coverage as its alpha where there is ink, and transparent black (0, 0, 0, 0) where the
// coverage is 0. With options.gradient, the characters drawn so (in any colour) are recoloured by
// Font::apply_gradient with its two colours, and then every pixel whose alpha that makes 0 is transparent
// black again, so that the ink still lies on transparent black.
//
// A code point that the face has no glyph for is drawn with its glyph 0, the missing-glyph box. The
// control code points U+0000 to U+001F and U+007F to U+009F are empty characters (transparent black) as
// wide as the space's advance.
//
// A face of bitmap strikes only (a pixel font of another format that the rasteriser reads, such as BDF,
// PCF or an OpenType bitmap font) is drawn from the strike whose pixel size is nearest options.pixel_size
// (the smaller of two as near), its bitmaps placed as above.
//
// Glyphs load with the rasteriser's default flags (plus the monochrome target, or no hinting, as the
// options say) and render in its normal anti-aliased mode or its monochrome mode. Colour glyph layers are
// not loaded: a face with colour glyphs draws their plain outlines.
//
// Anything but Imported leaves font exactly as it was.
[[nodiscard]] OutlineFontImport import_outline_font(const std::string& path,
                                                    const OutlineFontOptions& options, FileProvider& provider,
                                                    Font& font);

// What an outline font file holds, face by face.
struct OutlineFace
{
    std::string family;  // the family and style names, as the face gives them
    std::string style;
    std::int32_t glyph_count = 0;
    std::int32_t units_per_em = 0;           // 0 for a face without outlines
    bool outlines = false;                   // whether the glyphs are outlines, drawable at any size
    std::vector<std::int32_t> strike_sizes;  // the pixel sizes of its bitmap strikes, if any
};

// The most faces read_outline_faces reads.
inline constexpr std::int32_t max_listed_faces = 256;

// Reads the faces of the outline font file at path into faces, the first max_listed_faces of a larger
// collection; the result tells why it could not (only NotOpened and NotAFont happen). faces is unchanged
// on failure.
[[nodiscard]] OutlineFontImport read_outline_faces(const std::string& path, FileProvider& provider,
                                                   std::vector<OutlineFace>& faces);

// Whether bytes start like an outline font file: a TrueType or OpenType font or a collection of them.
[[nodiscard]] bool looks_like_outline_font(const std::uint8_t* bytes, std::size_t count);
