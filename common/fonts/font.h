#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "images/rgba_image.h"

class FileProvider;

// A font: an ordered list of character images, the character code being the index. Every image has its own
// size, so fonts may be proportional and coloured.
class Font
{
public:
    // An empty font.
    Font() = default;
    // count images of width x height, opaque black, BlendMode::Blend.
    Font(std::int32_t count, std::int32_t width, std::int32_t height);

    // Makes the font hold exactly count images: extra ones are removed, missing ones appended empty (0x0),
    // then every image is resized with RgbaImage::resize (which keeps the top-left content and changes
    // nothing for a zero or negative area). Always true.
    bool resize(std::int32_t count, std::int32_t width, std::int32_t height);

    [[nodiscard]] std::int32_t character_count() const
    {
        return static_cast<std::int32_t>(characters_.size());
    }
    // Image of character code; code is not checked: 0 <= code < character_count().
    [[nodiscard]] RgbaImage& character(std::int32_t code) { return characters_[std::size_t(code)]; }
    [[nodiscard]] const RgbaImage& character(std::int32_t code) const
    {
        return characters_[std::size_t(code)];
    }

    // The .rfn file (rfn_file.cpp). load reads versions 1 and 2, save writes version 2.
    //
    // load prints "Could not open font file: <path>\n" when the path cannot be opened and "Invalid font
    // header" (no line break) for a wrong signature or a version other than 1 or 2; every other failure is
    // silent. A failed load leaves the font exactly as it was: the characters are read into a list of their
    // own, which takes the place of the font's only once the last one has been read. A file shorter than its
    // header, with a character count of 0, too short to hold even the character headers of its count, or cut
    // anywhere before the end of its last character fails; so does a character wider or higher than 4096, and
    // a character with a zero width or height unless the font's image of that code already has exactly that
    // size (0x0 passes for a code the font did not have). A successful load gives the font the file's
    // character count; every character gets the file's size and pixels, and a code the font already had keeps
    // its image's blend mode (new codes get BlendMode::Blend).
    [[nodiscard]] bool load(const std::string& path, FileProvider& provider);
    // Writes version 2, silently false when the path cannot be opened, a write comes back short or the
    // close fails; a failed save leaves an existing file as it was (stdio and memory providers). The count
    // and the sizes are written as their low 16 bits, unchecked, and an empty font gives a file with count
    // 0, which load refuses.
    [[nodiscard]] bool save(const std::string& path, FileProvider& provider) const;

    // Font generation (font_generation.cpp).
    //
    // Cuts codes 32 to 126 out of a character sheet: five rows of twenty cells of cell_width x cell_height
    // with one-pixel gaps, cell c of row r at (1 + c * (cell_width + 1), 1 + r * (cell_height + 1)), code
    // 32 + 20 * r + c. The font becomes exactly 256 characters long; each cut code gets a new image of
    // (cell_width + 1) x cell_height, its pixels written with the shape writer over transparent black (so
    // every read pixel turns opaque) and its last column left transparent black; the other codes keep their
    // images. False, with the font unchanged, when the sheet cannot be loaded through provider, is narrower
    // than 20 * (cell_width + 1) or lower than 5 * (cell_height + 1), or a cell side is negative. A side of
    // 0 is allowed: cells 0 wide give images of 1 x cell_height, all transparent black, and cells 0 high
    // give images of (cell_width + 1) x 0.
    [[nodiscard]] bool import_sheet(const std::string& path, std::int32_t cell_width,
                                    std::int32_t cell_height, FileProvider& provider);
    // Recolours every character with a vertical gradient over the tallest character's height m, aligned to
    // each character's top. With d = m - 1 and e = d - y, row y gets red = (top.red * e + bottom.red * y) / d
    // (green and blue alike) and alpha = ((alpha * (top.alpha * e + bottom.alpha * y)) / d) / 256, every
    // division rounding down; so alpha 255 under two opaque colours becomes 254. When m is 1, every row takes
    // the top colour and alpha becomes alpha * top.alpha / 256.
    void apply_gradient(Rgba top, Rgba bottom);

    // Text (font_text.cpp). A text is a byte string: each byte is a character code, drawn left to right at
    // the character's own width; byte 10 starts a new line one font height lower, back at the text's left.
    // A code the font has no character for (character_count() or more) takes no room and draws nothing.

    // The font height: the tallest character's height; 0 for an empty font.
    [[nodiscard]] std::int32_t height() const;
    // The width of text: the widest of its lines, each the sum of its characters' widths.
    [[nodiscard]] std::int64_t text_width(std::string_view text) const;
    // The width and height of text: text_width, and its number of lines (line breaks + 1) x height().
    struct Extent
    {
        std::int64_t width = 0;
        std::int64_t height = 0;
    };
    [[nodiscard]] Extent text_extent(std::string_view text) const;
    // Draws text with its top-left corner at (x, y) of target: each character blitted (RgbaImage::blit,
    // through the target's blend mode, clipped to it) at the pen position, which moves right by the
    // character's width. Characters whose position would pass 32 bits are not drawn.
    void draw_text(RgbaImage& target, std::int32_t x, std::int32_t y, std::string_view text) const;

private:
    std::vector<RgbaImage> characters_;
};
