/*
 * Allocates and copies pixel buffers, turning exhausted memory or an impossible length into a
 * result the caller can test instead of an exception.
 */
#include "images/pixel_storage.h"

#include <cstring>
#include <new>
#include <stdexcept>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace pixel_storage {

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

void advise_huge_pages([[maybe_unused]] void* block, [[maybe_unused]] std::size_t size)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t huge = std::uintptr_t(2) << 20;
    // From two huge pages up, a block contains at least one aligned 2 MiB page. Only whole pages
    // inside it are advised: 5 MiB starting at address 1 MiB gives the range 2 to 6 MiB.
    if (size < 2 * huge) return;
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (start + huge - 1) / huge * huge, end = (start + size) / huge * huge;
    if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#endif
}

WorkingCopy::WorkingCopy(std::int32_t w, std::int32_t h, const Rgba* pixels)
{
    const std::size_t size = pixel_count(w, h) * sizeof(Rgba);
    // malloc(0) may return null, which would make an empty picture look like a failed allocation.
    memory_.reset(std::malloc(size == 0 ? 1 : size));
    if (!memory_) return;
    // Advised before the memcpy, whose writes are the first to touch the pages.
    advise_huge_pages(memory_.get(), size);
    std::memcpy(memory_.get(), pixels, size);
}

}  // namespace pixel_storage
