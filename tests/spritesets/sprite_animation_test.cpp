// Animated pictures of spritesets: a direction written as an animated PNG or GIF reads in Pillow as its
// frames; an animation read back makes one direction whose equal frames share an image; damaged and
// overlong files are refused, the spriteset unchanged, at small cost.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "files/memory_file_provider.h"
#include "files/stdio_file_provider.h"
#include "pillow_reader.h"
#include "spritesets/file_bytes.h"
#include "spritesets/same_spriteset.h"
#include "spritesets/spriteset.h"
#include "test_folder.h"

namespace {

// Three 5x4 images; direction "walk" shows 0 1 0 2, then a frame naming no image; "idle" shows 2.
Spriteset walking_spriteset()
{
    Spriteset spriteset;
    spriteset.create(5, 4, 3, 2, 0);
    for (int i = 0; i < 3; ++i) {
        RgbaImage& image = spriteset.get_image(i);
        image.set_blend_mode(BlendMode::Replace);
        image.fill_rectangle(0, 0, 5, 4, Rgba{0, 0, 0, 0});
        image.fill_rectangle(i, 1, 2, 3, Rgba{std::uint8_t(60 * i + 20), 180, 90, 255});
    }
    spriteset.set_direction_name(0, "walk");
    spriteset.set_direction_name(1, "idle");
    const std::vector<std::pair<int, int>> walk{{0, 10}, {1, 0}, {0, 25}, {2, 3}, {7, 4}};
    for (std::size_t f = 0; f < walk.size(); ++f) {
        spriteset.insert_frame(0, int(f));
        spriteset.set_frame_index(0, int(f), walk[f].first);
        spriteset.set_frame_delay(0, int(f), walk[f].second);
    }
    spriteset.insert_frame(1, 0);
    spriteset.set_frame_index(1, 0, 2);
    return spriteset;
}

RgbaImage shown(const Spriteset& spriteset, int direction, int frame)
{
    const int index = spriteset.get_frame_index(direction, frame);
    if (index < 0 || index >= spriteset.image_count())
        return RgbaImage(spriteset.get_frame_width(), spriteset.get_frame_height(), nullptr);
    return spriteset.get_image(index);
}

}  // namespace

TEST(SpriteAnimation, DirectionFramesAreWhatPillowReads)
{
    TestFolder folder;
    const Spriteset spriteset = walking_spriteset();
    for (const AnimationFormat format : {AnimationFormat::Png, AnimationFormat::Gif}) {
        const auto path = folder.path() / (format == AnimationFormat::Png ? "walk.png" : "walk.gif");
        ASSERT_TRUE(spriteset.export_animation(path.string(), default_file_provider, 0, format, 10));
        const auto pillow = read_with_pillow(path);
        ASSERT_TRUE(pillow);
        EXPECT_EQ(pillow->loop, 0);
        ASSERT_EQ(pillow->frames.size(), 5u);
        for (int f = 0; f < 5; ++f) {
            // These colours are few enough for the GIF to keep them exactly.
            EXPECT_TRUE(pillow->frames[std::size_t(f)].image.equals(shown(spriteset, 0, f))) << f;
            EXPECT_EQ(pillow->frames[std::size_t(f)].duration, spriteset.get_frame_delay(0, f) * 10) << f;
        }
    }
}

TEST(SpriteAnimation, AnAnimationReadsAsOneDirectionOfSharedImages)
{
    TestFolder folder;
    const Spriteset spriteset = walking_spriteset();
    const auto path = (folder.path() / "walk.png").string();
    ASSERT_TRUE(spriteset.export_animation(path, default_file_provider, 0, AnimationFormat::Png, 16));
    Spriteset read = marked_spriteset();
    Spriteset::AnimationProblem problem = Spriteset::AnimationProblem::TooLarge;
    ASSERT_TRUE(read.import_animation(path, default_file_provider, 16, "walk", &problem));
    EXPECT_EQ(problem, Spriteset::AnimationProblem::None);
    EXPECT_EQ(read.get_frame_width(), 5);
    EXPECT_EQ(read.get_frame_height(), 4);
    ASSERT_EQ(read.direction_count(), 1);
    EXPECT_EQ(read.get_direction_name(0), "walk");
    ASSERT_EQ(read.image_count(), 4);  // 0, 1, 2 and the empty frame
    ASSERT_EQ(read.frame_count(0), 5);
    const std::vector<int> images{0, 1, 0, 2, 3};
    for (int f = 0; f < 5; ++f) {
        EXPECT_EQ(read.get_frame_index(0, f), images[std::size_t(f)]) << f;
        EXPECT_EQ(read.get_frame_delay(0, f), spriteset.get_frame_delay(0, f)) << f;
        EXPECT_TRUE(read.get_image(read.get_frame_index(0, f)).equals(shown(spriteset, 0, f))) << f;
    }
    std::int32_t box[4];
    read.get_box(box[0], box[1], box[2], box[3]);
    EXPECT_EQ(box[0] | box[1] | box[2] | box[3], 0);
}

