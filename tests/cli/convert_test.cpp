// gamedata convert: every conversion of the library, its result compared with what the library makes of
// the same files, and the faults of its command line and its inputs.

#include <gtest/gtest.h>
#include <sys/mount.h>

#include "cli/fixtures.h"
#include "fonts/same_font.h"
#include "maps/same_map.h"
#include "small_file_system.h"
#include "spritesets/same_spriteset.h"
#include "tilesets/same_tileset.h"

namespace {

// Converts files with the gamedata program and checks each result against the same work done by
// calling the library directly. A typical test writes its inputs into the test's folder, runs the
// command, loads the output through one of the helpers below and compares it with an object built
// from the same input. Pictures are compared after decoding, and files in the library's own
// formats byte for byte when they are merely written again. The later tests give faulty command
// lines, inputs and destinations, and check both the message and that existing outputs keep their
// bytes.
class ConvertTest : public GamedataTest
{
protected:
    Tileset tileset_file(const std::string& name) const
    {
        Tileset tileset;
        // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
        // After a failed load the test goes on with whatever the object holds, so the name in the
        // message tells which file was at fault.
        EXPECT_TRUE(tileset.load(path(name), default_file_provider)) << name;
        return tileset;
    }
    Map map_file(const std::string& name) const
    {
        Map map;
        EXPECT_TRUE(map.load(path(name), default_file_provider)) << name;
        return map;
    }
    Spriteset spriteset_file(const std::string& name) const
    {
        Spriteset spriteset;
        EXPECT_TRUE(spriteset.load(path(name), default_file_provider)) << name;
        return spriteset;
    }
    Font font_file(const std::string& name) const
    {
        Font font;
        EXPECT_TRUE(font.load(path(name), default_file_provider)) << name;
        return font;
    }
};

// 12x4: three cells of 4x4, red, blue and red again, with one odd pixel in the blue cell.
RgbaImage three_cells()
{
    RgbaImage picture(12, 4, red);
    // Both corners belong to the rectangle: columns 4 to 7 and rows 0 to 3 are the 4x4 cell in the
    // middle.
    picture.fill_rectangle(4, 0, 7, 3, blue);
    // Index 5 is row 0, column 5, as a row has 12 pixels. The odd pixel lies inside the blue cell,
    // so a cut that moves or mirrors the cell's pixels does not go unnoticed.
    picture.pixels()[5] = Rgba{1, 2, 3, 255};
    return picture;
}

TEST_F(ConvertTest, APictureIsCutIntoATilesetOrAMapAsTheLibraryCutsIt)
{
    save("cells.png", three_cells());
    const struct
    {
        std::vector<std::string> options;
        std::int32_t tile_width, tile_height;
        // Matters for this picture because its first and third cells are equal: cut into 4x4 it
        // has three cells but only two different ones.
        bool keep_duplicates;
    } cases[] = {
        {{}, 16, 16, false},
        {{"--tile", "4x4"}, 4, 4, false},
        {{"--tile", "4X4", "--keep-duplicates"}, 4, 4, true},
        {{"--tile", "5x3"}, 5, 3, false},  // padded to whole cells
    };
    // The options go to the command and the numbers beside them to the library, so the two must be
    // kept in step by hand. The case without options pins the default of 16x16, larger than the
    // whole 12x4 picture; 5x3 needs three cells across and two down, 15x6 pixels.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.options));
        std::vector<std::string> to_tileset = {"convert", "cells.png", "cells.rts"};
        to_tileset.insert(to_tileset.end(), c.options.begin(), c.options.end());
        // With a file as the output, nothing may appear on standard output.
        EXPECT_EQ(succeeds(to_tileset).out, "");
        Tileset tileset;
        ASSERT_TRUE(tileset.build_from_image(three_cells(), c.tile_width, c.tile_height, c.keep_duplicates));
        expect_same_tileset(tileset_file("cells.rts"), tileset);

        std::vector<std::string> to_map = {"convert", "cells.png", "cells.rmp"};
        to_map.insert(to_map.end(), c.options.begin(), c.options.end());
        succeeds(to_map);
        Map map;
        ASSERT_TRUE(map.build_from_image(three_cells(), c.tile_width, c.tile_height, c.keep_duplicates));
        expect_same_map(map_file("cells.rmp"), map);
    }
}

