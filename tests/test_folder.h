#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

// A fresh, empty folder for one test, named after it and the process under the system's temporary folder
// (so that two runs of the suite at once keep apart) and removed when the test ends.
class TestFolder
{
public:
    TestFolder()
        : path_(std::filesystem::temp_directory_path() /
                ("glyphtools_" + std::string(testing::UnitTest::GetInstance()->current_test_suite()->name()) +
                 "_" + testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                 std::to_string(getpid())))
    {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TestFolder() { std::filesystem::remove_all(path_); }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The names of the entries of folder, hidden ones included, to see that nothing was left behind.
inline std::set<std::string> entries(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The bytes of the file at path; empty when it cannot be read.
inline std::vector<std::uint8_t> file_bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Makes the file at path hold exactly bytes.
inline void write_file_bytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The system's null device (every write succeeds) or full device (every write fails for want of space).
enum class Device
{
    Null,
    Full,
};

// A path to device: a node of its own called name in folder where the process may make one (as root), so
// that a test whose save goes wrong cannot replace the system's device; the system's device otherwise.
// Empty when the system has no such device.
inline std::string device_path(Device device, const std::filesystem::path& folder, const std::string& name)
{
    const std::string node = (folder / name).string();
    const unsigned minor = device == Device::Null ? 3 : 7;
    if (mknod(node.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0) return node;
    const std::string system = device == Device::Null ? "/dev/null" : "/dev/full";
    return std::filesystem::exists(system) ? system : std::string();
}
