#pragma once

// How the pixel operations of common/images get their memory (buffers for new pictures, copies of the pixels
// for the length of one operation, huge pages for large ones) and find their pixels. Internal to
// the library: common/images, and the map grid's huge pages.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "images/rgba.h"
#include "images/rgba_image.h"

namespace pixel_storage {

inline bool has_pixels(std::int32_t w, std::int32_t h)
{
    return w > 0 && h > 0;
}

inline std::size_t pixel_count(std::int32_t w, std::int32_t h)
{
    return has_pixels(w, h) ? std::size_t(w) * std::size_t(h) : 0;
}

// value modulo size, in 0..size-1, for any value (size > 0).
inline std::int64_t wrap(std::int64_t value, std::int64_t size)
{
    const std::int64_t r = value % size;
    return r < 0 ? r + size : r;
}

// Resizes buffer to count pixels of transparent black; false when that cannot be allocated.
bool allocate(PixelStore& buffer, std::size_t count);

// A copy of the w * h pixels; false when it cannot be allocated.
bool copy_pixels(std::vector<Rgba>& copy, std::int32_t w, std::int32_t h, const Rgba* pixels);

// Asks for huge pages for the whole 2 MiB pages within a block of 4 MiB or more that has not been written yet,
// where the system gives them on request. A new picture (or a map's grid of cells) of many megabytes otherwise
// costs a page fault for every 4 KiB, which takes longer than writing its pixels.
void advise_huge_pages(void* block, std::size_t size);

// A copy of w * h pixels for the length of one operation. A large one asks for huge pages first
// (advise_huge_pages): a copy of a large picture would otherwise spend more time on page faults than on its
// pixels.
class WorkingCopy
{
public:
    // Empty (data() null) when the memory cannot be had.
    WorkingCopy(std::int32_t w, std::int32_t h, const Rgba* pixels);
    [[nodiscard]] const Rgba* data() const { return static_cast<const Rgba*>(memory_.get()); }

private:
    struct Free
    {
        void operator()(void* p) const { std::free(p); }
    };
    std::unique_ptr<void, Free> memory_;
};

}  // namespace pixel_storage
