// gamedata and the formats other tools share: spritesets to and from the sprite-sheet JSON, directions
// drawn as animations, animations read as spritesets, and the faults of their options.

#include <gtest/gtest.h>

#include "cli/fixtures.h"
#include "images/animation.h"
#include "spritesets/same_spriteset.h"

namespace {

class SheetAnimationTest : public GamedataTest
{
protected:
    void SetUp() override { ASSERT_TRUE(sample_spriteset().save(path("s.rss"), default_file_provider)); }

    // The frames of the animation at name, and their times.
    std::vector<std::pair<RgbaImage, std::int32_t>> frames(const std::string& name) const
    {
        std::vector<std::pair<RgbaImage, std::int32_t>> read;
        EXPECT_TRUE(load_animation(path(name), default_file_provider, [&](const RgbaImage& frame, std::int32_t ms) {
            read.emplace_back(frame, ms);
            return true;
        })) << name;
        return read;
    }
};

}  // namespace

TEST_F(SheetAnimationTest, ASpritesetComesBackFromItsSheetJsonAsItsConversionWritesIt)
{
    succeeds({"convert", "s.rss", "again.rss"});
    const std::vector<std::vector<std::string>> options{
        {}, {"--json", "array"}, {"--pack", "rows", "--padding", "2"}, {"--json", "hash", "--delay-ms", "16"}};
    for (const auto& extra : options) {
        SCOPED_TRACE(testing::PrintToString(extra));
        std::vector<std::string> args{"convert", "s.rss", "sheet.json"};
        args.insert(args.end(), extra.begin(), extra.end());
        succeeds(args);
        EXPECT_FALSE(read("sheet.png").empty());
        succeeds({"convert", "sheet.json", "back.rss"});
        EXPECT_EQ(read("back.rss"), read("again.rss"));
    }
    const auto report = parse(succeeds({"info", "--json", "sheet.json"}).out);
    EXPECT_EQ(report[0]["format"], "sheet-json");
    EXPECT_EQ(report[0]["kind"], "spriteset");
    EXPECT_EQ(report[0]["directions"][0]["name"], "walk");
}

TEST_F(SheetAnimationTest, ADirectionIsAnimatedAndAnAnimationReadBack)
{
    const Spriteset spriteset = sample_spriteset();
    for (const char* name : {"walk.png", "walk.gif"}) {
        succeeds({"render", "s.rss", name, "--animate", "--direction", "WALK", "--delay-ms", "20"});
        const auto read = frames(name);
        ASSERT_EQ(read.size(), 2u) << name;
        EXPECT_EQ(read[0].second, 80);
        if (std::string(name) == "walk.png") {
            EXPECT_TRUE(read[0].first.equals(spriteset.get_image(0)));
            EXPECT_TRUE(read[1].first.equals(spriteset.get_image(1)));
        }
    }
    succeeds({"convert", "walk.png", "walk.rss", "--delay-ms", "20"});
    Spriteset walk;
    ASSERT_TRUE(walk.load(path("walk.rss"), default_file_provider));
    ASSERT_EQ(walk.direction_count(), 1);
    ASSERT_EQ(walk.frame_count(0), 2);
    EXPECT_EQ(walk.get_frame_delay(0, 1), 4);
    EXPECT_TRUE(walk.get_image(walk.get_frame_index(0, 1)).equals(spriteset.get_image(1)));
    // The first direction when none is named.
    succeeds({"render", "s.rss", "first.png", "--animate"});
    EXPECT_EQ(frames("first.png").size(), 2u);
}

TEST_F(SheetAnimationTest, FaultsAreOneMessageAndWriteNothing)
{
    write("broken.json", {'{', '"', 'f'});
    write("lost.json", std::vector<std::uint8_t>{'{', '"', 'f', 'r', 'a', 'm', 'e', 's', '"', ':', '{', '}', ',', '"', 'm',
                                                 'e', 't', 'a', '"', ':', '{', '"', 'i', 'm', 'a', 'g', 'e', '"', ':', '"',
                                                 'n', 'o', '.', 'p', 'n', 'g', '"', '}', '}'});
    const struct
    {
        std::vector<std::string> args;
        std::string subject;
        std::string problem;
    } cases[] = {
        {{"render", "s.rss", "a.png", "--animate", "--direction", "run"}, "--direction",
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        fails(c.args, c.subject, c.problem);
        for (const char* name : {"a.png", "a.gif", "a.bmp", "a.json", "a.rss"})
            EXPECT_TRUE(read(name).empty()) << name;
    }
}
