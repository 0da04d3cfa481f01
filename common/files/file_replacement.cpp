#include "files/file_replacement.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>

namespace {

// As the kernel allows before it reports a loop.
constexpr int max_links = 40;
// Enough of the name to see what the temporary file is for, short enough to keep within NAME_MAX.
constexpr std::size_t max_name_in_temporary = 64;
constexpr int max_name_attempts = 100;

// Eight characters of letters, digits, '-' and '_': 48 bits, random where the system gives random bytes.
// The name need not be unpredictable to be safe, since the file is created only where no file of that name
// exists; the clock, the process and a count keep it unlikely to be taken all the same.
std::string random_letters()
{
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    // Shared by saves that run at once on several threads.
    static std::atomic<std::uint64_t> count = 0;
    std::uint64_t bits = 0;
    if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) != ssize_t(sizeof bits)) {
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        bits = std::uint64_t(now) * 0x9E3779B97F4A7C15u ^ (std::uint64_t(getpid()) << 24) ^ ++count;
    }
    std::string text(8, ' ');
    for (char& c : text) {
        c = letters[bits & 63];
        bits >>= 6;
    }
    return text;
}

// What the symbolic link at path holds; nothing when it cannot be read.
std::optional<std::string> read_link(const std::string& path, std::size_t expected_length)
{
    // Some file systems report a length of 0 for their links, so the buffer grows until the text fits.
    std::string text(expected_length + 1, '\0');
    for (;;) {
        const ssize_t length = readlink(path.c_str(), text.data(), text.size());
        if (length < 0) return std::nullopt;
        if (std::size_t(length) < text.size()) {
            text.resize(std::size_t(length));
            return text;
        }
        text.resize(text.size() * 2);
    }
}

}  // namespace

std::optional<std::string> follow_links(std::string path)
{
    for (int hop = 0; hop <= max_links; ++hop) {
        struct stat status;
        if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
        std::optional<std::string> link = read_link(path, std::size_t(status.st_size));
        if (!link || link->empty()) return std::nullopt;
        // "a/b" -> "a/", "/b" -> "/", "b" -> "": a relative link is read from the folder holding it.
        if (link->front() != '/') *link = path.substr(0, path.rfind('/') + 1) + *link;
        path = std::move(*link);
    }
    return std::nullopt;
}

namespace {

// A hidden name beside the target, in the same folder so that the rename cannot cross file systems: the
// target's name between a dot and a dot, and random letters after it.
std::string hidden_stem(const std::string& target)
{
    const std::size_t cut = target.rfind('/');
    const std::string name = cut == std::string::npos ? target : target.substr(cut + 1);
    return target.substr(0, cut == std::string::npos ? 0 : cut + 1) + "." +
           name.substr(0, max_name_in_temporary) + ".";
}

// Creates a new file under a free name made of stem and random letters, through make (which answers a
// descriptor, or -1 with errno set). The name taken is left in name; -1 with errno set when none could be.
template <typename Make>
int create_under_free_name(const std::string& stem, std::string& name, Make make)
{
    for (int attempt = 0; attempt < max_name_attempts; ++attempt) {
        name = stem + random_letters();
        const int result = make(name);
        if (result >= 0 || errno != EEXIST) return result;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

std::unique_ptr<FileReplacement> FileReplacement::create(const std::string& target,
                                                         const struct stat* existing, int& descriptor)
{
    descriptor = -1;
    const std::size_t cut = target.rfind('/');
    const std::string folder = cut == std::string::npos ? "." : cut == 0 ? "/" : target.substr(0, cut);
    if (cut + 1 == target.size()) {
        errno = target.empty() ? ENOENT : EISDIR;
        return nullptr;
    }
    // A new file is created with 0666 so that the umask (and a folder's default access list) apply as they
    // would to the file itself; a replacement is made private until it has the old file's bits.
    const mode_t bits = existing ? 0600 : 0666;
    std::unique_ptr<FileReplacement> replacement(new FileReplacement(target, std::string(), folder));
#if defined(O_TMPFILE)
    descriptor = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, bits);
    if (descriptor >= 0) {
        replacement->unnamed_descriptor_ = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
        if (replacement->unnamed_descriptor_ < 0) {
            ::close(descriptor);
            descriptor = -1;
        }
    }
#endif
    // Without support for unnamed files (or when the folder refuses one for a reason of its own, which the
    // named file then meets as well and reports).
    if (descriptor < 0) {
        std::string temporary;
        descriptor = create_under_free_name(hidden_stem(target), temporary, [&](const std::string& name) {
            return ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, bits);
        });
        if (descriptor < 0) return nullptr;
        replacement->temporary_ = std::move(temporary);
    }
    if (existing) {
        // Only a privileged process may give the file to another owner; otherwise the group is kept where
        // the process belongs to it, and else the new file stays the process's own. The owner goes before
        // the bits, since a change of owner clears the set-user-ID and set-group-ID bits.
        if (existing->st_uid != geteuid() || existing->st_gid != getegid()) {
            const bool given = fchown(descriptor, existing->st_uid, existing->st_gid) == 0 ||
                               fchown(descriptor, uid_t(-1), existing->st_gid) == 0;
            static_cast<void>(given);
        }
        if (fchmod(descriptor, existing->st_mode & 07777) != 0) {
            const int reason = errno;
            ::close(descriptor);
            descriptor = -1;
            errno = reason;
            return nullptr;
        }
    }
    return replacement;
}

FileReplacement::~FileReplacement()
{
    if (unnamed_descriptor_ >= 0) ::close(unnamed_descriptor_);
    if (!committed_ && !temporary_.empty()) unlink(temporary_.c_str());
}

bool FileReplacement::link_unnamed(const std::string& name) const
{
    // Through the process's view of its descriptors, which any process may link; the descriptor itself only
    // with the privilege to read any file, so that serves where /proc is missing.
    const std::string own = "/proc/self/fd/" + std::to_string(unnamed_descriptor_);
    if (linkat(AT_FDCWD, own.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    const int reason = errno;
    if (reason == EEXIST) return false;
    if (linkat(unnamed_descriptor_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return true;
    if (errno == EPERM || errno == ENOENT) errno = reason;
    return false;
}

bool FileReplacement::commit()
{
    if (unnamed()) {
        // A new file takes its name in one step; an existing one is replaced in one rename, from a hidden
        // name that exists only between the two calls.
        bool linked = link_unnamed(target_);
        if (!linked && errno == EEXIST) {
            std::string temporary;
            linked = create_under_free_name(hidden_stem(target_), temporary, [&](const std::string& name) {
                         return link_unnamed(name) ? 0 : -1;
                     }) == 0;
            if (linked) {
                temporary_ = std::move(temporary);
                linked = std::rename(temporary_.c_str(), target_.c_str()) == 0;
            }
        }
        const int reason = errno;
        ::close(unnamed_descriptor_);
        unnamed_descriptor_ = -1;
        committed_ = linked;
        errno = reason;
    } else {
        committed_ = std::rename(temporary_.c_str(), target_.c_str()) == 0;
    }
    if (!committed_) return false;
    const int folder = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        // A failure here leaves the new content in place; only its survival of a crash is less certain.
        static_cast<void>(fsync(folder));
        ::close(folder);
    }
    return true;
}
