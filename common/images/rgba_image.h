#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "images/blend_mode.h"
#include "images/rgba.h"

class FileProvider;
struct ColorMatrix;

// The allocator of an image's pixels: an element made without a value (a vector resized to n) is left as
// the memory held it, so that pixels about to be overwritten whole are not cleared first. An element given
// a value (assign, insert, the vector's fill constructor) is written as usual.
template <typename T>
struct UnclearedAllocator : std::allocator<T>
{
    template <typename U>
    struct rebind
    {
        using other = UnclearedAllocator<U>;
    };
    UnclearedAllocator() = default;
    template <typename U>
    UnclearedAllocator(const UnclearedAllocator<U>&) noexcept
    {
    }
    template <typename U>
    void construct(U*) noexcept
    {
        static_assert(std::is_trivially_copyable_v<U> && std::is_trivially_destructible_v<U>);
    }
    template <typename U, typename... Arguments>
    void construct(U* at, Arguments&&... arguments)
    {
        std::construct_at(at, std::forward<Arguments>(arguments)...);
    }
};

// The pixels of an image.
using PixelStore = std::vector<Rgba, UnclearedAllocator<Rgba>>;

// Chooses the RgbaImage constructor whose pixels are not written.
struct UnwrittenPixels
{
};

// A rectangle of RGBA pixels, row-major with the top row first (pixel (x, y) is element y * width + x), and
// the blend mode by which set_pixel, fill_rectangle, blit and the drawing operations combine a colour with
// the pixel already there. Every constructor gives BlendMode::Blend.
//
// Two writers combine a colour s with a pixel d under the image's blend mode, and differ only under
// BlendMode::Blend, where each of red, green and blue becomes (s * a + d * (255 - a)) / 255 rounded down
// (a the alpha of s):
// - the shape writer (set_pixel, fill_rectangle, lines and shapes) then makes d opaque;
// - the blit writer (blit, transform_blit) mixes alpha the same way: (a * a + d.alpha * (255 - a)) / 255.
// An image whose blend mode is outside 0..3 ignores every write.
//
// Negative sizes given to a constructor, create or rescale count as 0.
class RgbaImage
{
public:
    // 0x0, no pixels.
    RgbaImage() = default;
    // Copies width * height pixels from source; with a null source every byte is zero (transparent black).
    RgbaImage(std::int32_t width, std::int32_t height, const Rgba* source);
    // Every pixel is colour.
    RgbaImage(std::int32_t width, std::int32_t height, Rgba colour);
    // Pixels left as the memory held them, for a reader that writes every one of them before any is read
    // (a file's pixels read straight into the image).
    RgbaImage(std::int32_t width, std::int32_t height, UnwrittenPixels);

    [[nodiscard]] std::int32_t width() const { return width_; }
    [[nodiscard]] std::int32_t height() const { return height_; }
    // The width * height pixels; null for an image without pixels.
    [[nodiscard]] Rgba* pixels() { return pixels_.empty() ? nullptr : pixels_.data(); }
    [[nodiscard]] const Rgba* pixels() const { return pixels_.empty() ? nullptr : pixels_.data(); }
    [[nodiscard]] BlendMode blend_mode() const { return blend_mode_; }
    // Stores any value; one outside 0..3 makes the image ignore every write.
    void set_blend_mode(BlendMode mode) { blend_mode_ = mode; }

    // Sets the size and makes every pixel opaque black; keeps the blend mode.
    void create(std::int32_t width, std::int32_t height);
    // Makes every pixel opaque black.
    void clear();
    // Changes the size keeping the top-left content; new area is opaque black. Nothing changes when
    // width * height is zero or negative, when the size is already width x height, or when the new pixels
    // cannot be allocated.
    void resize(std::int32_t width, std::int32_t height);
    // Same width, height and pixel bytes; the blend mode is not compared.
    [[nodiscard]] bool equals(const RgbaImage& other) const;

