// The run forms of the pixel writers: one set of vector loops chosen once, on first use, by what the
// processor offers (AVX2, else the SSE2 every x86-64 has; elsewhere none), and the plain writer for what is
// left.

#include "images/pixel_writers.h"

#include <cstring>

#if (defined(__x86_64__) || defined(__i386__)) && !defined(__clang__) && __has_include(<sys/platform/x86.h>)
#include <sys/platform/x86.h>
#endif

#include "images/pixel_kernels.h"

namespace pixel_writers {
namespace {

// Each loop handles a prefix of whole vectors and returns its length in pixels.
struct Loops
{
    std::size_t (*fill_words)(std::uint8_t* to, std::size_t count, std::uint32_t word);
    std::size_t (*fill_masked)(std::uint8_t* to, std::size_t count, std::uint32_t word, std::uint32_t keep);
    std::size_t (*copy_masked)(std::uint8_t* to, const std::uint8_t* from, std::size_t count,
                               std::uint32_t keep);
    std::size_t (*fill_blend)(std::uint8_t* to, std::size_t count, std::uint32_t colour);
    std::size_t (*copy_blend)(std::uint8_t* to, const std::uint8_t* from, std::size_t count);
};

#if !(defined(__x86_64__) || defined(__i386__))
// Without vector loops the plain writers do everything (and the compiler may vectorise them).
std::size_t no_fill(std::uint8_t*, std::size_t, std::uint32_t)
{
    return 0;
}
std::size_t no_masked_fill(std::uint8_t*, std::size_t, std::uint32_t, std::uint32_t)
{
    return 0;
}
std::size_t no_masked_copy(std::uint8_t*, const std::uint8_t*, std::size_t, std::uint32_t)
{
    return 0;
}
std::size_t no_copy(std::uint8_t*, const std::uint8_t*, std::size_t)
{
    return 0;
}
#endif

Loops choose_loops()
{
#if defined(__x86_64__) || defined(__i386__)
#if defined(GLYPH_AVX2_KERNELS) && defined(__GNUC__)
    // The C library's answer, from what its loader found at start, where it gives one: the compiler's
    // own detection runs a constructor at every program's start, wanted or not. (The C library's header
    // declares it with C's _Bool, which clang refuses in C++.)
#if !defined(__clang__) && __has_include(<sys/platform/x86.h>)
    const bool avx2 = CPU_FEATURE_ACTIVE(AVX2);
#else
    __builtin_cpu_init();
    const bool avx2 = __builtin_cpu_supports("avx2");
#endif
    if (avx2) {
        return {avx2_kernels::fill_words, avx2_kernels::fill_masked, avx2_kernels::copy_masked,
                avx2_kernels::fill_blend, avx2_kernels::copy_blend};
    }
#endif
    return {Kernels<Sse2>::fill_words, Kernels<Sse2>::fill_masked, Kernels<Sse2>::copy_masked,
            Kernels<Sse2>::fill_blend, Kernels<Sse2>::copy_blend};
#else
    return {no_fill, no_masked_fill, no_masked_copy, no_fill, no_copy};
#endif
}

const Loops& loops()
{
    static const Loops chosen = choose_loops();
    return chosen;
}

std::uint8_t* bytes(Rgba* pixels)
{
    return reinterpret_cast<std::uint8_t*>(pixels);
}

const std::uint8_t* bytes(const Rgba* pixels)
{
    return reinterpret_cast<const std::uint8_t*>(pixels);
}

}  // namespace

void fill_words(Rgba* to, std::size_t count, std::uint32_t word)
{
    const std::uint8_t byte = std::uint8_t(word);
    if (word == byte * 0x01010101u) {
        // Four equal bytes (black, white, transparent): the C library's fill is the fastest there is.
        std::memset(static_cast<void*>(to), byte, count * 4);
        return;
    }
#if defined(__x86_64__) && defined(__GNUC__)
    // The processor's string store of words keeps pace with memset, which stores bytes the same way, also
    // where a run is larger than the caches and vector stores fall behind; short runs do not repay its start.
    if (count >= 512) {
        asm volatile("rep stosl" : "+D"(to), "+c"(count) : "a"(word) : "memory");
        return;
    }
#endif
    for (std::size_t i = loops().fill_words(bytes(to), count, word); i < count; ++i)
        to[i] = from_word(word);
}

void fill_masked(Rgba* to, std::size_t count, std::uint32_t word, std::uint32_t keep)
{
    for (std::size_t i = loops().fill_masked(bytes(to), count, word, keep); i < count; ++i)
        to[i] = from_word((to_word(to[i]) & keep) | (word & ~keep));
}

void fill_blend(Rgba* to, std::size_t count, Rgba colour)
{
    // Alpha 255 gives the colour itself, alpha 0 keeps the colour and makes the pixel opaque.
    if (colour.alpha == 255) return fill_words(to, count, to_word(colour));
    if (colour.alpha == 0) return fill_masked(to, count, alpha_mask, colour_mask);
    for (std::size_t i = loops().fill_blend(bytes(to), count, to_word(colour)); i < count; ++i)
        ShapeBlend{}(to[i], colour);
}

void copy_masked(Rgba* to, const Rgba* from, std::size_t count, std::uint32_t keep)
{
    for (std::size_t i = loops().copy_masked(bytes(to), bytes(from), count, keep); i < count; ++i)
        to[i] = from_word((to_word(to[i]) & keep) | (to_word(from[i]) & ~keep));
}

void copy_blend(Rgba* to, const Rgba* from, std::size_t count)
{
    for (std::size_t i = loops().copy_blend(bytes(to), bytes(from), count); i < count; ++i)
        BlitBlend{}(to[i], from[i]);
}

}  // namespace pixel_writers
