#include "files/memory_file_provider.h"

#include <gtest/gtest.h>

namespace {

TEST(MemoryFileProvider, WritesAreReadableAndReadsNeedAnExistingName)
{
    MemoryFileProvider files;
    EXPECT_EQ(files.open("a", OpenMode::Read), nullptr);
    EXPECT_EQ(files.open("a", 0), nullptr);
    {
        auto out = files.open("a", OpenMode::Write);
        ASSERT_NE(out, nullptr);
        out->seek(2);
        EXPECT_EQ(out->write("xy", 2), 2);
    }
    EXPECT_EQ(*files.find("a"), (std::vector<std::uint8_t>{0, 0, 'x', 'y'}));
    auto in = files.open("a", OpenMode::Read);
    ASSERT_NE(in, nullptr);
    char buffer[8];
    in->seek(3);
    EXPECT_EQ(in->read(buffer, 8), 1);
    EXPECT_EQ(in->read(buffer, 8), 0);
    in->seek(100);
    EXPECT_EQ(in->read(buffer, 8), 0);
    EXPECT_EQ(files.open("A", OpenMode::Read), nullptr);
    EXPECT_EQ(files.find("A"), nullptr);
}

}  // namespace
