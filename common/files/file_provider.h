#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "files/file_stream.h"

// Flags for FileProvider::open, combined as a 32-bit integer.
struct OpenMode
{
    static constexpr std::uint32_t Read = 1;   // open an existing file for reading
    static constexpr std::uint32_t Write = 2;  // create or truncate a file for writing
};

// Opens paths as FileStreams. Every loader and saver of the library takes the provider to use.
class FileProvider
{
public:
    virtual ~FileProvider() = default;

    // Opens path with the OpenMode flags in mode; null when the file cannot be opened. The stream belongs
    // to the caller.
    [[nodiscard]] virtual std::unique_ptr<FileStream> open(const std::string& path, std::uint32_t mode) = 0;
};