// A GIF of a side x side canvas with a two-colour table, then count images of one pixel each.
Bytes gif_of_one_pixel_frames(std::uint16_t side, int count)
{
    const std::uint8_t low = std::uint8_t(side);
    const std::uint8_t high = std::uint8_t(side >> 8);
    Bytes gif{'G', 'I', 'F', '8', '9', 'a', low, high, low, high, 0x80, 0, 0, 0, 0, 0, 255, 255, 255};
    const Bytes image{0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0};
    gif.reserve(gif.size() + image.size() * std::size_t(count) + 1);
    for (int i = 0; i < count; ++i)
        gif.insert(gif.end(), image.begin(), image.end());
    gif.push_back(0x3B);
    return gif;
}

TEST(SpriteAnimation, AGifOfAMillionFramesStopsAtTheFirstFrameTooMany)
{
    // A million frames of 1x1; then 1100 frames of one pixel on a canvas of 1024x1024, which pass the
    // 2^30 pixels of canvases read at frame 1025.
    const struct
    {
        std::uint16_t side;
        int count;
        Spriteset::AnimationProblem problem;
        std::size_t peak;
    } cases[] = {
        {1, 1'000'000, Spriteset::AnimationProblem::TooManyFrames, std::size_t(4) << 20},
        {1024, 1100, Spriteset::AnimationProblem::TooLong, std::size_t(24) << 20},
    };
    for (const auto& c : cases) {
        MemoryFileProvider files;
        files.add("many.gif", gif_of_one_pixel_frames(c.side, c.count));
        Spriteset spriteset = marked_spriteset();
        Spriteset::AnimationProblem problem = Spriteset::AnimationProblem::None;
        reset_largest_allocation();
        EXPECT_FALSE(spriteset.import_animation("many.gif", files, 10, "x", &problem)) << c.side;
        EXPECT_EQ(problem, c.problem) << c.side;
        EXPECT_LT(peak_allocation(), c.peak) << c.side;
        expect_same_spriteset(spriteset, marked_spriteset());
    }
}

TEST(SpriteAnimation, DamagedAnimationsAreRefused)
{
    TestFolder folder;
    const auto path = folder.path() / "walk.png";
    ASSERT_TRUE(walking_spriteset().export_animation(path.string(), default_file_provider, 0,
                                                     AnimationFormat::Png, 10));
    const Bytes good = file_bytes(path);
    // The second frame control: its x offset moved so that the frame overruns the canvas, its CRC made
    // right again so that only the rectangle is wrong.
    Bytes overrun = good;
    std::size_t second = 0;
    for (std::size_t at = 8, seen = 0; at + 8 < overrun.size();) {
        const std::size_t length =
            std::size_t(overrun[at]) << 24 | overrun[at + 1] << 16 | overrun[at + 2] << 8 | overrun[at + 3];
        if (std::string(overrun.begin() + std::ptrdiff_t(at + 4), overrun.begin() + std::ptrdiff_t(at + 8)) ==
                "fcTL" &&
            ++seen == 2) {
            second = at;
            break;
        }
        at += 12 + length;
    }
    ASSERT_NE(second, 0u);
    overrun[second + 8 + 16] = 3;  // x offset 3 of a 5-wide frame on a 5-wide canvas
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::size_t i = second + 4; i < second + 8 + 26; ++i) {
        crc ^= overrun[i];
        for (int k = 0; k < 8; ++k)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
    }
    crc ^= 0xFFFFFFFF;
    for (int k = 0; k < 4; ++k)
        overrun[second + 8 + 26 + std::size_t(k)] = std::uint8_t(crc >> (24 - 8 * k));
    Bytes flipped = good;
    flipped[flipped.size() / 2] ^= 0x40;
    const Bytes truncated(good.begin(), good.begin() + std::ptrdiff_t(good.size() - 20));
    for (const Bytes* bytes : std::initializer_list<const Bytes*>{&overrun, &flipped, &truncated}) {
        MemoryFileProvider files;
        files.add("bad.png", *bytes);
        Spriteset spriteset = marked_spriteset();
        Spriteset::AnimationProblem problem = Spriteset::AnimationProblem::None;
        EXPECT_FALSE(spriteset.import_animation("bad.png", files, 10, "x", &problem));
        EXPECT_EQ(problem, Spriteset::AnimationProblem::Unreadable);
        expect_same_spriteset(spriteset, marked_spriteset());
    }
}
