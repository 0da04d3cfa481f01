/*
 * Measures and draws byte-string text from a font's character images. Both walks treat bytes
 * alike: a line break returns to the left, a code past the list is skipped, another advances by
 * its image's width.
 */
#include <algorithm>
#include <limits>

#include "fonts/font.h"

namespace {

constexpr char line_break = 10;

}  // namespace

std::int32_t Font::height() const
{
    std::int32_t tallest = 0;
    for (const RgbaImage& image : characters_) tallest = std::max(tallest, image.height());
    return tallest;
}

std::int64_t Font::text_width(std::string_view text) const
{
    std::int64_t widest = 0;
    std::int64_t line = 0;
    for (const char byte : text) {
        if (byte == line_break) {
            line = 0;
            continue;
        }
        // A plain char may be signed: byte 0xE9 must become 233, not -23, before it is compared
        // and used as an index.
        const auto code = static_cast<unsigned char>(byte);
        if (code < characters_.size()) line += characters_[code].width();
        // Taken after each character, so the last line counts without a closing break.
        widest = std::max(widest, line);
    }
    return widest;
}

Font::Extent Font::text_extent(std::string_view text) const
{
    // Empty text still counts as one line, and a trailing break adds another.
    const auto lines = std::int64_t(std::count(text.begin(), text.end(), line_break)) + 1;
    return Extent{text_width(text), lines * height()};
}

void Font::draw_text(RgbaImage& target, std::int32_t x, std::int32_t y, std::string_view text) const
{
    constexpr std::int64_t low = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t high = std::numeric_limits<std::int32_t>::max();
    const std::int64_t line_height = height();
    // The 64-bit pen cannot wrap on long text; its range is tested before narrowing for blit.
    std::int64_t pen_x = x;
    std::int64_t pen_y = y;
    for (const char byte : text) {
        if (byte == line_break) {
            pen_x = x;
            pen_y += line_height;
            continue;
        }
        const auto code = static_cast<unsigned char>(byte);
        if (code >= characters_.size()) continue;
        const RgbaImage& image = characters_[code];
        // Past the target's right or bottom edge nothing more of the line (or text) shows.
        if (pen_x >= low && pen_x <= high && pen_y >= low && pen_y <= high &&
            pen_x < target.width() && pen_y < target.height())
            target.blit(image, std::int32_t(pen_x), std::int32_t(pen_y));
        pen_x += image.width();
    }
}
