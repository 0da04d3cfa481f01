// gamedata render: maps, tilesets, spritesets and fonts drawn as pictures, compared pixel for pixel with
// pictures composed here.
//
// This program replaces the global operator new (allocation_probe.h), so that a render can be shown to
// hold its canvas and little more.

#include <gtest/gtest.h>

#include <cmath>
#include <span>

#define ALLOCATION_PROBE_DEFINE
#include "allocation_probe.h"
#include "cli/fixtures.h"
#include "drawing/map_drawing.h"
#include "pixel_at.h"

namespace {

class RenderTest : public GamedataTest
{
protected:
    // Being void lets it use ASSERT_TRUE, which on failure returns only from this helper: the
    // failure is recorded and the calling test runs on.
    void save_map(const std::string& name) const
    {
        Map map = sample_map();
        ASSERT_TRUE(map.save(path(name), default_file_provider));
    }
};

// s drawn over d as a blit under BlendMode::Blend draws it: each channel mixed by the alpha of s, rounded
// down, alpha too.
Rgba over(Rgba s, Rgba d)
{
    // Worked in int, since a product reaches 255 * 255. Green 255 at alpha 128 over opaque red
    // gives red 255 * 127 / 255 = 127, green 128 and alpha (128 * 128 + 255 * 127) / 255 = 191.
    const auto mix = [a = s.alpha](int top, int bottom) {
        return std::uint8_t((top * a + bottom * (255 - a)) / 255);
    };
    return Rgba{mix(s.red, d.red), mix(s.green, d.green), mix(s.blue, d.blue), mix(s.alpha, d.alpha)};
}

// s drawn over d as a map draws its tiles: source-over in straight alpha, rounded to the nearest.
Rgba source_over(Rgba s, Rgba d)
{
    const double sa = s.alpha / 255.0;
    const double da = d.alpha / 255.0 * (1 - sa);
    const double a = sa + da;
    if (a == 0) return transparent_black;
    const auto mix = [&](int top, int bottom) { return std::uint8_t(std::floor((top * sa + bottom * da) / a + 0.5)); };
    return Rgba{mix(s.red, d.red), mix(s.green, d.green), mix(s.blue, d.blue), std::uint8_t(std::floor(a * 255 + 0.5))};
}

// The layers of the sample map (cells as tile colours; a cell naming no tile is empty) drawn with 4x4
// tiles over transparent black, from the first layer given up.
RgbaImage composed(const std::vector<std::vector<std::vector<const Rgba*>>>& layers, int width, int height)
{
    RgbaImage picture(width, height, transparent_black);
    for (const auto& rows : layers)
        for (std::size_t y = 0; y < rows.size(); ++y)
            for (std::size_t x = 0; x < rows[y].size(); ++x)
                if (rows[y][x])
                    for (std::size_t p = 0; p < 16; ++p) {
                        Rgba& pixel = picture.pixels()[(4 * y + p / 4) * std::size_t(width) + 4 * x + p % 4];
                        pixel = source_over(*rows[y][x], pixel);
                    }
    return picture;
}

TEST_F(RenderTest, AMapIsDrawnLayerOverLayerFromTheFirst)
{
    save_map("town.rmp");
    const std::vector<std::vector<const Rgba*>> ground = {{&red, &red, &blue}, {&red, nullptr, &red}};
    const std::vector<std::vector<const Rgba*>> top = {{&translucent_green, nullptr},
                                                       {&translucent_green, &red}};

    EXPECT_EQ(succeeds({"render", "town.rmp", "town.png"}).out, "");
    const RgbaImage all = picture("town.png");
    EXPECT_TRUE(all.equals(composed({ground, top}, 12, 8)));
    // Green at alpha 128 over opaque red stays opaque, and red over a cell that names no tile.
    EXPECT_EQ(at(all, 0, 0), (Rgba{127, 128, 0, 255}));
    EXPECT_EQ(at(all, 5, 5), red);
    EXPECT_EQ(at(all, 8, 0), blue);

    succeeds({"render", "town.rmp", "top.png", "--layer", "1"});
    EXPECT_TRUE(picture("top.png").equals(composed({top}, 8, 8)));
    succeeds({"render", "town.rmp", "ground.png", "--layer", "0"});
    EXPECT_TRUE(picture("ground.png").equals(composed({ground}, 12, 8)));
}

TEST_F(RenderTest, ForeignMapsAreDrawnAsTheirConversionIs)
{
    write("tiles.vsp", vsp_file(3).data);
    write("four.map", layout_4_map(3, 2).data);
    write("five.map", layout_5_map().data);
    // Each map is drawn by two routes, through a converted .rmp and straight from its own file.
    // Equal pictures show that the routes agree; how a .rmp itself is drawn is checked by the test
    // above.
    for (const char* name : {"four.map", "five.map"}) {
        SCOPED_TRACE(name);
        succeeds({"convert", name, "converted.rmp", "--tileset", "tiles.vsp"});
        succeeds({"render", "converted.rmp", "expected.png"});
        succeeds({"render", name, "drawn.png", "--tileset", "tiles.vsp"});
        EXPECT_TRUE(picture("drawn.png").equals(picture("expected.png")));
    }
}

TEST_F(RenderTest, ATilesetIsASheetOfItsTilesAsTheyAre)
{
    ASSERT_TRUE(sample_tileset().save(path("tiles.rts"), default_file_provider));
    RgbaImage expected(8, 8, transparent_black);
    // Replace stores a colour with its alpha unchanged. Blending would turn the translucent
    // green's alpha of 128 into 64.
    expected.set_blend_mode(BlendMode::Replace);
    // The corners are inclusive: 0 to 3 spans a tile's four pixels. With three tiles in two
    // columns the fourth cell stays transparent.
    expected.fill_rectangle(0, 0, 3, 3, red);
    expected.fill_rectangle(4, 0, 7, 3, translucent_green);
    expected.fill_rectangle(0, 4, 3, 7, blue);
    succeeds({"render", "tiles.rts", "two.png", "--columns", "2"});
    EXPECT_TRUE(picture("two.png").equals(expected));

    // Sixteen to a row unless told otherwise, and no wider than the tiles need.
    succeeds({"render", "tiles.rts", "row.png"});
    const RgbaImage row = picture("row.png");
    ASSERT_EQ(row.width(), 12);
    ASSERT_EQ(row.height(), 4);
    EXPECT_EQ(at(row, 4, 0), translucent_green);
    EXPECT_EQ(at(row, 11, 3), blue);

    // Cut again with every cell kept, the sheet gives the tiles' pictures back.
    succeeds({"convert", "row.png", "again.rts", "--tile", "4x4", "--keep-duplicates"});
    Tileset again;
    ASSERT_TRUE(again.load(path("again.rts"), default_file_provider));
    ASSERT_EQ(again.get_num_tiles(), 3);
    for (std::int32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(again.get_tile(i).get_image().equals(sample_tileset().get_tile(i).get_image()));
}

TEST_F(RenderTest, AFontIsASheetOfCellsOfItsLargestCharacter)
{
    ASSERT_TRUE(sample_font().save(path("font.rfn"), default_file_provider));
    // The cell takes its width and height from different characters: the first two are 3 high, at
    // 2 and 1 wide, and the third is 3 wide but 1 high. The cell is thus 3 x 3, and two columns
    // and two rows make 6 x 6.
    RgbaImage expected(6, 6, transparent_black);
    expected.set_blend_mode(BlendMode::Replace);
    expected.fill_rectangle(0, 0, 1, 2, red);
    expected.fill_rectangle(3, 0, 3, 2, blue);
    expected.fill_rectangle(0, 3, 2, 3, translucent_green);
    succeeds({"render", "font.rfn", "font.png", "--columns", "2"});
    EXPECT_TRUE(picture("font.png").equals(expected));
}

TEST_F(RenderTest, ASpritesetIsItsDirectionsSheet)
{
    const Spriteset spriteset = sample_spriteset();
    ASSERT_TRUE(spriteset.save(path("hero.rss"), default_file_provider));
    succeeds({"render", "hero.rss", "hero.png"});
    // Row 0 "walk": red, then green over transparent black; row 1 "idle": blue, then nothing.
    RgbaImage expected(4, 4, transparent_black);
    expected.set_blend_mode(BlendMode::Replace);
    expected.fill_rectangle(0, 0, 1, 1, red);
    // Unlike a tile, a frame is blended onto the sheet, so the colour is mixed first and then
    // stored as it is under Replace.
    expected.fill_rectangle(2, 0, 3, 1, over(translucent_green, transparent_black));
    expected.fill_rectangle(0, 2, 1, 3, blue);
    EXPECT_TRUE(picture("hero.png").equals(expected));

    write("hero.chr", character_file().data);
    write("hero.pal", palette_file().data);
    succeeds({"render", "hero.chr", "character.png", "--palette", "hero.pal"});
    Spriteset character;
    ASSERT_TRUE(character.import_character(path("hero.chr"), path("hero.pal")));
    // The expected sheet comes from Spriteset's own import and export, so this part compares the
    // command with those calls and not with colours set here.
    ASSERT_TRUE(character.export_directions_sheet(path("expected.png")));
    EXPECT_TRUE(picture("character.png").equals(picture("expected.png")));
}

TEST_F(RenderTest, FaultsAreReportedAndLeaveAnExistingPictureAsItWas)
{
    save_map("town.rmp");
    ASSERT_TRUE(sample_tileset().save(path("tiles.rts"), default_file_provider));
    save("photo.png", RgbaImage(3, 3, red));
    write_truncated("town.rmp", "cut.rmp");
    Spriteset empty;
    empty.create(2, 2, 1, 0, 0);
    ASSERT_TRUE(empty.save(path("empty.rss"), default_file_provider));
    // A file of 272 KiB whose picture would be 268431360 x 2 pixels, beyond what gamedata draws.
    Map wide(4096, 2, 1);
    wide.get_tileset().append_tiles(1);
    wide.set_tile_size(65535, 1, false);
    ASSERT_TRUE(wide.save(path("wide.rmp"), default_file_provider));
    const std::vector<std::uint8_t> kept = FileBytes().chars("kept").data;
    write("out.png", kept);
    const struct
    {
        std::vector<std::string> args;
        std::string subject;
        std::string problem;
    } cases[] = {
        {{"town.rmp", "out.jpg"}, "out.jpg", "ending in .png"},
        {{"missing.rmp", "out.png"}, "missing.rmp", "cannot be opened"},
        {{"cut.rmp", "out.png"}, "cut.rmp", "not a readable map"},
        {{"photo.png", "out.png"}, "photo.png", "is no map, tileset, spriteset or font"},
        {{"town.rmp", "out.png", "--layer", "2"}, "--layer", "2 names no layer: town.rmp has 2"},
        {{"town.rmp", "out.png", "--layer", "-1"}, "--layer", "names no layer"},
        {{"town.rmp", "out.png", "--columns", "2"}, "--columns", "has no use"},
        {{"tiles.rts", "out.png", "--layer", "0"}, "--layer", "has no use"},
        {{"tiles.rts", "out.png", "--columns", "0"}, "--columns", "must be 1 or more"},
        {{"empty.rss", "out.png"}, "empty.rss", "has no frames to draw"},
        {{"wide.rmp", "out.png"}, "wide.rmp", "268431360x2 pixels, and a PNG picture is at most 65535"},
        {{"town.rmp", "no/such/folder/out.png"}, "no/such/folder/out.png", "could not be written"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        std::vector<std::string> args = {"render"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        fails(args, c.subject, c.problem);
    }
    EXPECT_EQ(read("out.png"), kept);
}

TEST_F(RenderTest, ARenderHoldsItsCanvasAndAQuarterOfItAtMost)
{
    // 128 x 128 cells of 16 x 16 noisy tiles, a 2048 x 2048 canvas of 16 MiB, drawn and saved as the
    // program does: the save encodes the canvas where it is and writes the file as it goes.
    Map map(128, 128, 1);
    Tileset& tileset = map.get_tileset();
    tileset.append_tiles(32);
    std::uint32_t state = 1;
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return state >> 16;
    };
    for (std::int32_t t = 0; t < 32; ++t) {
        for (Rgba& p : std::span(tileset.get_tile(t).get_image().pixels(), 256))
            p = Rgba{std::uint8_t(next()), std::uint8_t(t * 8), std::uint8_t(next()), 255};
    }
    for (std::int32_t& cell : map.get_layer(0).get_tiles())
        cell = std::int32_t(next() % 32);
    const std::size_t canvas = std::size_t(2048) * 2048 * 4;
    reset_largest_allocation();
    {
        RgbaImage picture;
        ASSERT_TRUE(draw_map(map, MapViewport{0, 0, 2048, 2048}, MapDrawOptions{}, picture));
        ASSERT_TRUE(picture.save(path("map.png"), default_file_provider));
    }
    EXPECT_GE(peak_allocation(), canvas);
    EXPECT_LE(peak_allocation(), canvas + canvas / 4);
    RgbaImage loaded;
    ASSERT_TRUE(loaded.load(path("map.png"), default_file_provider));
    EXPECT_EQ(at(loaded, 16 * 5 + 3, 16 * 9 + 7),
              at(tileset.get_tile(map.get_layer(0).get_tile(5, 9)).get_image(), 3, 7));
}

}  // namespace
