#pragma once

// A provider whose opens in one mode throw std::bad_alloc, as an allocation that fails inside a load or a
// save would; the other opens go to a MemoryFileProvider.

#include <new>

#include "files/memory_file_provider.h"

class ThrowingProvider final : public FileProvider
{
public:
    explicit ThrowingProvider(std::uint32_t throwing_mode) : throwing_mode_(throwing_mode) {}

    [[nodiscard]] std::unique_ptr<FileStream> open(const std::string& path, std::uint32_t mode) override
    {
        if (mode == throwing_mode_) throw std::bad_alloc();
        return files.open(path, mode);
    }

    MemoryFileProvider files;

private:
    std::uint32_t throwing_mode_;
};
