#pragma once

// A tiny file system of its own for one test, to see what a save does when the disk fills up.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

// A tmpfs of the given size mounted on a fresh folder named after the test and the process, unmounted and
// removed when the test ends. Mounting needs privileges: where it is refused, mounted() is false and
// refusal() says why, for the test to skip with.
class SmallFileSystem
{
public:
    explicit SmallFileSystem(std::size_t bytes)
        : path_(std::filesystem::temp_directory_path() /
                ("glyphtools_disk_" +
                 std::string(testing::UnitTest::GetInstance()->current_test_suite()->name()) + "_" +
                 testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                 std::to_string(getpid())))
    {
        // Anything left at that name: its mount first, then the folder.
        umount2(path_.c_str(), MNT_DETACH);
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        mounted_ = mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
        if (!mounted_)
            refusal_ = "cannot mount a small file system here (" + std::string(std::strerror(errno)) +
                       "); it needs root or CAP_SYS_ADMIN";
    }
    ~SmallFileSystem()
    {
        if (mounted_ && umount(path_.c_str()) != 0) umount2(path_.c_str(), MNT_DETACH);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    [[nodiscard]] bool mounted() const { return mounted_; }
    [[nodiscard]] const std::string& refusal() const { return refusal_; }
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

    // Takes all the free space but leave_free bytes (rounded down to whole pages) with a file called name.
    void fill(std::size_t leave_free = 0, const std::string& name = "filler") const
    {
        const std::string filler = (path_ / name).string();
        const int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        const std::vector<char> page(4096, 'f');
        off_t size = 0;
        for (ssize_t n; (n = write(fd, page.data(), page.size())) > 0;)
            size += n;
        const off_t kept = size - off_t(leave_free / page.size() * page.size());
        EXPECT_EQ(ftruncate(fd, kept < 0 ? 0 : kept), 0);
        close(fd);
    }

private:
    std::filesystem::path path_;
    bool mounted_ = false;
    std::string refusal_;
};
