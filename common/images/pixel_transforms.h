#pragma once

// In-place transforms of a bare pixel array: w * h pixels, row-major with the top row first, so that pixel
// (x, y) is element y * w + x. The RgbaImage methods flip_horizontally, flip_vertically, translate,
// rotate_clockwise and rotate_counter_clockwise run the functions of the same name on the image's own
// array; rotate, rescale and rescale_filtered are described here too.
//
// Common rules:
// - A width or height of 0 or less means a picture without pixels: nothing is read or written and the
//   pointer may be null. Otherwise the pointer must address w * h pixels (not checked).
// - Floating-point work is in double precision; "truncated" means rounded toward zero.
// - An operation that needs a working copy allocates it for the call only; when it cannot, the picture is
//   left as it was.
//
// RgbaImage methods:
// - flip_horizontally, flip_vertically, translate: the free functions below on the image's pixels.
// - rotate_clockwise, rotate_counter_clockwise: the free functions below; on a true result the width and
//   height are exchanged (also for an image without pixels), on false the image is unchanged.
// - rotate(angle, expand): turns the picture by angle radians about its centre (W / 2, H / 2 in integer
//   division) by inverse mapping to the nearest pixel: each destination pixel (x, y) samples the old pixel
//   at (ex * c - ey * s + W / 2, ex * s + ey * c + H / 2), truncated, with ex = x - W / 2 - off_x,
//   ey = y - H / 2 - off_y, c = cos(angle), s = sin(angle); positions outside the old picture give
//   transparent black. With y pointing down a positive angle turns the content counter-clockwise on screen.
//   Without expand the size is kept and off_x = off_y = 0. With expand the size grows by the truncated dW
//   and dH, the differences between the turned rectangle's bounding box (which includes the origin) and
//   W x H, and off_x = dW / 2, off_y = dH / 2 unrounded. A quarter turn is therefore not an exact
//   permutation (the cosine of the double nearest pi / 2 is not 0). An angle that is not finite samples
//   nothing: the picture becomes transparent black and keeps its size. When the new size does not fit 32
//   bits or its pixels cannot be allocated, nothing changes.
// - rescale(w, h): nearest neighbour. Nothing happens when w or h is 0 or less. Otherwise, with the ratios
//   fx = w / old width and fy = h / old height in double, destination pixel (x, y) takes the old pixel
//   (truncated x / fx, truncated y / fy) (a division by the ratio, not a multiplication by its inverse).
//   An image without pixels becomes w x h transparent black. When the new pixels cannot be allocated,
//   nothing changes.
// - rescale_filtered(w, h, use_spacing): 2 x 2 average. Nothing happens when w or h is 0 or less or the size
//   is already w x h. With fx, fy as in rescale, destination pixel (x, y) samples the old columns
//   x0 = (x + 0.25) / fx and x1 = (x + 0.75) / fx and the old rows y0 = (y + 0.25) / fy and
//   y1 = (y + 0.75) / fy, with weights wx = wy = 0.5, or with use_spacing wx = x1 - x0 and wy = y1 - y0.
//   When (x0, y0) lies outside the old picture the pixel is transparent black; when only (x1, y1) does, it
//   takes the old pixel (truncated x0, truncated y0); otherwise it is
//   mix_colors(mix_colors(p(x0, y0), p(x1, y0), wx, wx), mix_colors(p(x0, y1), p(x1, y1), wx, wx), wy, wy)
//   with truncated coordinates. An image without pixels becomes w x h transparent black.

#include <cstdint>

#include "images/rgba.h"

// Mirrors every row: pixel x swaps with pixel w - 1 - x; with an odd width the middle column stays.
void flip_pixels_horizontally(std::int32_t w, std::int32_t h, Rgba* pixels);

// Mirrors every column: row y swaps with row h - 1 - y; with an odd height the middle row stays.
void flip_pixels_vertically(std::int32_t w, std::int32_t h, Rgba* pixels);

