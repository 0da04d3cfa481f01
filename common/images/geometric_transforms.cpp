// Geometric transforms of pixels: flips, translation, quarter turns, rotation by any angle and rescaling.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "images/pixel_storage.h"
#include "images/pixel_transforms.h"
#include "images/rgba_image.h"

using pixel_storage::advise_huge_pages;
using pixel_storage::allocate;
using pixel_storage::copy_pixels;
using pixel_storage::has_pixels;
using pixel_storage::pixel_count;
using pixel_storage::WorkingCopy;
using pixel_storage::wrap;

namespace {

// A quarter turn of the width x height pixels of from into to (height wide, width tall); clockwise, the pixel
// (x, y) lands at (height - 1 - y, x), else at (y, width - 1 - x). The picture is walked in strips of 16
// rows, and each strip four columns at a time: on x86 the 4 x 4 blocks of those columns are transposed in
// vector registers, so that four whole rows of 16 target pixels (a cache line each) are written at once and
// the strip's source lines stay in the first-level cache until all their columns are taken. Square tiles of a
// picture whose rows are a power of two bytes long made the reads and writes fight over a few cache sets.
template <bool clockwise>
void turn(std::size_t width, std::size_t height, const Rgba* from, Rgba* to)
{
    auto target = [&](std::size_t x, std::size_t y) {
        return clockwise ? x * height + (height - 1 - y) : (width - 1 - x) * height + y;
    };
    constexpr std::size_t strip = 16;
    std::size_t top = 0;
#if defined(__SSE2__)
    for (; top + strip <= height; top += strip) {
        // Counter-clockwise the columns are taken from the right, so that the target rows are written in
        // the order they are stored; the columns left over are those of the other end.
        const std::size_t blocks = width / 4, rest = width % 4;
        for (std::size_t b = 0; b < blocks; ++b) {
            const std::size_t x = clockwise ? 4 * b : width - 4 - 4 * b;
            for (std::size_t y = top; y < top + strip; y += 4) {
                // Clockwise the rows are taken bottom-up, so that each column comes out in the order it is
                // stored.
                __m128i r[4];
                for (std::size_t j = 0; j < 4; ++j) {
                    const std::size_t row = clockwise ? y + 3 - j : y + j;
                    r[j] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + row * width + x));
                }
                const __m128i t0 = _mm_unpacklo_epi32(r[0], r[1]), t1 = _mm_unpacklo_epi32(r[2], r[3]);
                const __m128i t2 = _mm_unpackhi_epi32(r[0], r[1]), t3 = _mm_unpackhi_epi32(r[2], r[3]);
                const __m128i columns[4] = {_mm_unpacklo_epi64(t0, t1), _mm_unpackhi_epi64(t0, t1),
                                            _mm_unpacklo_epi64(t2, t3), _mm_unpackhi_epi64(t2, t3)};
                for (std::size_t k = 0; k < 4; ++k) {
                    Rgba* start = to + target(x + k, clockwise ? y + 3 : y);
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(start), columns[k]);
                }
            }
        }
        for (std::size_t x = clockwise ? width - rest : 0; x < (clockwise ? width : rest); ++x)
            for (std::size_t y = top; y < top + strip; ++y)
                to[target(x, y)] = from[y * width + x];
    }
#endif
    for (; top < height; top += strip) {
        const std::size_t bottom = std::min(top + strip, height);
        for (std::size_t x = 0; x < width; ++x)
            for (std::size_t y = top; y < bottom; ++y)
                to[target(x, y)] = from[y * width + x];
    }
}

}  // namespace

void flip_pixels_horizontally(std::int32_t w, std::int32_t h, Rgba* pixels)
{
    if (!has_pixels(w, h)) return;
    for (std::int32_t y = 0; y < h; ++y) {
        Rgba* left = pixels + std::size_t(y) * std::size_t(w);
        Rgba* right = left + w;
#if defined(__SSE2__)
        // Four pixels from each end, each group reversed in a register, change places.
        for (; right - left >= 8; left += 4, right -= 4) {
            auto* l = reinterpret_cast<__m128i*>(left);
            auto* r = reinterpret_cast<__m128i*>(right - 4);
            const __m128i a = _mm_loadu_si128(l), b = _mm_loadu_si128(r);
            _mm_storeu_si128(l, _mm_shuffle_epi32(b, 0x1B));
            _mm_storeu_si128(r, _mm_shuffle_epi32(a, 0x1B));
        }
#endif
        std::reverse(left, right);
    }
}

