// The run forms of the pixel writers and their vector loops against the plain per-pixel formulas, on random
// pixels: every blend mode, every alpha from 0 to 255, odd lengths and starts off any alignment.

#include "images/pixel_writers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "images/pixel_kernels.h"
#include "images/rgba_image.h"

namespace {

// The formulas as documented, with a real division.
std::uint8_t plain_mix(std::uint8_t s, std::uint8_t d, unsigned a)
{
    // The two weights add up to 255, so the quotient is at most 255 and the cast loses nothing.
    // The division truncates: s = 10 over d = 200 with a = 77 is 36370 / 255 = 142.6, which gives
    // 142.
    return std::uint8_t((s * a + d * (255 - a)) / 255);
}

Rgba plain_shape_write(BlendMode mode, Rgba d, Rgba s)
{
    switch (mode) {
        case BlendMode::Replace: return s;
        case BlendMode::Blend:
            // Blending a shape makes the pixel opaque whatever the two alphas were, even when the
            // source alpha is 0 and the colours stay as they are.
            return Rgba{plain_mix(s.red, d.red, s.alpha), plain_mix(s.green, d.green, s.alpha),
                        plain_mix(s.blue, d.blue, s.alpha), 255};
        case BlendMode::RgbOnly: return Rgba{s.red, s.green, s.blue, d.alpha};
        case BlendMode::AlphaOnly: return Rgba{d.red, d.green, d.blue, s.alpha};
    }
    // Reached only by a value outside the four modes above, and leaves the destination as it is.
    return d;
}

Rgba plain_blit_write(BlendMode mode, Rgba d, Rgba s)
{
    // Blits and shapes differ in Blend only: a blit mixes alpha like a colour, weighted by itself.
    // A source alpha of 51 over 100 gives (51 * 51 + 100 * 204) / 255 = 90, where a shape would
    // write 255.
    if (mode != BlendMode::Blend) return plain_shape_write(mode, d, s);
    return Rgba{plain_mix(s.red, d.red, s.alpha), plain_mix(s.green, d.green, s.alpha),
                plain_mix(s.blue, d.blue, s.alpha), plain_mix(s.alpha, d.alpha, s.alpha)};
}

constexpr BlendMode all_modes[] = {BlendMode::Replace, BlendMode::Blend, BlendMode::RgbOnly,
                                   BlendMode::AlphaOnly};

// The generator is passed by reference, so successive calls go on in one sequence and give
// different pixels. An extra draw changes all the data after it in the same test.
std::vector<Rgba> random_pixels(std::mt19937& random, std::size_t count)
{
    std::vector<Rgba> pixels(count);
    for (Rgba& p : pixels)
        p = from_word(random());
    return pixels;
}

// Widths around the vector sizes (4 and 8 pixels) and the longer runs, odd ones included.
constexpr std::int32_t widths[] = {1, 3, 7, 8, 9, 15, 17, 31, 33, 70, 515, 600};

TEST(PixelWriters, FillRectangleMatchesThePlainFormulaForEveryModeAndAlpha)
{
    std::mt19937 random(11);
    for (const BlendMode mode : all_modes) {
        for (unsigned alpha = 0; alpha < 256; ++alpha) {
            // The twelve widths take turns as alpha counts up, so each one meets 21 or 22 alphas
            // per mode without running every pair.
            const std::int32_t width = widths[alpha % std::size(widths)];
            const std::int32_t height = 3;
            const std::vector<Rgba> before = random_pixels(random, std::size_t(width) * height);
            RgbaImage image(width, height, before.data());
            image.set_blend_mode(mode);
            Rgba colour = from_word(random());
            // The random alpha is replaced by the loop's value, so that none from 0 to 255 depends
            // on chance.
            colour.alpha = std::uint8_t(alpha);
            // Starting at column 1 puts the runs off any vector alignment; the last column is left out.
            const std::int32_t left = width > 2 ? 1 : 0;
            // Both ends are inclusive. A width of 7 fills the columns 1 to 5 and leaves 0 and 6 to
            // show any write outside the run; a width of 1 has room only for column 0.
            const std::int32_t right = width > 2 ? width - 2 : width - 1;
            image.fill_rectangle(left, 0, right, height - 1, colour);
            for (std::int32_t y = 0; y < height; ++y) {
                for (std::int32_t x = 0; x < width; ++x) {
                    const Rgba d = before[std::size_t(y) * width + x];
                    // Columns outside the rectangle must keep their old pixel exactly.
                    const Rgba expected = x >= left && x <= right ? plain_shape_write(mode, d, colour) : d;
                    ASSERT_EQ(image.pixels()[std::size_t(y) * width + x], expected)
                        << "mode " << int(mode) << " alpha " << alpha << " width " << width << " x " << x;
                }
            }
        }
    }
}

TEST(PixelWriters, BlitMatchesThePlainFormulaForEveryModeAndAlpha)
{
    std::mt19937 random(12);
    for (const BlendMode mode : all_modes) {
        for (const std::int32_t width : widths) {
            const std::int32_t height = 5;
            // Every alpha appears (97 is odd, so i * 97 takes every value once), then runs of 0 and of 255.
            std::vector<Rgba> source = random_pixels(random, std::size_t(width) * height);
            // Only the widths 70, 515 and 600 have 256 or more source pixels and so see every
            // alpha. Beyond those, each 40 pixels hold ten transparent, ten opaque and twenty
            // random ones. Ten in a row contain a whole group of four wherever the groups begin,
            // so shortcuts for uniform groups are met as well as mixed ones.
            for (std::size_t i = 0; i < source.size(); ++i) {
                if (i < 256)
                    source[i].alpha = std::uint8_t(i * 97);
                else if (i % 40 < 10)
                    source[i].alpha = 0;
                else if (i % 40 < 20)
                    source[i].alpha = 255;
            }
            const RgbaImage from(width, height, source.data());
            // The blit starts at column 1, which leaves one column on the left and two on the
            // right that it must not touch.
            const std::int32_t target_width = width + 3;
            const std::vector<Rgba> before = random_pixels(random, std::size_t(target_width) * height);
            RgbaImage image(target_width, height, before.data());
            image.set_blend_mode(mode);
            image.blit(from, 1, 0);
            for (std::int32_t y = 0; y < height; ++y) {
                for (std::int32_t x = 0; x < target_width; ++x) {
                    const Rgba d = before[std::size_t(y) * target_width + x];
                    // Covered columns run from 1 to width, and the source column is one less than
                    // the target column.
                    const bool covered = x >= 1 && x <= width;
                    const Rgba expected =
                        covered ? plain_blit_write(mode, d, source[std::size_t(y) * width + x - 1]) : d;
                    ASSERT_EQ(image.pixels()[std::size_t(y) * target_width + x], expected)
                        << "mode " << int(mode) << " width " << width << " x " << x << " y " << y;
                }
            }
        }
    }
}

TEST(PixelWriters, WholeImageFillsAndBlitsMatchThePlainFormula)
{
    // Rows that follow one another are written as one run.
    std::mt19937 random(13);
    for (const BlendMode mode : all_modes) {
        // The width of 37 is odd, so in one run over the whole image the row starts fall at
        // changing places within the vectors.
        const std::vector<Rgba> before = random_pixels(random, 37 * 11);
        const std::vector<Rgba> source = random_pixels(random, 37 * 11);
        RgbaImage filled(37, 11, before.data()), blitted(37, 11, before.data());
        filled.set_blend_mode(mode);
        blitted.set_blend_mode(mode);
        const Rgba colour{10, 200, 30, 77};
        filled.fill_rectangle(0, 0, 36, 10, colour);
        blitted.blit(RgbaImage(37, 11, source.data()), 0, 0);
        // Everything is covered, so a single index serves the image, the old pixels and the source
        // alike.
        for (std::size_t i = 0; i < before.size(); ++i) {
            ASSERT_EQ(filled.pixels()[i], plain_shape_write(mode, before[i], colour)) << i;
            ASSERT_EQ(blitted.pixels()[i], plain_blit_write(mode, before[i], source[i])) << i;
        }
    }
}

#if defined(__x86_64__) || defined(__i386__)

// One set of vector loops, as the dispatch in pixel_writers.cpp sees it.
struct LoopSet
{
    const char* name;
    // The counts are in pixels although the pointers are to bytes. Each function returns how many
    // pixels it wrote, and the caller has to finish the rest.
    std::size_t (*fill_words)(std::uint8_t*, std::size_t, std::uint32_t);
    // The last argument marks the bits of each destination pixel to keep; the other bits come from
    // the colour, or from the source pixel in copy_masked.
    std::size_t (*fill_masked)(std::uint8_t*, std::size_t, std::uint32_t, std::uint32_t);
    std::size_t (*copy_masked)(std::uint8_t*, const std::uint8_t*, std::size_t, std::uint32_t);
    std::size_t (*fill_blend)(std::uint8_t*, std::size_t, std::uint32_t);
    std::size_t (*copy_blend)(std::uint8_t*, const std::uint8_t*, std::size_t);
};

// The SSE2 loops always; the AVX2 ones where this processor can run them.
std::vector<LoopSet> loop_sets()
{
    std::vector<LoopSet> sets{{"SSE2", Kernels<Sse2>::fill_words, Kernels<Sse2>::fill_masked,
                               Kernels<Sse2>::copy_masked, Kernels<Sse2>::fill_blend,
                               Kernels<Sse2>::copy_blend}};
#if defined(GLYPH_AVX2_KERNELS) && defined(__GNUC__)
    // Having been compiled is not enough: AVX2 instructions stop the program on a processor that
    // lacks them, so it is asked at run time. The builtin exists in GCC and Clang, hence the check
    // for __GNUC__.
    if (__builtin_cpu_supports("avx2")) {
        sets.push_back({"AVX2", avx2_kernels::fill_words, avx2_kernels::fill_masked,
                        avx2_kernels::copy_masked, avx2_kernels::fill_blend, avx2_kernels::copy_blend});
    }
#endif
    return sets;
}

std::uint8_t* bytes(std::vector<Rgba>& pixels, std::size_t offset)
{
    // The offset counts pixels, not bytes. The pointer holds only as long as the vector keeps its
    // storage.
    return reinterpret_cast<std::uint8_t*>(pixels.data() + offset);
}

// Each loop writes whole vectors only, every pixel it claims equals the plain formula, and nothing past them
// changes. Offsets 0 to 7 put the runs at every alignment a pixel can have.
TEST(PixelWriters, VectorLoopsMatchThePlainFormula)
{
    std::mt19937 random(14);
    for (const LoopSet& loops : loop_sets()) {
        SCOPED_TRACE(loops.name);
        for (unsigned alpha = 0; alpha < 256; ++alpha) {
            const std::size_t offset = alpha % 8;
            // Gives ten lengths from 1 to 64 in steps of 7. Divided by 8 they leave every
            // remainder from 0 to 7, so the loops stop at every possible distance from the end.
            const std::size_t count = 1 + (alpha * 7) % 70;
            // The eight pixels after the run, and those before the offset, are there to show
            // writes outside it.
            const std::vector<Rgba> before = random_pixels(random, offset + count + 8);
            std::vector<Rgba> source = random_pixels(random, offset + count + 8);
            for (std::size_t i = 0; i < source.size(); ++i)
                source[i].alpha = std::uint8_t(alpha + i * 53);
            Rgba colour = from_word(random());
            colour.alpha = std::uint8_t(alpha);
            // Source and destination use the same offset, so index i means the same pixel in both
            // when the expected value is worked out.
            const auto* from = reinterpret_cast<const std::uint8_t*>(source.data() + offset);

            // Takes the pixels by reference, so it sees what the loop wrote even if this argument
            // is evaluated before the call that writes. A failed ASSERT leaves only this lambda,
            // and the test goes on with the next loop.
            auto check = [&](const std::vector<Rgba>& after, std::size_t done, auto expected_at) {
                ASSERT_LE(done, count);
                // At most seven pixels may be left over, and the number written must be a multiple
                // of four: of 15 pixels a loop may write 8 or 12.
                ASSERT_LT(count - done, 8u);
                ASSERT_EQ(done % 4, 0u);
                for (std::size_t i = 0; i < after.size(); ++i) {
                    const bool written = i >= offset && i < offset + done;
                    ASSERT_EQ(after[i], written ? expected_at(i) : before[i])
                        << "alpha " << alpha << " i " << i;
                }
            };
            std::vector<Rgba> after = before;
            check(after, loops.fill_words(bytes(after, offset), count, to_word(colour)),
                  [&](std::size_t) { return colour; });
            // Every loop writes in place and has to start from the same pixels, or the expected
            // values taken from before would not apply.
            after = before;
            check(after, loops.fill_blend(bytes(after, offset), count, to_word(colour)),
                  [&](std::size_t i) { return plain_shape_write(BlendMode::Blend, before[i], colour); });
            after = before;
            check(after, loops.copy_blend(bytes(after, offset), from, count),
                  [&](std::size_t i) { return plain_blit_write(BlendMode::Blend, before[i], source[i]); });
            for (const BlendMode mode : {BlendMode::RgbOnly, BlendMode::AlphaOnly}) {
                // RgbOnly keeps the destination's alpha bits and AlphaOnly its colour bits, so the
                // mask names what stays, not what is written.
                const std::uint32_t keep =
                    mode == BlendMode::RgbOnly ? pixel_writers::alpha_mask : pixel_writers::colour_mask;
                after = before;
                check(after, loops.fill_masked(bytes(after, offset), count, to_word(colour), keep),
                      [&](std::size_t i) { return plain_shape_write(mode, before[i], colour); });
                after = before;
                check(after, loops.copy_masked(bytes(after, offset), from, count, keep),
                      [&](std::size_t i) { return plain_blit_write(mode, before[i], source[i]); });
            }
        }
    }
}

#endif

// The run forms as the shapes use them, short runs (written in place) and long ones alike.
TEST(PixelWriters, RunFormsMatchThePixelWriters)
{
    std::mt19937 random(15);
    // Starts at an empty run, which must leave every pixel as it was, and goes on through each
    // length up to 39.
    for (std::size_t count = 0; count < 40; ++count) {
        const std::size_t offset = count % 5;
        const std::vector<Rgba> before = random_pixels(random, offset + count + 2);
        const std::vector<Rgba> source = random_pixels(random, offset + count + 2);
        const Rgba colour = from_word(random());
        for (const BlendMode mode : all_modes) {
            std::vector<Rgba> filled = before, copied = before;
            // The mode picks the type of the writer, and the lambda is generic so that write_run
            // is compiled for each of them.
            with_shape_writer(mode,
                              [&](auto write) { write_run(write, filled.data() + offset, count, colour); });
            with_blit_writer(mode, [&](auto write) {
                copy_run(write, copied.data() + offset, source.data() + offset, count);
            });
            for (std::size_t i = 0; i < before.size(); ++i) {
                const bool written = i >= offset && i < offset + count;
                // Fills are held to the shape formula and copies to the blit formula, which part
                // ways in the alpha of Blend. Pixels around the run must not change.
                ASSERT_EQ(filled[i], written ? plain_shape_write(mode, before[i], colour) : before[i]);
                ASSERT_EQ(copied[i], written ? plain_blit_write(mode, before[i], source[i]) : before[i]);
            }
        }
    }
}

// Long single-colour runs take the string store or memset; opaque and transparent colours their shortcuts.
TEST(PixelWriters, LongRunsAndTheAlphaShortcuts)
{
    std::mt19937 random(16);
    const std::vector<Rgba> before = random_pixels(random, 5000);
    // An opaque colour, one with four equal bytes as memset needs, a transparent one and one with
    // none of these traits. The transparent one in Blend still has to be written, since the shape
    // formula sets alpha to 255.
    for (const Rgba colour :
         {Rgba{1, 2, 3, 255}, Rgba{9, 9, 9, 9}, Rgba{200, 100, 50, 0}, Rgba{7, 8, 9, 128}}) {
        for (const BlendMode mode : all_modes) {
            std::vector<Rgba> after = before;
            // The run covers the indices 3 to 4992, with three untouched pixels before it and
            // seven after.
            with_shape_writer(mode, [&](auto write) { write_run(write, after.data() + 3, 4990, colour); });
            for (std::size_t i = 0; i < after.size(); ++i) {
                const bool written = i >= 3 && i < 4993;
                ASSERT_EQ(after[i], written ? plain_shape_write(mode, before[i], colour) : before[i]) << i;
            }
        }
    }
}

}  // namespace
