// Animated pictures: what save_animation writes is read back by Pillow, a reader the project did not
// write, and by load_animation; what Pillow writes, with every way of composing frames, load_animation
// reads as Pillow does; damaged files are refused.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "files/memory_file_provider.h"
#include "files/stdio_file_provider.h"
#include "images/animation.h"
#include "images/rgba_image.h"
#include "pillow_reader.h"
#include "test_folder.h"

namespace {

// What one load delivered. The frames and times grow together, so equal indexes belong together,
// and loops stays at -1 unless the load stores a count.
struct Read
{
    std::vector<RgbaImage> frames;
    std::vector<std::int32_t> milliseconds;
    std::int32_t loops = -1;
    bool ok = false;
};

// Frames delivered before a failure stay in the result with ok false, so a test can also check
// that a refused file delivered none.
Read read_animation(const std::filesystem::path& path)
{
    Read read;
    read.ok = load_animation(
        path.string(), default_file_provider,
        [&](const RgbaImage& frame, std::int32_t ms) {
            // Copies the frame, since the reference is only given to the callback for this call.
            // Returning true asks for the next frame.
            read.frames.push_back(frame);
            read.milliseconds.push_back(ms);
            return true;
        },
        &read.loops);
    return read;
}

// Five 6x5 frames: opaque colours, then transparent corners (which must not show the opaque frame before),
// partial alpha, then the first frame twice (the writer stores what changed: the last frame changes
// nothing).
std::vector<RgbaImage> sample_frames()
{
    std::vector<RgbaImage> frames;
    for (int f = 0; f < 3; ++f) {
        RgbaImage frame(6, 5, Rgba{std::uint8_t(40 * f), 200, std::uint8_t(255 - 60 * f), 255});
        // Without Replace, drawing a pixel of alpha 0 would not make it transparent, and the
        // corners below depend on that.
        frame.set_blend_mode(BlendMode::Replace);
        frame.fill_rectangle(1, 1, 2 + f, 2, Rgba{250, std::uint8_t(30 * f), 10, 255});
        if (f > 0) frame.set_pixel(0, 0, Rgba{0, 0, 0, 0});
        frame.set_pixel(5, 4, Rgba{9, 8, 7, std::uint8_t(f == 0 ? 255 : 0)});
        // Alpha 90 is below 128, so this pixel survives in a PNG but becomes fully transparent in
        // a GIF.
        if (f == 2) frame.set_pixel(3, 3, Rgba{100, 50, 25, 90});
        frames.push_back(frame);
    }
    // The first copy differs from frame 2 before it, the second is identical to its predecessor.
    // Pushing an element of the same vector is allowed even when the vector has to grow.
    frames.push_back(frames[0]);
    frames.push_back(frames[0]);
    return frames;
}

// The result points into frames, so that vector must stay alive and must not be resized while the
// result is in use. There must be at least as many times as frames.
std::vector<AnimationFrame> timed(const std::vector<RgbaImage>& frames, const std::vector<std::int32_t>& ms)
{
    std::vector<AnimationFrame> out;
    for (std::size_t i = 0; i < frames.size(); ++i)
        out.push_back({&frames[i], ms[i]});
    return out;
}

// The GIF form of a pixel: alpha below 128 is transparent, the rest opaque.
bool within_palette_error(const RgbaImage& gif, const RgbaImage& source, int tolerance)
{
    for (std::int32_t y = 0; y < source.height(); ++y) {
        for (std::int32_t x = 0; x < source.width(); ++x) {
            // The loops follow the source's size, while each image is indexed by its own width, so
            // gif must be at least as large as source.
            const Rgba s = source.pixels()[y * source.width() + x];
            const Rgba g = gif.pixels()[y * gif.width() + x];
            if (s.alpha < 128) {
                // The colour under a transparent pixel is ignored, as it cannot be seen.
                if (g.alpha != 0) return false;
                continue;
            }
            // Each colour channel is held to the tolerance by itself, but alpha must be exactly
            // 255: a source alpha of 200 has to come back opaque.
            if (g.alpha != 255 || std::abs(g.red - s.red) > tolerance ||
                std::abs(g.green - s.green) > tolerance || std::abs(g.blue - s.blue) > tolerance)
                return false;
        }
    }
    return true;
}

// One time for each of the five sample frames. It includes zero, and 1234, which is not a whole
// number of hundredths of a second and so tells the exact PNG times from the rounded GIF ones.
const std::vector<std::int32_t> sample_times{100, 0, 250, 1234, 20};

}  // namespace