void flip_pixels_vertically(std::int32_t w, std::int32_t h, Rgba* pixels)
{
    if (!has_pixels(w, h)) return;
    const std::size_t width = std::size_t(w);
    for (std::size_t y = 0; y < std::size_t(h) / 2; ++y) {
        Rgba* top = pixels + y * width;
        Rgba* bottom = pixels + (std::size_t(h) - 1 - y) * width;
        std::size_t x = 0;
#if defined(__SSE2__)
        for (; x + 8 <= width; x += 8) {
            auto* t = reinterpret_cast<__m128i*>(top + x);
            auto* b = reinterpret_cast<__m128i*>(bottom + x);
            const __m128i t0 = _mm_loadu_si128(t), t1 = _mm_loadu_si128(t + 1);
            const __m128i b0 = _mm_loadu_si128(b), b1 = _mm_loadu_si128(b + 1);
            _mm_storeu_si128(t, b0);
            _mm_storeu_si128(t + 1, b1);
            _mm_storeu_si128(b, t0);
            _mm_storeu_si128(b + 1, t1);
        }
#endif
        std::swap_ranges(top + x, top + width, bottom + x);
    }
}

void translate_pixels(std::int32_t w, std::int32_t h, Rgba* pixels, std::int32_t dx, std::int32_t dy)
{
    if (!has_pixels(w, h)) return;
    const std::size_t shift_x = std::size_t(wrap(dx, w));
    const std::size_t shift_y = std::size_t(wrap(dy, h));
    if (shift_x == 0 && shift_y == 0) return;
    std::vector<Rgba> copy;
    if (!copy_pixels(copy, w, h, pixels)) return;
    const std::size_t width = std::size_t(w);
    for (std::size_t y = 0; y < std::size_t(h); ++y) {
        const Rgba* from = copy.data() + ((y + std::size_t(h) - shift_y) % std::size_t(h)) * width;
        Rgba* to = pixels + y * width;
        std::memcpy(to + shift_x, from, (width - shift_x) * sizeof(Rgba));
        std::memcpy(to, from + width - shift_x, shift_x * sizeof(Rgba));
    }
}

bool rotate_pixels_clockwise(std::int32_t w, std::int32_t h, Rgba* pixels)
{
    if (!has_pixels(w, h)) return true;
    const WorkingCopy copy(w, h, pixels);
    if (copy.data() == nullptr) return false;
    turn<true>(std::size_t(w), std::size_t(h), copy.data(), pixels);
    return true;
}

bool rotate_pixels_counter_clockwise(std::int32_t w, std::int32_t h, Rgba* pixels)
{
    if (!has_pixels(w, h)) return true;
    const WorkingCopy copy(w, h, pixels);
    if (copy.data() == nullptr) return false;
    turn<false>(std::size_t(w), std::size_t(h), copy.data(), pixels);
    return true;
}

void RgbaImage::flip_horizontally()
{
    flip_pixels_horizontally(width_, height_, pixels());
}

void RgbaImage::flip_vertically()
{
    flip_pixels_vertically(width_, height_, pixels());
}

void RgbaImage::translate(std::int32_t dx, std::int32_t dy)
{
    translate_pixels(width_, height_, pixels(), dx, dy);
}

bool RgbaImage::rotate_clockwise()
{
    if (!rotate_pixels_clockwise(width_, height_, pixels())) return false;
    std::swap(width_, height_);
    return true;
}

bool RgbaImage::rotate_counter_clockwise()
{
    if (!rotate_pixels_counter_clockwise(width_, height_, pixels())) return false;
    std::swap(width_, height_);
    return true;
}

