/*
 * Exercises Spriteset through its public calls: the empty state, create on new and filled
 * spritesets, frame resizing, insertion and deletion, lookup by name and the stored box. The tests
 * each build their own spriteset and share no state, so their order does not matter. Two helpers
 * carry the repeated checks, one for the box and one for the frames of the directions. Expected
 * values are written out as literals, so a change of a default such as the delay of 8 or the name
 * "unnamed" shows up here.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "pixel_at.h"
#include "spritesets/same_spriteset.h"
#include "spritesets/spriteset.h"

namespace {

void expect_box(const Spriteset& spriteset, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                std::int32_t y2)
{
    // No caller expects -7, so a get_box that left one of its reference arguments unwritten would
    // fail here, even in the case where the box is all zeros.
    std::int32_t box[4] = {-7, -7, -7, -7};
    spriteset.get_box(box[0], box[1], box[2], box[3]);
    EXPECT_EQ(box[0], x1);
    EXPECT_EQ(box[1], y1);
    EXPECT_EQ(box[2], x2);
    EXPECT_EQ(box[3], y2);
}

// Every frame of every direction is (image_index, delay).
void expect_all_frames(const Spriteset& spriteset, std::int32_t frames, std::int32_t image_index,
                       std::int32_t delay)
{
    // A spriteset without directions passes unchecked, so a test that relies on this helper should
    // assert the direction count first.
    for (std::int32_t d = 0; d < spriteset.direction_count(); ++d) {
        // ASSERT leaves only this helper, not the calling test, and keeps the inner loop from
        // asking for frames that do not exist. With frames equal to 0 the inner loop never runs,
        // and image_index and delay are ignored.
        ASSERT_EQ(spriteset.frame_count(d), frames) << "direction " << d;
        for (std::int32_t f = 0; f < frames; ++f) {
            EXPECT_EQ(spriteset.get_frame_index(d, f), image_index);
            EXPECT_EQ(spriteset.get_frame_delay(d, f), delay);
        }
    }
}

TEST(Spriteset, NewSpritesetIsEmpty)
{
    const Spriteset spriteset;
    EXPECT_EQ(spriteset.image_count(), 0);
    EXPECT_EQ(spriteset.direction_count(), 0);
    EXPECT_EQ(spriteset.get_frame_width(), 0);
    EXPECT_EQ(spriteset.get_frame_height(), 0);
    expect_box(spriteset, 0, 0, 0, 0);
}

TEST(Spriteset, CreateGivesOpaqueBlackImagesAndUnnamedDirections)
{
    Spriteset spriteset;
    // Set before create, to show by the last check that create leaves the box alone.
    spriteset.set_box(1, 2, 3, 4);
    // The arguments are frame width, frame height, images, directions and frames per direction.
    spriteset.create(16, 32, 4, 2, 3);

    EXPECT_EQ(spriteset.get_frame_width(), 16);
    EXPECT_EQ(spriteset.get_frame_height(), 32);
    ASSERT_EQ(spriteset.image_count(), 4);
    for (std::int32_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(spriteset.get_image(i).equals(RgbaImage(16, 32, opaque_black)));
        EXPECT_EQ(spriteset.get_image(i).blend_mode(), BlendMode::Blend);
    }
    ASSERT_EQ(spriteset.direction_count(), 2);
    EXPECT_EQ(spriteset.get_direction_name(0), "unnamed");
    EXPECT_EQ(spriteset.get_direction_name(1), "unnamed");
    expect_all_frames(spriteset, 3, 0, 8);
    expect_box(spriteset, 1, 2, 3, 4);
}

TEST(Spriteset, CreateWithoutFramesLeavesNamesAlone)
{
    Spriteset spriteset;
    // With no frames per direction, new directions keep an empty name; "unnamed" is given when
    // create is asked for frames.
    spriteset.create(16, 32, 4, 2, 0);
    ASSERT_EQ(spriteset.direction_count(), 2);
    EXPECT_EQ(spriteset.get_direction_name(0), "");
    EXPECT_EQ(spriteset.get_direction_name(1), "");
    expect_all_frames(spriteset, 0, 0, 0);

    spriteset.set_direction_name(0, "walk");
    // Gives direction 0 a frame that the next create has to remove while it keeps the name "walk".
    spriteset.insert_frame(0, 0);
    spriteset.create(16, 32, 4, 3, 0);
    EXPECT_EQ(spriteset.get_direction_name(0), "walk");
    EXPECT_EQ(spriteset.get_direction_name(2), "");
    expect_all_frames(spriteset, 0, 0, 0);
}

TEST(Spriteset, CreateOnAFullSpritesetKeepsTheFirstImagesAndDirections)
{
    Spriteset spriteset;
    spriteset.create(4, 4, 10, 5, 2);
    // The red value of the top-left pixel is the image's number, which shows later that images 0
    // to 3 survive the cut from 10 to 4.
    for (std::int32_t i = 0; i < 10; ++i)
        spriteset.get_image(i).set_pixel(0, 0, Rgba{std::uint8_t(i), 0, 0, 255});
    spriteset.get_image(1).set_blend_mode(BlendMode::RgbOnly);
    for (std::int32_t d = 0; d < 5; ++d) {
        spriteset.set_direction_name(d, std::string(1, char('a' + d)));
        spriteset.set_frame_index(d, 1, 9);
    }

    // The frame goes from 4 x 4 to 6 x 3, so one call covers both padding (columns 4 and 5) and
    // cropping (row 3).
    spriteset.create(6, 3, 4, 2, 1);

    ASSERT_EQ(spriteset.image_count(), 4);
    for (std::int32_t i = 0; i < 4; ++i) {
        const RgbaImage& image = spriteset.get_image(i);
        ASSERT_EQ(image.width(), 6);
        ASSERT_EQ(image.height(), 3);
        EXPECT_EQ(at(image, 0, 0), (Rgba{std::uint8_t(i), 0, 0, 255}));  // top-left content kept
        EXPECT_EQ(at(image, 5, 2), opaque_black);                        // new area
    }
    EXPECT_EQ(spriteset.get_image(1).blend_mode(), BlendMode::RgbOnly);
    ASSERT_EQ(spriteset.direction_count(), 2);
    // Direction 1 was called "b": create with frames renames the directions it keeps, unlike
    // create with none.
    EXPECT_EQ(spriteset.get_direction_name(1), "unnamed");
    // Frame 1, which held image index 9, has been cut off; the frame that stays has index 0 and
    // delay 8.
    expect_all_frames(spriteset, 1, 0, 8);
}

TEST(Spriteset, NegativeCountsAndSizesCountAsZero)
{
    Spriteset spriteset = marked_spriteset();
    spriteset.create(-3, -4, -1, -2, -5);
    EXPECT_EQ(spriteset.get_frame_width(), 0);
    EXPECT_EQ(spriteset.get_frame_height(), 0);
    EXPECT_EQ(spriteset.image_count(), 0);
    EXPECT_EQ(spriteset.direction_count(), 0);

    // One 2 x 2 image and one direction; the frame count of -1 acts as 0, so the direction stays
    // nameless.
    spriteset.create(2, 2, 1, 1, -1);
    EXPECT_EQ(spriteset.frame_count(0), 0);
    EXPECT_EQ(spriteset.get_direction_name(0), "");

    // Images are left alone when the new frame has no area; the frame size is still set.
    spriteset.resize_frames(-5, 7);
    // The sides are clamped separately: -5 becomes 0 while 7 is kept. From here on the frame size
    // and the size of the image disagree, so neither can stand in for the other.
    EXPECT_EQ(spriteset.get_frame_width(), 0);
    EXPECT_EQ(spriteset.get_frame_height(), 7);
    EXPECT_EQ(spriteset.get_image(0).width(), 2);
    spriteset.rescale_frames(3, -1);
    EXPECT_EQ(spriteset.get_frame_width(), 3);
    EXPECT_EQ(spriteset.get_frame_height(), 0);
    EXPECT_EQ(spriteset.get_image(0).width(), 2);
}

TEST(Spriteset, ResizeKeepsContentAndRescaleScalesIt)
{
    Spriteset spriteset;
    spriteset.create(2, 1, 1, 0, 0);
    RgbaImage& image = spriteset.get_image(0);
    image.set_blend_mode(BlendMode::Replace);
    image.set_pixel(0, 0, Rgba{1, 2, 3, 4});
    image.set_pixel(1, 0, Rgba{5, 6, 7, 8});

    // The copy must have pixels of its own: it is resized first, and the rescale below still
    // starts from the original 2 x 1 picture.
    Spriteset resized = spriteset;
    resized.resize_frames(3, 2);
    // Row by row: the two old pixels and one black pixel, then a black row. The low alpha values 4
    // and 8 must come through unblended.
    const Rgba kept[] = {{1, 2, 3, 4}, {5, 6, 7, 8}, opaque_black, opaque_black, opaque_black, opaque_black};
    EXPECT_TRUE(resized.get_image(0).equals(RgbaImage(3, 2, kept)));
    EXPECT_EQ(resized.get_frame_width(), 3);
    EXPECT_EQ(resized.get_frame_height(), 2);

    spriteset.rescale_frames(4, 2);
    // Both sides double, so target column x takes source column x / 2: columns 0 and 1 repeat the
    // first pixel, 2 and 3 the second, in both rows. No colours are mixed.
    const Rgba scaled[] = {{1, 2, 3, 4}, {1, 2, 3, 4}, {5, 6, 7, 8}, {5, 6, 7, 8},
                           {1, 2, 3, 4}, {1, 2, 3, 4}, {5, 6, 7, 8}, {5, 6, 7, 8}};
    EXPECT_TRUE(spriteset.get_image(0).equals(RgbaImage(4, 2, scaled)));
    EXPECT_EQ(spriteset.get_frame_width(), 4);
    EXPECT_EQ(spriteset.get_frame_height(), 2);
}

TEST(Spriteset, InsertedImagesAreTransparentAndFramesKeepTheirIndices)
{
    Spriteset spriteset;
    spriteset.create(2, 2, 2, 1, 1);
    spriteset.get_image(0) = RgbaImage(2, 2, Rgba{1, 0, 0, 255});  // A
    spriteset.get_image(1) = RgbaImage(2, 2, Rgba{2, 0, 0, 255});  // B

    // Insertion at 0 moves A to 1 and B to 2. The new image is transparent, where create fills
    // with opaque black.
    spriteset.insert_image(0);
    ASSERT_EQ(spriteset.image_count(), 3);
    EXPECT_TRUE(spriteset.get_image(0).equals(RgbaImage(2, 2, nullptr)));
    EXPECT_EQ(spriteset.get_image(0).blend_mode(), BlendMode::Blend);
    EXPECT_EQ(at(spriteset.get_image(1), 0, 0).red, 1);
    EXPECT_EQ(at(spriteset.get_image(2), 0, 0).red, 2);
    EXPECT_EQ(spriteset.get_frame_index(0, 0), 0);  // now the blank image

    spriteset.set_frame_index(0, 0, 2);
    // The first call removes the blank image and the second removes A, so B ends at 0. Neither
    // adjusts the frame's index 2, so code that turns a frame into an image has to check the range
    // itself.
    spriteset.delete_image(0);
    spriteset.delete_image(0);
    ASSERT_EQ(spriteset.image_count(), 1);
    EXPECT_EQ(at(spriteset.get_image(0), 0, 0).red, 2);
    EXPECT_EQ(spriteset.get_frame_index(0, 0), 2);  // names no image any more
}

TEST(Spriteset, InsertedImageTooLargeForMemoryIsEmpty)
{
    constexpr std::int32_t huge = std::numeric_limits<std::int32_t>::max();
    Spriteset spriteset;
    // With no images, create only records the frame size; the memory is first asked for by
    // insert_image. At 4 bytes per pixel one image would need just under 2^64 bytes.
    spriteset.create(huge, huge, 0, 0, 0);
    spriteset.insert_image(0);
    // The failed allocation still adds an entry to the list, so a counted image can have null
    // pixels.
    ASSERT_EQ(spriteset.image_count(), 1);
    EXPECT_EQ(spriteset.get_image(0).pixels(), nullptr);
}

TEST(Spriteset, DirectionsAndFramesAreInsertedAndDeletedInPlace)
{
    Spriteset spriteset;
    // Unlike create with no frames, insert_direction supplies a name and one frame.
    spriteset.insert_direction(0);
    ASSERT_EQ(spriteset.direction_count(), 1);
    EXPECT_EQ(spriteset.get_direction_name(0), "unnamed");
    expect_all_frames(spriteset, 1, 0, 8);

    spriteset.set_direction_name(0, "b");
    // The names go from b to a, b; then position 2, equal to the count, appends c; deleting 1
    // leaves a, c.
    spriteset.insert_direction(0);
    spriteset.set_direction_name(0, "a");
    spriteset.insert_direction(2);
    spriteset.set_direction_name(2, "c");
    spriteset.delete_direction(1);
    ASSERT_EQ(spriteset.direction_count(), 2);
    EXPECT_EQ(spriteset.get_direction_name(0), "a");
    EXPECT_EQ(spriteset.get_direction_name(1), "c");

    spriteset.set_frame_index(1, 0, 5);
    spriteset.set_frame_delay(1, 0, 50);
    // The frame (5, 50) moves to position 1 behind a default frame (0, 8), and the insertion at 2
    // appends. Deleting frame 0 below then leaves the delays 50 and 70.
    spriteset.insert_frame(1, 0);
    spriteset.insert_frame(1, 2);
    spriteset.set_frame_delay(1, 2, 70);
    ASSERT_EQ(spriteset.frame_count(1), 3);
    EXPECT_EQ(spriteset.get_frame_index(1, 0), 0);
    EXPECT_EQ(spriteset.get_frame_delay(1, 0), 8);
    EXPECT_EQ(spriteset.get_frame_index(1, 1), 5);
    EXPECT_EQ(spriteset.get_frame_delay(1, 1), 50);
    spriteset.delete_frame(1, 0);
    ASSERT_EQ(spriteset.frame_count(1), 2);
    EXPECT_EQ(spriteset.get_frame_delay(1, 0), 50);
    EXPECT_EQ(spriteset.get_frame_delay(1, 1), 70);

    // An empty name is stored as it is and not replaced by "unnamed".
    spriteset.set_direction_name(0, "");
    EXPECT_EQ(spriteset.get_direction_name(0), "");
}

TEST(Spriteset, LookupsByNameIgnoreCaseAndFallBackToDirectionZero)
{
    Spriteset spriteset;
    spriteset.create(1, 1, 1, 3, 1);
    spriteset.set_direction_name(0, "west");
    spriteset.set_direction_name(1, "north");
    // Two directions share a name on purpose: the lookup must give the lower number, 1.
    spriteset.set_direction_name(2, "north");
    // A second frame, index 4 and delay 6 make direction 1 differ from both others, so the answers
    // below reveal which direction was used.
    spriteset.insert_frame(1, 0);
    spriteset.set_frame_index(1, 0, 4);
    spriteset.set_frame_delay(1, 0, 6);
    spriteset.set_frame_delay(0, 0, 3);

    EXPECT_EQ(spriteset.find_direction("NORTH"), 1);
    EXPECT_EQ(spriteset.find_direction("West"), 0);
    // The whole name has to match; a prefix is not enough.
    EXPECT_EQ(spriteset.find_direction("nort"), -1);
    EXPECT_EQ(spriteset.find_direction(""), -1);
    EXPECT_EQ(spriteset.frame_count("North"), 2);
    EXPECT_EQ(spriteset.get_frame_index("nOrTh", 0), 4);
    EXPECT_EQ(spriteset.get_frame_delay("NORTH", 0), 6);
    // No direction bears the name: direction 0 answers.
    EXPECT_EQ(spriteset.find_direction("south"), -1);
    // The queries by name do not report a missing name, they answer for direction 0. A caller that
    // must know whether the name exists has to use find_direction and test for -1.
    EXPECT_EQ(spriteset.frame_count("south"), 1);
    EXPECT_EQ(spriteset.get_frame_delay("south", 0), 3);
}

TEST(Spriteset, LookupsByNameWithoutDirectionsAnswerZero)
{
    const Spriteset spriteset;
    EXPECT_EQ(spriteset.find_direction("north"), -1);
    EXPECT_EQ(spriteset.frame_count("north"), 0);
    EXPECT_EQ(spriteset.get_frame_index("north", 0), 0);
    // There is no direction 0 to fall back on, so even frame 3 gives 0.
    EXPECT_EQ(spriteset.get_frame_delay("north", 3), 0);
}

TEST(Spriteset, BoxIsStoredAsGiven)
{
    Spriteset spriteset;
    // The first corner lies beyond the second, and the two are not swapped.
    spriteset.set_box(5, 9, 2, 1);
    expect_box(spriteset, 5, 9, 2, 1);
    spriteset.set_box(-1, std::numeric_limits<std::int32_t>::min(), 70000, 0);
    expect_box(spriteset, -1, std::numeric_limits<std::int32_t>::min(), 70000, 0);
}

TEST(Spriteset, DirectionNumberOfTheCompassNames)
{
    struct Case
    {
        const char* name;
        std::int32_t number;
    };
    // The names run clockwise from north at 0 to northwest at 7, whatever their case. 8 is the
    // answer for any other string, including a compass name with a trailing space, a shortened one
    // or a longer one.
    const Case cases[] = {
        {"north", 0},     {"NorthEast", 1}, {"EAST", 2},         {"southeast", 3}, {"South", 4},
        {"SouthWest", 5}, {"west", 6},      {"northWEST", 7},    {"up", 8},        {"", 8},
        {"north ", 8},    {"nort", 8},      {"northeastern", 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Spriteset::direction_number(c.name), c.number) << '"' << c.name << '"';
}

}  // namespace