    // Writes one pixel with the shape writer; positions outside the image are ignored.
    void set_pixel(std::int32_t x, std::int32_t y, Rgba colour);
    // Fills the rectangle between the corner pixels (x1, y1) and (x2, y2), both inside it and in any order,
    // with the shape writer, row by row from the top. The clip's left and top are inclusive, its right and
    // bottom exclusive; a negative right or bottom means the image's width or height, and a clip reaching
    // beyond the image is cut to it.
    void fill_rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, Rgba colour,
                        std::int32_t clip_left = 0, std::int32_t clip_top = 0, std::int32_t clip_right = -1,
                        std::int32_t clip_bottom = -1);
    // Draws source unscaled with its top-left pixel at (x, y), with the blit writer, clipped to this image.
    // Blitting an image onto itself draws it as it was before the call.
    void blit(const RgbaImage& source, std::int32_t x, std::int32_t y);
    // The same; the last argument is ignored.
    void blit(const RgbaImage& source, std::int32_t x, std::int32_t y, std::int32_t ignored);

    // Picture files through the codec. load replaces size and pixels with the picture in the file (any
    // format the codec recognises) and keeps the blend mode; on failure the image is unchanged. save writes
    // the image as PNG, and is false when the codec refuses the image (one without pixels, or too large;
    // the path is then not opened), when the path cannot be opened, or when a write or the close fails;
    // a failed save leaves an existing file as it was (stdio and memory providers). The file is written as
    // it is compressed, straight from the image's pixels: besides them a save holds at most a fifth of their
    // size (about 2 MiB for a picture under 10 MiB), and a large picture is compressed on several threads.
    [[nodiscard]] bool load(const std::string& path, FileProvider& provider);
    [[nodiscard]] bool save(const std::string& path, FileProvider& provider) const;

    // Geometric transforms (pixel_transforms.h has the contracts and the free functions they use).
    void flip_horizontally();
    void flip_vertically();
    void translate(std::int32_t dx, std::int32_t dy);
    bool rotate_clockwise();
    bool rotate_counter_clockwise();
    void rotate(double angle, bool expand);
    void rescale(std::int32_t width, std::int32_t height);
    void rescale_filtered(std::int32_t width, std::int32_t height, bool use_spacing);

    // Lines and shapes, written with the shape writer and clipped to the image (shapes.cpp). Every covered
    // pixel is written once per time the shape covers it, which shows with a translucent colour under
    // BlendMode::Blend. An image whose blend mode is outside 0..3 is left untouched.
    //
    // draw_line from (x1, y1) to (x2, y2), clipped to the image; rows or columns are stepped in single
    // precision from the first point, so a line drawn from its other end may differ by a pixel:
    // - vertical and horizontal lines are cut to the clip and drawn whole;
    // - otherwise, with s = (y2 - y1) / (x2 - x1) divided in double and rounded once to single precision
    //   (not the differences rounded first, which differs once one reaches 2^24), the end of smaller x left
    //   of the clip moves to its left edge, its y less truncated (x - left) * s, the end of larger x likewise
    //   to the right edge; then, with i = 1 / s in double, the ends outside the top and bottom move onto
    //   them, x less truncated (y - edge) * i. A line rejected before, between or after these steps, or with
    //   an end still outside, draws nothing;
    // - a line flatter than 45 degrees then steps x from the first point to the second, writing
    //   (x, truncated v) with v a float that starts at y1 and moves by the gradient rounded to float; a
    //   steeper one steps y, moving x by 1 / that float.
    void draw_line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, Rgba colour);
    // The same within the inclusive clip rectangle; a clip reaching beyond the image is cut to it first.
    void draw_line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, Rgba colour,
                   std::int32_t clip_left, std::int32_t clip_top, std::int32_t clip_right,
                   std::int32_t clip_bottom);
    // A regular 20-sided polygon of 20 lines: vertex i is (truncated x + radius * sin a,
    // truncated y + radius * cos a) with a = i * 2 * pi * 0.05, the first straight below the centre. Each
    // vertex is written twice; radius 0 writes the centre twenty times.
    void draw_circle(std::int32_t x, std::int32_t y, std::int32_t radius, Rgba colour);
    // The incremental integer ellipse about (cx, cy): the middle row first (a line from cx - rx to cx + rx
    // when filled, else its two end pixels), then for as long as the half width n (from rx) stays above 0,
    // the decision value d (from ry^2 * rx) moves the rows out (d > 0: s += 2 * rx^2, d -= s) and the
    // columns in (then d <= 0: e -= 2 * ry^2 from 2 * ry^2 * rx, d += e), drawing the spans (filled) or the
    // four corner pixels of rows cy + k and cy - k. rx of 0 or less draws the middle row only; ry counts by
    // its magnitude. Exact in 128-bit integers for any radii, and the work stays bounded by the picture.
    void draw_ellipse(std::int32_t cx, std::int32_t cy, std::int32_t rx, std::int32_t ry, Rgba colour,
                      bool filled);
    // Fills the triangle row by row with half-open rows: the bottom vertex's row is never filled, nor the
    // image's last row, while the rightmost column can be. The vertices are sorted by y (stable); the long
    // edge's x at the middle row is computed in long double and truncated; each row's ends come from
    // truncating integer division, the left rounded toward the edge's start and the right by adding
    // height - 1 first. A triangle whose vertices share one row fills nothing. Clipped rows keep the pixels
    // of the unclipped triangle.
    void fill_triangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
                       std::int32_t y3, Rgba colour);

    // Maps source onto the quadrilateral whose corners receive the source's top-left, top-right,
    // bottom-right and bottom-left pixels, with the blit writer, clipped to this image (quad_mapping.cpp).
    // The texture is interpolated affinely along the edges and then along each row, with truncating integer
    // division; a row whose clipped span is a single pixel (or empty) is skipped, so a quadrilateral one
    // pixel wide writes nothing. A source without pixels draws nothing; mapping an image onto itself draws
    // it as it was before the call.
    void transform_blit(const RgbaImage& source, const std::array<std::int32_t, 4>& x,
                        const std::array<std::int32_t, 4>& y);
    // The same; the last argument is ignored.
    void transform_blit(const RgbaImage& source, const std::array<std::int32_t, 4>& x,
                        const std::array<std::int32_t, 4>& y, std::int32_t ignored);

    // Colour operations; they ignore the blend mode (color_operations.cpp). The rectangle forms take
    // columns x .. x + w - 1 and rows y .. y + h - 1 and cut the rectangle to the image first.
    //
    // Every pixel's alpha becomes alpha.
    void set_alpha(std::uint8_t alpha);
    // Every pixel whose red, green and blue equal those of colour gets alpha; colour's alpha is ignored.
    void set_alpha_where(Rgba colour, std::uint8_t alpha);
    // The same within the rectangle.
    void set_alpha_where(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, Rgba colour,
                         std::uint8_t alpha);
    // Every pixel equal to from in all four bytes becomes to.
    void replace_color(Rgba from, Rgba to);
    // In the rectangle, each channel value v becomes entry v of that channel's table.
    void apply_lookup(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                      const std::array<std::uint8_t, 256>& red, const std::array<std::uint8_t, 256>& green,
                      const std::array<std::uint8_t, 256>& blue, const std::array<std::uint8_t, 256>& alpha);
    // In the rectangle, new red = red offset + (R * red_from_red + G * red_from_green + B * red_from_blue)
    // / 255 (truncated toward zero, the offset added after the division), clamped to 0..255; green and blue
    // likewise. A weight of 255 means x1. Alpha is unchanged.
    void apply_color_matrix(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                            const ColorMatrix& matrix);
    // As apply_color_matrix with a matrix interpolated over the rectangle as given (x0, y0, w0, h0, before
    // cutting): each entry down the left and right edges as (top * (y0 + h0 - y) + bottom * (y - y0)) / h0,
    // then across as e = left * u + right * v with v = 256 * (x - x0) / w0 and u = 256 - v (integer
    // divisions truncating toward zero). A channel is ((e_R * R + e_G * G + e_B * B) >> 16) + (e_offset >> 8)
    // with arithmetic shifts, clamped to 0..255. A weight of 256 means x1; the bottom matrices would be
    // reached one row below the rectangle.
    void apply_color_matrix_gradient(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                                     const ColorMatrix& top_left, const ColorMatrix& top_right,
                                     const ColorMatrix& bottom_left, const ColorMatrix& bottom_right);

private:
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    PixelStore pixels_;
    BlendMode blend_mode_ = BlendMode::Blend;
};