void RgbaImage::rotate(double angle, bool expand)
{
    const std::int32_t old_width = width_, old_height = height_;
    const double c = std::cos(angle), s = std::sin(angle);
    const bool finite = std::isfinite(c) && std::isfinite(s);
    std::int64_t new_width = old_width, new_height = old_height;
    double offset_x = 0, offset_y = 0;
    if (expand && finite) {
        const double w = old_width, h = old_height;
        const double xs[] = {0, w * c, -h * s, w * c - h * s};
        const double ys[] = {0, w * s, h * c, w * s + h * c};
        const auto [min_x, max_x] = std::minmax_element(std::begin(xs), std::end(xs));
        const auto [min_y, max_y] = std::minmax_element(std::begin(ys), std::end(ys));
        const double grow_x = (*max_x - *min_x) - w;
        const double grow_y = (*max_y - *min_y) - h;
        new_width += static_cast<std::int64_t>(grow_x);
        new_height += static_cast<std::int64_t>(grow_y);
        offset_x = grow_x / 2;
        offset_y = grow_y / 2;
    }
    const std::int64_t limit = std::numeric_limits<std::int32_t>::max();
    if (new_width > limit || new_height > limit) return;
    PixelStore turned;
    if (!allocate(turned, pixel_count(std::int32_t(new_width), std::int32_t(new_height)))) return;

    if (finite && has_pixels(old_width, old_height) && !turned.empty()) {
        const std::int32_t half_w = old_width / 2, half_h = old_height / 2;
        // ex * c and ex * s depend on the column only: computed once, with the same operations.
        std::vector<double> ex_c(static_cast<std::size_t>(new_width)), ex_s(ex_c.size());
        for (std::int64_t x = 0; x < new_width; ++x) {
            const double ex = double(x - half_w) - offset_x;
            ex_c[std::size_t(x)] = ex * c;
            ex_s[std::size_t(x)] = ex * s;
        }
        for (std::int64_t y = 0; y < new_height; ++y) {
            const double ey = double(y - half_h) - offset_y;
            const double ey_s = ey * s, ey_c = ey * c;
            Rgba* row = turned.data() + std::size_t(y) * std::size_t(new_width);
            for (std::size_t x = 0; x < std::size_t(new_width); ++x) {
                const double src_x = ex_c[x] - ey_s + half_w;
                const double src_y = ex_s[x] + ey_c + half_h;
                if (src_x >= 0 && src_x < old_width && src_y >= 0 && src_y < old_height)
                    row[x] = pixels_[std::size_t(src_y) * std::size_t(old_width) + std::size_t(src_x)];
            }
        }
    }
    pixels_ = std::move(turned);
    width_ = std::int32_t(new_width);
    height_ = std::int32_t(new_height);
}

namespace {

// Walks the pixels of one source row in the order a table of columns gives, so that a row of a new picture
// is built straight from them, without being cleared first.
class PickedPixels
{
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Rgba;
    using difference_type = std::ptrdiff_t;
    using pointer = const Rgba*;
    using reference = const Rgba&;

    PickedPixels() = default;
    PickedPixels(const Rgba* row, const std::size_t* column) : row_(row), column_(column) {}

    reference operator*() const { return row_[*column_]; }
    pointer operator->() const { return row_ + *column_; }
    PickedPixels& operator++()
    {
        ++column_;
        return *this;
    }
    PickedPixels operator++(int)
    {
        PickedPixels before = *this;
        ++column_;
        return before;
    }
    friend bool operator==(const PickedPixels& a, const PickedPixels& b) { return a.column_ == b.column_; }

private:
    const Rgba* row_ = nullptr;
    const std::size_t* column_ = nullptr;
};

}  // namespace

void RgbaImage::rescale(std::int32_t width, std::int32_t height)
{
    if (width <= 0 || height <= 0) return;
    const std::size_t count = pixel_count(width, height);
    PixelStore scaled;
    if (!has_pixels(width_, height_)) {
        if (!allocate(scaled, count)) return;
        pixels_ = std::move(scaled);
        width_ = width;
        height_ = height;
        return;
    }
    const double fx = double(width) / width_, fy = double(height) / height_;
    // The source column of every destination column and the source row of every destination row. The
    // positions grow with x and y, so those that fall outside (transparent black) come last.
    std::vector<std::size_t> columns, rows;
    try {
        // Rows are appended to reserved space, each pixel written once.
        scaled.reserve(count);
        columns.reserve(std::size_t(width));
        rows.reserve(std::size_t(height));
    } catch (const std::bad_alloc&) {
        return;
    } catch (const std::length_error&) {
        return;
    }
    advise_huge_pages(scaled.data(), count * sizeof(Rgba));
    for (std::int32_t x = 0; x < width; ++x) {
        const double sx = x / fx;
        if (!(sx < width_)) break;
        columns.push_back(std::size_t(sx));
    }
    for (std::int32_t y = 0; y < height; ++y) {
        const double sy = y / fy;
        if (!(sy < height_)) break;
        rows.push_back(std::size_t(sy));
    }
    const std::size_t outside = std::size_t(width) - columns.size();
    for (const std::size_t row : rows) {
        const Rgba* from = pixels_.data() + row * std::size_t(width_);
        scaled.insert(scaled.end(), PickedPixels(from, columns.data()),
                      PickedPixels(from, columns.data() + columns.size()));
        scaled.insert(scaled.end(), outside, transparent_black);
    }
    scaled.insert(scaled.end(), count - scaled.size(), transparent_black);
    pixels_ = std::move(scaled);
    width_ = width;
    height_ = height;
}

