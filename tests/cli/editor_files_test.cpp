// gamedata and the map editor's files: .rmp to .tmx and .tmj and back, the editor's files read by info and
// render, warnings for what a map cannot hold, and one message for a file that cannot be read.

#include <gtest/gtest.h>

#include "cli/fixtures.h"
#include "editor_maps/generated_maps.h"
#include "test_folder.h"

namespace {

// Runs gamedata on map editor files and checks exit status, messages and the files left behind.
// The first test saves one generated map with the library and then works through a chain in which
// later commands read what earlier ones wrote, so the order of its steps matters. The second
// writes small XML files by hand, each wrong in one way, and expects a warning with success for
// the first and a single error for the others.
class EditorFilesTest : public GamedataTest
{
protected:
    void write_text(const std::string& name, const std::string& text) const
    {
        write(name, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
};

}  // namespace

TEST_F(EditorFilesTest, AMapGoesToTheEditorsFilesAndBackUnchanged)
{
    MapGenerator generator(7);
    Map map = generator.map();
    ASSERT_TRUE(map.save(path("town.rmp"), default_file_provider));
    for (const char* form : {"tmx", "tmj"}) {
        SCOPED_TRACE(form);
        const std::string out = std::string("town.") + form;
        succeeds({"convert", "town.rmp", out});
        // The tileset file takes the stem of OUT and the form's own extension, while both forms
        // share the sheet town.png.
        EXPECT_TRUE(std::filesystem::exists(path(form == std::string("tmx") ? "town.tsx" : "town.tsj")));
        EXPECT_TRUE(std::filesystem::exists(path("town.png")));
        succeeds({"convert", out, "back.rmp"});
        // Compared byte for byte, so a layer, text or delay changed on the way through the
        // editor's form would show.
        EXPECT_EQ(read("back.rmp"), read("town.rmp"));
        // rfind at position 0 looks only at the start of the output, so 0 means "begins with"; the
        // rest of the account stays open.
        EXPECT_EQ(succeeds({"info", out}).out.rfind(out + ": editor map (." + form + ")\n", 0), 0u);
        succeeds({"render", out, "theirs.png"});
        succeeds({"render", "town.rmp", "ours.png"});
        EXPECT_EQ(read("theirs.png"), read("ours.png"));
    }
    // Embedded, the map file holds the tileset: no tileset file is written.
    succeeds({"convert", "town.rmp", "inside.tmx", "--embed-tileset"});
    EXPECT_FALSE(std::filesystem::exists(path("inside.tsx")));
    succeeds({"convert", "inside.tmx", "again.rmp", "--delay-unit", "1"});
    EXPECT_EQ(read("again.rmp"), read("town.rmp"));
    succeeds({"convert", "town.rmp", "tiles.tsj"});
    succeeds({"convert", "tiles.tsj", "tiles.rts"});
    fails({"convert", "town.rmp", "x.rmp", "--embed-tileset"}, "--embed-tileset", "has no use");
    // The sheet and tileset beside OUT never replace a file the conversion reads: the picture cut into
    // tiles, or the tileset and sheet of an editor's map.
    const std::vector<std::uint8_t> picture = read("town.png");
    fails({"convert", "town.png", "town.tsx"}, "town.tsx", "its sheet town.png would replace town.png");
    // Embedding does away with the tileset file but not with the sheet, and town.tmx itself draws
    // its tiles from town.png.
    fails({"convert", "town.tmx", "town.tmj", "--embed-tileset"}, "town.tmj",
          "its sheet town.png would replace town.png");
    fails({"convert", "town.tmx", "town.tsj"}, "town.tsj", "would replace town.png");
    // The copy was taken before the three refusals, so equality shows that they came before
    // anything was written over the sheet.
    EXPECT_EQ(read("town.png"), picture);
    fails({"convert", "town.rmp", "x.tmx", "--delay-unit", "0"}, "--delay-unit", "at least 1");
}

TEST_F(EditorFilesTest, WhatAMapCannotHoldIsAWarningAndAFaultOneMessage)
{
    write_text("m.tmx", R"(<map orientation="orthogonal" width="1" height="1" tilewidth="2" tileheight="2">
 <layer name="l" width="1" height="1"><data encoding="csv">0</data></layer>
 <objectgroup name="o"><object id="4" name="ring" x="0" y="0" width="2" height="2"><ellipse/></object></objectgroup>
</map>)");
    // Called directly because succeeds() demands an empty standard error, and here a warning is
    // expected along with status 0. The ellipse has no type attribute, hence the empty type in the
    // message.
    const ProgramRun run = gamedata({"convert", "m.tmx", "m.rmp"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err,
              "gamedata: m.tmx: warning: object 4 \"ring\" on layer \"o\" is of no kind a map holds "
              "(type \"\") and is left out\n");
    write_text("n.tmx", R"(<map orientation="orthogonal" width="1" height="1" tilewidth="2" tileheight="2">
 <tileset firstgid="1" source="gone/tiles.tsx"/>
</map>)");
    fails({"info", "n.tmx"}, "gone/tiles.tsx", "cannot be opened");
    // A folder of that name exists, so a mere test for existence would let it pass; it has to fail
    // like a missing file.
    std::filesystem::create_directory(path("folder.tsx"));
    write_text("f.tmx", R"(<map orientation="orthogonal" width="1" height="1" tilewidth="2" tileheight="2">
 <tileset firstgid="1" source="folder.tsx"/>
</map>)");
    fails({"info", "f.tmx"}, "folder.tsx", "cannot be opened");
    std::filesystem::create_directory(path("folder.png"));
    write_text("p.tsx", R"(<tileset name="t" tilewidth="2" tileheight="2" tilecount="1" columns="1">
 <image source="folder.png"/></tileset>)");
    // The tileset itself is readable here, so it is the subject, and the picture is named only in
    // the problem.
    fails({"info", "p.tsx"}, "p.tsx", "its picture folder.png is missing or not a picture that can be read");
    write_text("h.tmx",
               R"(<map orientation="hexagonal" width="1" height="1" tilewidth="2" tileheight="2"/>)");
    fails({"convert", "h.tmx", "h.rmp"}, "h.tmx", "only orthogonal maps");
    EXPECT_FALSE(std::filesystem::exists(path("h.rmp")));
}
