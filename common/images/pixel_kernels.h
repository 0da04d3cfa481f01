#pragma once

// The vector loops behind the run writers of pixel_writers.h, written once over a set of vector operations
// and compiled twice on x86: with 128-bit SSE2 (the x86-64 baseline) in pixel_writers.cpp and with 256-bit
// AVX2 in pixel_kernels_avx2.cpp, which is built for AVX2 and called only on processors that have it.
//
// Everything here has internal linkage, so that no function compiled for AVX2 can stand in for its
// baseline twin at link time; and the AVX2 unit includes nothing else that could emit shared inline code.
//
// Pixels are bytes in the order red, green, blue, alpha; a colour or mask is the little-endian word
// 0xAABBGGRR. Each loop handles the longest prefix of whole vectors and returns its length in pixels; the
// caller writes the rest with the plain per-pixel writer. Every result equals the plain formula to the bit:
// (s * a + d * (255 - a)) / 255 rounded down is ((v + 1) * 257) >> 16 for every v = s * a + d * (255 - a)
// up to 255 * 255, and v + 1 fits 16 bits, so it is computed as the high half of a 16-bit product.

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

namespace {

// 128-bit vectors of four pixels.
struct Sse2
{
    using Vector = __m128i;
    static constexpr std::size_t pixels = 4;

    static Vector load(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void store(std::uint8_t* p, Vector v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    static Vector words(std::uint32_t w) { return _mm_set1_epi32(static_cast<int>(w)); }
    static Vector halves(std::uint16_t h) { return _mm_set1_epi16(static_cast<short>(h)); }
    static Vector bit_and(Vector a, Vector b) { return _mm_and_si128(a, b); }
    static Vector bit_or(Vector a, Vector b) { return _mm_or_si128(a, b); }
    static Vector bit_xor(Vector a, Vector b) { return _mm_xor_si128(a, b); }
    // The low and high half of the bytes, widened to 16 bits.
    static Vector low(Vector v) { return _mm_unpacklo_epi8(v, _mm_setzero_si128()); }
    static Vector high(Vector v) { return _mm_unpackhi_epi8(v, _mm_setzero_si128()); }
    // The inverse of low and high for values up to 255.
    static Vector narrow(Vector lo, Vector hi) { return _mm_packus_epi16(lo, hi); }
    static Vector add(Vector a, Vector b) { return _mm_add_epi16(a, b); }
    static Vector multiply(Vector a, Vector b) { return _mm_mullo_epi16(a, b); }
    static Vector multiply_high(Vector a, Vector b) { return _mm_mulhi_epu16(a, b); }
    // Each pixel's fourth 16-bit lane (its alpha) in all four of its lanes.
    static Vector spread_alpha(Vector v) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xFF), 0xFF); }
};

#if defined(__AVX2__)

// 256-bit vectors of eight pixels. Widening and narrowing work within each 128-bit half, the same way in
// both directions, so the pixels come back in their places.
struct Avx2
{
    using Vector = __m256i;
    static constexpr std::size_t pixels = 8;

    static Vector load(const std::uint8_t* p)
    {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }
    static void store(std::uint8_t* p, Vector v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    static Vector words(std::uint32_t w) { return _mm256_set1_epi32(static_cast<int>(w)); }
    static Vector halves(std::uint16_t h) { return _mm256_set1_epi16(static_cast<short>(h)); }
    static Vector bit_and(Vector a, Vector b) { return _mm256_and_si256(a, b); }
    static Vector bit_or(Vector a, Vector b) { return _mm256_or_si256(a, b); }
    static Vector bit_xor(Vector a, Vector b) { return _mm256_xor_si256(a, b); }
    static Vector low(Vector v) { return _mm256_unpacklo_epi8(v, _mm256_setzero_si256()); }
    static Vector high(Vector v) { return _mm256_unpackhi_epi8(v, _mm256_setzero_si256()); }
    static Vector narrow(Vector lo, Vector hi) { return _mm256_packus_epi16(lo, hi); }
    static Vector add(Vector a, Vector b) { return _mm256_add_epi16(a, b); }
    static Vector multiply(Vector a, Vector b) { return _mm256_mullo_epi16(a, b); }
    static Vector multiply_high(Vector a, Vector b) { return _mm256_mulhi_epu16(a, b); }
    static Vector spread_alpha(Vector v)
    {
        return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, 0xFF), 0xFF);
    }
};

