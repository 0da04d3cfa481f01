#pragma once

#include <memory>
#include <system_error>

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
// Any mode with OpenMode::Write opens for writing only, as "wb" would, without the check; a mode with neither
// flag always fails. A regular file, new or existing, is not touched until the stream is closed: the writes
// go to a new temporary file in the same folder, which takes the file's name in one rename when the stream
// is closed (or deleted) after every write, the flush and the sync to the disk succeeded. Otherwise the
// temporary file is removed, and the old file, or the absence of one, stays as it was. The replacement
// keeps the old file's permission bits (and its owner where the process may set it); a new file gets
// 0666 less the umask. A symbolic link is followed, and the file it names is replaced; the link stays.
// Anything else that exists (a device, a pipe) is written directly.
//
// The open fails, as "wb" would, for an existing file the process may not write (checked explicitly, since
// the folder's rights alone would allow a replacement), for a new file in a missing folder or in one that
// may not be written, for a folder, and for a loop of links. Since the new content needs a new file, an
// existing writable file in a folder that may not be written cannot be opened for writing either.
//
// last_error() gives what the system reported (an errno value of the generic category): for a read, a
// name not found under its exact spelling is no such file; for a write, a folder that does not exist is
// no such file or folder, a file or folder that may not be written is permission denied or a read-only
// file system, and a stream's failed write or close gives its own reason (no space left, file too large,
// ...).
class StdioFileProvider final : public FileProvider
{
public:
    [[nodiscard]] std::unique_ptr<FileStream> open(const std::string& path, std::uint32_t mode) override;
    [[nodiscard]] std::error_code last_error() const override { return *last_error_; }

private:
    // Shared with the streams, which store their failures here; a stream that outlives the provider keeps
    // it alive.
    std::shared_ptr<std::error_code> last_error_ = std::make_shared<std::error_code>();
};

// The default file provider, which the programs and the picture imports and exports use.
extern StdioFileProvider default_file_provider;
