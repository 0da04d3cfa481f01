#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "files/file_provider.h"

// How write_whole_file ended.
enum class WriteResult
{
    Written,     // every byte reached the file
    NotOpened,   // the path could not be opened for writing; nothing was written
    NotWritten,  // a write or the close failed; a replaced file is as it was (stdio and memory providers)
};

// Opens path for writing through provider, writes bytes as the whole content and closes the stream.
[[nodiscard]] WriteResult write_whole_file(const std::string& path, FileProvider& provider,
                                           std::span<const std::uint8_t> bytes);
