// The box blur.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "images/pixel_storage.h"
#include "images/pixel_transforms.h"

using pixel_storage::copy_pixels;
using pixel_storage::has_pixels;
using pixel_storage::wrap;

namespace {

__extension__ using Uint128 = unsigned __int128;

// Division by a fixed divisor d >= 2 of sums up to 255 * d.
template <typename Sum>
class Divider
{
public:
    explicit Divider(Sum divisor) : divisor_(divisor) {}
    void divide(const Sum* sums, std::uint8_t* out, std::size_t count) const
    {
        for (std::size_t i = 0; i < count; ++i)
            out[i] = static_cast<std::uint8_t>(sums[i] / divisor_);
    }

private:
    Sum divisor_;
};

// For 32-bit sums: a multiplication by m = ceil(2^k / d) and a shift by k. With e = m * d - 2^k, the result
// is exact for every v with v * e < 2^k, so for every sum up to 255 * d when 255 * d * e < 2^k. A 32-bit m
// (k = 31 + floor(log2 d)) meets that for every divisor below 2^22 (and for many above) and lets the loop
// run in vector registers; other divisors take m = ceil(2^64 / d) with k = 64, exact for every 32-bit value.
template <>
class Divider<std::uint32_t>
{
public:
    explicit Divider(std::uint32_t divisor) : wide_(std::numeric_limits<std::uint64_t>::max() / divisor + 1)
    {
        shift_ = 31 + unsigned(std::bit_width(divisor)) - 1;
        const std::uint64_t power = std::uint64_t(1) << shift_;
        narrow_ = std::uint32_t((power + divisor - 1) / divisor);
        const std::uint64_t excess = std::uint64_t(narrow_) * divisor - power;
        exact_ = Uint128(255) * divisor * excess < Uint128(power);
    }

