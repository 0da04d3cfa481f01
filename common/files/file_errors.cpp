// The causes of failed writes in words.

#include "files/file_errors.h"

#include <cerrno>

// Turns common causes into fixed phrases that read on after a file's name, and leaves the rest to
// the system's own text.
std::string describe_write_error(std::error_code error)
{
    if (!error) return {};
    // Error numbers mean something only within their category, so the errno constants are compared
    // for these two alone; a code from another category goes straight to the fallback.
    if (error.category() == std::generic_category() || error.category() == std::system_category()) {
        switch (error.value()) {
            case ENOSPC:
            case EDQUOT: return "no space is left on the disk";
            case EROFS: return "the file system is read-only";
            case EACCES:
            case EPERM: return "permission denied";
            case EFBIG: return "the file would be larger than the file system or the process may write";
            case ENOENT: return "its folder does not exist";
            case ENOTDIR: return "a part of its folder is not a folder";
            case EISDIR: return "it is a folder";
            case ELOOP: return "its symbolic links form a loop";
            default: break;
        }
    }
    return "the system reported: " + error.message();
}
