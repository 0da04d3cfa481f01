/*
 * Tests how Tileset loads and saves .rts files, in both directions. Helpers assemble expected
 * files by hand in file order: a 256-byte header, the pixels of all tiles, then for each tile a
 * 32-byte block, its name and its segment data. Loads and saves run on memory files, and a stream
 * with a write limit stands in for failing storage. Two rules run through the tests: a refused
 * load leaves the tileset as it was, and a tileset that does not fit the format is refused before
 * a byte is written.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "files/memory_file_provider.h"
#include "tilesets/same_tileset.h"
#include "tilesets/tileset.h"
#include "tilesets/tileset_files.h"

namespace {

// The defaults describe a valid file of one 2 x 1 tile, so a test names just the fields it
// changes. Designated initializers must follow the order of declaration, so moving a member breaks
// the tests that set several. That order is not the order in the file.
struct Header
{
    std::uint16_t count = 1;
    std::uint16_t width = 2;
    std::uint16_t height = 1;
    std::uint8_t has_segments = 1;
    std::uint16_t version = 1;
    std::uint16_t bits_per_pixel = 32;
    const char* signature = ".rts";
};

Bytes header_bytes(const Header& h)
{
    // Takes exactly four characters, so a signature given by a test must not be shorter.
    Bytes file(h.signature, h.signature + 4);
    put_u16(file, h.version);
    put_u16(file, h.count);
    put_u16(file, h.width);
    put_u16(file, h.height);
    put_u16(file, h.bits_per_pixel);
    file.push_back(0);
    file.push_back(h.has_segments);
    // The fields end at byte 16: 4 for the signature, 10 for five 16-bit values, a zero byte and
    // has_segments at offset 15. Zeros fill the rest of the 256.
    file.resize(256, 0);
    return file;
}

// Type 2 announces a list of segments and type 1 a map with one byte per pixel. segment_count is
// merely the number written into the block: the test has to append the matching data itself, or
// leave it out on purpose.
struct Block
{
    std::uint8_t animated = 0;
    std::uint16_t next_tile = 0;
    std::uint16_t delay = 0;
    std::uint8_t type = 2;
    std::uint16_t segment_count = 0;
    std::string name = "";
};

// Appends a 32-byte information block and the name.
void add_block(Bytes& file, const Block& b)
{
    file.push_back(0);
    file.push_back(b.animated);
    put_u16(file, b.next_tile);
    put_u16(file, b.delay);
    file.push_back(0);
    file.push_back(b.type);
    put_u16(file, b.segment_count);
    put_u16(file, std::uint16_t(b.name.size()));
    // The fields above take 12 bytes, and 20 zeros complete the 32.
    file.resize(file.size() + 20, 0);
    file.insert(file.end(), b.name.begin(), b.name.end());
}

// Appends one segment of 8 bytes. A type 2 block needs segment_count of these directly after its
// name.
void add_segment(Bytes& file, std::uint16_t x1, std::uint16_t y1, std::uint16_t x2, std::uint16_t y2)
{
    for (const std::uint16_t value : {x1, y1, x2, y2})
        put_u16(file, value);
}

bool load_bytes(Tileset& tileset, const Bytes& file)
{
    return read_bytes(tileset, &Tileset::load, file);
}

Bytes saved_bytes(const Tileset& tileset)
{
    MemoryFileProvider files;
    // EXPECT is used because ASSERT cannot return from a function that has a result. After a
    // failed save the caller may get empty bytes, which also fail its own comparison.
    EXPECT_TRUE(tileset.save("tiles.rts", files));
    const Bytes* file = files.find("tiles.rts");
    return file ? *file : Bytes();
}

// A stream over memory whose writes stop after write_limit bytes in all, and whose close answers
// close_result.
class LimitedStream final : public FileStream
{
public:
    LimitedStream(std::int64_t write_limit, bool close_result)
        : inner_(std::make_shared<Bytes>()), write_limit_(write_limit), close_result_(close_result)
    {
    }

    std::int32_t read(void* buffer, std::int32_t count) override { return inner_.read(buffer, count); }
    std::int32_t write(const void* buffer, std::int32_t count) override
    {
        // The room left is counted from the current position and kept between 0 and count. With a
        // limit of 100 at position 96, a write of 8 stores 4 bytes and returns the inner stream's
        // result for those 4. count must not be negative, since clamp needs its lower bound to be
        // no greater than its upper.
        count = std::int32_t(std::clamp<std::int64_t>(write_limit_ - inner_.tell(), 0, count));
        return inner_.write(buffer, count);
    }
    std::int64_t size() override { return inner_.size(); }
    std::int64_t tell() override { return inner_.tell(); }
    void seek(std::int64_t position) override { inner_.seek(position); }
    bool close() override { return close_result_; }

private:
    MemoryFileStream inner_;
    std::int64_t write_limit_;
    bool close_result_;
};

class LimitedProvider final : public FileProvider
{
public:
    // open copies both values into the stream, so a test must set them before it saves.
    std::int64_t write_limit = 1 << 30;
    bool close_result = true;

    // Ignores the name and mode and gives a new, empty stream at each call, so the limit starts
    // afresh for every save.
    std::unique_ptr<FileStream> open(const std::string&, std::uint32_t) override
    {
        return std::make_unique<LimitedStream>(write_limit, close_result);
    }
};

// One 2 x 1 tile named "ab" with the segment (0, 0)-(1, 0).
Tileset small_example()
{
    Tileset tileset(1);
    tileset.set_tile_size(2, 1, false);
    const Rgba pixels[] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    tileset.get_tile(0).get_image() = RgbaImage(2, 1, pixels);
    tileset.get_tile(0).set_name("ab");
    tileset.get_tile(0).get_segments().add_segment(0, 0, 1, 0);
    return tileset;
}

// The hand-built counterpart of small_example; the two must change together. Its length is 256 + 8
// pixel bytes + 32 for the block + 2 for the name + 8 for the segment = 306.
Bytes small_example_bytes()
{
    Bytes file = header_bytes({});
    file.insert(file.end(), {1, 2, 3, 4, 5, 6, 7, 8});
    add_block(file, {.segment_count = 1, .name = "ab"});
    add_segment(file, 0, 0, 1, 0);
    return file;
}

TEST(RtsFile, SmallExampleIs306Bytes)
{
    const Bytes file = saved_bytes(small_example());
    ASSERT_EQ(file.size(), 306u);
    EXPECT_EQ(file, small_example_bytes());
    // The block starts after the header and 8 pixel bytes, and its byte 7 is the type: the saver
    // must write a segment list.
    EXPECT_EQ(file[256 + 8 + 7], 2);

    Tileset loaded = marked_tileset();
    ASSERT_TRUE(load_bytes(loaded, file));
    expect_same_tileset(loaded, small_example());
}

TEST(RtsFile, ReadsFieldsAndEverySegmentDataType)
{
    Bytes file = header_bytes({.count = 3, .width = 2, .height = 2});
    // A 2 x 2 tile takes 16 bytes, and each byte holds its own offset. Pixel 3 of tile 0 is
    // therefore 12 to 15, and tile 1 begins with 16.
    for (std::uint8_t i = 0; i < 3 * 16; ++i)
        file.push_back(i);
    // A per-pixel map (skipped), a segment list read without sign, and a type that carries nothing.
    add_block(
        file,
        {.animated = 7, .next_tile = 65535, .delay = 40000, .type = 1, .segment_count = 5, .name = "map"});
    // The map's length is the tile's area, 2 x 2 = 4 bytes; the segment_count of 5 plays no part
    // in it.
    file.insert(file.end(), {9, 9, 9, 9});
    add_block(file,
              {.next_tile = 2, .delay = 1, .type = 2, .segment_count = 2, .name = std::string("z\0y", 3)});
    add_segment(file, 1, 2, 3, 4);
    // Read with sign, 65535 would turn into -1 and 32768 into -32768.
    add_segment(file, 65535, 0, 32768, 65534);
    // Nine segments are claimed but no bytes follow, so a loader that tried to read them would run
    // off the end.
    add_block(file, {.type = 3, .segment_count = 9});

    Tileset tileset;
    ASSERT_TRUE(load_bytes(tileset, file));
    EXPECT_EQ(tileset.get_tile_width(), 2);
    EXPECT_EQ(tileset.get_tile_height(), 2);
    ASSERT_EQ(tileset.get_num_tiles(), 3);
    const Tile& map = tileset.get_tile(0);
    EXPECT_EQ(map.get_image().pixels()[3], (Rgba{12, 13, 14, 15}));
    EXPECT_TRUE(map.is_animated());
    EXPECT_EQ(map.get_next_tile(), 65535);
    EXPECT_EQ(map.get_delay(), 40000);
    EXPECT_EQ(map.get_name(), "map");
    EXPECT_EQ(map.get_segments().segment_count(), 0);

    const Tile& list = tileset.get_tile(1);
    EXPECT_EQ(list.get_image().pixels()[0], (Rgba{16, 17, 18, 19}));
    EXPECT_FALSE(list.is_animated());
    // The loader goes by the stored length, so a zero byte inside the name survives. The explicit
    // length of 3 is needed here, as the literal alone would end at the zero.
    EXPECT_EQ(list.get_name(), std::string("z\0y", 3));
    ASSERT_EQ(list.get_segments().segment_count(), 2);
    EXPECT_EQ(list.get_segments().get_segment(0), (Segment{1, 2, 3, 4}));
    EXPECT_EQ(list.get_segments().get_segment(1), (Segment{65535, 0, 32768, 65534}));

    EXPECT_EQ(tileset.get_tile(2).get_segments().segment_count(), 0);
    EXPECT_EQ(tileset.get_tile(2).get_name(), "");
}

TEST(RtsFile, WithoutSegmentDataNoSegmentBytesAreRead)
{
    // has_segments of 0 overrides the types in the blocks. Otherwise the three segments claimed by
    // the first block would swallow 24 bytes of the second.
    Bytes file = header_bytes({.count = 2, .width = 1, .height = 1, .has_segments = 0});
    file.resize(file.size() + 8, 0xee);
    add_block(file, {.type = 2, .segment_count = 3, .name = "first"});
    add_block(file, {.type = 1, .segment_count = 1, .name = "second"});
    const std::size_t tileset_size = file.size();
    // These bytes belong to whatever follows the tileset; the load must stop in front of them.
    file.insert(file.end(), {'m', 'o', 'r', 'e'});

    MemoryFileStream stream(std::make_shared<Bytes>(file));
    Tileset tileset;
    ASSERT_TRUE(tileset.load_from_stream(stream));
    EXPECT_EQ(stream.tell(), std::int64_t(tileset_size));
    ASSERT_EQ(tileset.get_num_tiles(), 2);
    EXPECT_EQ(tileset.get_tile(0).get_name(), "first");
    EXPECT_EQ(tileset.get_tile(1).get_name(), "second");
    EXPECT_EQ(tileset.get_tile(0).get_segments().segment_count(), 0);
}

TEST(RtsFile, RefusedFilesLeaveTheTilesetUnchanged)
{
    Bytes short_header = header_bytes({.count = 0});
    short_header.pop_back();
    // Two tiles of 2 x 1 claimed, one tile's pixels and block there.
    Bytes count_beyond_file = header_bytes({.count = 2});
    // Leaves room for the 8 pixel bytes of both tiles and for one 32-byte block, so the block of
    // the second tile is absent.
    count_beyond_file.resize(256 + 2 * 8 + 32, 0);
    // 1 KiB claiming 65535 tiles of 65535 x 65535: 2^50 bytes of pixels.
    Bytes hostile = header_bytes({.count = 65535, .width = 65535, .height = 65535});
    hostile.resize(1024, 0xff);
    struct Case
    {
        const char* name;
        Bytes file;
    };
    // Most cases have a count of 0, for which a valid header is a whole file. The one field
    // changed is then the sole ground for refusal.
    const Case cases[] = {
        {"empty file", {}},
        {"short header", short_header},
        {"version 2", header_bytes({.count = 0, .version = 2})},
        {"24 bits per pixel", header_bytes({.count = 0, .bits_per_pixel = 24})},
        {"signature in capitals", header_bytes({.count = 0, .signature = ".RTS"})},
        {"tile width 0", header_bytes({.count = 0, .width = 0})},
        {"tile height 0", header_bytes({.count = 0, .height = 0})},
        {"more tiles than the file holds", count_beyond_file},
        {"the largest counts in 1 KiB", hostile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tileset tileset = marked_tileset();
        EXPECT_FALSE(load_bytes(tileset, c.file));
        expect_same_tileset(tileset, marked_tileset());
    }
    MemoryFileProvider none;
    Tileset tileset = marked_tileset();
    EXPECT_FALSE(tileset.load("missing.rts", none));
    expect_same_tileset(tileset, marked_tileset());
}

TEST(RtsFile, EveryTruncationFailsAndChangesNothing)
{
    Bytes file = header_bytes({.count = 3, .width = 2, .height = 2});
    file.resize(file.size() + 3 * 16, 0x55);
    add_block(file, {.type = 1, .name = "a per-pixel map"});
    // Four map bytes for a 2 x 2 tile although segment_count is 0, since the map's size comes from
    // the tile size.
    file.resize(file.size() + 4, 1);
    add_block(file, {.segment_count = 2, .name = "a segment list"});
    add_segment(file, 1, 1, 2, 2);
    add_segment(file, 3, 3, 4, 4);
    // Ends the file with a name, so a cut of a single byte already leaves something missing.
    add_block(file, {.name = "last"});

    // Among the prefixes: cut inside a name, inside a per-pixel map and inside a segment list.
    expect_every_truncation_refused(&Tileset::load, file);
}

// A tileset of random tile size, pixels, fields, names and segments, all of which the file holds.
Tileset random_tileset(std::mt19937& random)
{
    // byte starts at 1 because a name is saved only up to its first zero byte, and a zero would
    // break the round trip. value spans the 16 bits that the fields hold.
    std::uniform_int_distribution<std::int32_t> side(1, 9), count(0, 6), value(0, 65535), byte(1, 255);
    Tileset tileset(count(random));
    tileset.set_tile_size(side(random), side(random), false);
    for (std::int32_t i = 0; i < tileset.get_num_tiles(); ++i) {
        Tile& tile = tileset.get_tile(i);
        RgbaImage& image = tile.get_image();
        for (std::int32_t p = 0; p < image.width() * image.height(); ++p) {
            image.pixels()[p] = Rgba{std::uint8_t(byte(random)), std::uint8_t(value(random)),
                                     std::uint8_t(value(random)), std::uint8_t(value(random))};
        }
        tile.set_animated(value(random) % 2 == 0);
        tile.set_next_tile(value(random));
        tile.set_delay(value(random));
        std::string name(std::size_t(count(random)), 'x');
        for (char& c : name)
            c = char(byte(random));
        tile.set_name(name);
        // The count is drawn once, at the start of the loop. C++ does not fix the order in which
        // the four arguments are evaluated, so compilers may build different segments from one
        // seed; the tests therefore compare with the generated tileset and not with fixed numbers.
        for (std::int32_t s = count(random); s > 0; --s)
            tile.get_segments().add_segment(value(random), value(random), value(random), value(random));
    }
    return tileset;
}

TEST(RtsFile, RoundTripGivesBackAnEqualTileset)
{
    // A fixed seed, so a failing round comes back on the next run of the same build.
    std::mt19937 random(3);
    for (int round = 0; round < 50; ++round) {
        const Tileset original = random_tileset(random);
        Tileset loaded = marked_tileset();
        ASSERT_TRUE(load_bytes(loaded, saved_bytes(original)));
        expect_same_tileset(loaded, original);
    }

    // No tiles: the header alone, and the tile size comes back.
    Tileset empty;
    empty.set_tile_size(7, 3, false);
    const Bytes header = saved_bytes(empty);
    EXPECT_EQ(header, header_bytes({.count = 0, .width = 7, .height = 3}));
    Tileset loaded = marked_tileset();
    ASSERT_TRUE(load_bytes(loaded, header));
    expect_same_tileset(loaded, empty);

    // The largest counts and lengths the fields hold.
    Tileset largest(65535);
    // Tiles of one pixel keep the pixel data at 4 bytes per tile while the tile count, a name
    // length and a segment count all reach 65535.
    largest.set_tile_size(1, 1, false);
    largest.get_tile(0).set_name(std::string(65535, 'n'));
    for (int i = 0; i < 65535; ++i)
        largest.get_tile(1).get_segments().add_segment(i, 0, 0, i);
    ASSERT_TRUE(largest.fits_file());
    ASSERT_TRUE(load_bytes(loaded, saved_bytes(largest)));
    expect_same_tileset(loaded, largest);
}

TEST(RtsFile, ValuesBeyondTheirFieldsKeepTheirLow16Bits)
{
    Tileset tileset(1);
    tileset.set_tile_size(1, 1, false);
    Tile& tile = tileset.get_tile(0);
    // Field values that are too large wrap to 16 bits and are still saved, whereas counts and name
    // lengths that are too large make the save fail. Here -1 becomes 65535, -2 becomes 65534,
    // 70000 becomes 4464 and 65536 becomes 0.
    tile.set_animated(true);
    tile.set_next_tile(-1);
    tile.set_delay(70000);
    tile.set_name(std::string("ab\0cd", 5));  // stored up to its first zero byte
    tile.get_segments().add_segment(-1, -2, 65536, 3);

    const Bytes file = saved_bytes(tileset);
    // The single pixel takes 4 bytes after the header, and the flag is byte 1 of the block.
    EXPECT_EQ(file[256 + 4 + 1], 1);  // animated
    Tileset loaded;
    ASSERT_TRUE(load_bytes(loaded, file));
    const Tile& back = loaded.get_tile(0);
    EXPECT_TRUE(back.is_animated());
    EXPECT_EQ(back.get_next_tile(), 65535);
    EXPECT_EQ(back.get_delay(), 70000 - 65536);
    EXPECT_EQ(back.get_name(), "ab");
    EXPECT_EQ(back.get_segments().get_segment(0), (Segment{65535, 65534, 0, 3}));
}

TEST(RtsFile, PicturesOfAnotherSizeAreWrittenAsTheirTopLeftPart)
{
    Tileset tileset(2);
    tileset.set_tile_size(3, 2, false);
    const Rgba small[] = {{1, 1, 1, 1}, {2, 2, 2, 2}};
    // Assigning a picture does not change the tile size, so from here pictures and tile size
    // differ; the file follows the tile size of 3 x 2.
    tileset.get_tile(0).get_image() = RgbaImage(2, 1, small);
    tileset.get_tile(1).get_image() = RgbaImage(5, 5, Rgba{9, 9, 9, 9});

    Tileset loaded;
    ASSERT_TRUE(load_bytes(loaded, saved_bytes(tileset)));
    const Rgba b = opaque_black, n{9, 9, 9, 9};
    // The first row is the two pixels of the small picture and one black, and the second row is
    // black.
    const Rgba padded[] = {small[0], small[1], b, b, b, b};
    const Rgba cropped[] = {n, n, n, n, n, n};
    EXPECT_TRUE(loaded.get_tile(0).get_image().equals(RgbaImage(3, 2, padded)));
    EXPECT_TRUE(loaded.get_tile(1).get_image().equals(RgbaImage(3, 2, cropped)));
}

TEST(RtsFile, TilesetsTheFileCannotHoldAreRefusedBeforeAnythingIsWritten)
{
    Tileset many(65536);
    many.set_tile_size(1, 1, false);
    // There are no tiles here, so no huge picture is allocated, and yet the width alone is enough
    // for a refusal.
    Tileset wide;
    wide.set_tile_size(65536, 1, false);
    Tileset high;
    high.set_tile_size(1, 65536, false);
    Tileset long_name(1);
    long_name.get_tile(0).set_name(std::string(65536, 'n'));
    Tileset many_segments(1);
    for (int i = 0; i < 65536; ++i)
        many_segments.get_tile(0).get_segments().add_segment(0, 0, 1, 1);
    // Holds a reference, which spares copying the large tilesets; they are locals of the test and
    // outlive the loop.
    struct Case
    {
        const char* name;
        const Tileset& tileset;
    };
    for (const Case& c : {Case{"65536 tiles", many}, Case{"65536 wide", wide}, Case{"65536 high", high},
                          Case{"a name of 65536 bytes", long_name}, Case{"65536 segments", many_segments}}) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.tileset.fits_file());
        MemoryFileProvider files;
        EXPECT_FALSE(c.tileset.save("tiles.rts", files));
        // The file must not even come into being, so the check for fit has to precede the opening.
        EXPECT_EQ(files.find("tiles.rts"), nullptr);
        MemoryFileStream stream(std::make_shared<Bytes>());
        EXPECT_FALSE(c.tileset.save_to_stream(stream));
        EXPECT_EQ(stream.size(), 0);
    }
}

TEST(RtsFile, FailedWritesAndCloseMakeTheSaveFail)
{
    const Tileset tileset = small_example();
    // Stops at different points of the 306 bytes: at once, inside the header, after it, one byte
    // short of the pixels' end, after the pixels, inside the segment, and one byte before the end.
    for (const std::int64_t limit : {0, 100, 256, 263, 264, 300, 305}) {
        LimitedProvider files;
        files.write_limit = limit;
        EXPECT_FALSE(tileset.save("tiles.rts", files)) << limit;
        LimitedStream stream(limit, true);
        EXPECT_FALSE(tileset.save_to_stream(stream)) << limit;
    }
    LimitedProvider exact;
    // The exact size succeeds, which shows that the failures above come from the limit alone.
    exact.write_limit = 306;
    EXPECT_TRUE(tileset.save("tiles.rts", exact));
    // All bytes are accepted but close reports failure, and save has to pass that on.
    exact.close_result = false;
    EXPECT_FALSE(tileset.save("tiles.rts", exact));
}

TEST(RtsFile, StreamsHoldTilesetsOneAfterAnother)
{
    std::mt19937 random(5);
    const Tileset first = random_tileset(random), second = random_tileset(random);
    // Three foreign bytes come first, so the tileset starts at position 3 and the code must not
    // count its offsets from the start of the stream.
    auto bytes = std::make_shared<Bytes>(Bytes{'m', 'a', 'p'});
    MemoryFileStream out(bytes);
    out.seek(3);
    ASSERT_TRUE(first.save_to_stream(out));
    const std::int64_t between = out.tell();
    ASSERT_TRUE(second.save_to_stream(out));
    // The stream is the caller's: it is not closed, and can be written on.
    EXPECT_EQ(out.write("end", 3), 3);

    MemoryFileStream in(bytes);
    in.seek(3);
    Tileset a, b;
    ASSERT_TRUE(a.load_from_stream(in));
    // The first load has to end exactly where the first save ended, or the second would start in
    // the wrong place.
    EXPECT_EQ(in.tell(), between);
    ASSERT_TRUE(b.load_from_stream(in));
    // The 3 bytes of "end" stay unread.
    EXPECT_EQ(in.tell(), std::int64_t(bytes->size()) - 3);
    expect_same_tileset(a, first);
    expect_same_tileset(b, second);
}

}  // namespace
