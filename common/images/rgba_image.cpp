/*
 * Holds the pixel storage of RgbaImage and its basic writes: construction, sizing, comparison,
 * single pixels, filled rectangles and unscaled blits. width_, height_ and pixels_ change
 * together, because rows are addressed as y * width_ and a store of another length would send
 * writes out of bounds. The drawing operations first cut their area to the image, then hand plain
 * runs of pixels to the writer that blend_mode_ selects, so the writers do no bounds checks.
 * Creating, clearing and resizing store pixels directly and ignore the blend mode.
 */
#include "images/rgba_image.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include "images/pixel_writers.h"

namespace {

// Both factors are widened before multiplying, since the product of two 32-bit sizes can exceed 32
// bits: 70000 x 70000 is 4,900,000,000. Callers pass no negative size, which would convert to a
// huge count.
std::size_t pixel_count(std::int32_t width, std::int32_t height)
{
    return std::size_t(width) * std::size_t(height);
}

}  // namespace

// pixels_ is sized from the clamped width_ and height_, which works because the class declares
// them before it.
RgbaImage::RgbaImage(std::int32_t width, std::int32_t height, const Rgba* source)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), pixels_(pixel_count(width_, height_))
{
    if (pixels_.empty()) return;
    if (source != nullptr) {
        std::memcpy(pixels_.data(), source, pixels_.size() * 4);
    } else {
        // The sized vector leaves its elements unwritten under UnclearedAllocator, so the zeros
        // have to be stored here.
        std::fill(pixels_.begin(), pixels_.end(), transparent_black);
    }
}

RgbaImage::RgbaImage(std::int32_t width, std::int32_t height, UnwrittenPixels)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), pixels_(pixel_count(width_, height_))
{
}

RgbaImage::RgbaImage(std::int32_t width, std::int32_t height, Rgba colour)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), pixels_(pixel_count(width_, height_), colour)
{
}

void RgbaImage::create(std::int32_t width, std::int32_t height)
{
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pixels_.assign(pixel_count(width_, height_), opaque_black);
}

void RgbaImage::clear()
{
    store_run(pixels_.data(), pixels_.size(), opaque_black);
}

void RgbaImage::resize(std::int32_t width, std::int32_t height)
{
    if (width <= 0 || height <= 0 || (width == width_ && height == height_)) return;
    // Every pixel is written below: kept ones copied, the rest made opaque black.
    PixelStore resized;
    // The old store stays in place until the new one is complete, so returning from either handler
    // leaves size and pixels as they were.
    try {
        resized.resize(pixel_count(width, height));
    } catch (const std::bad_alloc&) {
        return;
    } catch (const std::length_error&) {
        return;
    }
    const std::int32_t kept_width = std::min(width, width_);
    const std::int32_t kept_height = std::min(height, height_);
    for (std::int32_t y = 0; y < height; ++y) {
        Rgba* row = resized.data() + std::size_t(y) * std::size_t(width);
        std::int32_t copied = 0;
        if (y < kept_height) {
            copied = kept_width;
            std::memcpy(row, pixels_.data() + std::size_t(y) * std::size_t(width_), std::size_t(copied) * 4);
        }
        // Fills what the copy left of the row: going from 4x3 to 6x2, each row copies 4 pixels and
        // blackens 2. Rows from kept_height down have copied at 0 and are filled whole.
        store_run(row + copied, std::size_t(width - copied), opaque_black);
    }
    width_ = width;
    height_ = height;
    pixels_ = std::move(resized);
}

bool RgbaImage::equals(const RgbaImage& other) const
{
    if (width_ != other.width_ || height_ != other.height_) return false;
    // Rgba is four bytes without padding, so comparing bytes compares pixels.
    return pixels_.empty() || std::memcmp(pixels_.data(), other.pixels_.data(), pixels_.size() * 4) == 0;
}

void RgbaImage::set_pixel(std::int32_t x, std::int32_t y, Rgba colour)
{
    if (x < 0 || x >= width_ || y < 0 || y >= height_) return;
    Rgba& pixel = pixels_[std::size_t(y) * std::size_t(width_) + std::size_t(x)];
    with_shape_writer(blend_mode_, [&](auto write) { write(pixel, colour); });
}

void RgbaImage::fill_rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                               Rgba colour, std::int32_t clip_left, std::int32_t clip_top,
                               std::int32_t clip_right, std::int32_t clip_bottom)
{
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (clip_right < 0) clip_right = width_;
    if (clip_bottom < 0) clip_bottom = height_;
    // 64-bit so that corners at the ends of the 32-bit range cannot overflow.
    const std::int64_t left = std::max<std::int64_t>({x1, clip_left, 0});
    const std::int64_t top = std::max<std::int64_t>({y1, clip_top, 0});
    // Turns the exclusive clip edge into an inclusive column. In an image 10 wide, x from 8 to 3
    // with clip_left 5 and clip_right -1 gives left 5, right 8 and a run of 4.
    const std::int64_t right = std::min<std::int64_t>({x2, std::int64_t(clip_right) - 1, width_ - 1});
    const std::int64_t bottom = std::min<std::int64_t>({y2, std::int64_t(clip_bottom) - 1, height_ - 1});
    if (left > right || top > bottom) return;
    std::size_t run = std::size_t(right - left + 1);
    std::size_t rows = std::size_t(bottom - top + 1);
    // Whole rows follow one another in memory: one long run instead of one per row.
    if (run == std::size_t(width_)) {
        run *= rows;
        rows = 1;
    }
    Rgba* first = pixels_.data() + std::size_t(top) * std::size_t(width_) + std::size_t(left);
    with_shape_writer(blend_mode_, [&](auto write) {
        for (std::size_t row = 0; row < rows; ++row)
            write_run(write, first + row * std::size_t(width_), run, colour);
    });
}

void RgbaImage::blit(const RgbaImage& source, std::int32_t x, std::int32_t y)
{
    if (&source == this) {
        // The run copies need source and destination apart. The copy has its own address, so the
        // nested call does not come back here.
        const RgbaImage copy(*this);
        blit(copy, x, y);
        return;
    }
    const std::int64_t left = std::max<std::int64_t>(x, 0);
    const std::int64_t top = std::max<std::int64_t>(y, 0);
    const std::int64_t right = std::min<std::int64_t>(std::int64_t(x) + source.width_, width_);
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t(y) + source.height_, height_);
    if (left >= right || top >= bottom) return;
    std::size_t run = std::size_t(right - left);
    std::size_t rows = std::size_t(bottom - top);
    // Whole rows of both images follow one another in memory: one long run instead of one per row.
    if (run == std::size_t(width_) && run == std::size_t(source.width_)) {
        run *= rows;
        rows = 1;
    }
    // Skips the source rows and columns cut off above and to the left: with x = -3, an 8-wide
    // source and a 10-wide image, left is 0, right is 5, and reading starts at source column 3.
    const Rgba* from =
        source.pixels_.data() + std::size_t(top - y) * std::size_t(source.width_) + std::size_t(left - x);
    Rgba* to = pixels_.data() + std::size_t(top) * std::size_t(width_) + std::size_t(left);
    with_blit_writer(blend_mode_, [&](auto write) {
        for (std::size_t row = 0; row < rows; ++row)
            copy_run(write, to + row * std::size_t(width_), from + row * std::size_t(source.width_), run);
    });
}

void RgbaImage::blit(const RgbaImage& source, std::int32_t x, std::int32_t y, std::int32_t /*ignored*/)
{
    blit(source, x, y);
}
