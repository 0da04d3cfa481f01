#include "files/stdio_file_provider.h"

#include <dirent.h>

#include <cstdio>
#include <cstring>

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

}  // namespace

std::unique_ptr<FileStream> StdioFileProvider::open(const std::string& path, std::uint32_t mode)
{
    if (mode == OpenMode::Read && !exact_spelling_exists(path)) return nullptr;
    const char* how = (mode & OpenMode::Write) ? "wb" : (mode & OpenMode::Read) ? "rb" : nullptr;
    if (how == nullptr) return nullptr;
    std::FILE* file = std::fopen(path.c_str(), how);
    if (file == nullptr) return nullptr;
    return std::make_unique<StdioFileStream>(file);
}