namespace {

// The two samples of one destination column (or row) of rescale_filtered.
struct SamplePair
{
    bool first_inside;   // the first sample lies inside the old picture
    bool second_inside;  // the second sample does
    std::size_t first;   // truncated positions, valid where inside
    std::size_t second;
    double weight;
    bool halving;  // the weight is a power of two, so the mean of two samples is exact: (a + b) / 2
};

// mix_colors(a, b, weight, weight) for a finite positive weight, with the same arithmetic.
Rgba weighted_mean(Rgba a, Rgba b, double weight)
{
    const double sum = weight + weight;
    auto mix = [&](std::uint8_t p, std::uint8_t q) {
        return static_cast<std::uint8_t>(std::clamp((p * weight + q * weight) / sum, 0.0, 255.0));
    };
    return Rgba{mix(a.red, b.red), mix(a.green, b.green), mix(a.blue, b.blue), mix(a.alpha, b.alpha)};
}

// The same; with a weight that is a power of two every step is exact and the result is (a + b) / 2 rounded
// down, computed for the four bytes at once.
inline Rgba mean(Rgba a, Rgba b, double weight, bool halving)
{
    if (!halving) return weighted_mean(a, b, weight);
    const std::uint32_t x = to_word(a), y = to_word(b);
    return from_word((x & y) + (((x ^ y) & 0xFEFEFEFEu) >> 1));
}

std::vector<SamplePair> sample_pairs(std::int32_t new_size, std::int32_t old_size, bool use_spacing)
{
    const double ratio = double(new_size) / old_size;
    std::vector<SamplePair> pairs(static_cast<std::size_t>(new_size));
    for (std::int32_t i = 0; i < new_size; ++i) {
        const double p0 = (i + 0.25) / ratio, p1 = (i + 0.75) / ratio;
        SamplePair& pair = pairs[std::size_t(i)];
        pair.first_inside = p0 >= 0 && p0 < old_size;
        pair.second_inside = p1 >= 0 && p1 < old_size;
        pair.first = pair.first_inside ? std::size_t(p0) : 0;
        pair.second = pair.second_inside ? std::size_t(p1) : 0;
        pair.weight = use_spacing ? p1 - p0 : 0.5;
        int exponent = 0;
        pair.halving = std::frexp(pair.weight, &exponent) == 0.5;
    }
    return pairs;
}

}  // namespace

void RgbaImage::rescale_filtered(std::int32_t width, std::int32_t height, bool use_spacing)
{
    if (width <= 0 || height <= 0 || (width == width_ && height == height_)) return;
    PixelStore scaled;
    if (!allocate(scaled, pixel_count(width, height))) return;
    if (has_pixels(width_, height_)) {
        const std::vector<SamplePair> columns = sample_pairs(width, width_, use_spacing);
        const std::vector<SamplePair> rows = sample_pairs(height, height_, use_spacing);
        const std::size_t old_width = std::size_t(width_);
        for (std::size_t y = 0; y < std::size_t(height); ++y) {
            const SamplePair& row = rows[y];
            if (!row.first_inside) continue;
            const Rgba* top = pixels_.data() + row.first * old_width;
            const Rgba* bottom = pixels_.data() + row.second * old_width;
            Rgba* to = scaled.data() + y * std::size_t(width);
            for (std::size_t x = 0; x < std::size_t(width); ++x) {
                const SamplePair& column = columns[x];
                if (!column.first_inside) continue;
                if (!row.second_inside || !column.second_inside) {
                    to[x] = top[column.first];
                    continue;
                }
                const double wx = column.weight;
                to[x] = mean(mean(top[column.first], top[column.second], wx, column.halving),
                             mean(bottom[column.first], bottom[column.second], wx, column.halving),
                             row.weight, row.halving);
            }
        }
    }
    pixels_ = std::move(scaled);
    width_ = width;
    height_ = height;
}
