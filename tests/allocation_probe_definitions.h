#pragma once

// The global operator new and delete of a test program that notes the largest single allocation, so that
// the tests of hostile files can show that nothing large was allocated for them. Include this in exactly one
// source file of the program; the others include allocation_probe.h.

#include <atomic>
#include <cstdlib>
#include <new>

#include "allocation_probe.h"

// GCC sees free called on what operator new returned; here that is the pair.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace allocation_probe {

inline std::atomic<std::size_t> largest{0};

}  // namespace allocation_probe

std::size_t largest_allocation()
{
    return allocation_probe::largest.load();
}

void reset_largest_allocation()
{
    allocation_probe::largest.store(0);
}

// Every form of new and delete goes through malloc and free, so a sanitizer's own forms never meet these.
void* operator new(std::size_t size)
{
    std::atomic<std::size_t>& largest = allocation_probe::largest;
    for (std::size_t seen = largest.load(); size > seen && !largest.compare_exchange_weak(seen, size);) {
    }
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    return ::operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return ::operator new(size, tag);
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}
