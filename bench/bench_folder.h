#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

// A fresh folder under the system's temporary folder for the files one benchmark writes, removed with it.
class BenchFolder
{
public:
    explicit BenchFolder(const std::string& name)
        : path_(std::filesystem::temp_directory_path() /
                ("glyph_bench_" + name + "_" + std::to_string(getpid())))
    {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~BenchFolder() { std::filesystem::remove_all(path_); }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    // The path of a file called name in the folder.
    [[nodiscard]] std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};
