#pragma once

// What a test program allocates through operator new: the largest single allocation, and the most bytes
// held at once, since the last reset. One source file of the program defines ALLOCATION_PROBE_DEFINE before
// including this header, which then replaces the global operator new and delete there.

#include <cstddef>

// The largest single allocation since the last reset.
std::size_t largest_allocation();
// The most bytes held at once since the last reset, above what was held at the reset.
std::size_t peak_allocation();
void reset_largest_allocation();

#if defined(ALLOCATION_PROBE_DEFINE)

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

// GCC sees free called on what operator new returned; here that is the pair.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace allocation_probe_detail {

// Every block starts with its size, in a header that keeps the alignment malloc gives.
constexpr std::size_t header = alignof(std::max_align_t);

inline std::atomic<std::size_t> largest{0};
inline std::atomic<std::size_t> held{0};
inline std::atomic<std::size_t> peak{0};
inline std::atomic<std::size_t> held_at_reset{0};

inline void raise(std::atomic<std::size_t>& value, std::size_t to)
{
    std::size_t seen = value.load(std::memory_order_relaxed);
    while (to > seen && !value.compare_exchange_weak(seen, to, std::memory_order_relaxed)) {
    }
}

inline void* allocate(std::size_t size) noexcept
{
    raise(largest, size);
    auto* block = static_cast<unsigned char*>(std::malloc(size + header));
    if (!block) return nullptr;
    std::memcpy(block, &size, sizeof size);
    raise(peak, held.fetch_add(size, std::memory_order_relaxed) + size);
    return block + header;
}

inline void release(void* memory) noexcept
{
    if (!memory) return;
    // Through an integer: the compiler would take the step back for one outside the block it was given.
    void* block = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(memory) - header);
    std::size_t size = 0;
    std::memcpy(&size, block, sizeof size);
    held.fetch_sub(size, std::memory_order_relaxed);
    std::free(block);
}

}  // namespace allocation_probe_detail

std::size_t largest_allocation()
{
    return allocation_probe_detail::largest.load();
}

std::size_t peak_allocation()
{
    return allocation_probe_detail::peak.load() - allocation_probe_detail::held_at_reset.load();
}

void reset_largest_allocation()
{
    using namespace allocation_probe_detail;
    largest.store(0);
    held_at_reset.store(held.load());
    peak.store(held.load());
}

void* operator new(std::size_t size)
{
    if (void* memory = allocation_probe_detail::allocate(size)) return memory;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    return ::operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return allocation_probe_detail::allocate(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return allocation_probe_detail::allocate(size);
}

void operator delete(void* memory) noexcept
{
    allocation_probe_detail::release(memory);
}

void operator delete[](void* memory) noexcept
{
    allocation_probe_detail::release(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    allocation_probe_detail::release(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
    allocation_probe_detail::release(memory);
}

void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    allocation_probe_detail::release(memory);
}

void operator delete[](void* memory, const std::nothrow_t&) noexcept
{
    allocation_probe_detail::release(memory);
}

#endif