TEST_F(ConvertTest, ASpriteSheetBecomesASpritesetAsTheLibraryImportsIt)
{
    save("sheet.png", three_cells());
    const struct
    {
        std::vector<std::string> options;
        // The colour the library is given, which must be what the command makes of its options:
        // six hexadecimal digits, in either case, with or without a leading #.
        Rgba transparent;
    } cases[] = {
        {{"--frame", "4x2"}, Rgba{255, 0, 255, 255}},  // magenta unless told otherwise
        {{"--frame", "6x4", "--transparent", "0000ff"}, blue},
        {{"--frame", "2x2", "--transparent", "#FF0000"}, red},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.options));
        std::vector<std::string> args = {"convert", "sheet.png", "sheet.rss"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        succeeds(args);
        std::int32_t width = 0;
        std::int32_t height = 0;
        // Takes the frame size from the option's own text, "6x4" giving 6 and 4. This needs
        // --frame to stay the first option of each case, with its value second.
        ASSERT_EQ(std::sscanf(c.options[1].c_str(), "%dx%d", &width, &height), 2);
        Spriteset spriteset;
        ASSERT_TRUE(spriteset.import_from_image(path("sheet.png"), width, height, c.transparent));
        expect_same_spriteset(spriteset_file("sheet.rss"), spriteset);
    }
}

TEST_F(ConvertTest, ACharacterSheetBecomesAFontWithAnOptionalGradient)
{
    // Cells of 2x3: the sheet is 20 * 3 wide and 5 * 4 high; every cell a shade of its own.
    RgbaImage sheet(60, 20, opaque_black);
    // Red wraps round at 256, green moves on every 7 pixels and alpha runs through 255, 254 and
    // 253. Pixel 300, for example, is 44, 42, 200, 255. Varying alpha as well shows whether it
    // survives the conversion.
    for (int i = 0; i < 60 * 20; ++i)
        sheet.pixels()[i] = Rgba{std::uint8_t(i), std::uint8_t(i / 7), 200, std::uint8_t(255 - i % 3)};
    save("sheet.png", sheet);

    succeeds({"convert", "sheet.png", "plain.rfn", "--cell", "2x3"});
    Font font;
    ASSERT_TRUE(font.import_sheet(path("sheet.png"), 2, 3, default_file_provider));
    expect_same_font(font_file("plain.rfn"), font);

    succeeds({"convert", "sheet.png", "shaded.rfn", "--cell", "2x3", "--gradient", "FF000080,0000FF"});
    // Changes the font already compared with plain.rfn, so from here on it is the expected result
    // for both gradient conversions. The eight digits FF000080 carry an alpha, 80 being 128.
    font.apply_gradient(Rgba{255, 0, 0, 128}, blue);
    expect_same_font(font_file("shaded.rfn"), font);

    // A font file takes a gradient too.
    succeeds({"convert", "plain.rfn", "again.rfn", "--gradient", "FF000080,0000FF"});
    expect_same_font(font_file("again.rfn"), font);
}

TEST_F(ConvertTest, ForeignTilesetsBecomeRtsFiles)
{
    write("tiles.vsp", vsp_file(3).data);
    write("tiles.col", column_tile_file(2).data);
    succeeds({"convert", "tiles.vsp", "vsp.rts"});
    Tileset vsp;
    // The library reads the very file the command read, so the test shows that both agree, not
    // that the import itself is right.
    ASSERT_TRUE(vsp.import_vsp(path("tiles.vsp"), default_file_provider));
    expect_same_tileset(tileset_file("vsp.rts"), vsp);

    succeeds({"convert", "tiles.col", "columns.rts"});
    Tileset columns;
    ASSERT_TRUE(columns.import_column_tile_file(path("tiles.col"), default_file_provider));
    expect_same_tileset(tileset_file("columns.rts"), columns);
}

