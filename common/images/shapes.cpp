// Lines, the polygonal circle, ellipses and triangle fills of RgbaImage, all written with the shape writer.
//
// Coordinates are carried in 64 bits (and products in 128) so that arguments anywhere in the 32-bit range
// neither overflow nor change the results of shapes of ordinary size.

#include <algorithm>
#include <cmath>
#include <utility>

#include "images/pixel_writers.h"
#include "images/rgba_image.h"

namespace {

__extension__ using Int128 = __int128;

// A picture and one writer; every write is checked against the picture's bounds.
template <typename Writer>
struct Canvas
{
    Rgba* pixels;
    std::int64_t width;
    std::int64_t height;
    Rgba colour;

    void plot(std::int64_t x, std::int64_t y) const
    {
        if (x < 0 || x >= width || y < 0 || y >= height) return;
        Writer{}(pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)], colour);
    }

    // Columns left to right inclusive of row y, cut to the picture.
    void span(std::int64_t left, std::int64_t right, std::int64_t y) const
    {
        if (y < 0 || y >= height) return;
        left = std::max<std::int64_t>(left, 0);
        right = std::min(right, width - 1);
        if (left > right) return;
        write_run(Writer{}, pixels + std::size_t(y) * std::size_t(width) + std::size_t(left),
                  std::size_t(right - left + 1), colour);
    }
};

// Truncates a finite value toward zero. Products of the clipping steps can leave the 64-bit range only when
// the point they move lies far outside any clip; capping them keeps it outside.
std::int64_t truncate(double value)
{
    constexpr double cap = 1099511627776.0;  // 2^40
    return static_cast<std::int64_t>(std::clamp(value, -cap, cap));
}

struct Point
{
    std::int64_t x;
    std::int64_t y;
};

