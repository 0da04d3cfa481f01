/*
 * Sprite files of versions 1, 2 and 3 are built byte by byte, loaded through an in-memory provider
 * and compared with values worked out by hand or by a simpler algorithm. The helpers append the
 * parts in reading order: header first, then pictures in version 1, pictures and directions in
 * version 3, or directions whose frames carry their own pictures in version 2. Saving is checked
 * against exact bytes and by loading the result again. Refused loads go through
 * expect_refused_small, which demands an unchanged spriteset and no allocation of a megabyte or
 * more. Failed writes come from a provider whose streams fill up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "files/memory_file_provider.h"
#include "pixel_at.h"
#include "spritesets/file_bytes.h"
#include "spritesets/same_spriteset.h"
#include "spritesets/spriteset.h"

namespace {

using Box = std::array<std::uint16_t, 4>;

// The 128-byte header.
Bytes rss_header(std::uint16_t version, std::uint16_t images, std::uint16_t width, std::uint16_t height,
                 std::uint16_t directions, Box box = {}, std::string_view signature = ".rss")
{
    // After a four-byte signature the version is at offset 4, the image count at 6, width and
    // height at 8 and 10, the direction count at 12 and the box at 14 to 21. Tests that use
    // file[4] or patch byte 12 rely on this.
    Bytes file;
    put_text(file, signature);
    for (const std::uint16_t value : {version, images, width, height, directions})
        put_u16(file, value);
    for (const std::uint16_t value : box)
        put_u16(file, value);
    file.resize(128, 0);
    return file;
}

void put_pixels(Bytes& file, std::size_t count, Rgba colour)
{
    // The byte order red, green, blue, alpha has to match the memory order that put_image copies.
    for (std::size_t i = 0; i < count; ++i)
        file.insert(file.end(), {colour.red, colour.green, colour.blue, colour.alpha});
}

void put_image(Bytes& file, const RgbaImage& image)
{
    // The pixels are copied as raw memory, which counts on tightly packed rows and on Rgba being
    // four bytes without padding.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(image.pixels());
    file.insert(file.end(), bytes, bytes + std::size_t(image.width()) * std::size_t(image.height()) * 4);
}

// One frame as version 3 lists it. With the four reserved bytes that put_v3_direction adds, it
// takes 8 bytes in the file.
struct FrameEntry
{
    std::uint16_t image_index;
    std::uint16_t delay;
};

// A version 3 direction; name_field is the stored L bytes, zero byte included.
void put_v3_direction(Bytes& file, std::uint16_t frame_count, std::string_view name_field,
                      const std::vector<FrameEntry>& frames)
{
    // The count is written as passed and not taken from frames.size(), so a test can promise more
    // frames than it supplies: long_lists_v3 states 65535 and adds none.
    put_u16(file, frame_count);
    file.insert(file.end(), {1, 2, 3, 4, 5, 6});  // reserved, skipped
    // The length includes the zero byte if the field has one. A field such as "up\0" needs a
    // string_view with the explicit length 3, since one made from the bare literal would stop at
    // the zero and give 2.
    put_u16(file, static_cast<std::uint16_t>(name_field.size()));
    put_text(file, name_field);
    for (const FrameEntry& frame : frames) {
        put_u16(file, frame.image_index);
        put_u16(file, frame.delay);
        file.insert(file.end(), {9, 9, 9, 9});  // reserved, ignored
    }
}

// The 64-byte header of a version 2 direction.
void put_v2_direction(Bytes& file, std::uint16_t frame_count)
{
    put_u16(file, frame_count);
    // Two bytes of count and 62 of filler make 64. The filler is not zero, so a loader that took
    // it for data would get visibly wrong values.
    file.resize(file.size() + 62, 0xee);
}

// A version 2 frame: its 32-byte header, whose width and height are never used, then its pixels.
void put_v2_frame(Bytes& file, std::uint16_t delay, const RgbaImage& picture)
{
    // These false sizes would call for far more pixels than follow. The picture has the size given
    // in the file header.
    put_u16(file, 0x1234);
    put_u16(file, 0x5678);
    put_u16(file, delay);
    // The three 16-bit fields take 6 bytes, and 26 more complete the 32.
    file.resize(file.size() + 26, 0xee);
    put_image(file, picture);
}

// Loads the bytes from a provider of their own and hands on load's answer, so the caller decides
// whether a refusal is right. The spriteset comes from the caller because some tests look at what
// a load leaves of its earlier content.
bool load_bytes(Spriteset& spriteset, const Bytes& file)
{
    MemoryFileProvider files;
    files.add("sprites.rss", file);
    return spriteset.load("sprites.rss", files);
}

// Saves and loads again.
Spriteset round_trip(const Spriteset& spriteset)
{
    MemoryFileProvider files;
    // EXPECT_TRUE is needed here because ASSERT_TRUE returns without a value and cannot stand in a
    // function that returns a Spriteset. The load therefore runs even after a failed save.
    EXPECT_TRUE(spriteset.save("sprites.rss", files));
    Spriteset loaded;
    EXPECT_TRUE(loaded.load("sprites.rss", files));
    return loaded;
}

// An image whose every pixel tells its position and the image's seed.
RgbaImage patterned_image(std::int32_t width, std::int32_t height, std::uint8_t seed)
{
    RgbaImage image(width, height, nullptr);
    // Pixel i, counted row by row, is {seed, i, 7 * i, 255 - i}, each cut to 8 bits. With seed 1,
    // pixel 3 is {1, 3, 21, 252}, so a shifted or swapped read gives another picture.
    for (std::int32_t i = 0; i < width * height; ++i)
        image.pixels()[i] = Rgba{seed, std::uint8_t(i), std::uint8_t(i * 7), std::uint8_t(255 - i)};
    return image;
}

// A version 3 file of two 2x2 images and two directions, every byte of it needed.
Bytes small_version3_file()
{
    // The parts are 128 header bytes, 2 * 16 bytes of pixels, 10 + 3 + 8 for the first direction
    // and 10 + 1 + 16 for the second, 208 in all. Nothing may trail the last frame entry, or a cut
    // at the end would go unnoticed.
    Bytes file = rss_header(3, 2, 2, 2, 2, {1, 0, 1, 1});
    put_image(file, patterned_image(2, 2, 1));
    put_image(file, patterned_image(2, 2, 2));
    put_v3_direction(file, 1, std::string_view("up\0", 3), {{1, 5}});
    // A lone zero byte is the shortest name field that loads: length 1 and an empty name. Length 0
    // is refused.
    put_v3_direction(file, 2, std::string_view("\0", 1), {{0, 3}, {1, 4}});
    return file;
}

TEST(RssFile, Version1IsEightDirectionsOfEightFrames)
{
    Bytes file = rss_header(1, 99, 16, 16, 3, {3, 4, 5, 6});  // the counts are not read
    // Picture k has k as its red part, so pictures loaded in a wrong order are noticed.
    for (std::uint8_t k = 0; k < 64; ++k)
        put_pixels(file, 16 * 16, Rgba{k, 1, 2, 3});
    ASSERT_EQ(file.size(), 128u + 64 * 1024);

    Spriteset spriteset;
    ASSERT_TRUE(load_bytes(spriteset, file));

    EXPECT_EQ(spriteset.get_frame_width(), 16);
    EXPECT_EQ(spriteset.get_frame_height(), 16);
    // ASSERT ends the test on a wrong count, so the loop below does not ask for images that are
    // not there. The counts asserted before other loops do the same.
    ASSERT_EQ(spriteset.image_count(), 64);
    for (std::uint8_t k = 0; k < 64; ++k)
        EXPECT_TRUE(spriteset.get_image(k).equals(RgbaImage(16, 16, Rgba{k, 1, 2, 3}))) << "image " << int(k);
    // The version 1 file holds no names, so these come from the loader. Version 2 directions are
    // named from the same start of the list.
    const char* names[] = {"north", "northeast", "east", "southeast",
                           "south", "southwest", "west", "northwest"};
    ASSERT_EQ(spriteset.direction_count(), 8);
    for (std::int32_t d = 0; d < 8; ++d) {
        EXPECT_EQ(spriteset.get_direction_name(d), names[d]);
        ASSERT_EQ(spriteset.frame_count(d), 8);
        for (std::int32_t f = 0; f < 8; ++f) {
            // Direction d owns the eight consecutive images from 8 * d, so direction 3 has 24 to
            // 31. The delay of 8 is not in the file either.
            EXPECT_EQ(spriteset.get_frame_index(d, f), 8 * d + f);
            EXPECT_EQ(spriteset.get_frame_delay(d, f), 8);
        }
    }
    EXPECT_EQ(spriteset.get_frame_index(3, 0), 24);
    EXPECT_EQ(spriteset.get_frame_index(3, 7), 31);
    std::int32_t box[4];
    spriteset.get_box(box[0], box[1], box[2], box[3]);
    EXPECT_EQ(box[0], 3);
    EXPECT_EQ(box[3], 6);
}

TEST(RssFile, Version2StoresEqualPicturesOnceInTheOrderOfTheirFirstAppearance)
{
    const RgbaImage a = patterned_image(3, 2, 10), b = patterned_image(3, 2, 20),
                    c = patterned_image(3, 2, 30);
    // Twenty frames over two directions showing three pictures, b first.
    const RgbaImage* shown[20] = {&b, &b, &a, &b, &c, &a, &a, &c, &b, &b,
                                  &a, &a, &c, &c, &b, &a, &a, &b, &c, &b};
    // Indices follow first appearances: b in frame 0 becomes 0, a in frame 2 becomes 1 and c in
    // frame 4 becomes 2. The numbering runs on across directions, so frame 12, the first of the
    // second direction, still finds c at 2.
    const std::int32_t expected_index[20] = {0, 0, 1, 0, 2, 1, 1, 2, 0, 0, 1, 1, 2, 2, 0, 1, 1, 0, 2, 0};
    Bytes file = rss_header(2, 7, 3, 2, 2);  // the image count is not read
    put_v2_direction(file, 12);
    // The delay is 100 plus the running frame number, so a frame that lands in the wrong place
    // shows up.
    for (std::uint16_t f = 0; f < 12; ++f)
        put_v2_frame(file, std::uint16_t(100 + f), *shown[f]);
    put_v2_direction(file, 8);
    for (std::uint16_t f = 12; f < 20; ++f)
        put_v2_frame(file, std::uint16_t(100 + f), *shown[f]);

    Spriteset spriteset;
    ASSERT_TRUE(load_bytes(spriteset, file));

    ASSERT_EQ(spriteset.image_count(), 3);
    EXPECT_TRUE(spriteset.get_image(0).equals(b));
    EXPECT_TRUE(spriteset.get_image(1).equals(a));
    EXPECT_TRUE(spriteset.get_image(2).equals(c));
    ASSERT_EQ(spriteset.direction_count(), 2);
    EXPECT_EQ(spriteset.get_direction_name(0), "north");
    EXPECT_EQ(spriteset.get_direction_name(1), "northeast");
    ASSERT_EQ(spriteset.frame_count(0), 12);
    ASSERT_EQ(spriteset.frame_count(1), 8);
    for (std::int32_t f = 0; f < 20; ++f) {
        // The running number is turned back into direction and frame: 11 is frame 11 of direction
        // 0, and 12 is frame 0 of direction 1.
        const std::int32_t d = f < 12 ? 0 : 1, frame = f < 12 ? f : f - 12;
        EXPECT_EQ(spriteset.get_frame_index(d, frame), expected_index[f]) << "frame " << f;
        EXPECT_EQ(spriteset.get_frame_delay(d, frame), 100 + f) << "frame " << f;
    }
}

// The eight compass names end at index 7; later directions are named after their own index,
// counted from zero.
TEST(RssFile, Version2DirectionsPastTheEighthAreNamedExtra)
{
    Bytes file = rss_header(2, 0, 1, 1, 10);
    for (std::uint16_t d = 0; d < 10; ++d) {
        // Every other direction without frames.
        put_v2_direction(file, d % 2);
        // The five odd directions have one frame each with the same pixel, so the pool ends up
        // with one image. The delay is the direction's number, which also shows that the empty
        // directions were stepped over by the right length.
        if (d % 2) put_v2_frame(file, d, RgbaImage(1, 1, Rgba{1, 2, 3, 4}));
    }
    Spriteset spriteset;
    ASSERT_TRUE(load_bytes(spriteset, file));
    ASSERT_EQ(spriteset.direction_count(), 10);
    EXPECT_EQ(spriteset.get_direction_name(7), "northwest");
    EXPECT_EQ(spriteset.get_direction_name(8), "extra 8");
    EXPECT_EQ(spriteset.get_direction_name(9), "extra 9");
    EXPECT_EQ(spriteset.frame_count(8), 0);
    ASSERT_EQ(spriteset.frame_count(9), 1);
    EXPECT_EQ(spriteset.get_frame_delay(9, 0), 9);
    EXPECT_EQ(spriteset.image_count(), 1);
}

// The plain reading of the version 2 pool: every picture is compared with every image so far, in index
// order.
std::vector<std::int32_t> literal_pool(const std::vector<RgbaImage>& pictures, std::vector<RgbaImage>& pool)
{
    // The pool has to be empty on entry, or the indices would not match those of a fresh load.
    std::vector<std::int32_t> indices;
    for (const RgbaImage& picture : pictures) {
        std::int32_t found = -1;
        for (std::size_t i = 0; i < pool.size(); ++i) {
            if (pool[i].equals(picture)) {
                found = static_cast<std::int32_t>(i);
                break;
            }
        }
        // A picture is added when nothing in the pool equals it, so a pool that began empty holds
        // no two equal images, and a match is the one possible match.
        if (found < 0) {
            pool.push_back(picture);
            found = static_cast<std::int32_t>(pool.size() - 1);
        }
        indices.push_back(found);
    }
    return indices;
}

TEST(RssFile, Version2PoolIsTheOneThatComparingWithEveryImageGives)
{
    // mt19937 gives the same numbers for the same seed with every standard library, so a failing
    // round, named by the trace, can be repeated.
    std::mt19937 random(12345);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const std::int32_t width = 1 + std::int32_t(random() % 3), height = 1 + std::int32_t(random() % 3);
        // A few candidate pictures, some of them equal, and now and then one of its own.
        std::vector<RgbaImage> candidates;
        for (int i = 0; i < 6; ++i) {
            RgbaImage picture(width, height, nullptr);
            // Red takes three values and alpha two, so a pixel has six possible forms. Small
            // candidates therefore often coincide, and some differ in alpha alone.
            for (std::int32_t p = 0; p < width * height; ++p)
                picture.pixels()[p] = Rgba{std::uint8_t(random() % 3), 0, 0, std::uint8_t(random() % 2)};
            candidates.push_back(picture);
        }
        // This count and the frame counts below can be 0, which brings in files without directions
        // and directions without frames.
        const std::uint16_t direction_count = std::uint16_t(random() % 6);
        Bytes file = rss_header(2, 0, std::uint16_t(width), std::uint16_t(height), direction_count);
        std::vector<RgbaImage> pictures;
        std::vector<std::int32_t> frame_counts;
        for (std::uint16_t d = 0; d < direction_count; ++d) {
            const std::uint16_t frames = std::uint16_t(random() % 30);
            frame_counts.push_back(frames);
            put_v2_direction(file, frames);
            for (std::uint16_t f = 0; f < frames; ++f) {
                RgbaImage picture = candidates[random() % candidates.size()];
                // About one frame in eight gets a random green part. The candidates have green 0,
                // so the picture differs from all of them unless 0 is drawn.
                if (random() % 8 == 0) picture.pixels()[0].green = std::uint8_t(random());
                put_v2_frame(file, f, picture);
                pictures.push_back(picture);
            }
        }
        std::vector<RgbaImage> expected_pool;
        const std::vector<std::int32_t> expected_indices = literal_pool(pictures, expected_pool);

        Spriteset spriteset;
        ASSERT_TRUE(load_bytes(spriteset, file));
        ASSERT_EQ(spriteset.image_count(), std::int32_t(expected_pool.size()));
        for (std::size_t i = 0; i < expected_pool.size(); ++i)
            EXPECT_TRUE(spriteset.get_image(std::int32_t(i)).equals(expected_pool[i])) << "image " << i;
        // This index runs on across the directions, because literal_pool was given the pictures of
        // all directions as one list.
        std::size_t next = 0;
        for (std::int32_t d = 0; d < direction_count; ++d) {
            ASSERT_EQ(spriteset.frame_count(d), frame_counts[std::size_t(d)]);
            for (std::int32_t f = 0; f < frame_counts[std::size_t(d)]; ++f)
                EXPECT_EQ(spriteset.get_frame_index(d, f), expected_indices[next++]);
        }
    }
}

TEST(RssFile, SaveWritesVersion3)
{
    Spriteset spriteset;
    spriteset.create(1, 2, 1, 2, 1);
    spriteset.get_image(0) = RgbaImage(1, 2, Rgba{1, 2, 3, 4});
    spriteset.set_direction_name(0, "ab");
    spriteset.set_direction_name(1, "");
    // Values are stored as their low 16 bits: 0x10203 becomes 0x0203, the bytes 3 and 2, and -2
    // becomes 0xfffe, the bytes fe and ff.
    spriteset.set_frame_index(1, 0, 0x10203);
    spriteset.set_frame_delay(1, 0, -2);
    // -1 is stored as 0xffff and 0x10001 as 1. Saving does not clamp the box to the 1x2 frame;
    // loading does.
    spriteset.set_box(0, 1, -1, 0x10001);
    MemoryFileProvider files;
    ASSERT_TRUE(spriteset.save("sprites.rss", files));

    Bytes expected = {'.', 'r', 's', 's', 3, 0, 1, 0, 1, 0, 2, 0, 2, 0, 0, 0, 1, 0, 0xff, 0xff, 1, 0};
    expected.resize(128, 0);
    expected.insert(expected.end(), {1, 2, 3, 4, 1, 2, 3, 4});
    // In order: frame count, six reserved zeros, name length with its zero byte, name, image
    // index, the delay 8 that create gave, and four reserved zeros.
    expected.insert(expected.end(), {1, 0, 0, 0, 0, 0, 0, 0, 3, 0, 'a', 'b', 0, 0, 0, 8, 0, 0, 0, 0, 0});
    expected.insert(expected.end(), {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 3, 2, 0xfe, 0xff, 0, 0, 0, 0});
    ASSERT_NE(files.find("sprites.rss"), nullptr);
    EXPECT_EQ(*files.find("sprites.rss"), expected);
}

TEST(RssFile, RoundTripGivesBackWhatTheFileCanHold)
{
    Spriteset spriteset;
    spriteset.create(3, 2, 3, 3, 2);
    for (std::int32_t i = 0; i < 3; ++i)
        spriteset.get_image(i) = patterned_image(3, 2, std::uint8_t(i + 1));
    spriteset.get_image(2).pixels()[1] = transparent_black;
    spriteset.set_direction_name(0, "walk north");
    spriteset.set_direction_name(1, "");
    spriteset.set_direction_name(2, std::string(300, 'x'));
    // 65535 is the largest number a frame field holds. As an index it names none of the three
    // images, yet it has to come back, because indices are not checked against the image count.
    spriteset.set_frame_index(0, 1, 65535);
    spriteset.set_frame_delay(0, 1, 65535);
    spriteset.set_frame_index(1, 0, 2);
    spriteset.set_frame_delay(1, 0, 0);
    spriteset.insert_frame(2, 2);
    spriteset.set_frame_index(2, 2, 1);
    // The first value is greater than the third, but all lie within the 3x2 frame, so they have to
    // come back in this order.
    spriteset.set_box(2, 0, 1, 1);

    expect_same_spriteset(round_trip(spriteset), spriteset);

    // Without images and directions, and at the largest frame size.
    Spriteset bare;
    // 65534 is the last column and row of a frame with sides of 65535, the highest value that the
    // clamp on loading lets through.
    bare.set_box(65534, 65534, 0, 0);
    bare.resize_frames(65535, 65535);
    expect_same_spriteset(round_trip(bare), bare);
}

TEST(RssFile, RoundTripAtTheLimitsOfTheCountsAndLengths)
{
    Spriteset spriteset;
    spriteset.create(1, 1, 0, 2, 1);
    // With its zero byte the name takes 65535 bytes, the most that the 16-bit length can state.
    spriteset.set_direction_name(0, std::string(65534, 'n'));
    // The direction already has one frame, and each turn appends another, up to 65535.
    for (std::int32_t f = 1; f < 65535; ++f)
        spriteset.insert_frame(1, f);
    spriteset.set_frame_delay(1, 65534, 12);
    expect_same_spriteset(round_trip(spriteset), spriteset);

    Spriteset many;
    many.create(1, 1, 65535, 65535, 1);
    many.get_image(65534) = RgbaImage(1, 1, Rgba{7, 7, 7, 7});
    many.set_frame_index(65534, 0, 65534);
    expect_same_spriteset(round_trip(many), many);
}

TEST(RssFile, ValuesBeyond16BitsComeBackAsTheirLowBitsAndTheBoxClamped)
{
    Spriteset spriteset;
    spriteset.create(4, 3, 1, 1, 3);
    // Each value keeps its low 16 bits: 65541 becomes 5, 70000 becomes 4464, -1 becomes 65535, and
    // the smallest 32-bit number, whose one set bit is the highest, becomes 0.
    spriteset.set_frame_index(0, 0, 65536 + 5);
    spriteset.set_frame_delay(0, 0, 70000);
    spriteset.set_frame_index(0, 1, -1);
    spriteset.set_frame_delay(0, 1, -1);
    spriteset.set_frame_index(0, 2, std::numeric_limits<std::int32_t>::min());
    // 65538 becomes 2 and fits the width of 4. 9 survives the cut to 16 bits but is clamped to 2,
    // the last of three rows.
    spriteset.set_box(-1, -1, 65536 + 2, 9);

    const Spriteset loaded = round_trip(spriteset);
    EXPECT_EQ(loaded.get_frame_index(0, 0), 5);
    EXPECT_EQ(loaded.get_frame_delay(0, 0), 70000 - 65536);
    EXPECT_EQ(loaded.get_frame_index(0, 1), 65535);
    EXPECT_EQ(loaded.get_frame_delay(0, 1), 65535);
    EXPECT_EQ(loaded.get_frame_index(0, 2), 0);
    std::int32_t box[4];
    loaded.get_box(box[0], box[1], box[2], box[3]);
    EXPECT_EQ(box[0], 3);  // -1 is 65535, clamped to the last column
    EXPECT_EQ(box[1], 2);  // and to the last row
    EXPECT_EQ(box[2], 2);
    EXPECT_EQ(box[3], 2);
}

TEST(RssFile, BoxIsClampedIntoTheFrameOnLoading)
{
    // In a 32x16 frame the last column is 31 and the last row 15, so 500 and 16 are pulled in
    // while 3 and 0 stay.
    Bytes file = rss_header(3, 0, 32, 16, 0, {500, 3, 0, 16});
    Spriteset spriteset;
    ASSERT_TRUE(load_bytes(spriteset, file));
    std::int32_t box[4];
    spriteset.get_box(box[0], box[1], box[2], box[3]);
    EXPECT_EQ(box[0], 31);
    EXPECT_EQ(box[1], 3);
    EXPECT_EQ(box[2], 0);
    EXPECT_EQ(box[3], 15);
}

TEST(RssFile, StoredNameEndsAtItsFirstZeroByteOrTakesAllItsBytes)
{
    struct Case
    {
        std::string_view field;
        std::string_view name;
    };
    // The explicit lengths keep the inner zero bytes. The first field has none, so its length
    // alone must stop the name before the frame entry behind it.
    const Case cases[] = {
        {std::string_view("abc", 3), "abc"},
        {std::string_view("ab\0cd", 5), "ab"},
        {std::string_view("\0xyz", 4), ""},
        {std::string_view("walk\0", 5), "walk"},
    };
    for (const Case& c : cases) {
        Bytes file = rss_header(3, 0, 1, 1, 1);
        put_v3_direction(file, 1, c.field, {{0, 1}});
        Spriteset spriteset;
        ASSERT_TRUE(load_bytes(spriteset, file));
        EXPECT_EQ(spriteset.get_direction_name(0), c.name);
    }
}

TEST(RssFile, LoadReplacesEverythingButTheBlendModesOfImagesThatWereThere)
{
    Spriteset old;
    old.create(5, 5, 3, 4, 2);
    old.get_image(0).set_blend_mode(BlendMode::Replace);
    old.get_image(1).set_blend_mode(BlendMode::AlphaOnly);
    for (std::int32_t d = 0; d < 4; ++d)
        old.set_direction_name(d, "old");

    // Version 3 with two images fewer...
    Spriteset fewer = old;
    ASSERT_TRUE(load_bytes(fewer, small_version3_file()));
    ASSERT_EQ(fewer.image_count(), 2);
    EXPECT_TRUE(fewer.get_image(1).equals(patterned_image(2, 2, 2)));
    // Blend modes stay with the index: both images have new pixels but keep the modes set on
    // images 0 and 1 of old.
    EXPECT_EQ(fewer.get_image(0).blend_mode(), BlendMode::Replace);
    EXPECT_EQ(fewer.get_image(1).blend_mode(), BlendMode::AlphaOnly);
    ASSERT_EQ(fewer.direction_count(), 2);
    EXPECT_EQ(fewer.get_direction_name(0), "up");
    EXPECT_EQ(fewer.get_direction_name(1), "");
    ASSERT_EQ(fewer.frame_count(0), 1);
    EXPECT_EQ(fewer.get_frame_index(0, 0), 1);
    EXPECT_EQ(fewer.get_frame_delay(0, 0), 5);

    // ...and version 1 with more: the added images blend.
    Bytes version1 = rss_header(1, 0, 1, 1, 0);
    put_pixels(version1, 64, Rgba{1, 1, 1, 1});
    Spriteset more = old;
    ASSERT_TRUE(load_bytes(more, version1));
    ASSERT_EQ(more.image_count(), 64);
    EXPECT_EQ(more.get_image(1).blend_mode(), BlendMode::AlphaOnly);
    // Old had images 0 to 2, so image 3 is the first one added by the load.
    EXPECT_EQ(more.get_image(3).blend_mode(), BlendMode::Blend);
    EXPECT_EQ(more.get_direction_name(3), "southeast");

    // Version 2 builds a new pool.
    Bytes version2 = rss_header(2, 0, 1, 1, 1);
    put_v2_direction(version2, 1);
    put_v2_frame(version2, 4, RgbaImage(1, 1, nullptr));
    Spriteset pooled = old;
    ASSERT_TRUE(load_bytes(pooled, version2));
    ASSERT_EQ(pooled.image_count(), 1);
    // Image 0 of old had BlendMode::Replace, so Blend shows that the old image was not reused.
    EXPECT_EQ(pooled.get_image(0).blend_mode(), BlendMode::Blend);
}

TEST(RssFile, RefusedFilesLeaveTheSpritesetUnchanged)
{
    Bytes no_frames = rss_header(3, 0, 1, 1, 1);
    put_v3_direction(no_frames, 0, std::string_view("a\0", 2), {});
    Bytes no_name = rss_header(3, 0, 1, 1, 1);
    put_v3_direction(no_name, 1, "", {{0, 0}});
    Bytes directions_missing = small_version3_file();
    // Offset 12 is the low byte of the direction count. Raised from 2 to 3, it promises a
    // direction beyond the end of the file.
    directions_missing[12] = 3;
    Bytes short_header = rss_header(3, 0, 1, 1, 0);
    short_header.pop_back();
    struct Case
    {
        const char* name;
        Bytes file;
    };
    const Case cases[] = {
        {"empty", {}},
        {"short header", short_header},
        {"signature in capitals", rss_header(3, 0, 1, 1, 0, {}, ".RSS")},
        {"other signature", rss_header(3, 0, 1, 1, 0, {}, ".rfn")},
        {"version 0", rss_header(0, 0, 1, 1, 0)},
        {"version 4", rss_header(4, 0, 1, 1, 0)},
        {"frame width 0", rss_header(3, 0, 0, 1, 0)},
        {"frame height 0", rss_header(3, 0, 1, 0, 0)},
        {"version 3 direction without frames", no_frames},
        {"version 3 name length 0", no_name},
        {"more directions than the file holds", directions_missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_refused_small([&](Spriteset& s) { return load_bytes(s, c.file); });
    }
    MemoryFileProvider files;
    expect_refused_small([&](Spriteset& s) { return s.load("missing.rss", files); });
}

TEST(RssFile, FileCutAnywhereIsRefused)
{
    Bytes version1 = rss_header(1, 0, 1, 1, 0);
    put_pixels(version1, 64, Rgba{1, 2, 3, 4});
    // The middle direction is empty, so some cuts fall exactly between directions, where the
    // header's count of 3 is what tells that something is missing.
    Bytes version2 = rss_header(2, 0, 2, 1, 3);
    put_v2_direction(version2, 2);
    put_v2_frame(version2, 1, patterned_image(2, 1, 1));
    put_v2_frame(version2, 2, patterned_image(2, 1, 1));
    put_v2_direction(version2, 0);
    put_v2_direction(version2, 1);
    put_v2_frame(version2, 3, patterned_image(2, 1, 2));
    const Bytes files[] = {version1, version2, small_version3_file()};
    for (const Bytes& file : files) {
        // The whole file has to load first, or the refusals below would say nothing about the
        // cuts.
        Spriteset whole;
        ASSERT_TRUE(load_bytes(whole, file));
        // The last cuts end inside the last frame entry.
        for (std::size_t length = 0; length < file.size(); ++length) {
            SCOPED_TRACE(testing::Message()
                         << "version " << int(file[4]) << " cut to " << length << " bytes");
            const Bytes cut(file.begin(), file.begin() + std::ptrdiff_t(length));
            expect_refused_small([&](Spriteset& s) { return load_bytes(s, cut); });
        }
    }
}

TEST(RssFile, HostileHeadersAreRefusedWithoutLargeAllocations)
{
    constexpr std::uint16_t most = 65535;
    const auto pad = [](Bytes file) {
        file.resize(1024, 0x41);
        return file;
    };
    // One picture of 65535 * 65535 pixels takes 17179344900 bytes. That does not fit 32 bits, so a
    // size worked out there would wrap and could pass for a small one.
    Bytes huge_frames_v2 = rss_header(2, 0, most, most, most);
    put_v2_direction(huge_frames_v2, most);
    // 65535 frames of 32 + 4 bytes need 2359260 bytes, while the padded file has 1024. Space
    // reserved by the stated count alone could pass the megabyte limit.
    Bytes many_frames_v2 = rss_header(2, 0, 1, 1, most);
    put_v2_direction(many_frames_v2, most);
    Bytes long_lists_v3 = rss_header(3, 0, 1, 1, most);
    put_v3_direction(long_lists_v3, most, std::string_view("a\0", 2), {});
    // This is written by hand because put_v3_direction takes the length from the field itself. It
    // states one frame and a name of 65535 bytes, with no name behind it.
    Bytes long_name_v3 = rss_header(3, 0, 1, 1, most);
    put_u16(long_name_v3, 1);
    long_name_v3.resize(long_name_v3.size() + 6, 0);
    put_u16(long_name_v3, most);
    struct Case
    {
        const char* name;
        Bytes file;
    };
    const Case cases[] = {
        {"version 1 of the largest frames", pad(rss_header(1, 0, most, most, 0))},
        {"version 3 of the most and largest images", pad(rss_header(3, most, most, most, most))},
        {"version 2 of the largest frames", pad(huge_frames_v2)},
        {"version 2 of the most frames", pad(many_frames_v2)},
        {"version 3 of the most directions and frames", pad(long_lists_v3)},
        {"version 3 of the longest name", pad(long_name_v3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_refused_small([&](Spriteset& s) { return load_bytes(s, c.file); });
    }
}

TEST(RssFile, SaveRefusesWhatTheFileCannotHoldAndLeavesTheFileAlone)
{
    const auto with = [](auto change) {
        Spriteset spriteset;
        spriteset.create(2, 2, 1, 2, 1);
        change(spriteset);
        return spriteset;
    };
    struct Case
    {
        const char* name;
        Spriteset spriteset;
    };
    // The upper limits are one above what the round trips show to fit: a name of 65535 bytes needs
    // 65536 with its zero byte, and 65536 itself needs a 17th bit. A name "a\0b" would come back
    // as "a", since loading ends it at the zero.
    const Case cases[] = {
        {"a direction without frames", with([](Spriteset& s) { s.delete_frame(1, 0); })},
        {"a name of 65535 bytes",
         with([](Spriteset& s) { s.set_direction_name(0, std::string(65535, 'a')); })},
        {"a name holding a zero byte",
         with([](Spriteset& s) { s.set_direction_name(1, std::string("a\0b", 3)); })},
        {"65536 images", with([](Spriteset& s) { s.create(1, 1, 65536, 1, 1); })},
        {"65536 directions", with([](Spriteset& s) { s.create(1, 1, 0, 65536, 1); })},
        {"65536 frames in a direction", with([](Spriteset& s) { s.create(1, 1, 0, 1, 65536); })},
        {"frame width 0", with([](Spriteset& s) { s.resize_frames(0, 2); })},
        {"frame height 0", with([](Spriteset& s) { s.resize_frames(2, 0); })},
        {"frame width 65536", with([](Spriteset& s) { s.create(65536, 1, 0, 1, 1); })},
        {"frame height 65536", with([](Spriteset& s) { s.create(1, 65536, 0, 1, 1); })},
        {"a new spriteset", Spriteset()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFileProvider files;
        // The earlier content shows whether a save emptied or overwrote the file before it
        // refused.
        files.add("sprites.rss", {'o', 'l', 'd'});
        EXPECT_FALSE(c.spriteset.save("sprites.rss", files));
        EXPECT_EQ(*files.find("sprites.rss"), (Bytes{'o', 'l', 'd'}));
    }
}

TEST(RssFile, SaveWritesTheTopLeftPartOfImagesOfAnotherSize)
{
    Spriteset spriteset;
    spriteset.create(2, 2, 3, 1, 1);
    spriteset.get_image(0) = patterned_image(3, 3, 1);  // larger: its top-left 2x2
    spriteset.get_image(1) = patterned_image(1, 1, 2);  // smaller: the rest transparent black
    spriteset.get_image(2) = RgbaImage();               // none at all
    const Spriteset loaded = round_trip(spriteset);
    const RgbaImage larger = patterned_image(3, 3, 1);
    // In the 3x3 image these are pixels 0, 1, 3 and 4, counted by rows. Copying the first four in
    // sequence would give 0, 1, 2 and 3 and fail here.
    const Rgba top_left[] = {at(larger, 0, 0), at(larger, 1, 0), at(larger, 0, 1), at(larger, 1, 1)};
    EXPECT_TRUE(loaded.get_image(0).equals(RgbaImage(2, 2, top_left)));
    const Rgba corner[] = {at(patterned_image(1, 1, 2), 0, 0), transparent_black, transparent_black,
                           transparent_black};
    EXPECT_TRUE(loaded.get_image(1).equals(RgbaImage(2, 2, corner)));
    EXPECT_TRUE(loaded.get_image(2).equals(RgbaImage(2, 2, nullptr)));
}

// Streams that take at most accepted bytes in all and answer closes from close().
class FailingProvider final : public FileProvider
{
public:
    FailingProvider(std::int64_t accepted, bool closes) : accepted_(accepted), closes_(closes) {}

    std::unique_ptr<FileStream> open(const std::string&, std::uint32_t) override
    {
        // Each stream starts with the full allowance, so the limit holds for one stream and not
        // for the provider as a whole.
        return std::make_unique<Stream>(accepted_, closes_);
    }

private:
    class Stream final : public FileStream
    {
    public:
        Stream(std::int64_t accepted, bool closes) : left_(accepted), closes_(closes) {}
        std::int32_t read(void*, std::int32_t) override { return 0; }
        std::int32_t write(const void*, std::int32_t count) override
        {
            // The write that crosses the limit comes back short: with 5 bytes left, a count of 8
            // gives 5, and later writes give 0. The minimum is at most count, so the cast back to
            // 32 bits loses nothing.
            const auto taken = static_cast<std::int32_t>(std::min<std::int64_t>(count, left_));
            left_ -= taken;
            return taken;
        }
        std::int64_t size() override { return 0; }
        std::int64_t tell() override { return 0; }
        void seek(std::int64_t) override {}
        bool close() override { return closes_; }

    private:
        std::int64_t left_;
        bool closes_;
    };

    std::int64_t accepted_;
    bool closes_;
};

TEST(RssFile, SaveFailsWhenAWriteOrTheCloseFails)
{
    Spriteset spriteset;
    spriteset.create(2, 2, 2, 2, 2);
    // Each image takes 2 * 2 * 4 = 16 bytes. A direction has 10 fixed bytes, 16 for two frames and
    // on average 8 for the name, as "north" and "northeast" take 6 and 10 with their zero bytes.
    // The sum is 228.
    const std::int64_t file_size = 128 + 2 * 16 + 2 * (10 + 8 + 16);
    FailingProvider complete(file_size, true), short_by_one(file_size - 1, true),
        not_closed(file_size, false);
    // The first two saves pin the size to the byte: file_size is enough and one less is not. The
    // third takes all bytes and fails through close alone.
    EXPECT_TRUE(spriteset.save("sprites.rss", complete));
    EXPECT_FALSE(spriteset.save("sprites.rss", short_by_one));
    EXPECT_FALSE(spriteset.save("sprites.rss", not_closed));
}

}  // namespace
