#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "images/blend_mode.h"
#include "images/rgba.h"

class FileProvider;
struct ColorMatrix;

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
    // the image as PNG; a failed save may leave an empty or partial file.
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

    // Lines and shapes, written with the shape writer and clipped to the image (shapes.cpp).
    void draw_line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, Rgba colour);
    // Clip bounds are inclusive.
    void draw_line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, Rgba colour,
                   std::int32_t clip_left, std::int32_t clip_top, std::int32_t clip_right,
                   std::int32_t clip_bottom);
    void draw_circle(std::int32_t x, std::int32_t y, std::int32_t radius, Rgba colour);
    void draw_ellipse(std::int32_t cx, std::int32_t cy, std::int32_t rx, std::int32_t ry, Rgba colour,
                      bool filled);
    void fill_triangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
                       std::int32_t y3, Rgba colour);

    // Maps source onto the quadrilateral whose corners receive the source's top-left, top-right,
    // bottom-right and bottom-left pixels, with the blit writer, clipped to this image (quad_mapping.cpp).
    void transform_blit(const RgbaImage& source, const std::array<std::int32_t, 4>& x,
                        const std::array<std::int32_t, 4>& y);
    // The same; the last argument is ignored.
    void transform_blit(const RgbaImage& source, const std::array<std::int32_t, 4>& x,
                        const std::array<std::int32_t, 4>& y, std::int32_t ignored);

    // Colour operations; they ignore the blend mode (color_operations.cpp).
    void set_alpha(std::uint8_t alpha);
    void set_alpha_where(Rgba colour, std::uint8_t alpha);
    void set_alpha_where(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, Rgba colour,
                         std::uint8_t alpha);
    void replace_color(Rgba from, Rgba to);
    void apply_lookup(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                      const std::array<std::uint8_t, 256>& red, const std::array<std::uint8_t, 256>& green,
                      const std::array<std::uint8_t, 256>& blue, const std::array<std::uint8_t, 256>& alpha);
    void apply_color_matrix(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                            const ColorMatrix& matrix);
    void apply_color_matrix_gradient(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                                     const ColorMatrix& top_left, const ColorMatrix& top_right,
                                     const ColorMatrix& bottom_left, const ColorMatrix& bottom_right);

private:
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::vector<Rgba> pixels_;
    BlendMode blend_mode_ = BlendMode::Blend;
};