TEST(AnimationFile, PngFramesAreExactForPillowAndForTheReader)
{
    TestFolder folder;
    const auto path = folder.path() / "walk.png";
    const std::vector<RgbaImage> frames = sample_frames();
    ASSERT_TRUE(save_animation(path.string(), default_file_provider, AnimationFormat::Png,
                               timed(frames, sample_times)));

    const auto pillow = read_with_pillow(path);
    ASSERT_TRUE(pillow);
    EXPECT_EQ(pillow->format, "PNG");
    // No play count was passed to the save, and 0 stands for playing for ever.
    EXPECT_EQ(pillow->loop, 0);
    ASSERT_EQ(pillow->frames.size(), frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_TRUE(pillow->frames[i].image.equals(frames[i])) << "frame " << i;
        EXPECT_EQ(pillow->frames[i].duration, sample_times[i]) << "frame " << i;
    }

    const Read read = read_animation(path);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.loops, 0);
    ASSERT_EQ(read.frames.size(), frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i)
        EXPECT_TRUE(read.frames[i].equals(frames[i])) << "frame " << i;
    EXPECT_EQ(read.milliseconds, sample_times);
}

TEST(AnimationFile, GifFramesAreWithinThePaletteAndKeepTransparency)
{
    TestFolder folder;
    const auto path = folder.path() / "walk.gif";
    const std::vector<RgbaImage> frames = sample_frames();
    // The final 3 is the number of plays. Pillow reports it as 2 repeats, while load_animation
    // gives back 3.
    ASSERT_TRUE(save_animation(path.string(), default_file_provider, AnimationFormat::Gif,
                               timed(frames, sample_times), 3));

    const auto pillow = read_with_pillow(path);
    ASSERT_TRUE(pillow);
    EXPECT_EQ(pillow->format, "GIF");
    EXPECT_EQ(pillow->loop, 2);  // played three times: twice more than once
    ASSERT_EQ(pillow->frames.size(), frames.size());
    // GIF counts time in hundredths of a second, so 1234 ms is stored as 123 and read back as 1230
    // ms. The other times are multiples of 10 and stay as they are.
    const std::vector<double> hundredths{100, 0, 250, 1230, 20};
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // So few colours need no reduction: each comes back within rounding.
        EXPECT_TRUE(within_palette_error(pillow->frames[i].image, frames[i], 2)) << "frame " << i;
        EXPECT_EQ(pillow->frames[i].duration, hundredths[i]) << "frame " << i;
    }
    const Read read = read_animation(path);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.loops, 3);
    ASSERT_EQ(read.frames.size(), frames.size());
    // Compared with Pillow's frames, not the source, because the palette may have moved the
    // colours slightly. The two readers must agree exactly on the same file.
    for (std::size_t i = 0; i < frames.size(); ++i)
        EXPECT_TRUE(read.frames[i].equals(pillow->frames[i].image)) << "frame " << i;
}

TEST(AnimationFile, GifOfManyColoursStaysCloseAndTransparencyExact)
{
    TestFolder folder;
    const auto path = folder.path() / "gradient.gif";
    // The loops below give each position its own red and green, x * 4 and y * 4, with a largest
    // value of 252, so nothing wraps. Every seventh diagonal is transparent.
    RgbaImage frame(64, 64, Rgba{});
    for (std::int32_t y = 0; y < 64; ++y)
        for (std::int32_t x = 0; x < 64; ++x)
            frame.pixels()[y * 64 + x] =
                Rgba{std::uint8_t(x * 4), std::uint8_t(y * 4), std::uint8_t((x + y) * 2),
                     std::uint8_t((x + y) % 7 == 0 ? 0 : 255)};
    // A named vector, because timed keeps pointers to its elements.
    const std::vector<RgbaImage> frames{frame};
    ASSERT_TRUE(
        save_animation(path.string(), default_file_provider, AnimationFormat::Gif, timed(frames, {40})));
    const auto pillow = read_with_pillow(path);
    ASSERT_TRUE(pillow);
    ASSERT_EQ(pillow->frames.size(), 1u);
    // 4096 colours in at most 255: a reduction error, but every transparent pixel exact.
    EXPECT_TRUE(within_palette_error(pillow->frames[0].image, frame, 24));
}

