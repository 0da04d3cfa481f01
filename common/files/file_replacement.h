#pragma once

#include <sys/stat.h>

#include <memory>
#include <optional>
#include <string>

// The path that a write to path reaches: while the last part of path is a symbolic link, it is replaced by
// what the link names (a relative link is read from the link's folder). The file at the end need not
// exist. Nothing when the links form a loop (more than 40 of them) or one cannot be read.
[[nodiscard]] std::optional<std::string> follow_links(std::string path);

// The new content of a regular file, written to a temporary file in the same folder, which takes the file's
// name when committed. Until then the file keeps its old content, or stays absent when it is new. A
// replacement destroyed uncommitted removes its temporary file, so nothing of it is left behind.
//
// Where the file system allows it (O_TMPFILE), the temporary file has no name at all until the commit, so a
// process killed before it leaves nothing behind. The commit then links it under the target's name when
// there is no file of that name, or else under a hidden name beside the target, renamed over the target at
// once. Elsewhere the temporary file is made under a hidden name from the start, and a killed process leaves
// it there.
class FileReplacement
{
public:
    // Creates the temporary file for target, a path whose last part is not a symbolic link (follow_links),
    // and opens it for writing in descriptor, which then belongs to the caller. existing is the status of
    // the file at target, or null when there is none. The temporary file gets the permission bits of the
    // existing file and, where the process may give it away, its owner and group; or the bits a new file
    // gets (0666 less the umask). Null when it cannot be created: a folder that is missing or may not be
    // written. descriptor is then -1, and errno tells why.
    [[nodiscard]] static std::unique_ptr<FileReplacement> create(const std::string& target,
                                                                 const struct stat* existing,
                                                                 int& descriptor);

    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Gives the temporary file the target's name; call it once the temporary file is written and on the
    // disk (the caller may close its descriptor first). False, with errno set, when the link or rename
    // fails, and the target is as it was. On success the folder is synced
    // too, so that the new name survives a crash; a folder that cannot be synced does not fail the commit,
    // since the target already holds the new content. Either way the temporary file is gone afterwards.
    [[nodiscard]] bool commit();

    // Whether the temporary file has no name until the commit.
    [[nodiscard]] bool unnamed() const { return unnamed_descriptor_ >= 0; }

private:
    FileReplacement(std::string target, std::string temporary, std::string folder)
        : target_(std::move(target)), temporary_(std::move(temporary)), folder_(std::move(folder))
    {
    }

    // Links the unnamed file under temporary_ (a new hidden name) or target_; false, errno set, otherwise.
    bool link_unnamed(const std::string& name) const;

    std::string target_;
    std::string temporary_;  // empty while an unnamed file has not been linked
    std::string folder_;
    // A descriptor of its own on the unnamed file, which keeps it alive for the commit; -1 for a named one.
    int unnamed_descriptor_ = -1;
    bool committed_ = false;
};
