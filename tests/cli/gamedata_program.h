#pragma once

// gamedata run as a process in a fresh folder, and the files that the tests give it.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "files/stdio_file_provider.h"
#include "images/rgba_image.h"
#include "test_folder.h"
#include "tools/run_program.h"

// The little-endian bytes of a file that a test builds.
struct FileBytes
{
    std::vector<std::uint8_t> data;

    FileBytes& u8(std::uint32_t value)
    {
        data.push_back(std::uint8_t(value));
        return *this;
    }
    FileBytes& u16(std::uint32_t value) { return u8(value).u8(value >> 8); }
    FileBytes& u32(std::uint32_t value) { return u16(value).u16(value >> 16); }
    FileBytes& chars(const std::string& text)
    {
        for (const char c : text)
            u8(std::uint8_t(c));
        return *this;
    }
    // Zeros up to size bytes in all.
    FileBytes& pad_to(std::size_t size)
    {
        data.resize(size, 0);
        return *this;
    }
    // Writes text at offset, which must lie within the bytes so far.
    FileBytes& put(std::size_t offset, const std::string& text)
    {
        std::copy(text.begin(), text.end(), data.begin() + std::ptrdiff_t(offset));
        return *this;
    }
    FileBytes& put16(std::size_t offset, std::uint32_t value)
    {
        data[offset] = std::uint8_t(value);
        data[offset + 1] = std::uint8_t(value >> 8);
        return *this;
    }
};

class GamedataTest : public testing::Test
{
protected:
    ProgramRun gamedata(const std::vector<std::string>& args) const
    {
        return run_program(GAMEDATA_PATH, args, folder_);
    }
    // Runs gamedata and expects it to succeed with nothing on standard error.
    ProgramRun succeeds(const std::vector<std::string>& args) const
    {
        ProgramRun run = gamedata(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        return run;
    }
    // Runs gamedata and expects it to fail with exit status 1 and one message on standard error that
    // names subject and says problem: "gamedata: <subject>: ...<problem>...".
    void fails(const std::vector<std::string>& args, const std::string& subject,
               const std::string& problem) const
    {
        const ProgramRun run = gamedata(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err.rfind("gamedata: " + subject + ": ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(problem), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    }

    std::string path(const std::string& name) const { return (folder_ / name).string(); }
    void write(const std::string& name, const std::vector<std::uint8_t>& bytes) const
    {
        std::ofstream(folder_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::vector<std::uint8_t> read(const std::string& name) const
    {
        std::ifstream in(folder_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Writes the first half of the file name as the file cut.
    void write_truncated(const std::string& name, const std::string& cut) const
    {
        std::vector<std::uint8_t> bytes = read(name);
        bytes.resize(bytes.size() / 2);
        write(cut, bytes);
    }
    void save(const std::string& name, const RgbaImage& picture) const
    {
        ASSERT_TRUE(picture.save(path(name), default_file_provider));
    }
    RgbaImage picture(const std::string& name) const
    {
        RgbaImage loaded;
        EXPECT_TRUE(loaded.load(path(name), default_file_provider)) << name;
        return loaded;
    }
    static nlohmann::json parse(const std::string& text) { return nlohmann::json::parse(text); }

    TestFolder test_folder_;
    const std::filesystem::path& folder_ = test_folder_.path();
};
