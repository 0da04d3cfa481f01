#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// A fresh, empty folder for one test, named after it under the system's temporary folder and removed when
// the test ends.
class TestFolder
{
public:
    TestFolder()
        : path_(std::filesystem::temp_directory_path() /
                ("glyphtools_" + std::string(testing::UnitTest::GetInstance()->current_test_suite()->name()) +
                 "_" + testing::UnitTest::GetInstance()->current_test_info()->name()))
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