TEST(AnimationFile, ReadsWhatPillowComposes)
{
    TestFolder folder;
    for (const char* name : {"pillow.png", "pillow.gif"}) {
        const auto path = folder.path() / name;
        // The single quotes keep a folder name with spaces together as one shell argument.
        const std::string command =
            "/usr/bin/python3 '" GLYPH_TESTS_DIR "/pillow_frames.py' --write '" + path.string() + "'";
        // Stops the test if the script fails, since there would be no dependable file for the two
        // readers to compare.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const auto pillow = read_with_pillow(path);
        ASSERT_TRUE(pillow);
        const Read read = read_animation(path);
        ASSERT_TRUE(read.ok) << name;
        ASSERT_EQ(read.frames.size(), pillow->frames.size()) << name;
        for (std::size_t i = 0; i < read.frames.size(); ++i) {
            EXPECT_TRUE(read.frames[i].equals(pillow->frames[i].image)) << name << " frame " << i;
            EXPECT_EQ(read.milliseconds[i], pillow->frames[i].duration) << name << " frame " << i;
        }
    }
}

// Four refusals: no frames at all, frames of different sizes (4x4 and 4x5), a frame without
// pixels, and 70000 plays. The last uses a frame that is fine by itself, so only the play count
// can be the reason.
TEST(AnimationFile, SaveRefusesWhatItCannotWrite)
{
    TestFolder folder;
    const auto path = folder.path() / "x.png";
    const RgbaImage a(4, 4, Rgba{1, 2, 3, 255});
    const RgbaImage b(4, 5, Rgba{1, 2, 3, 255});
    const RgbaImage empty;
    EXPECT_FALSE(save_animation(path.string(), default_file_provider, AnimationFormat::Png, {}));
    const std::vector<AnimationFrame> mixed{{&a, 10}, {&b, 10}};
    EXPECT_FALSE(save_animation(path.string(), default_file_provider, AnimationFormat::Gif, mixed));
    const std::vector<AnimationFrame> none{{&empty, 10}};
    EXPECT_FALSE(save_animation(path.string(), default_file_provider, AnimationFormat::Png, none));
    const std::vector<AnimationFrame> one{{&a, 10}};
    EXPECT_FALSE(save_animation(path.string(), default_file_provider, AnimationFormat::Png, one, 70000));
    // A refused save must not leave even an empty file behind.
    EXPECT_TRUE(entries(folder.path()).empty());
}

// load_animation_times must agree with load_animation on times and play count, although its
// callback gets a width and height instead of a picture. Running both on one file in memory, for
// both formats, catches either one drifting from the other.
TEST(AnimationFile, TimesAloneAreWhatTheFramesReadGive)
{
    const std::vector<RgbaImage> frames = sample_frames();
    for (const AnimationFormat format : {AnimationFormat::Png, AnimationFormat::Gif}) {
        SCOPED_TRACE(format == AnimationFormat::Png ? "png" : "gif");
        MemoryFileProvider files;
        // Seven plays is neither the default nor the -1 the variables start with, so the count
        // must really have come from the file.
        ASSERT_TRUE(save_animation("walk", files, format, timed(frames, sample_times), 7));
        std::vector<std::int32_t> with_frames;
        std::int32_t loops_with_frames = -1;
        ASSERT_TRUE(load_animation(
            "walk", files,
            [&](const RgbaImage&, std::int32_t ms) {
                with_frames.push_back(ms);
                return true;
            },
            &loops_with_frames));
        std::vector<std::int32_t> times;
        std::int32_t loops = -1;
        ASSERT_TRUE(load_animation_times(
            "walk", files,
            [&](std::int32_t width, std::int32_t height, std::int32_t ms) {
                EXPECT_EQ(width, 6);
                EXPECT_EQ(height, 5);
                times.push_back(ms);
                return true;
            },
            &loops));
        EXPECT_EQ(times, with_frames);
        EXPECT_EQ(loops, loops_with_frames);
        EXPECT_EQ(loops, 7);

        // A sink that stops the reading, or throws, ends it at that frame.
        int seen = 0;
        // The callback returns true for the first frame and false for the second. Stopping early
        // makes the load return false, and seen staying at 2 shows that it was not called again.
        EXPECT_FALSE(load_animation_times(
            "walk", files, [&](std::int32_t, std::int32_t, std::int32_t) { return ++seen < 2; }));
        EXPECT_EQ(seen, 2);
        seen = 0;
        // The exception from the third call must reach the caller unchanged, not be turned into a
        // false result. The cast drops the return value, which is not expected here.
        EXPECT_THROW(static_cast<void>(load_animation_times("walk", files,
                                                            [&](std::int32_t, std::int32_t, std::int32_t) {
                                                                if (++seen == 3) throw std::bad_alloc();
                                                                return true;
                                                            })),
                     std::bad_alloc);
        EXPECT_EQ(seen, 3);
    }
}

