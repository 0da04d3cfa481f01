#include "images/pixel_transforms.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "images/rgba_image.h"

namespace {

__extension__ using Uint128 = unsigned __int128;

using Table = std::array<std::uint8_t, 256>;

bool has_pixels(std::int32_t w, std::int32_t h)
{
    return w > 0 && h > 0;
}

std::size_t pixel_count(std::int32_t w, std::int32_t h)
{
    return has_pixels(w, h) ? std::size_t(w) * std::size_t(h) : 0;
}

// Resizes buffer to count pixels of transparent black; false when that cannot be allocated.
bool allocate(PixelStore& buffer, std::size_t count)
{
    try {
        buffer.assign(count, transparent_black);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

// A copy of the w * h pixels; false when it cannot be allocated.
bool copy_pixels(std::vector<Rgba>& copy, std::int32_t w, std::int32_t h, const Rgba* pixels)
{
    const std::size_t count = pixel_count(w, h);
    try {
        copy.assign(pixels, pixels + count);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

// Asks for huge pages for the whole 2 MiB pages within a large block that has not been written yet, where the
// system gives them on request. A new picture of many megabytes otherwise costs a page fault for every 4 KiB,
// which takes longer than writing its pixels.
void advise_huge_pages([[maybe_unused]] void* block, [[maybe_unused]] std::size_t size)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t huge = std::uintptr_t(2) << 20;
    if (size < 4 * huge) return;
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (start + huge - 1) / huge * huge, end = (start + size) / huge * huge;
    if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#endif
}

// A copy of w * h pixels for the length of one operation. A large one asks for huge pages first
// (advise_huge_pages): a copy of a large picture would otherwise spend more time on page faults than on its
// pixels.
class WorkingCopy
{
public:
    // Empty (data() null) when the memory cannot be had.
    WorkingCopy(std::int32_t w, std::int32_t h, const Rgba* pixels)
    {
        const std::size_t size = pixel_count(w, h) * sizeof(Rgba);
        memory_.reset(std::malloc(size == 0 ? 1 : size));
        if (!memory_) return;
        advise_huge_pages(memory_.get(), size);
        std::memcpy(memory_.get(), pixels, size);
    }
    [[nodiscard]] const Rgba* data() const
    {
        return static_cast<const Rgba*>(memory_.get());
    }

private:
    struct Free
    {
        void operator()(void* p) const { std::free(p); }
    };
    std::unique_ptr<void, Free> memory_;
};

// value modulo size, in 0..size-1, for any value (size > 0).
std::int64_t wrap(std::int64_t value, std::int64_t size)
{
    const std::int64_t r = value % size;
    return r < 0 ? r + size : r;
}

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

std::uint8_t clamp_byte(std::int64_t v)
{
    return static_cast<std::uint8_t>(std::clamp<std::int64_t>(v, 0, 255));
}

void apply_tables(std::int32_t w, std::int32_t h, Rgba* pixels, const Table& red, const Table& green,
                  const Table& blue, const Table& alpha)
{
    const std::size_t count = pixel_count(w, h);
    for (std::size_t i = 0; i < count; ++i) {
        Rgba& p = pixels[i];
        p = Rgba{red[p.red], green[p.green], blue[p.blue], alpha[p.alpha]};
    }
}

Table identity_table()
{
    Table table{};
    for (int i = 0; i < 256; ++i)
        table[i] = std::uint8_t(i);
    return table;
}

Table inversion_table(bool invert)
{
    Table table = identity_table();
    if (invert)
        for (int i = 0; i < 256; ++i)
            table[i] = std::uint8_t(255 - i);
    return table;
}

Table offset_table(std::int32_t offset)
{
    Table table{};
    for (int i = 0; i < 256; ++i)
        table[i] = clamp_byte(std::int64_t(i) + offset);
    return table;
}

Table gamma_table(double gamma)
{
    Table table{};
    if (gamma == 0) return table;
    const double k = 1.0 / 255.0;
    for (int i = 0; i < 256; ++i) {
        const double v = std::pow(i * k, 1 / gamma) * 255;
        // The comparisons also send a result that is not a number to 0, before any conversion to integer.
        table[i] = v >= 255 ? 255 : v > 0 ? static_cast<std::uint8_t>(v) : 0;
    }
    return table;
}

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
    !defined(__SANITIZE_ADDRESS__) && !defined(GLYPH_NO_CLONES)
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

void add_noise(std::int32_t w, std::int32_t h, Rgba* pixels)
{
    const std::size_t count = pixel_count(w, h);
    for (std::size_t i = 0; i < count; ++i) {
        Rgba& p = pixels[i];
        // Separate statements: the three draws must happen in the order red, green, blue.
        const int red = std::rand() % 33 - 16;
        const int green = std::rand() % 33 - 16;
        const int blue = std::rand() % 33 - 16;
        p.red = clamp_byte(p.red + red);
        p.green = clamp_byte(p.green + green);
        p.blue = clamp_byte(p.blue + blue);
    }
}

void invert_channels(std::int32_t w, std::int32_t h, bool red, bool green, bool blue, bool alpha,
                     Rgba* pixels)
{
    if (!has_pixels(w, h)) return;
    apply_tables(w, h, pixels, inversion_table(red), inversion_table(green), inversion_table(blue),
                 inversion_table(alpha));
}

void solarize(std::int32_t w, std::int32_t h, std::int32_t threshold, Rgba* pixels)
{
    if (!has_pixels(w, h)) return;
    Table table{};
    for (int i = 0; i < 256; ++i)
        table[i] = std::uint8_t(i > threshold ? 255 - i : i);
    apply_tables(w, h, pixels, table, table, table, identity_table());
}

void blend_pixels(std::int32_t w, std::int32_t h, std::int32_t source_width, std::int32_t source_height,
                  Rgba* destination, const Rgba* source)
{
    if (!has_pixels(w, h) || !has_pixels(source_width, source_height)) return;
    const std::size_t columns = std::size_t(std::min(w, source_width));
    const std::size_t rows = std::size_t(std::min(h, source_height));
    for (std::size_t y = 0; y < rows; ++y) {
        Rgba* to = destination + y * std::size_t(w);
        const Rgba* from = source + y * std::size_t(source_width);
        for (std::size_t x = 0; x < columns; ++x) {
            const Rgba s = from[x];
            Rgba& d = to[x];
            const unsigned a = s.alpha, keep = 255 - a;
            d = Rgba{std::uint8_t((d.red * keep + s.red * a) / 255),
                     std::uint8_t((d.green * keep + s.green * a) / 255),
                     std::uint8_t((d.blue * keep + s.blue * a) / 255),
                     std::uint8_t((d.alpha * keep + a * a) / 255)};
        }
    }
}

void adjust_channels(std::int32_t w, std::int32_t h, Rgba* pixels, std::int32_t red, std::int32_t green,
                     std::int32_t blue, std::int32_t alpha)
{
    if (!has_pixels(w, h)) return;
    apply_tables(w, h, pixels, offset_table(red), offset_table(green), offset_table(blue),
                 offset_table(alpha));
}

void apply_gamma(std::int32_t w, std::int32_t h, Rgba* pixels, double red, double green, double blue,
                 double alpha)
{
    if (!has_pixels(w, h)) return;
    apply_tables(w, h, pixels, gamma_table(red), gamma_table(green), gamma_table(blue), gamma_table(alpha));
}

Rgba mix_colors(Rgba a, Rgba b, double weight_a, double weight_b)
{
    if (!(weight_a > 0)) weight_a = 0;
    if (!(weight_b > 0)) weight_b = 0;
    if (std::isinf(weight_a) || std::isinf(weight_b)) {
        weight_a = std::isinf(weight_a) ? 1 : 0;
        weight_b = std::isinf(weight_b) ? 1 : 0;
    } else if (std::isinf(weight_a + weight_b)) {
        // A power of two keeps every product and quotient exactly as it would be without overflow.
        weight_a /= 512;
        weight_b /= 512;
    }
    const double sum = weight_a + weight_b;
    if (sum == 0) return opaque_black;
    auto mix = [&](std::uint8_t p, std::uint8_t q) {
        return static_cast<std::uint8_t>(std::clamp((p * weight_a + q * weight_b) / sum, 0.0, 255.0));
    };
    return Rgba{mix(a.red, b.red), mix(a.green, b.green), mix(a.blue, b.blue), mix(a.alpha, b.alpha)};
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