    // Divides count sums into bytes.
    void divide(const std::uint32_t* sums, std::uint8_t* out, std::size_t count) const
    {
        if (exact_) {
            for (std::size_t i = 0; i < count; ++i)
                out[i] = static_cast<std::uint8_t>((std::uint64_t(sums[i]) * narrow_) >> shift_);
        } else {
            for (std::size_t i = 0; i < count; ++i)
                out[i] = static_cast<std::uint8_t>((Uint128(wide_) * sums[i]) >> 64);
        }
    }

private:
    std::uint64_t wide_;
    std::uint32_t narrow_ = 0;
    unsigned shift_ = 0;
    bool exact_ = false;
};

// The box blur with accumulators of type Sum, which must hold 255 * kernel_width * kernel_height.
//
// A window of k wrapped rows covers every row k / h times and k % h rows once more, so each column sum is
// (k / h) * (the whole column) plus a running sum over k % h rows, updated by one entering and one leaving
// row per output row; the rows of column sums are then summed across the same way. Every output row costs
// the same whatever the kernel size.
template <typename Sum>
void box_blur(std::int32_t w, std::int32_t h, Rgba* pixels, const Rgba* copy, std::int64_t kernel_width,
              std::int64_t kernel_height)
{
    const std::int64_t whole_rows = kernel_height / h;
    const std::int64_t extra_rows = kernel_height % h;
    const std::int64_t whole_columns = kernel_width / w;
    const std::int64_t extra_columns = kernel_width % w;
    const std::int64_t first_column = wrap(-(kernel_width / 2), w);
    const std::int64_t first_row = wrap(-(kernel_height / 2), h);
    const Divider<Sum> divide(Sum(kernel_width) * Sum(kernel_height));
    const std::size_t row_size = std::size_t(w) * 4;
    auto row_bytes = [&](std::int64_t y) {
        return reinterpret_cast<const std::uint8_t*>(copy + std::size_t(y) * std::size_t(w));
    };

    // The whole columns, counted whole_rows times, and the running sums over the extra rows.
    std::vector<Sum> whole(row_size, 0);
    if (whole_rows > 0) {
        for (std::int64_t y = 0; y < h; ++y) {
            const std::uint8_t* row = row_bytes(y);
            for (std::size_t i = 0; i < row_size; ++i)
                whole[i] += row[i];
        }
        for (Sum& sum : whole)
            sum *= Sum(whole_rows);
    }
    std::vector<Sum> part(row_size, 0);
    std::int64_t leaving = first_row;
    for (std::int64_t j = 0, y = leaving; j < extra_rows; ++j, y = y + 1 == h ? 0 : y + 1) {
        const std::uint8_t* row = row_bytes(y);
        for (std::size_t i = 0; i < row_size; ++i)
            part[i] += row[i];
    }
    std::int64_t entering = wrap(first_row + extra_rows, h);

    // The column sums of one output row laid out from first_column on, wrapped, and long enough that the
    // running sum across needs no wrap test: columns[x .. x + extra_columns) is the window of x.
    std::vector<Sum> columns(std::size_t(w + extra_columns) * 4);
    std::vector<Sum> totals(row_size);
    for (std::int32_t y = 0; y < h; ++y) {
        for (std::size_t filled = 0, x = std::size_t(first_column); filled < columns.size(); x = 0) {
            const std::size_t run = std::min(row_size - 4 * x, columns.size() - filled);
            for (std::size_t i = 0; i < run; ++i)
                columns[filled + i] = whole[4 * x + i] + part[4 * x + i];
            filled += run;
        }
        Sum across[4] = {0, 0, 0, 0};
        if (whole_columns > 0) {
            for (std::int32_t x = 0; x < w; ++x)
                for (std::size_t c = 0; c < 4; ++c)
                    across[c] += columns[4 * std::size_t(x) + c];
            for (Sum& sum : across)
                sum *= Sum(whole_columns);
        }
        Sum window[4] = {0, 0, 0, 0};
        for (std::size_t i = 0; i < std::size_t(extra_columns) * 4; ++i)
            window[i % 4] += columns[i];
        const Sum* leave = columns.data();
        const Sum* enter = columns.data() + std::size_t(extra_columns) * 4;
        // The window moves one pixel (four sums) at a time; unsigned wrap-around in between is harmless.
        Sum* total = totals.data();
        for (std::size_t c = 0; c < 4; ++c)
            total[c] = across[c] + window[c];
        for (std::size_t i = 4; i < row_size; ++i)
            total[i] = total[i - 4] + (enter[i - 4] - leave[i - 4]);
        divide.divide(total, reinterpret_cast<std::uint8_t*>(pixels + std::size_t(y) * std::size_t(w)),
                      row_size);

        if (extra_rows == 0) continue;
        const std::uint8_t* in = row_bytes(entering);
        const std::uint8_t* out = row_bytes(leaving);
        for (std::size_t i = 0; i < row_size; ++i)
            part[i] += Sum(in[i]) - Sum(out[i]);
        if (++entering == h) entering = 0;
        if (++leaving == h) leaving = 0;
    }
}

// Built a second time for AVX2 where the compiler can pick the instance at load time; the loops below are
// written for the vectoriser. (Not under the sanitizers, whose run-time support starts after that choice.)
#if defined(__x86_64__) && defined(__linux__) && defined(__has_attribute) && \
    !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__) && !defined(GLYPH_NO_CLONES)
#if __has_attribute(target_clones)
#define GLYPH_CLONES __attribute__((target_clones("avx2", "default")))
#endif
#endif
#ifndef GLYPH_CLONES
#define GLYPH_CLONES
#endif

// Whether box_blur_in_place handles the kernel: no wider or taller than the picture, column sums within 16
// bits and window sums below 2^24, where a single-precision quotient truncates to the exact integer one (it
// is at least 1 / area below the next integer, more than half a unit in the last place, for any area up to
// 2^17).
bool fits_in_place(std::int32_t w, std::int32_t h, std::int64_t kernel_width, std::int64_t kernel_height)
{
    return kernel_width <= w && kernel_height <= h && kernel_height * 255 <= 0xFFFF &&
           kernel_width * kernel_height * 255 < (std::int64_t(1) << 24);
}