TEST(AnimationFile, AStillPictureIsOneFrame)
{
    TestFolder folder;
    const auto path = folder.path() / "still.png";
    RgbaImage picture(3, 2, Rgba{5, 6, 7, 8});
    ASSERT_TRUE(picture.save(path.string(), default_file_provider));
    const Read read = read_animation(path);
    ASSERT_TRUE(read.ok);
    ASSERT_EQ(read.frames.size(), 1u);
    EXPECT_TRUE(read.frames[0].equals(picture));
    // A still picture has no frame time or play count of its own, so the reader gives 0 ms and a
    // single play.
    EXPECT_EQ(read.milliseconds[0], 0);
    EXPECT_EQ(read.loops, 1);
}

TEST(AnimationFile, AnAnimationControlWithoutAFrameControlHasNoFrameAndIsRefused)
{
    TestFolder folder;
    const auto still = folder.path() / "still.png";
    ASSERT_TRUE(RgbaImage(2, 2, Rgba{1, 2, 3, 255}).save(still.string(), default_file_provider));
    std::vector<std::uint8_t> bytes = file_bytes(still);
    // acTL of one frame, playing for ever, after the 8-byte signature and the 25-byte IHDR chunk.
    std::vector<std::uint8_t> chunk{0, 0, 0, 8, 'a', 'c', 'T', 'L', 0, 0, 0, 1, 0, 0, 0, 0};
    // The chunk needs a correct CRC-32, or the reader could refuse the file as damaged and the
    // test would pass for the wrong reason.
    std::uint32_t crc = 0xFFFFFFFF;
    // Starts at the chunk type: PNG leaves the 4 length bytes out of the checksum.
    for (std::size_t i = 4; i < chunk.size(); ++i) {
        crc ^= chunk[i];
        for (int k = 0; k < 8; ++k)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
    }
    crc ^= 0xFFFFFFFF;
    // Most significant byte first, as PNG stores its numbers: the shifts are 24, 16, 8 and 0.
    for (int k = 0; k < 4; ++k)
        chunk.push_back(std::uint8_t(crc >> (24 - 8 * k)));
    // Offset 33 is 8 + 25, right behind IHDR and so ahead of the image data, where an acTL chunk
    // has to be.
    bytes.insert(bytes.begin() + 33, chunk.begin(), chunk.end());
    const auto path = folder.path() / "empty.png";
    write_file_bytes(path, bytes);
    // The picture is no frame of the animation, and the animation names none.
    const Read read = read_animation(path);
    EXPECT_FALSE(read.ok);
    EXPECT_TRUE(read.frames.empty());
}

TEST(AnimationFile, ASaveThatFailsPartWayLeavesTheFileAsItWas)
{
    const std::vector<RgbaImage> frames = sample_frames();
    for (const AnimationFormat format : {AnimationFormat::Png, AnimationFormat::Gif}) {
        // The limits stop the save at its very first byte, near the start, and further into the
        // file.
        for (const std::int64_t limit : {0, 40, 200}) {
            MemoryFileProvider files;
            files.add("walk", {'o', 'l', 'd'});
            files.set_write_faults({limit, false});
            EXPECT_FALSE(save_animation("walk", files, format, timed(frames, sample_times))) << limit;
            EXPECT_EQ(*files.find("walk"), (std::vector<std::uint8_t>{'o', 'l', 'd'})) << limit;
        }
        // Here no byte limit is set and only the close fails, which must still make the save
        // return false.
        MemoryFileProvider files;
        files.set_write_faults({-1, true});
        EXPECT_FALSE(save_animation("walk", files, format, timed(frames, sample_times)));
    }
}
