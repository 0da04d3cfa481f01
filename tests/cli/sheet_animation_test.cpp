// gamedata and the formats other tools share: spritesets to and from the sprite-sheet JSON, directions
// drawn as animations, animations read as spritesets, and the faults of their options.

#include <gtest/gtest.h>

#include "cli/fixtures.h"
#include "drawing/map_drawing.h"
#include "drawing/sheets.h"
#include "images/animation.h"
#include "spritesets/same_spriteset.h"

namespace {

// Every test here starts with the sample spriteset already on disk as s.rss, and reads the
// animations gamedata writes back through the library's own loader.
class SheetAnimationTest : public GamedataTest
{
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on without
    // s.rss.
    void SetUp() override { ASSERT_TRUE(sample_spriteset().save(path("s.rss"), default_file_provider)); }

    // The frames of the animation at name, and their times.
    std::vector<std::pair<RgbaImage, std::int32_t>> frames(const std::string& name) const
    {
        std::vector<std::pair<RgbaImage, std::int32_t>> read;
        // EXPECT and not ASSERT, because ASSERT needs a function returning void. After a failed
        // load the frames gathered so far are still returned, so callers check the size before
        // they index.
        EXPECT_TRUE(load_animation(path(name), default_file_provider,
                                   [&](const RgbaImage& frame, std::int32_t ms) {
                                       // The frame arrives by const reference and is copied into
                                       // the list, so the result does not depend on how long the
                                       // loader keeps its own picture.
                                       read.emplace_back(frame, ms);
                                       return true;
                                   }))
            << name;
        return read;
    }
};

}  // namespace

TEST_F(SheetAnimationTest, ASpritesetComesBackFromItsSheetJsonAsItsConversionWritesIt)
{
    // The yardstick is what the program itself writes for s.rss, not s.rss as the library saved
    // it, so that the byte comparison below sets one conversion against another.
    succeeds({"convert", "s.rss", "again.rss"});
    // The way back is given none of these options: packing, padding and delays written in units of
    // 16 ms must all be undone from the JSON and its sheet alone. The empty entry covers the
    // defaults.
    const std::vector<std::vector<std::string>> options{{},
                                                        {"--json", "array"},
                                                        {"--pack", "rows", "--padding", "2"},
                                                        {"--json", "hash", "--delay-ms", "16"}};
    for (const auto& extra : options) {
        SCOPED_TRACE(testing::PrintToString(extra));
        std::vector<std::string> args{"convert", "s.rss", "sheet.json"};
        args.insert(args.end(), extra.begin(), extra.end());
        succeeds(args);
        // The sheet takes its name from the JSON, with .png as the ending.
        EXPECT_FALSE(read("sheet.png").empty());
        succeeds({"convert", "sheet.json", "back.rss"});
        EXPECT_EQ(read("back.rss"), read("again.rss"));
    }
    // This is the file of the last round, written with --json hash. For info, --json is a bare
    // switch, so the word after it is the input, and the report is an array whose first entry
    // describes that input.
    const auto report = parse(succeeds({"info", "--json", "sheet.json"}).out);
    EXPECT_EQ(report[0]["format"], "sheet-json");
    EXPECT_EQ(report[0]["kind"], "spriteset");
    EXPECT_EQ(report[0]["directions"][0]["name"], "walk");
}

TEST_F(SheetAnimationTest, ADirectionIsAnimatedAndAnAnimationReadBack)
{
    // The direction is named walk and asked for as WALK, so the name has to match whatever its
    // case.
    const Spriteset spriteset = sample_spriteset();
    for (const char* name : {"walk.png", "walk.gif"}) {
        succeeds({"render", "s.rss", name, "--animate", "--direction", "WALK", "--delay-ms", "20"});
        const auto read = frames(name);
        ASSERT_EQ(read.size(), 2u) << name;
        // A delay of 4 units at 20 ms each gives 80 ms.
        EXPECT_EQ(read[0].second, 80);
        // Only the PNG is compared pixel for pixel: the second frame is translucent, and a GIF
        // pixel is either opaque or fully transparent. The std::string makes this a comparison of
        // text and not of pointers.
        if (std::string(name) == "walk.png") {
            EXPECT_TRUE(read[0].first.equals(spriteset.get_image(0)));
            EXPECT_TRUE(read[1].first.equals(spriteset.get_image(1)));
        }
    }
    // The unit has to be the one used for drawing: 80 ms read at 20 ms a unit gives the delay of 4
    // checked below.
    succeeds({"convert", "walk.png", "walk.rss", "--delay-ms", "20"});
    Spriteset walk;
    ASSERT_TRUE(walk.load(path("walk.rss"), default_file_provider));
    ASSERT_EQ(walk.direction_count(), 1);
    ASSERT_EQ(walk.frame_count(0), 2);
    EXPECT_EQ(walk.get_frame_delay(0, 1), 4);
    // The picture is looked up through the frame's index, so the check does not depend on the
    // order in which reading stored the images.
    EXPECT_TRUE(walk.get_image(walk.get_frame_index(0, 1)).equals(spriteset.get_image(1)));
    // The first direction when none is named.
    succeeds({"render", "s.rss", "first.png", "--animate"});
    // Two frames tell walk from idle, which has only one.
    EXPECT_EQ(frames("first.png").size(), 2u);

    // Another tool's sheet shows its frames for their durations, whatever the unit of the delays.
    save("other.png", RgbaImage(8, 4, Rgba{1, 2, 3, 255}));
    // The two frames are the left and right halves of the 8x4 sheet.
    const std::string json = R"({"frames": {"a": {"frame": {"x": 0, "y": 0, "w": 4, "h": 4}, "duration": 100},
        "b": {"frame": {"x": 4, "y": 0, "w": 4, "h": 4}, "duration": 250}}, "meta": {"image": "other.png"}})";
    write("other.json", std::vector<std::uint8_t>(json.begin(), json.end()));
    // Each unit divides both durations exactly, so nothing is rounded: at 25 ms they are 4 and 10
    // units, at 50 ms 2 and 5. Both are also whole hundredths of a second, the step in which GIF
    // counts.
    for (const char* unit : {"10", "25", "50"}) {
        succeeds({"render", "other.json", "other.gif", "--animate", "--delay-ms", unit});
        const auto other = frames("other.gif");
        // Both frames are the same plain colour, so a count of two also shows that equal
        // neighbours from a sheet are not merged into one.
        ASSERT_EQ(other.size(), 2u) << unit;
        EXPECT_EQ(other[0].second, 100) << unit;
        EXPECT_EQ(other[1].second, 250) << unit;
    }
}

