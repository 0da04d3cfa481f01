// The AVX2 instances of the run loops of pixel_kernels.h. The build compiles this file alone for AVX2 on
// x86 (see common/CMakeLists.txt); pixel_writers.cpp calls it only after asking the processor. It includes
// nothing but pixel_kernels.h, whose functions have internal linkage.

#include "images/pixel_kernels.h"

#if defined(__AVX2__)

namespace avx2_kernels {

std::size_t fill_words(std::uint8_t* to, std::size_t count, std::uint32_t word)
{
    return Kernels<Avx2>::fill_words(to, count, word);
}

std::size_t fill_masked(std::uint8_t* to, std::size_t count, std::uint32_t word, std::uint32_t keep)
{
    return Kernels<Avx2>::fill_masked(to, count, word, keep);
}

std::size_t copy_masked(std::uint8_t* to, const std::uint8_t* from, std::size_t count, std::uint32_t keep)
{
    return Kernels<Avx2>::copy_masked(to, from, count, keep);
}

std::size_t fill_blend(std::uint8_t* to, std::size_t count, std::uint32_t colour)
{
    return Kernels<Avx2>::fill_blend(to, count, colour);
}

std::size_t copy_blend(std::uint8_t* to, const std::uint8_t* from, std::size_t count)
{
    return Kernels<Avx2>::copy_blend(to, from, count);
}

}  // namespace avx2_kernels

#endif