// A line from p1 to p2 clipped to the inclusive rectangle (left, top, right, bottom), which lies inside the
// canvas. The single-precision steps make the pixels depend on the direction of the line.
template <typename Writer>
void draw_clipped_line(const Canvas<Writer>& canvas, Point p1, Point p2, std::int64_t left, std::int64_t top,
                       std::int64_t right, std::int64_t bottom)
{
    if (left > right || top > bottom) return;
    auto rejected = [&] {
        return (p1.x < left && p2.x < left) || (p1.x > right && p2.x > right) || (p1.y < top && p2.y < top) ||
               (p1.y > bottom && p2.y > bottom);
    };
    if (rejected()) return;
    if (p1.x == p2.x) {
        const std::int64_t y1 = std::clamp(p1.y, top, bottom), y2 = std::clamp(p2.y, top, bottom);
        for (std::int64_t y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
            canvas.plot(p1.x, y);
        return;
    }
    if (p1.y == p2.y) {
        const std::int64_t x1 = std::clamp(p1.x, left, right), x2 = std::clamp(p2.x, left, right);
        canvas.span(std::min(x1, x2), std::max(x1, x2), p1.y);
        return;
    }

    // The quotient is rounded to single precision once: rounding each difference first would change it
    // once a difference reaches 2^24.
    const float slope = float(double(p2.y - p1.y) / double(p2.x - p1.x));
    {
        Point& a = p1.x < p2.x ? p1 : p2;
        Point& b = p1.x < p2.x ? p2 : p1;
        if (a.x < left) {
            a.y -= truncate(float(a.x - left) * slope);
            a.x = left;
        }
        if (b.x > right) {
            b.y -= truncate(float(b.x - right) * slope);
            b.x = right;
        }
    }
    if (rejected()) return;
    {
        const double inverse = 1.0 / double(slope);
        Point& a = p1.y < p2.y ? p1 : p2;
        Point& b = p1.y < p2.y ? p2 : p1;
        if (a.y < top) {
            a.x -= truncate(double(a.y - top) * inverse);
            a.y = top;
        }
        if (b.y > bottom) {
            b.x -= truncate(double(b.y - bottom) * inverse);
            b.y = bottom;
        }
    }
    if (rejected()) return;
    for (const Point& p : {p1, p2})
        if (p.x < left || p.x > right || p.y < top || p.y > bottom) return;

    // Clipping may have made the line vertical: the gradient is then infinite and the column stays put.
    if (p1.x == p2.x) {
        for (std::int64_t y = std::min(p1.y, p2.y); y <= std::max(p1.y, p2.y); ++y)
            canvas.plot(p1.x, y);
        return;
    }
    const double gradient = double(p2.y - p1.y) / double(p2.x - p1.x);
    const float step = float(gradient);
    if (std::fabs(gradient) < 1) {
        float v = float(p1.y);
        const bool forward = p2.x > p1.x;
        for (std::int64_t x = p1.x;; x += forward ? 1 : -1) {
            canvas.plot(x, std::int64_t(v));
            if (x == p2.x) break;
            v = forward ? v + step : v - step;
        }
    } else {
        const float inverse = 1.0f / step;
        float a = float(p1.x);
        const bool forward = p2.y > p1.y;
        for (std::int64_t y = p1.y;; y += forward ? 1 : -1) {
            canvas.plot(std::int64_t(a), y);
            if (y == p2.y) break;
            a = forward ? a + inverse : a - inverse;
        }
    }
}

template <typename Writer>
void draw_line_on_image(const Canvas<Writer>& canvas, Point p1, Point p2)
{
    draw_clipped_line(canvas, p1, p2, 0, 0, canvas.width - 1, canvas.height - 1);
}

// The incremental ellipse. The loop of the algorithm visits states (k, n): rows cy + k and cy - k, columns
// cx - n and cx + n, with the decision value
//     d(k, n) = rx^2 ry^2 - ry^2 n (n - 1) - rx^2 k (k + 1),
// and from (k, n) moves down a row when d > 0, then one column inwards when d <= 0 there. Within a row the
// states form a run of consecutive n that ends at the largest n with d > 0. Walking the path a run at a
// time, jumping over rows outside the picture and repeating identical full-width spans only as often as can
// matter, draws exactly what the step-by-step loop draws while doing work only for visible rows.
template <typename Writer>
class EllipsePath
{
public:
    EllipsePath(const Canvas<Writer>& canvas, std::int64_t cx, std::int64_t cy, std::int64_t rx,
                std::int64_t ry, bool filled)
        : canvas_(canvas),
          cx_(cx),
          cy_(cy),
          rx_(rx),
          filled_(filled),
          rx2_(Int128(rx) * rx),
          ry2_(Int128(ry) * ry)
    {
    }

    void draw()
    {
        const std::int64_t left = cx_ - rx_, right = cx_ + rx_;
        if (filled_) {
            canvas_.span(std::min(left, right), std::max(left, right), cy_);
        } else {
            canvas_.plot(right, cy_);
            canvas_.plot(left, cy_);
        }
        std::int64_t k = 0, n = rx_;
        while (n > 0) {
            const std::int64_t row = decision(k, n) > 0 ? k + 1 : k;
            if (!visible(row)) {
                // Skip to the state in which the path leaves the row before the next visible one.
                const std::int64_t next = next_visible(row);
                if (next < 0) return;
                const std::int64_t leave = last_inside(next - 1, n);
                if (leave < 1) return;
                k = next - 1;
                n = leave;
                continue;
            }
            const std::int64_t first = decision(row, n) > 0 ? n : n - 1;
            const std::int64_t last = std::max<std::int64_t>(last_inside(row, first), 0);
            draw_run(row, last, first);
            k = row;
            n = last;
        }
    }

private:
    Int128 decision(std::int64_t k, std::int64_t n) const
    {
        return rx2_ * ry2_ - ry2_ * (Int128(n) * (n - 1)) - rx2_ * (Int128(k) * (k + 1));
    }

    // The largest n in 0..limit with d(k, n) > 0, or -1; d does not increase with n.
    std::int64_t last_inside(std::int64_t k, std::int64_t limit) const
    {
        if (decision(k, 0) <= 0) return -1;
        std::int64_t low = 0, high = limit;
        while (low < high) {
            const std::int64_t middle = low + (high - low + 1) / 2;
            if (decision(k, middle) > 0)
                low = middle;
            else
                high = middle - 1;
        }
        return low;
    }

    // Whether row cy + k or row cy - k lies in the picture.
    bool visible(std::int64_t k) const
    {
        return (cy_ + k >= 0 && cy_ + k < canvas_.height) || (cy_ - k >= 0 && cy_ - k < canvas_.height);
    }

    // The smallest visible k >= from, or -1.
    std::int64_t next_visible(std::int64_t from) const
    {
        std::int64_t best = -1;
        const std::int64_t ranges[2][2] = {{-cy_, canvas_.height - 1 - cy_}, {cy_ - canvas_.height + 1, cy_}};
        for (const auto& range : ranges)
            if (range[1] >= from) {
                const std::int64_t candidate = std::max(range[0], from);
                if (best < 0 || candidate < best) best = candidate;
            }
        return best;
    }

    // The states (k, n) for n from high down to low, drawn in an order that gives the same pixels: each
    // pixel receives the same colour the same number of times (or, for full-width spans, often enough).
    void draw_run(std::int64_t k, std::int64_t low, std::int64_t high) const
    {
        const std::int64_t lower = cy_ + k, upper = cy_ - k, width = canvas_.width;
        if (!filled_) {
            // The n for which cx - n lies in the picture, then those for which cx + n does.
            for (const std::int64_t side : {-1, 1}) {
                const std::int64_t first = side < 0 ? cx_ - width + 1 : -cx_;
                const std::int64_t last = side < 0 ? cx_ : width - 1 - cx_;
                for (std::int64_t n = std::max(low, first); n <= std::min(high, last); ++n) {
                    canvas_.plot(cx_ + side * n, lower);
                    canvas_.plot(cx_ + side * n, upper);
                }
            }
            return;
        }
        // Spans of n below first_seen miss the picture; from first_full on they cover its whole width.
        const std::int64_t first_seen = std::max(cx_ - width + 1, -cx_);
        const std::int64_t first_full = std::max(cx_, width - 1 - cx_);
        for (std::int64_t n = std::max(low, first_seen); n <= std::min(high, first_full - 1); ++n) {
            canvas_.span(cx_ - n, cx_ + n, lower);
            canvas_.span(cx_ - n, cx_ + n, upper);
        }
        const std::int64_t full = high - std::max(low, first_full) + 1;
        // Every writer but the blending one gives the same pixel however often it repeats; the blending one
        // reaches its fixed point within 255 repeats, because each channel moves monotonically until it
        // stops.
        const std::int64_t repeats = std::min<std::int64_t>(full, Writer::mode == BlendMode::Blend ? 256 : 1);
        for (std::int64_t i = 0; i < repeats; ++i) {
            canvas_.span(0, width - 1, lower);
            canvas_.span(0, width - 1, upper);
        }
    }

    const Canvas<Writer>& canvas_;
    std::int64_t cx_, cy_, rx_;
    bool filled_;
    Int128 rx2_, ry2_;
};

template <typename Writer>
void fill_row(const Canvas<Writer>& canvas, std::int64_t y, Int128 left, Int128 right)
{
    const Int128 l = std::max<Int128>(left, 0);
    const Int128 r = std::min<Int128>(right, canvas.width - 1);
    if (l <= r) canvas.span(std::int64_t(l), std::int64_t(r), y);
}

// Truncated (x_far - x_top) / (y_far - y_top) * (y - y_from) + x_from in extended precision.
std::int64_t long_edge_x(Point top, Point far, std::int64_t y, Point from)
{
    const long double value =
        (static_cast<long double>(far.x - top.x) / static_cast<long double>(far.y - top.y)) *
            static_cast<long double>(y - from.y) +
        static_cast<long double>(from.x);
    return static_cast<std::int64_t>(value);
}

template <typename Writer>
void fill_triangle_on(const Canvas<Writer>& canvas, Point p1, Point p2, Point p3)
{
    if (p1.y > p2.y) std::swap(p1, p2);
    if (p2.y > p3.y) std::swap(p2, p3);
    if (p1.y > p2.y) std::swap(p1, p2);
    const Point top = p1, middle = p2, bottom = p3;
    const std::int64_t last_row = canvas.height - 1;

    if (top.y != middle.y) {
        const std::int64_t edge = middle.y == bottom.y ? bottom.x : long_edge_x(top, bottom, middle.y, top);
        const std::int64_t a = std::min(edge, middle.x), b = std::max(edge, middle.x);
        const Int128 height = middle.y - top.y;
        for (std::int64_t y = std::max<std::int64_t>(top.y, 0); y < std::min(middle.y, last_row); ++y) {
            const Int128 t = y - top.y;
            fill_row(canvas, y, top.x + Int128(a - top.x) * t / height,
                     top.x + (Int128(b - top.x) * t + height - 1) / height);
        }
    }
    if (middle.y != bottom.y) {
        std::int64_t a = std::min(top.x, middle.x), b = std::max(top.x, middle.x);
        if (top.y != middle.y) {
            const std::int64_t edge = long_edge_x(top, bottom, middle.y, bottom);
            a = std::min(edge, middle.x);
            b = std::max(edge, middle.x);
        }
        const Int128 height = bottom.y - middle.y;
        for (std::int64_t y = std::max<std::int64_t>(middle.y, 0); y < std::min(bottom.y, last_row); ++y) {
            const Int128 k = bottom.y - y;
            fill_row(canvas, y, bottom.x + Int128(a - bottom.x) * k / height,
                     bottom.x + (Int128(b - bottom.x) * k + height - 1) / height);
        }
    }
}

// Runs operation with the canvas of image for the shape writer of its blend mode; nothing for a mode
// outside 0..3 or a picture without pixels.
template <typename Operation>
void with_canvas(RgbaImage& image, Rgba colour, Operation&& operation)
{
    if (image.width() <= 0 || image.height() <= 0) return;
    with_shape_writer(image.blend_mode(), [&](auto write) {
        operation(Canvas<decltype(write)>{image.pixels(), image.width(), image.height(), colour});
    });
}

}  // namespace