// Moves the content dx pixels to the right and dy pixels down with wrap-around: destination (x, y) takes
// the old pixel ((x - dx) mod w, (y - dy) mod h). Any shift is reduced modulo the size, so a shift by the
// whole width or height (or a multiple) leaves the picture unchanged.
void translate_pixels(std::int32_t w, std::int32_t h, Rgba* pixels, std::int32_t dx, std::int32_t dy);

// Turns the picture a quarter turn clockwise: the array becomes h pixels wide and w tall, with the old pixel
// (x, y) at (h - 1 - y, x). False, with the picture unchanged, when the working copy cannot be allocated;
// true otherwise (also for a picture without pixels).
bool rotate_pixels_clockwise(std::int32_t w, std::int32_t h, Rgba* pixels);

// Turns the picture a quarter turn counter-clockwise: the old pixel (x, y) lands at (y, w - 1 - x) of a
// picture h wide and w tall. Results as rotate_pixels_clockwise.
bool rotate_pixels_counter_clockwise(std::int32_t w, std::int32_t h, Rgba* pixels);

// Box blur with wrap-around, from an unchanged copy of the picture: each of the four bytes of (x, y)
// becomes the sum of that byte over the kernel_width x kernel_height pixels
// ((x + i - kernel_width / 2) mod w, (y + j - kernel_height / 2) mod h), i and j from 0, divided by
// kernel_width * kernel_height (integer division). An even kernel reaches one pixel further left and up.
// A kernel wider or taller than the picture wraps as often as needed, so pixels are counted more than once;
// a kernel size of 0 or less leaves the picture unchanged. The cost per pixel does not depend on the kernel.
void blur_pixels(std::int32_t w, std::int32_t h, Rgba* pixels, std::int32_t kernel_width,
                 std::int32_t kernel_height);

// For every pixel in memory order draws three values of std::rand, for red, green and blue in that order;
// each channel becomes channel + (value mod 33) - 16, clamped to 0..255. Alpha is unchanged.
void add_noise(std::int32_t w, std::int32_t h, Rgba* pixels);

// Every selected channel v becomes 255 - v.
void invert_channels(std::int32_t w, std::int32_t h, bool red, bool green, bool blue, bool alpha,
                     Rgba* pixels);

// Red, green and blue values above threshold become 255 - v; alpha is unchanged.
void solarize(std::int32_t w, std::int32_t h, std::int32_t threshold, Rgba* pixels);

// Draws source (source_width x source_height, rows of source_width pixels) over the destination (w x h),
// both anchored at the top-left, for the pixels both cover: with sa the source alpha, each colour channel
// becomes (d * (255 - sa) + s * sa) / 255 and alpha (da * (255 - sa) + sa * sa) / 255, rounded down.
void blend_pixels(std::int32_t w, std::int32_t h, std::int32_t source_width, std::int32_t source_height,
                  Rgba* destination, const Rgba* source);

// Every channel v becomes v + its offset, clamped to 0..255.
void adjust_channels(std::int32_t w, std::int32_t h, Rgba* pixels, std::int32_t red, std::int32_t green,
                     std::int32_t blue, std::int32_t alpha);

// Replaces each channel, alpha included, through a table built from its gamma g: every entry 0 when g is 0,
// otherwise entry i is truncated pow(i * k, 1 / g) * 255 clamped to 0..255, with k the double nearest 1/255
// (a multiplication, so gamma 1 lowers 24 values by one, 33 to 32 the first; 0 and 255 stay). A result that
// is not a number (a gamma that is not a number) gives 0.
void apply_gamma(std::int32_t w, std::int32_t h, Rgba* pixels, double red, double green, double blue,
                 double alpha);

// The weighted mean of two pixels: each byte, alpha included, is truncated
// (a_k * weight_a + b_k * weight_b) / (weight_a + weight_b). A negative weight (or one that is not a number)
// counts as 0; when both are 0 the result is opaque black. An infinite weight wins over a finite one, two
// infinite weights count equally, and weights whose sum overflows are scaled down first.
Rgba mix_colors(Rgba a, Rgba b, double weight_a, double weight_b);