TEST_F(SheetAnimationTest, FaultsAreOneMessageAndWriteNothing)
{
    // JSON that breaks off inside its first key.
    write("broken.json", {'{', '"', 'f'});
    // Well-formed JSON with an empty list of frames, whose meta names the sheet no.png. That file
    // is never written, and the missing sheet is the fault expected.
    write("lost.json",
          std::vector<std::uint8_t>{'{', '"', 'f', 'r', 'a', 'm', 'e', 's', '"', ':', '{', '}', ',',
                                    '"', 'm', 'e', 't', 'a', '"', ':', '{', '"', 'i', 'm', 'a', 'g',
                                    'e', '"', ':', '"', 'n', 'o', '.', 'p', 'n', 'g', '"', '}', '}'});
    // Each case carries its own command, as render and convert are mixed; args[1] is the input and
    // args[2] the output.
    const struct
    {
        std::vector<std::string> args;
        std::string subject;
        std::string problem;
    } cases[] = {
        {{"render", "s.rss", "a.png", "--animate", "--direction", "run"},
         "--direction",
         "'run' names no direction of s.rss: it has 'walk', 'idle'"},
        {{"render", "s.rss", "a.gif"}, "a.gif", "give a name ending in .png (or .gif with --animate)"},
        {{"render", "s.rss", "a.bmp", "--animate"}, "a.bmp", "animated PNG or GIF"},
        {{"render", "s.rss", "a.png", "--direction", "walk"}, "--direction", "has no use"},
        {{"render", "s.rss", "a.png", "--animate", "--delay-ms", "0"}, "--delay-ms", "from 1 to 65535"},
        {{"convert", "s.rss", "a.json", "--json", "list"}, "--json", "neither hash nor array"},
        {{"convert", "s.rss", "a.json", "--pack", "tight"}, "--pack", "neither grid nor rows"},
        {{"convert", "s.rss", "a.json", "--padding", "-1"}, "--padding", "from 0 to 65535"},
        {{"convert", "s.rss", "a.rss", "--json", "hash"}, "--json", "has no use"},
        {{"convert", "s.rss", "a.json", "--pad-frames"}, "--pad-frames", "has no use"},
        {{"convert", "broken.json", "a.rss"}, "broken.json", "not a sprite sheet's JSON"},
        {{"convert", "lost.json", "a.rss"}, "lost.json", "its sheet no.png cannot be read"},
        {{"convert", "s.rss", "a.gif"}, "a.gif", "cannot tell the format to write"},
        {{"convert", "a.png", "a.json", "--frame", "2x2"},
         "a.json",
         "its sheet a.png would replace the input"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        // Only the last case reads a.png, so it is made just for that one. In the cases before it
        // the file is absent, input is empty, and the comparison at the end shows that none was
        // created. In the last, a.json would put its sheet at a.png, and the input must keep its
        // bytes.
        const bool sheet_input = c.args[1] == "a.png";
        if (sheet_input) save("a.png", RgbaImage(4, 2, Rgba{1, 2, 3, 255}));
        const std::vector<std::uint8_t> input = read("a.png");
        fails(c.args, c.subject, c.problem);
        // With a.png, checked below, these are all the output names the cases use.
        for (const char* name : {"a.gif", "a.bmp", "a.json", "a.rss"})
            EXPECT_TRUE(read(name).empty()) << name;
        EXPECT_EQ(read("a.png"), input);
    }
}

TEST_F(SheetAnimationTest, AMapAndATilesetAreAnimatedOverASpanOfTime)
{
    ASSERT_TRUE(sample_map().save(path("m.rmp"), default_file_provider));
    ASSERT_TRUE(sample_tileset().save(path("t.rts"), default_file_provider));
    // Tile 1 shows itself for 5, then tile 2 for 7, and back; a cell of tile 2 starts with its 7. Over 0..23
    // the picture changes at 0, 5, 7, 12, 17 and 19, the times in between merged into one frame each.
    succeeds({"render", "m.rmp", "m.png", "--animate", "--to", "24"});
    const auto drawn = frames("m.png");
    // A cell of tile 1 changes at 5, 12 and 17, a cell of tile 2 at 7, 12 and 19; together with
    // the start at 0 that makes six pictures.
    const std::vector<std::int64_t> starts{0, 5, 7, 12, 17, 19};
    // Each time is the gap to the next start at 10 ms a unit, the unit when none is given: 5 to 7
    // is 20 ms. The last runs to the end given by --to, 19 to 24, so 50 ms.
    const std::vector<std::int32_t> times{50, 20, 50, 50, 20, 50};
    ASSERT_EQ(drawn.size(), starts.size());
    const Map map = sample_map();
    const MapPixelSize size = map_pixel_size(map, {});
    for (std::size_t i = 0; i < starts.size(); ++i) {
        MapDrawOptions at;
        // Each frame must equal the whole map drawn directly at the time the frame starts.
        at.time = starts[i];
        RgbaImage expected;
        ASSERT_TRUE(draw_map(map, MapViewport{0, 0, std::int32_t(size.width), std::int32_t(size.height)}, at,
                             expected));
        EXPECT_TRUE(drawn[i].first.equals(expected)) << i;
        EXPECT_EQ(drawn[i].second, times[i]) << i;
    }
    // Every second unit from 4, in steps of 4 units of 25 ms, on a viewport.
    succeeds({"render", "m.rmp", "v.gif", "--animate", "--from", "4", "--to", "13", "--step", "4",
              "--delay-ms", "25", "--viewport", "0,0,8,4"});
    const auto steps = frames("v.gif");
    // The end is left out: 4, 8 and 12 lie below 13, and the next step would be 16.
    ASSERT_EQ(steps.size(), 3u);  // 4 (tile 1), 8 (tile 2), 12 (tile 1)
    // One step of 4 units at 25 ms each.
    EXPECT_EQ(steps[0].second, 100);
    EXPECT_EQ(steps[0].first.width(), 8);

    succeeds({"render", "t.rts", "t.png", "--animate", "--to", "12", "--columns", "3"});
    const auto sheet = frames("t.png");
    // Changes at 0, 5 (tile 1 on to 2) and 7 (tile 2 on to 1).
    ASSERT_EQ(sheet.size(), 3u);
    // From 7 to 11 tiles 1 and 2 show each other's picture. Both pictures come from fresh sample
    // tilesets, since the first assignment has already overwritten tile 1 in this one.
    Tileset shown = sample_tileset();
    shown.get_tile(1).get_image() = sample_tileset().get_tile(2).get_image();
    shown.get_tile(2).get_image() = sample_tileset().get_tile(1).get_image();
    RgbaImage expected;
    ASSERT_TRUE(draw_tileset_sheet(shown, 3, expected));
    EXPECT_TRUE(sheet[2].first.equals(expected));
    // 5 to 7 is 2 units, and 7 to the end at 12 is 5, again at 10 ms each.
    EXPECT_EQ(sheet[1].second, 20);
    EXPECT_EQ(sheet[2].second, 50);

    const struct
    {
        std::vector<std::string> args;
        std::string subject;
        std::string problem;
    } faults[] = {
        {{"render", "m.rmp", "a.png", "--animate"}, "--to", "is needed to animate a map or tileset"},
        {{"render", "m.rmp", "a.png", "--animate", "--to", "5", "--time", "3"},
         "--time",
         "has no use with --animate"},
        {{"render", "m.rmp", "a.png", "--animate", "--from", "9", "--to", "5"},
         "--to",
         "must be above --from (9)"},
        {{"render", "m.rmp", "a.png", "--animate", "--to", "5", "--step", "0"},
         "--step",
         "must be 1 or more"},
        {{"render", "m.rmp", "a.png", "--animate", "--to", "100000000"}, "--to", "more than 65535 times"},
        {{"render", "m.rmp", "a.png", "--animate", "--to", "5", "--direction", "x"},
         "--direction",
         "has no use"},
        {{"render", "m.rmp", "a.png", "--to", "5"}, "--to", "has no use"},
    };
    for (const auto& c : faults) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        fails(c.args, c.subject, c.problem);
        // Nothing earlier in this test writes a.png, so an empty read shows that the failed
        // command left no picture behind.
        EXPECT_TRUE(read("a.png").empty());
    }
}
