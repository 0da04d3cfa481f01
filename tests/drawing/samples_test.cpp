// The committed samples load, and their pictures in samples/ are what the library draws of them.

#include <gtest/gtest.h>

#include <filesystem>

#include "drawing/map_drawing.h"
#include "drawing/tile_animation.h"
#include "files/stdio_file_provider.h"
#include "fonts/font.h"
#include "images/animation.h"
#include "images/rgba_image.h"
#include "maps/map.h"
#include "spritesets/spriteset.h"

namespace {

std::string sample(const char* name)
{
    return (std::filesystem::path(SAMPLES_DIR) / name).string();
}

RgbaImage drawn_map(const Map& map, bool overlay)
{
    const MapPixelSize size = map_pixel_size(map, {});
    MapDrawOptions options;
    options.overlay = overlay;
    RgbaImage picture;
    // This has to be an EXPECT: the ASSERT macros return without a value and don't compile in a
    // function that returns a picture.
    EXPECT_TRUE(draw_map(map, MapViewport{0, 0, std::int32_t(size.width), std::int32_t(size.height)}, options,
                         picture));
    return picture;
}

TEST(SamplesTest, TheSamplePicturesAreWhatTheLibraryDraws)
{
    Map map;
    ASSERT_TRUE(map.load(sample("town.rmp"), default_file_provider));
    // These checks keep the sample worth comparing: without entities, areas or an animated tile,
    // the pictures below could match while testing less.
    EXPECT_EQ(map.get_num_layers(), 3);
    EXPECT_GT(map.get_num_entities(), 0);
    EXPECT_GT(map.get_num_areas(), 0);
    EXPECT_TRUE(TileAnimation(map.get_tileset()).is_animated());
    RgbaImage picture;
    ASSERT_TRUE(picture.load(sample("town.png"), default_file_provider));
    EXPECT_TRUE(picture.equals(drawn_map(map, false)));
    ASSERT_TRUE(picture.load(sample("town_overlay.png"), default_file_provider));
    EXPECT_TRUE(picture.equals(drawn_map(map, true)));

    Font font;
    ASSERT_TRUE(font.load(sample("letters.rfn"), default_file_provider));
    const std::string text = "Hello from the game-data library: 1, 2, 3!";
    const Font::Extent extent = font.text_extent(text);
    // The picture is exactly as large as the measured text, so a change in text_extent fails the
    // comparison just as a change in draw_text does.
    RgbaImage line(std::int32_t(extent.width), std::int32_t(extent.height), nullptr);
    font.draw_text(line, 0, 0, text);
    ASSERT_TRUE(picture.load(sample("text.png"), default_file_provider));
    EXPECT_TRUE(picture.equals(line));

    Spriteset walker;
    ASSERT_TRUE(walker.load(sample("walker.rss"), default_file_provider));
    EXPECT_EQ(walker.direction_count(), 4);
    EXPECT_EQ(walker.frame_count(0), 4);
    // The README's animation: the south direction, frame by frame.
    const std::int32_t south = walker.find_direction("south");
    // The direction is used as an index from here on, so a missing "south" has to end the test.
    ASSERT_GE(south, 0);
    std::int32_t shown = 0;
    ASSERT_TRUE(load_animation(sample("walker_south.png"), default_file_provider,
                               [&](const RgbaImage& frame, std::int32_t milliseconds) {
                                   // EXPECT only records a failure and goes on, so the line after
                                   // it must return before shown reaches get_frame_index beyond
                                   // the last frame.
                                   EXPECT_LT(shown, walker.frame_count(south));
                                   if (shown >= walker.frame_count(south)) return false;
                                   EXPECT_TRUE(
                                       frame.equals(walker.get_image(walker.get_frame_index(south, shown))));
                                   // Sprite delays count units of 10 ms: a delay of 3 must be
                                   // stored as 30 ms in the picture file.
                                   EXPECT_EQ(milliseconds, walker.get_frame_delay(south, shown) * 10);
                                   ++shown;
                                   return true;
                               }));
    // The callback catches a file with too many frames; this catches one with too few.
    EXPECT_EQ(shown, walker.frame_count(south));
}

}  // namespace