void RgbaImage::draw_line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, Rgba colour)
{
    with_canvas(*this, colour, [&](const auto& canvas) { draw_line_on_image(canvas, {x1, y1}, {x2, y2}); });
}

void RgbaImage::draw_line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, Rgba colour,
                          std::int32_t clip_left, std::int32_t clip_top, std::int32_t clip_right,
                          std::int32_t clip_bottom)
{
    with_canvas(*this, colour, [&](const auto& canvas) {
        draw_clipped_line(canvas, {x1, y1}, {x2, y2}, std::max<std::int64_t>(clip_left, 0),
                          std::max<std::int64_t>(clip_top, 0), std::min<std::int64_t>(clip_right, width_ - 1),
                          std::min<std::int64_t>(clip_bottom, height_ - 1));
    });
}

void RgbaImage::draw_circle(std::int32_t x, std::int32_t y, std::int32_t radius, Rgba colour)
{
    const double pi = std::acos(-1.0);
    auto vertex = [&](int i) {
        const double angle = i * 2 * pi * 0.05;
        return Point{std::int64_t(x + radius * std::sin(angle)), std::int64_t(y + radius * std::cos(angle))};
    };
    with_canvas(*this, colour, [&](const auto& canvas) {
        for (int i = 0; i < 20; ++i)
            draw_line_on_image(canvas, vertex(i), vertex((i + 1) % 20));
    });
}

void RgbaImage::draw_ellipse(std::int32_t cx, std::int32_t cy, std::int32_t rx, std::int32_t ry, Rgba colour,
                             bool filled)
{
    with_canvas(*this, colour,
                [&](const auto& canvas) { EllipsePath(canvas, cx, cy, rx, ry, filled).draw(); });
}

void RgbaImage::fill_triangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                              std::int32_t x3, std::int32_t y3, Rgba colour)
{
    with_canvas(*this, colour, [&](const auto& canvas) {
        fill_triangle_on(canvas, {x1, y1}, {x2, y2}, {x3, y3});
    });
}
