// Font generation: Font::import_sheet and Font::apply_gradient.

#include <algorithm>
#include <cstdint>
#include <utility>

#include "fonts/font.h"

namespace {

// The sheet holds the printable codes, twenty to a row over five rows; the last five cells of the last row
// are not read.
constexpr std::int32_t first_sheet_code = 32;
constexpr std::int32_t last_sheet_code = 126;
constexpr std::int32_t sheet_columns = 20;
constexpr std::int32_t sheet_rows = 5;
constexpr std::size_t imported_font_size = 256;

}  // namespace

bool Font::import_sheet(const std::string& path, std::int32_t cell_width, std::int32_t cell_height,
                        FileProvider& provider)
{
    // A negative side would give negative image sizes. A side of 0 is taken: the characters are then only
    // their spacing column (width 0), or have no rows at all (height 0).
    if (cell_width < 0 || cell_height < 0) return false;
    RgbaImage sheet;
    if (!sheet.load(path, provider)) return false;
    // 64-bit, so that a huge cell size finds every sheet too small instead of overflowing; once the sheet
    // is large enough, every cell coordinate fits its 32-bit size.
    const std::int64_t cell_pitch_x = std::int64_t(cell_width) + 1;
    const std::int64_t cell_pitch_y = std::int64_t(cell_height) + 1;
    if (sheet.width() < sheet_columns * cell_pitch_x || sheet.height() < sheet_rows * cell_pitch_y)
        return false;

    characters_.resize(imported_font_size);
    const Rgba* sheet_pixels = sheet.pixels();
    const std::size_t sheet_width = std::size_t(sheet.width());
    for (std::int32_t code = first_sheet_code; code <= last_sheet_code; ++code) {
        const std::int32_t column = (code - first_sheet_code) % sheet_columns;
        const std::int32_t row = (code - first_sheet_code) / sheet_columns;
        const std::size_t left = std::size_t(1 + column * (cell_width + 1));
        const std::size_t top = std::size_t(1 + row * (cell_height + 1));
        // Transparent black under BlendMode::Blend: every pixel written turns opaque, and the column after
        // the cell stays transparent as the character's spacing.
        RgbaImage image(cell_width + 1, cell_height, nullptr);
        for (std::int32_t y = 0; y < cell_height; ++y) {
            const Rgba* sheet_row = sheet_pixels + (top + std::size_t(y)) * sheet_width + left;
            for (std::int32_t x = 0; x < cell_width; ++x)
                image.set_pixel(x, y, sheet_row[x]);
        }
        characters_[std::size_t(code)] = std::move(image);
    }
    return true;
}

void Font::apply_gradient(Rgba top, Rgba bottom)
{
    std::int32_t tallest = 0;
    for (const RgbaImage& image : characters_)
        tallest = std::max(tallest, image.height());
    // The gradient spans tallest - 1 rows. When the tallest character is one row high there is no span, and
    // the single row takes the top colour, as it would at the top of any longer gradient: a span of 1 gives
    // exactly that for row 0.
    const std::int64_t span = std::max(tallest - 1, 1);

    for (RgbaImage& image : characters_) {
        Rgba* pixel = image.pixels();
        if (pixel == nullptr) continue;
        for (std::int32_t y = 0; y < image.height(); ++y) {
            const std::int64_t to_bottom = y;
            const std::int64_t to_top = span - y;
            const auto mix = [&](std::uint8_t a, std::uint8_t b) {
                return (a * to_top + b * to_bottom) / span;
            };
            const auto red = static_cast<std::uint8_t>(mix(top.red, bottom.red));
            const auto green = static_cast<std::uint8_t>(mix(top.green, bottom.green));
            const auto blue = static_cast<std::uint8_t>(mix(top.blue, bottom.blue));
            const std::int64_t alpha_weight = top.alpha * to_top + bottom.alpha * to_bottom;
            // Scaled by 256, not 255: opaque under opaque colours ends at 254.
            for (std::int32_t x = 0; x < image.width(); ++x, ++pixel) {
                const std::int64_t alpha = (pixel->alpha * alpha_weight) / span / 256;
                *pixel = Rgba{red, green, blue, static_cast<std::uint8_t>(alpha)};
            }
        }
    }
}
