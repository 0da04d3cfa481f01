#pragma once

#include "files/file_provider.h"

// Opens files with the standard file functions. A file opened for reading only (mode exactly
// OpenMode::Read) must exist under exactly the spelling given: its name is compared byte for byte, letter
// case included, with the entries of its folder.
//
// The name is what follows the last backslash, or, when there is none, the last forward slash; the folder is
// what precedes it (the root folder when that is empty), or the current folder when there is no separator.
// A folder that cannot be listed is replaced by the current folder. A path ending in a separator never
// matches. Paths of any length work. The folder is listed directly, so the current folder is never changed.
//
// Any mode with OpenMode::Write opens with "wb" (create or truncate) without the check; a mode with neither
// flag always fails.
class StdioFileProvider final : public FileProvider
{
public:
    [[nodiscard]] std::unique_ptr<FileStream> open(const std::string& path, std::uint32_t mode) override;
};

// The default file provider, which the programs and the picture imports and exports use.
extern StdioFileProvider default_file_provider;