// The box blur for kernels that fits_in_place accepts, without a copy of the picture: the window's column
// sums move down one row per output row, and the original rows still needed once theirs has been written
// are kept aside, the last kernel_height / 2 + 1 rows in a ring and the rows that the window reaches again
// at the bottom when it wraps. False, with nothing written, when the buffers cannot be allocated.
GLYPH_CLONES bool box_blur_in_place(std::int32_t w, std::int32_t h, Rgba* pixels, std::int32_t kernel_width,
                                    std::int32_t kernel_height)
{
    const std::size_t width = std::size_t(w), height = std::size_t(h), row_size = width * 4;
    const std::size_t kw = std::size_t(kernel_width), kh = std::size_t(kernel_height);
    const std::size_t above = kh / 2, below = kh - above;  // rows of the window before y, and from y on
    const std::size_t ring_rows = above + 1;
    // The column sums are kept starting from the window's first column, wrapped, and repeated for kw more
    // columns, so that the window of x is columns[4 x, 4 (x + kw)): byte i of a row adds to sum
    // (i + shift) mod row_size.
    const std::size_t shift = (width - std::size_t(wrap(-std::int64_t(kw / 2), w))) % width * 4;
    std::vector<std::uint16_t> columns;
    std::vector<std::uint32_t> totals;
    std::vector<std::uint8_t> ring, top;
    try {
        columns.assign(row_size + kw * 4, 0);
        totals.assign(row_size, 0);
        ring.resize(ring_rows * row_size);
        top.resize(below * row_size);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    auto* bytes = reinterpret_cast<std::uint8_t*>(pixels);
    auto row = [&](std::size_t y) { return bytes + y * row_size; };
    // columns += entering - leaving, in the two straight pieces that the wrap leaves, then the repeat.
    auto move_window = [&](const std::uint8_t* entering, const std::uint8_t* leaving) {
        std::uint16_t* first = columns.data() + shift;
        for (std::size_t i = 0; i < row_size - shift; ++i)
            first[i] = std::uint16_t(first[i] + entering[i] - leaving[i]);
        for (std::size_t i = row_size - shift; i < row_size; ++i)
            columns[i - (row_size - shift)] =
                std::uint16_t(columns[i - (row_size - shift)] + entering[i] - leaving[i]);
        std::copy_n(columns.data(), kw * 4, columns.data() + row_size);
    };
    std::memcpy(top.data(), bytes, below * row_size);
    const std::vector<std::uint8_t> nothing(row_size, 0);
    for (std::size_t j = 0; j < kh; ++j)
        move_window(row((j + height - above) % height), nothing.data());

    const float area = float(kw * kh);
    for (std::size_t y = 0; y < height; ++y) {
        std::uint32_t window[4] = {0, 0, 0, 0};
        for (std::size_t i = 0; i < kw * 4; ++i)
            window[i % 4] += columns[i];
        for (std::size_t c = 0; c < 4; ++c)
            totals[c] = window[c];
        const std::uint16_t* leave = columns.data();
        const std::uint16_t* enter = columns.data() + kw * 4;
        for (std::size_t i = 4; i < row_size; ++i)
            totals[i] = totals[i - 4] + enter[i - 4] - leave[i - 4];

        // Row y as it was goes into the ring as its blurred bytes replace it.
        std::uint8_t* out = row(y);
        std::uint8_t* kept = ring.data() + (y % ring_rows) * row_size;
        for (std::size_t i = 0; i < row_size; ++i) {
            kept[i] = out[i];
            out[i] = static_cast<std::uint8_t>(float(totals[i]) / area);
        }

        // The window moves down: row y - above leaves, row y + below enters (both as they were).
        const std::uint8_t* leaving =
            y >= above ? ring.data() + ((y - above) % ring_rows) * row_size : row(y + height - above);
        const std::size_t entering_row = y + below;
        move_window(
            entering_row < height ? row(entering_row) : top.data() + (entering_row - height) * row_size,
            leaving);
    }
    return true;
}

}  // namespace

void blur_pixels(std::int32_t w, std::int32_t h, Rgba* pixels, std::int32_t kernel_width,
                 std::int32_t kernel_height)
{
    // A kernel of one pixel is the identity.
    if (!has_pixels(w, h) || kernel_width <= 0 || kernel_height <= 0 ||
        (kernel_width == 1 && kernel_height == 1))
        return;
    if (fits_in_place(w, h, kernel_width, kernel_height) &&
        box_blur_in_place(w, h, pixels, kernel_width, kernel_height))
        return;
    std::vector<Rgba> copy;
    if (!copy_pixels(copy, w, h, pixels)) return;
    // The narrowest accumulator that holds 255 * kernel_width * kernel_height; the product fits 62 bits.
    const std::uint64_t area = std::uint64_t(kernel_width) * std::uint64_t(kernel_height);
    try {
        if (area <= std::numeric_limits<std::uint32_t>::max() / 255)
            box_blur<std::uint32_t>(w, h, pixels, copy.data(), kernel_width, kernel_height);
        else if (area <= std::numeric_limits<std::uint64_t>::max() / 255)
            box_blur<std::uint64_t>(w, h, pixels, copy.data(), kernel_width, kernel_height);
        else
            box_blur<Uint128>(w, h, pixels, copy.data(), kernel_width, kernel_height);
    } catch (const std::bad_alloc&) {
        // The row buffers are allocated before any pixel is written.
    }
}