TEST_F(ConvertTest, ForeignMapsBecomeRmpFilesWithTheirTileset)
{
    write("tiles.vsp", vsp_file(3).data);
    ASSERT_TRUE(sample_tileset().save(path("tiles.rts"), default_file_provider));
    write("four.map", layout_4_map(3, 2).data);
    write("five.map", layout_5_map().data);
    // Four pairs of map and tileset share the output names out.rmp and out.rts. Each result has to
    // be compared before the next round overwrites it.
    for (const char* map_name : {"four.map", "five.map"}) {
        for (const char* tileset_name : {"tiles.vsp", "tiles.rts"}) {
            SCOPED_TRACE(std::string(map_name) + " with " + tileset_name);
            succeeds({"convert", map_name, "out.rmp", "--tileset", tileset_name});
            Map map;
            ASSERT_TRUE(map.import_foreign_map(path(map_name), path(tileset_name), default_file_provider));
            expect_same_map(map_file("out.rmp"), map);
            // ... and the map's tileset alone.
            succeeds({"convert", map_name, "out.rts", "--tileset", tileset_name});
            expect_same_tileset(tileset_file("out.rts"), map.get_tileset());
        }
    }
}

TEST_F(ConvertTest, ACharacterFileBecomesAnRssFileWithItsPalette)
{
    write("hero.chr", character_file().data);
    write("hero.pal", palette_file().data);
    // The character's colours come from a file of their own, named by --palette; without the
    // option the conversion is refused, as the test of faults shows.
    succeeds({"convert", "hero.chr", "hero.rss", "--palette", "hero.pal"});
    Spriteset spriteset;
    ASSERT_TRUE(spriteset.import_character(path("hero.chr"), path("hero.pal")));
    expect_same_spriteset(spriteset_file("hero.rss"), spriteset);
}

TEST_F(ConvertTest, ASpritesetBecomesAPictureInEachOfTheThreeLayouts)
{
    const Spriteset spriteset = sample_spriteset();
    ASSERT_TRUE(spriteset.save(path("hero.rss"), default_file_provider));
    const struct
    {
        std::vector<std::string> options;
        // The library's export that the options should lead to. The first two cases name the same
        // one, which pins directions as the default layout.
        bool (Spriteset::*export_as)(const std::string&) const;
    } cases[] = {
        {{}, &Spriteset::export_directions_sheet},
        {{"--layout", "directions"}, &Spriteset::export_directions_sheet},
        {{"--layout", "column"}, &Spriteset::export_images_column},
        {{"--layout", "row"}, &Spriteset::export_images_row},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.options));
        std::vector<std::string> args = {"convert", "hero.rss", "sheet.png"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        succeeds(args);
        ASSERT_TRUE((spriteset.*c.export_as)(path("expected.png")));
        // Compares decoded pixels, so the two files may differ in how they are encoded.
        EXPECT_TRUE(picture("sheet.png").equals(picture("expected.png")));
    }
}

TEST_F(ConvertTest, OwnFormatsAreWrittenAgainInTheirCurrentVersion)
{
    ASSERT_TRUE(sample_tileset().save(path("tiles.rts"), default_file_provider));
    ASSERT_TRUE(sample_spriteset().save(path("hero.rss"), default_file_provider));
    Map town = sample_map();
    ASSERT_TRUE(town.save(path("town.rmp"), default_file_provider));
    succeeds({"convert", "tiles.rts", "copy.rts"});
    // The library has just saved the input, so loading and writing it again must give back the
    // same bytes; anything lost or reordered on the way shows here.
    EXPECT_EQ(read("copy.rts"), read("tiles.rts"));
    succeeds({"convert", "hero.rss", "copy.rss"});
    EXPECT_EQ(read("copy.rss"), read("hero.rss"));
    succeeds({"convert", "town.rmp", "copy.rmp"});
    EXPECT_EQ(read("copy.rmp"), read("town.rmp"));
    succeeds({"convert", "town.rmp", "town.rts"});
    // Going from a map to a tileset keeps only the map's tiles, which for the sample map are those
    // of the sample tileset.
    expect_same_tileset(tileset_file("town.rts"), sample_tileset());
}

