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
// name in one rename when committed. Until then the file keeps its old content, or stays absent when it is
// new. A replacement destroyed uncommitted removes its temporary file, so nothing of it is left behind.
class FileReplacement
{
public:
    // Creates the temporary file for target, a path whose last part is not a symbolic link (follow_links),
    // and opens it for writing in descriptor, which then belongs to the caller. existing is the status of
    // the file at target, or null when there is none. The temporary file gets the permission bits of the
    // existing file and, where the process may give it away, its owner and group; or the bits a new file
    // gets (0666 less the umask). Null when it cannot be created: a folder that is missing or may not be
    // written. descriptor is then -1.
    [[nodiscard]] static std::unique_ptr<FileReplacement> create(const std::string& target,
                                                                 const struct stat* existing,
                                                                 int& descriptor);

    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Gives the temporary file the target's name; call it once the temporary file is written, on the disk
    // and closed. False when the rename fails, and the target is as it was. On success the folder is synced
    // too, so that the new name survives a crash; a folder that cannot be synced does not fail the commit,
    // since the target already holds the new content. Either way the temporary file is gone afterwards.
    [[nodiscard]] bool commit();

private:
    FileReplacement(std::string target, std::string temporary, std::string folder)
        : target_(std::move(target)), temporary_(std::move(temporary)), folder_(std::move(folder))
    {
    }

    std::string target_;
    std::string temporary_;
    std::string folder_;
    bool committed_ = false;
};
