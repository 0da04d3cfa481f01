#include "files/stdio_file_provider.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "test_folder.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder holding Sub/Name.txt, made the current folder for the duration of a test.
class StdioFileProviderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directories(root_ / "Sub");
        previous_ = fs::current_path();
        fs::current_path(root_);
        write("Sub/Name.txt", "sub");
        write("Top.txt", "top");
    }

    void TearDown() override { fs::current_path(previous_); }

    static void write(const fs::path& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }

    // Opens path for reading and checks that the current folder did not move.
    bool opens(const std::string& path, std::uint32_t mode = OpenMode::Read)
    {
        const fs::path before = fs::current_path();
        const bool opened = provider_.open(path, mode) != nullptr;
        EXPECT_EQ(fs::current_path(), before) << path;
        return opened;
    }

    StdioFileProvider provider_;
    TestFolder folder_;
    const fs::path& root_ = folder_.path();
    fs::path previous_;
};

TEST_F(StdioFileProviderTest, ReadsNeedTheExactLetterCase)
{
    struct Case
    {
        std::string path;
        bool opens;
    };
    const Case cases[] = {
        {"Top.txt", true},
        {"top.txt", false},
        {"TOP.TXT", false},
        {"Sub/Name.txt", true},
        {"Sub/name.txt", false},
        {"sub/Name.txt", false},  // the folder cannot be listed: the current folder's entries are searched
        {"Sub/", false},
        {"Sub", true},  // a folder is an entry; the standard open of a folder for reading succeeds
        {"Missing.txt", false},
        {"Sub\\Name.txt", false},    // looked up in Sub, found, but no such file to open on this system
        {"Sub\\x/Name.txt", false},  // the name after the last backslash holds a slash: never an entry
        {"./Top.txt", true},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(opens(c.path), c.opens) << c.path;

    const std::string absolute = (root_ / "Sub" / "Name.txt").string();
    EXPECT_TRUE(opens(absolute));
    fs::path deep;
    for (int i = 0; i < 6; ++i)
        deep /= std::string(60, char('a' + i));
    fs::create_directories(deep);
    write(deep / "Deep.txt", "deep");
    EXPECT_GT(deep.string().size(), 260u);
    EXPECT_TRUE(opens((deep / "Deep.txt").string()));
    EXPECT_FALSE(opens((deep / "deep.txt").string()));
}

TEST_F(StdioFileProviderTest, ANameRightAfterTheRootIsLookedUpInTheRoot)
{
    // Any entry of the root folder will do (a folder opens for reading too), as long as the current folder
    // holds no entry of that name.
    for (const auto& entry : fs::directory_iterator("/")) {
        const std::string name = entry.path().filename().string();
        const bool readable = (entry.status().permissions() & fs::perms::others_read) != fs::perms::none;
        if (!readable || fs::exists(name)) continue;
        EXPECT_TRUE(opens("/" + name)) << name;
        return;
    }
    GTEST_SKIP() << "the root folder is empty";
}

TEST_F(StdioFileProviderTest, AFolderThatCannotBeListedFallsBackToTheCurrentFolder)
{
    // Top.txt exists here, so the lookup passes; the open of the path itself then fails.
    EXPECT_FALSE(opens("Nowhere/Top.txt"));
}

TEST_F(StdioFileProviderTest, WritesSkipTheCheckAndCreateTheGivenSpelling)
{
    {
        auto stream = provider_.open("top.txt", OpenMode::Write);
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(stream->write("abc", 3), 3);
    }
    EXPECT_TRUE(fs::exists("top.txt"));
    EXPECT_TRUE(opens("top.txt"));

    {
        auto both = provider_.open("Top.txt", OpenMode::Read | OpenMode::Write);
        ASSERT_NE(both, nullptr);  // "wb": truncates
    }
    EXPECT_EQ(fs::file_size("Top.txt"), 0u);
    EXPECT_FALSE(opens("Top.txt", 0));
    EXPECT_FALSE(opens("Top.txt", 4));
}

TEST_F(StdioFileProviderTest, StreamReadsWritesAndPositions)
{
    write("Data.bin", std::string(100, 'x'));
    auto stream = provider_.open("Data.bin", OpenMode::Read);
    ASSERT_NE(stream, nullptr);
    stream->seek(10);
    EXPECT_EQ(stream->size(), 100);
    EXPECT_EQ(stream->tell(), 10);
    char buffer[200];
    EXPECT_EQ(stream->read(buffer, 200), 90);
    EXPECT_EQ(stream->tell(), 100);
    EXPECT_EQ(stream->write("no", 2), 0);  // opened for reading only
}

}  // namespace