TEST_F(ConvertTest, FaultsAreReportedAndLeaveAnExistingOutputAsItWas)
{
    save("cells.png", three_cells());
    ASSERT_TRUE(sample_tileset().save(path("tiles.rts"), default_file_provider));
    ASSERT_TRUE(sample_spriteset().save(path("hero.rss"), default_file_provider));
    ASSERT_TRUE(sample_font().save(path("font.rfn"), default_file_provider));
    write("four.map", layout_4_map(3, 2).data);
    write("hero.chr", character_file().data);
    write("junk.bin", FileBytes().chars("nothing at all").data);
    // The two cut files fail in different ways: a cut .rts is still taken for a tileset and
    // reported as unreadable, while a cut .png is reported like junk, as in no known format.
    write_truncated("tiles.rts", "cut.rts");
    write_truncated("cells.png", "cut.png");
    // Stands in each output beforehand, so that a run which opens or empties its output before
    // finding the fault is caught.
    const std::vector<std::uint8_t> kept = FileBytes().chars("kept").data;
    for (const char* name : {"out.rts", "out.rmp", "out.rss", "out.rfn", "out.png", "out.txt"})
        write(name, kept);

    // The subject is the file or option the message is about, the problem a piece of its text. The
    // sizes sit on both sides of a limit: 65536x1 is not a size at all, while 65535x65535 is one,
    // but a single such cell would already be 4294836225 pixels.
    const struct
    {
        std::vector<std::string> args;
        std::string subject;
        std::string problem;
    } cases[] = {
        {{"tiles.rts", "out.txt"}, "out.txt", "cannot tell the format to write"},
        {{"tiles.rts", "out.rss"}, "tiles.rts", "no conversion from a tileset to a spriteset"},
        {{"tiles.rts", "out.png"}, "tiles.rts", "gamedata render"},
        {{"missing.png", "out.rts"}, "missing.png", "cannot be opened"},
        {{"junk.bin", "out.rts"}, "junk.bin", "in no format gamedata reads"},
        {{"cut.png", "out.rts"}, "cut.png", "in no format gamedata reads"},
        {{"cut.rts", "out.rts"}, "cut.rts", "not a readable tileset"},
        {{"hero.rss", "out.png", "--tile", "4x4"}, "--tile", "has no use"},
        {{"cells.png", "out.rts", "--frame", "4x4"}, "--frame", "has no use"},
        {{"tiles.rts", "out.rts", "--tileset", "tiles.rts"}, "--tileset", "has no use"},
        {{"tiles.rts", "out.rts", "--palette", "hero.pal"}, "--palette", "has no use"},
        {{"cells.png", "out.rts", "--tile", "0x4"}, "--tile", "not a size"},
        {{"cells.png", "out.rts", "--tile", "4x"}, "--tile", "not a size"},
        {{"cells.png", "out.rts", "--tile", "65536x1"}, "--tile", "not a size"},
        {{"cells.png", "out.rts", "--tile", "1x1x1"}, "--tile", "not a size"},
        {{"cells.png", "out.rmp", "--tile", "65535x65535"}, "--tile", "more pixels than gamedata handles"},
        {{"cells.png", "out.rss"}, "--frame", "is needed"},
        {{"cells.png", "out.rss", "--frame", "5x4"}, "cells.png", "not a whole number of frames"},
        {{"cells.png", "out.rss", "--frame", "4x4", "--transparent", "red"}, "--transparent", "not a colour"},
        {{"cells.png", "out.rfn"}, "--cell", "is needed"},
        {{"cells.png", "out.rfn", "--cell", "2x3"}, "cells.png", "is at least 60x20"},
        {{"font.rfn", "out.rfn", "--gradient", "FF0000"}, "--gradient", "not two colours"},
        {{"hero.rss", "out.png", "--layout", "grid"}, "--layout", "none of directions, column and row"},
        {{"four.map", "out.rmp"}, "four.map", "--tileset FILE"},
        {{"four.map", "out.rmp", "--tileset", "junk.bin"}, "junk.bin", "not a readable tileset"},
        {{"hero.chr", "out.rss"}, "hero.chr", "--palette FILE"},
        {{"hero.chr", "out.rss", "--palette", "none.pal"}, "none.pal", "cannot be opened"},
        {{"tiles.rts", "no/such/folder/out.rts"}, "no/such/folder/out.rts", "could not be written"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        std::vector<std::string> args = {"convert"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        fails(args, c.subject, c.problem);
    }
    // Looked at once, after all the cases. A failure names the damaged file but not the run that
    // damaged it.
    for (const char* name : {"out.rts", "out.rmp", "out.rss", "out.rfn", "out.png", "out.txt"})
        EXPECT_EQ(read(name), kept) << name;
}

TEST_F(ConvertTest, CutsTheOutputCannotHoldAreRefusedBeforeTheCut)
{
    // 256 x 257 pixels: 65792 cells of 1x1, one layer of 256 x 257 cells; 4097 x 1: a layer too wide.
    save("many.png", RgbaImage(256, 257, red));
    // One cell more than the 4096 a layer may have on a side. Its cells are all alike and come to
    // one tile, so only the width can be the reason for the refusal.
    save("wide.png", RgbaImage(4097, 1, red));
    write("kept.rts", FileBytes().chars("kept").data);
    const struct
    {
        std::vector<std::string> args;
        std::string subject;
        std::string problem;
    } cases[] = {
        {{"many.png", "kept.rts", "--tile", "1x1", "--keep-duplicates"},
         "kept.rts",
         "a .rts file cannot hold this tileset: cutting many.png (256x257 pixels) into tiles of 1x1 gives "
         "65792 "
         "tiles, and it holds at most 65535"},
        {{"many.png", "out.rmp", "--tile", "1x1", "--keep-duplicates"}, "out.rmp", "gives 65792 tiles"},
        {{"wide.png", "out.rmp", "--tile", "1x1"},
         "out.rmp",
         "a .rmp file cannot hold this map: cutting wide.png (4097x1 pixels) into tiles of 1x1 gives 4097x1 "
         "cells, and a layer has at most 4096 a side"},
        {{"many.png", "out.rss", "--frame", "1x1"},
         "out.rss",
         "a .rss file cannot hold this spriteset: cutting many.png (256x257 pixels) into frames of 1x1 gives "
         "65792 images, and it holds at most 65535"},
    };
    // The subject is the output here, not the picture: the input is in order, and it is the chosen
    // format that cannot hold the result.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        std::vector<std::string> args = {"convert"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        fails(args, c.subject, c.problem);
    }
    // An output that existed keeps its bytes, and one that did not must not have been created, not
    // even empty.
    EXPECT_EQ(read("kept.rts"), FileBytes().chars("kept").data);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "out.rmp"));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "out.rss"));
    // Without duplicates the same picture is one tile.
    succeeds({"convert", "many.png", "one.rts", "--tile", "1x1"});
    EXPECT_EQ(tileset_file("one.rts").get_num_tiles(), 1);
}

