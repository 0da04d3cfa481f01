// Operations on each pixel's channels: through tables of 256 entries (inversion, solarisation, offsets,
// gamma), noise, and the mixing of two pixels.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "images/pixel_storage.h"
#include "images/pixel_transforms.h"

using pixel_storage::has_pixels;
using pixel_storage::pixel_count;

namespace {

using Table = std::array<std::uint8_t, 256>;

// Takes 64 bits so that callers can add a full 32-bit offset to a channel without overflow. The
// clamp comes before the narrowing: 300 becomes 255, where a bare cast would wrap it to 44.
std::uint8_t clamp_byte(std::int64_t v)
{
    return static_cast<std::uint8_t>(std::clamp<std::int64_t>(v, 0, 255));
}

// Replaces each channel in place by the table entry at its old value. A byte index cannot leave a
// table of 256 entries, so the loop needs no range checks, and the cost per pixel is the same
// whatever the tables hold.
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

// Without invert this is the identity, so a channel that is not selected passes through
// apply_tables unchanged.
Table inversion_table(bool invert)
{
    Table table = identity_table();
    if (invert)
        for (int i = 0; i < 256; ++i)
            table[i] = std::uint8_t(255 - i);
    return table;
}

// Results saturate: with an offset of 40, 100 becomes 140 and 230 becomes 255; with -40, 30
// becomes 0.
Table offset_table(std::int32_t offset)
{
    Table table{};
    for (int i = 0; i < 256; ++i)
        table[i] = clamp_byte(std::int64_t(i) + offset);
    return table;
}

// Raises the channel, scaled to 0..1, to the power 1 / gamma, and drops the fraction: with gamma
// 2, 64 gives 127.75 and is stored as 127. A gamma above 1 brightens the middle values, while 0
// and 255 stay put.
Table gamma_table(double gamma)
{
    Table table{};
    // The table is still all zero here, so a gamma of 0 turns the whole channel to 0 and never
    // reaches the division.
    if (gamma == 0) return table;
    const double k = 1.0 / 255.0;
    for (int i = 0; i < 256; ++i) {
        const double v = std::pow(i * k, 1 / gamma) * 255;
        // The comparisons also send a result that is not a number to 0, before any conversion to integer.
        table[i] = v >= 255 ? 255 : v > 0 ? static_cast<std::uint8_t>(v) : 0;
    }
    return table;
}

}  // namespace

// Shifts red, green and blue independently by -16 to 16 and leaves alpha alone. The draws come
// from the shared std::rand sequence, so the result depends on the seed and on earlier draws.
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

// Inverts only values above the threshold: at 128, 100 stays and 200 becomes 55. A negative
// threshold inverts every value, one of 255 or more none. Alpha goes through the identity table.
void solarize(std::int32_t w, std::int32_t h, std::int32_t threshold, Rgba* pixels)
{
    if (!has_pixels(w, h)) return;
    Table table{};
    for (int i = 0; i < 256; ++i)
        table[i] = std::uint8_t(i > threshold ? 255 - i : i);
    apply_tables(w, h, pixels, table, table, table, identity_table());
}

// Aligns both pictures at their top left corners and blends only the part they share; destination
// pixels beyond the source keep their values.
void blend_pixels(std::int32_t w, std::int32_t h, std::int32_t source_width, std::int32_t source_height,
                  Rgba* destination, const Rgba* source)
{
    if (!has_pixels(w, h) || !has_pixels(source_width, source_height)) return;
    const std::size_t columns = std::size_t(std::min(w, source_width));
    const std::size_t rows = std::size_t(std::min(h, source_height));
    for (std::size_t y = 0; y < rows; ++y) {
        // Each picture steps by its own width, since the shared part may be narrower than either.
        Rgba* to = destination + y * std::size_t(w);
        const Rgba* from = source + y * std::size_t(source_width);
        for (std::size_t x = 0; x < columns; ++x) {
            const Rgba s = from[x];
            Rgba& d = to[x];
            const unsigned a = s.alpha, keep = 255 - a;
            // The weights add up to 255, so no result exceeds 255 and no clamp is needed. Source
            // 200 over destination 100 at alpha 128 gives 38300 / 255, stored as 150. Alpha is
            // mixed with the same weights.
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

// Weighted mean of each channel, alpha included. The weights need not add up to 1, as the sum
// divides them out: 200 and 100 at weights 3 and 1 give 175.
Rgba mix_colors(Rgba a, Rgba b, double weight_a, double weight_b)
{
    // Written as a negation so that a weight that is not a number becomes 0 too, like a negative
    // one.
    if (!(weight_a > 0)) weight_a = 0;
    if (!(weight_b > 0)) weight_b = 0;
    // An infinite weight outweighs any finite one, and two infinite weights count equally. Left as
    // they are, they would make the quotient infinity over infinity, which is not a number.
    if (std::isinf(weight_a) || std::isinf(weight_b)) {
        weight_a = std::isinf(weight_a) ? 1 : 0;
        weight_b = std::isinf(weight_b) ? 1 : 0;
    } else if (std::isinf(weight_a + weight_b)) {
        // A power of two keeps every product and quotient exactly as it would be without overflow.
        weight_a /= 512;
        weight_b /= 512;
    }
    const double sum = weight_a + weight_b;
    // Neither colour has any weight, so there is no mean to take; returning here avoids 0 / 0.
    if (sum == 0) return opaque_black;
    auto mix = [&](std::uint8_t p, std::uint8_t q) {
        return static_cast<std::uint8_t>(std::clamp((p * weight_a + q * weight_b) / sum, 0.0, 255.0));
    };
    return Rgba{mix(a.red, b.red), mix(a.green, b.green), mix(a.blue, b.blue), mix(a.alpha, b.alpha)};
}
