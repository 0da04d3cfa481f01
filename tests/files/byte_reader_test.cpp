/*
 * Tests ByteReader and ByteWriter over in-memory streams, checking byte order, position and how
 * failures stick. The reading tests fill a stream with known bytes and compare each field and the
 * count left; the writing test compares the finished file with the expected bytes. Two small
 * stream classes stand in where plain memory would hide the behavior, one counting seeks and one
 * running out of room.
 */
#include "files/byte_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "files/memory_file_provider.h"

namespace {

// The provider belongs to the caller, and each test declares it before the stream, so it is
// destroyed after it.
std::unique_ptr<FileStream> stream_of(MemoryFileProvider& files, std::vector<std::uint8_t> bytes)
{
    files.add("f", std::move(bytes));
    return files.open("f", OpenMode::Read);
}

TEST(ByteReader, ReadsLittleEndianFields)
{
    MemoryFileProvider files;
    // The fields take 1 + 2 + 4 + 4 + 4 + 2 = 17 bytes. FE FF FF FF is -2 with the low byte first,
    // and 00 00 C0 3F is 0x3F800000 plus 0x00400000, the float 1.5.
    const auto stream = stream_of(files, {0x01, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF,
                                          0x00, 0x00, 0xC0, 0x3F, 'a', 'b'});
    ByteReader in(*stream);
    EXPECT_EQ(in.remaining(), 17u);
    EXPECT_EQ(in.u8(), 0x01);
    EXPECT_EQ(in.u16(), 0x1234);
    EXPECT_EQ(in.u32(), 0x12345678u);
    EXPECT_EQ(in.i32(), -2);
    EXPECT_EQ(in.f32(), 1.5f);
    char text[2];
    EXPECT_TRUE(in.bytes(text, 2));
    EXPECT_EQ(text[1], 'b');
    EXPECT_TRUE(in.ok());
    EXPECT_EQ(in.remaining(), 0u);
}

TEST(ByteReader, RefusesReadsBeyondTheEndAndStaysFailed)
{
    MemoryFileProvider files;
    const auto stream = stream_of(files, {1, 2, 3});
    ByteReader in(*stream);
    EXPECT_TRUE(in.can_read(3));
    EXPECT_FALSE(in.can_read(4));
    // Turned into a signed 64-bit number this count would be -1, which a simple comparison with
    // the 3 bytes left would let through.
    EXPECT_FALSE(in.can_read(UINT64_MAX));
    // Four bytes are wanted and three are left, so the result is 0 and the reader fails.
    EXPECT_EQ(in.u32(), 0u);
    EXPECT_FALSE(in.ok());
    EXPECT_EQ(stream->tell(), 0);  // refused without reading
    EXPECT_EQ(in.u8(), 0);         // and every later read is refused
    // Zero bytes would always fit, so the refusal here comes from the failed state and not from
    // the size.
    EXPECT_FALSE(in.can_read(0));
}

TEST(ByteReader, StartsAtTheStreamPositionAndSkips)
{
    MemoryFileProvider files;
    const auto stream = stream_of(files, {9, 9, 1, 0, 2, 0});
    // The seek comes before the reader is built, so that remaining() counts 6 - 2 = 4 bytes.
    stream->seek(2);
    ByteReader in(*stream);
    EXPECT_EQ(in.remaining(), 4u);
    EXPECT_TRUE(in.skip(2));
    EXPECT_EQ(in.u16(), 2);
    EXPECT_FALSE(in.skip(1));
    EXPECT_FALSE(in.ok());
}

// A memory stream that counts its seeks, as a stand-in for a buffered file, which drops its buffer on each.
class SeekCountingStream final : public FileStream
{
public:
    explicit SeekCountingStream(std::vector<std::uint8_t> bytes)
        : inner_(std::make_shared<std::vector<std::uint8_t>>(std::move(bytes)))
    {
    }
    std::int32_t read(void* buffer, std::int32_t count) override { return inner_.read(buffer, count); }
    std::int32_t write(const void* buffer, std::int32_t count) override
    {
        return inner_.write(buffer, count);
    }
    std::int64_t size() override { return inner_.size(); }
    std::int64_t tell() override { return inner_.tell(); }
    void seek(std::int64_t position) override
    {
        // Counted and then passed on, so tell() still gives the true position.
        ++seeks;
        inner_.seek(position);
    }
    bool close() override { return true; }

    int seeks = 0;

private:
    MemoryFileStream inner_;
};

TEST(ByteReader, ReadsThroughShortSkipsAndSeeksPastLongOnes)
{
    // The u16 fields start at 3 + 28 = 31 and at 31 + 2 + 100000 = 100033, the second to last
    // byte. Only their low bytes are set, so a skip that lands one byte off reads a different
    // value.
    std::vector<std::uint8_t> bytes(3 + 28 + 2 + 100000 + 2, 0);
    bytes[31] = 7;
    bytes[bytes.size() - 2] = 9;
    SeekCountingStream stream(bytes);
    ByteReader in(stream);
    stream.seeks = 0;  // whatever measuring the size took
    EXPECT_TRUE(in.skip(3));
    EXPECT_TRUE(in.skip(28));
    EXPECT_EQ(stream.seeks, 0);
    EXPECT_EQ(stream.tell(), 31);  // nothing read ahead of the position
    EXPECT_EQ(in.u16(), 7);
    EXPECT_TRUE(in.skip(100000));
    // The long skip costs exactly one seek, where the two short ones cost none.
    EXPECT_EQ(stream.seeks, 1);
    EXPECT_EQ(stream.tell(), 100033);
    EXPECT_EQ(in.u16(), 9);
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_TRUE(in.ok());
}

TEST(ByteWriter, WritesLittleEndianFieldsAndZeros)
{
    MemoryFileProvider files;
    {
        const auto stream = files.open("out", OpenMode::Write);
        ByteWriter out(*stream);
        out.u8(1);
        out.u16(0x1234);
        out.u32(0x12345678);
        out.i32(-2);
        out.f32(1.5f);
        out.zeros(3);
        out.bytes("ab", 2);
        EXPECT_TRUE(out.ok());
        EXPECT_TRUE(stream->close());
    }
    // Twenty bytes in the order written: 1, 2, 4, 4 and 4 for the numbers, then 3 zeros and 2
    // letters.
    const std::vector<std::uint8_t> expected{0x01, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF, 0xFF,
                                             0xFF, 0x00, 0x00, 0xC0, 0x3F, 0,    0,    0,    'a',  'b'};
    EXPECT_EQ(*files.find("out"), expected);
}

// A stream that takes only a few bytes, like a full disk.
class FullStream final : public FileStream
{
public:
    std::int32_t read(void*, std::int32_t) override { return 0; }
    std::int32_t write(const void*, std::int32_t count) override
    {
        // Takes what fits and reports that smaller count, which is how the writer learns of a
        // short write.
        const std::int32_t n = count < room_ ? count : room_;
        room_ -= n;
        return n;
    }
    std::int64_t size() override { return 0; }
    std::int64_t tell() override { return 0; }
    void seek(std::int64_t) override {}
    bool close() override { return true; }

private:
    // Three bytes let the first u16 through and leave 1, so the second u16 is cut in half.
    std::int32_t room_ = 3;
};

TEST(ByteWriter, AShortWriteFailsForGood)
{
    FullStream disk;
    ByteWriter out(disk);
    out.u16(1);
    EXPECT_TRUE(out.ok());
    out.u16(2);
    EXPECT_FALSE(out.ok());
    // A write after the failure must not bring ok() back to true.
    out.u8(3);
    EXPECT_FALSE(out.ok());
}

}  // namespace