TEST_F(ConvertTest, AFailedSaveSaysWhatTheSystemReported)
{
    ASSERT_TRUE(sample_tileset().save(path("tiles.rts"), default_file_provider));
    // A folder whose name ends like a tileset file, so the format is recognised and only the
    // writing can fail.
    std::filesystem::create_directory(folder_ / "folder.rts");
    fails({"convert", "tiles.rts", "no/such/folder/out.rts"}, "no/such/folder/out.rts",
          "could not be written: its folder does not exist");
    // tiles.rts is an ordinary file, so a path that goes through it as if it were a folder cannot
    // be opened.
    fails({"convert", "tiles.rts", "tiles.rts/out.rts"}, "tiles.rts/out.rts",
          "could not be written: a part of its folder is not a folder");
    fails({"convert", "tiles.rts", "folder.rts"}, "folder.rts", "could not be written: it is a folder");

    const SmallFileSystem disk(64 * 1024);
    // Without the mount the rest cannot be tested. The skip leaves the test here, after the three
    // checks above have already run.
    if (!disk.mounted()) GTEST_SKIP() << disk.refusal();
    const std::string full = (disk.path() / "out.rts").string();
    // Has to come before the conversion, which then finds no room for its output.
    disk.fill();
    fails({"convert", "tiles.rts", full}, full, "could not be written: no space is left on the disk");
    // Remounting changes the flags of the file system in place. The same command and path must now
    // report read-only instead of a full disk, so the message follows the system's error.
    ASSERT_EQ(mount("tmpfs", disk.path().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr), 0);
    fails({"convert", "tiles.rts", full}, full, "could not be written: the file system is read-only");
    // A remount without MS_RDONLY makes the file system writable again before disk goes out of
    // scope.
    EXPECT_EQ(mount("tmpfs", disk.path().c_str(), "tmpfs", MS_REMOUNT, nullptr), 0);
}

}  // namespace
