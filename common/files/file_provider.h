#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <system_error>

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

    // Why the latest failure happened, as the system reported it: each open sets it (empty when the open
    // succeeded), and a stream that the open gave sets it again when it fails (FileStream::error), even
    // after the provider has opened other files. So after a save that answered false, an empty value
    // means the saver refused the object before it opened anything. Empty for providers that cannot tell.
    [[nodiscard]] virtual std::error_code last_error() const { return {}; }
};
