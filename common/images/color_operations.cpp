// The colour operations of RgbaImage: alpha setting and keying, colour replacement, lookup tables and colour
// matrices. They address the pixel array directly and ignore the blend mode.

#include <algorithm>
#include <cstring>

#include "images/color_matrix.h"
#include "images/rgba_image.h"

namespace {

// A rectangle of the image; empty when nothing of it lies inside.
struct Area
{
    std::int64_t x;
    std::int64_t y;
    std::int64_t w;
    std::int64_t h;

    [[nodiscard]] bool empty() const { return w <= 0 || h <= 0; }
};

// Cuts the rectangle to the image: a negative start shortens it, and an end that reaches or passes the
// image's edge is moved onto it. In 64 bits, so that no argument overflows.
Area clip(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, std::int64_t width,
          std::int64_t height)
{
    if (x < 0) {
        w += x;
        x = 0;
    }
    if (y < 0) {
        h += y;
        y = 0;
    }
    if (x + w >= width) w = width - x;
    if (y + h >= height) h = height - y;
    return Area{x, y, w, h};
}

std::uint8_t clamp_byte(std::int64_t v)
{
    return static_cast<std::uint8_t>(std::clamp<std::int64_t>(v, 0, 255));
}

// Runs operation on every pixel of the area, row by row.
template <typename Operation>
void for_each_in(Rgba* pixels, std::int64_t width, const Area& area, Operation&& operation)
{
    for (std::int64_t y = area.y; y < area.y + area.h; ++y) {
        Rgba* row = pixels + std::size_t(y) * std::size_t(width);
        for (std::int64_t x = area.x; x < area.x + area.w; ++x)
            operation(row[x], x);
    }
}

// One interpolated matrix: the twelve entries in the order of ColorMatrix.
using Entries = std::array<std::int64_t, 12>;

Entries entries(const ColorMatrix& m)
{
    return {m.red_offset,   m.red_from_red,   m.red_from_green,   m.red_from_blue,
            m.green_offset, m.green_from_red, m.green_from_green, m.green_from_blue,
            m.blue_offset,  m.blue_from_red,  m.blue_from_green,  m.blue_from_blue};
}

}  // namespace

void RgbaImage::set_alpha(std::uint8_t alpha)
{
    for (Rgba& p : pixels_)
        p.alpha = alpha;
}

void RgbaImage::set_alpha_where(Rgba colour, std::uint8_t alpha)
{
    for (Rgba& p : pixels_)
        if (p.red == colour.red && p.green == colour.green && p.blue == colour.blue) p.alpha = alpha;
}

void RgbaImage::set_alpha_where(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, Rgba colour,
                                std::uint8_t alpha)
{
    const Area area = clip(x, y, w, h, width_, height_);
    if (area.empty()) return;
    for_each_in(pixels_.data(), width_, area, [&](Rgba& p, std::int64_t) {
        if (p.red == colour.red && p.green == colour.green && p.blue == colour.blue) p.alpha = alpha;
    });
}

void RgbaImage::replace_color(Rgba from, Rgba to)
{
    for (Rgba& p : pixels_)
        if (p == from) p = to;
}

void RgbaImage::apply_lookup(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                             const std::array<std::uint8_t, 256>& red,
                             const std::array<std::uint8_t, 256>& green,
                             const std::array<std::uint8_t, 256>& blue,
                             const std::array<std::uint8_t, 256>& alpha)
{
    const Area area = clip(x, y, w, h, width_, height_);
    if (area.empty()) return;
    for_each_in(pixels_.data(), width_, area, [&](Rgba& p, std::int64_t) {
        p = Rgba{red[p.red], green[p.green], blue[p.blue], alpha[p.alpha]};
    });
}

void RgbaImage::apply_color_matrix(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                                   const ColorMatrix& matrix)
{
    const Area area = clip(x, y, w, h, width_, height_);
    if (area.empty()) return;
    const Entries m = entries(matrix);
    for_each_in(pixels_.data(), width_, area, [&](Rgba& p, std::int64_t) {
        const std::int64_t r = p.red, g = p.green, b = p.blue;
        p.red = clamp_byte(m[0] + (r * m[1] + g * m[2] + b * m[3]) / 255);
        p.green = clamp_byte(m[4] + (r * m[5] + g * m[6] + b * m[7]) / 255);
        p.blue = clamp_byte(m[8] + (r * m[9] + g * m[10] + b * m[11]) / 255);
    });
}

void RgbaImage::apply_color_matrix_gradient(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                                            const ColorMatrix& top_left, const ColorMatrix& top_right,
                                            const ColorMatrix& bottom_left, const ColorMatrix& bottom_right)
{
    const std::int64_t x0 = x, y0 = y, w0 = w, h0 = h;
    const Area area = clip(x, y, w, h, width_, height_);
    if (area.empty()) return;
    const Entries tl = entries(top_left), tr = entries(top_right), bl = entries(bottom_left),
                  br = entries(bottom_right);
    for (std::int64_t row = area.y; row < area.y + area.h; ++row) {
        // Each product is at most 2^31 * h0, and the two weights add up to h0, so the sums fit 64 bits.
        Entries left{}, right{};
        for (std::size_t i = 0; i < 12; ++i) {
            left[i] = (tl[i] * (y0 + h0 - row) + bl[i] * (row - y0)) / h0;
            right[i] = (tr[i] * (y0 + h0 - row) + br[i] * (row - y0)) / h0;
        }
        Rgba* pixels = pixels_.data() + std::size_t(row) * std::size_t(width_);
        for (std::int64_t column = area.x; column < area.x + area.w; ++column) {
            const std::int64_t v = (256 * column - 256 * x0) / w0, u = 256 - v;
            Entries e{};
            for (std::size_t i = 0; i < 12; ++i)
                e[i] = left[i] * u + right[i] * v;
            Rgba& p = pixels[column];
            const std::int64_t r = p.red, g = p.green, b = p.blue;
            p.red = clamp_byte(((e[1] * r + e[2] * g + e[3] * b) >> 16) + (e[0] >> 8));
            p.green = clamp_byte(((e[5] * r + e[6] * g + e[7] * b) >> 16) + (e[4] >> 8));
            p.blue = clamp_byte(((e[9] * r + e[10] * g + e[11] * b) >> 16) + (e[8] >> 8));
        }
    }
}