#endif

template <typename V>
struct Kernels
{
    using Vector = typename V::Vector;
    static constexpr std::size_t step = V::pixels * 4;

    // Stores word into every pixel.
    static std::size_t fill_words(std::uint8_t* to, std::size_t count, std::uint32_t word)
    {
        const Vector w = V::words(word);
        const std::size_t whole = count - count % V::pixels;
        for (std::size_t i = 0; i < whole * 4; i += step)
            V::store(to + i, w);
        return whole;
    }

    // d = (d & keep) | (word & ~keep): RgbOnly and AlphaOnly with one colour.
    static std::size_t fill_masked(std::uint8_t* to, std::size_t count, std::uint32_t word,
                                   std::uint32_t keep)
    {
        const Vector k = V::words(keep), w = V::words(word & ~keep);
        const std::size_t whole = count - count % V::pixels;
        for (std::size_t i = 0; i < whole * 4; i += step)
            V::store(to + i, V::bit_or(V::bit_and(V::load(to + i), k), w));
        return whole;
    }

    // d = (d & keep) | (s & ~keep): RgbOnly and AlphaOnly from a source.
    static std::size_t copy_masked(std::uint8_t* to, const std::uint8_t* from, std::size_t count,
                                   std::uint32_t keep)
    {
        const Vector k = V::words(keep), take = V::words(~keep);
        const std::size_t whole = count - count % V::pixels;
        for (std::size_t i = 0; i < whole * 4; i += step)
            V::store(to + i, V::bit_or(V::bit_and(V::load(to + i), k), V::bit_and(V::load(from + i), take)));
        return whole;
    }

    // The shape writer's Blend with one colour: red, green and blue mixed by its alpha, alpha made 255.
    static std::size_t fill_blend(std::uint8_t* to, std::size_t count, std::uint32_t colour)
    {
        const std::uint32_t a = colour >> 24;
        // Per channel lane: s * a + 1 and 255 - a.
        const Vector s = V::low(V::words(colour));
        const Vector base = V::add(V::multiply(s, V::halves(std::uint16_t(a))), V::halves(1));
        const Vector keep = V::halves(std::uint16_t(255 - a));
        const Vector divide = V::halves(257), opaque = V::words(0xFF000000u);
        const std::size_t whole = count - count % V::pixels;
        for (std::size_t i = 0; i < whole * 4; i += step) {
            const Vector d = V::load(to + i);
            const Vector lo = V::multiply_high(V::add(V::multiply(V::low(d), keep), base), divide);
            const Vector hi = V::multiply_high(V::add(V::multiply(V::high(d), keep), base), divide);
            V::store(to + i, V::bit_or(V::narrow(lo, hi), opaque));
        }
        return whole;
    }

    // The blit writer's Blend: all four channels mixed by the source pixel's alpha.
    static std::size_t copy_blend(std::uint8_t* to, const std::uint8_t* from, std::size_t count)
    {
        const Vector divide = V::halves(257), one = V::halves(1), full = V::halves(255);
        auto mix = [&](Vector s, Vector d) {
            const Vector a = V::spread_alpha(s);
            const Vector v = V::add(V::multiply(s, a), V::multiply(d, V::bit_xor(a, full)));
            return V::multiply_high(V::add(v, one), divide);
        };
        const std::size_t whole = count - count % V::pixels;
        for (std::size_t i = 0; i < whole * 4; i += step) {
            const Vector s = V::load(from + i), d = V::load(to + i);
            V::store(to + i, V::narrow(mix(V::low(s), V::low(d)), mix(V::high(s), V::high(d))));
        }
        return whole;
    }
};

}  // namespace

// The AVX2 instances of the loops (pixel_kernels_avx2.cpp); call them only where the processor has AVX2.
namespace avx2_kernels {
std::size_t fill_words(std::uint8_t* to, std::size_t count, std::uint32_t word);
std::size_t fill_masked(std::uint8_t* to, std::size_t count, std::uint32_t word, std::uint32_t keep);
std::size_t copy_masked(std::uint8_t* to, const std::uint8_t* from, std::size_t count, std::uint32_t keep);
std::size_t fill_blend(std::uint8_t* to, std::size_t count, std::uint32_t colour);
std::size_t copy_blend(std::uint8_t* to, const std::uint8_t* from, std::size_t count);
}  // namespace avx2_kernels

#endif
