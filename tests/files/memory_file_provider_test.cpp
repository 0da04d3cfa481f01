/*
 * Checks the in-memory files through the streams they hand out. Bytes written to a stream stay
 * with that stream until close() succeeds, and only then does the name show the new content.
 * Readers keep the bytes that were there at their open. Injected write faults make the close fail,
 * which must leave both an existing and a new name as they were.
 */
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
        // Seeking past the end before writing leaves a gap that reads as zeros: two zero bytes,
        // then "xy", four bytes in all.
        out->seek(2);
        EXPECT_EQ(out->write("xy", 2), 2);
        EXPECT_TRUE(out->close());
    }
    EXPECT_EQ(*files.find("a"), (std::vector<std::uint8_t>{0, 0, 'x', 'y'}));
    auto in = files.open("a", OpenMode::Read);
    ASSERT_NE(in, nullptr);
    char buffer[8];
    // Position 3 of 4 leaves one byte, so a read of 8 answers 1 and the next one 0. A position
    // beyond the end also reads 0 bytes.
    in->seek(3);
    EXPECT_EQ(in->read(buffer, 8), 1);
    EXPECT_EQ(in->read(buffer, 8), 0);
    in->seek(100);
    EXPECT_EQ(in->read(buffer, 8), 0);
    EXPECT_EQ(files.open("A", OpenMode::Read), nullptr);
    EXPECT_EQ(files.find("A"), nullptr);
}

using Bytes = std::vector<std::uint8_t>;

TEST(MemoryFileProvider, AWrittenFileTakesItsNameWhenTheStreamIsClosed)
{
    MemoryFileProvider files;
    files.add("a", {'o', 'l', 'd'});
    // Opened before the replacement and read only after it, to show that the close does not change
    // bytes under an open reader.
    auto reader = files.open("a", OpenMode::Read);
    auto out = files.open("a", OpenMode::Write);
    auto fresh = files.open("b", OpenMode::Write);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->write("new", 3), 3);
    EXPECT_EQ(out->size(), 3);
    EXPECT_EQ(*files.find("a"), (Bytes{'o', 'l', 'd'})) << "not before the close";
    EXPECT_EQ(files.find("b"), nullptr) << "a new file does not exist before the close";
    EXPECT_EQ(files.open("b", OpenMode::Read), nullptr);

    EXPECT_TRUE(out->close());
    EXPECT_EQ(*files.find("a"), (Bytes{'n', 'e', 'w'}));
    EXPECT_FALSE(out->close()) << "already closed";
    EXPECT_EQ(out->write("more", 4), 0);
    char buffer[4];
    EXPECT_EQ(reader->read(buffer, 4), 3) << "a reader keeps the bytes it opened";
    EXPECT_EQ(std::string(buffer, 3), "old");

    EXPECT_EQ(fresh->write("abandoned", 9), 9);
    fresh.reset();
    EXPECT_EQ(files.find("b"), nullptr) << "a stream deleted unclosed is an abandoned save";
    auto again = files.open("a", OpenMode::Write);
    EXPECT_EQ(again->write("lost", 4), 4);
    again.reset();
    EXPECT_EQ(*files.find("a"), (Bytes{'n', 'e', 'w'})) << "an abandoned save keeps the old content";
    EXPECT_EQ(files.names(), (std::vector<std::string>{"a"}));
}

TEST(MemoryFileProvider, AFailingStreamLeavesTheFileAsItWas)
{
    struct Case
    {
        const char* name;
        MemoryFileProvider::WriteFaults faults;
        std::int32_t first, second;  // what a write of five bytes answers, and a write of one after it
        bool closes;
    };
    // The limit counts for one stream at a time: with 6, both streams below get their 5 + 1 bytes
    // through. In the last case -1 sets no limit, so only the close fails.
    const Case cases[] = {
        {"no limit", {}, 5, 1, true},
        {"a limit of exactly what is written", {6, false}, 5, 1, true},
        {"nothing accepted", {0, false}, 0, 0, false},
        {"two of five accepted, and nothing after a short write", {2, false}, 2, 0, false},
        {"the close fails", {-1, true}, 5, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFileProvider files;
        files.add("old", {'o', 'l', 'd'});
        files.set_write_faults(c.faults);
        auto replacing = files.open("old", OpenMode::Write);
        auto creating = files.open("new", OpenMode::Write);
        for (FileStream* stream : {replacing.get(), creating.get()}) {
            EXPECT_EQ(stream->write("12345", 5), c.first);
            EXPECT_EQ(stream->write("6", 1), c.second);
            EXPECT_EQ(stream->close(), c.closes);
        }
        EXPECT_EQ(*files.find("old"),
                  c.closes ? (Bytes{'1', '2', '3', '4', '5', '6'}) : (Bytes{'o', 'l', 'd'}));
        EXPECT_EQ(files.find("new") != nullptr, c.closes);
    }
}

}  // namespace
