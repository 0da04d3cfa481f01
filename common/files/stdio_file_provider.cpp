#include "files/stdio_file_provider.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "files/file_replacement.h"
#include "files/stdio_file_stream.h"

StdioFileProvider default_file_provider;

namespace {

// Whether folder holds an entry spelled exactly name. A folder that cannot be listed is replaced by the
// current folder; false when that cannot be listed either.
bool folder_has_entry(const std::string& folder, const std::string& name)
{
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr) listing = opendir(".");
    if (listing == nullptr) return false;
    bool found = false;
    while (const dirent* entry = readdir(listing)) {
        if (name == entry->d_name) {
            found = true;
            break;
        }
    }
    closedir(listing);
    return found;
}

bool exact_spelling_exists(const std::string& path)
{
    std::size_t cut = path.rfind('\\');
    if (cut == std::string::npos) cut = path.rfind('/');
    if (cut == std::string::npos) return folder_has_entry(".", path);
    const std::string name = path.substr(cut + 1);
    if (name.empty()) return false;
    return folder_has_entry(cut == 0 ? std::string(1, path[0]) : path.substr(0, cut), name);
}

std::unique_ptr<StdioFileStream> open_directly(const std::string& path, const char* how)
{
    std::FILE* file = std::fopen(path.c_str(), how);
    if (file == nullptr) return nullptr;
    return std::make_unique<StdioFileStream>(file);
}

std::unique_ptr<StdioFileStream> open_for_writing(const std::string& path)
{
    const std::optional<std::string> target = follow_links(path);
    if (!target) {
        errno = ELOOP;
        return nullptr;
    }
    struct stat status;
    const bool exists = stat(target->c_str(), &status) == 0;
    if (!exists && errno != ENOENT) return nullptr;
    // A device or a pipe cannot be replaced, only written; a folder is refused by the open.
    if (exists && !S_ISREG(status.st_mode)) return open_directly(path, "wb");
    // A file that may not be written is not replaced either, though its folder would allow it.
    if (exists && faccessat(AT_FDCWD, target->c_str(), W_OK, AT_EACCESS) != 0) return nullptr;

    int descriptor = -1;
    std::unique_ptr<FileReplacement> replacement =
        FileReplacement::create(*target, exists ? &status : nullptr, descriptor);
    if (!replacement) return nullptr;
    std::FILE* file = fdopen(descriptor, "wb");
    if (file == nullptr) {
        const int reason = errno;
        ::close(descriptor);
        errno = reason;
        return nullptr;
    }
    return std::make_unique<StdioFileStream>(file, std::move(replacement));
}

}  // namespace

std::unique_ptr<FileStream> StdioFileProvider::open(const std::string& path, std::uint32_t mode)
{
    std::unique_ptr<StdioFileStream> stream;
    errno = 0;
    if (mode & OpenMode::Write) {
        stream = open_for_writing(path);
    } else if (!(mode & OpenMode::Read)) {
        errno = EINVAL;
    } else if (mode == OpenMode::Read && !exact_spelling_exists(path)) {
        errno = ENOENT;
    } else {
        stream = open_directly(path, "rb");
    }
    if (!stream) {
        *last_error_ = std::error_code(errno != 0 ? errno : EIO, std::generic_category());
        return nullptr;
    }
    *last_error_ = std::error_code();
    stream->report_errors_to(last_error_);
    return stream;
}
