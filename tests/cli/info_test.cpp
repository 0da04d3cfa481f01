// gamedata info: the account of every format, as JSON compared with what the library reads, and as text.

#include <gtest/gtest.h>

#include "cli/fixtures.h"
#include "images/animation.h"

namespace {

using nlohmann::json;

// Checks the account that gamedata info gives of each kind of file. A test writes sample files
// into its folder, runs info on them, and loads the same files with the library; the expect_
// functions then compare the JSON with the loaded objects field by field. The text form is
// compared as a whole with literal output, so it depends on the exact values in the fixtures.
// Later tests cover damaged files, and names with bytes that text or JSON cannot carry as they
// are.
class InfoTest : public GamedataTest
{
protected:
    // The sample files of the library's formats and a picture.
    void save_samples() const
    {
        // A failed ASSERT leaves only this helper and not the test that called it; the test then
        // goes on without the files that were still to be saved.
        ASSERT_TRUE(sample_font().save(path("font.rfn"), default_file_provider));
        ASSERT_TRUE(sample_tileset().save(path("tiles.rts"), default_file_provider));
        ASSERT_TRUE(sample_spriteset().save(path("hero.rss"), default_file_provider));
        Map map = sample_map();
        ASSERT_TRUE(map.save(path("town.rmp"), default_file_provider));
        // Width and height differ so that a swap of the two would show.
        save("photo.png", RgbaImage(5, 7, red));
    }
    // The foreign files: a ".vsp" tileset of 3 tiles, a column-ordered tile file of 2, maps of both layouts
    // over that tileset, and a character file with its palette.
    void write_foreign_files() const
    {
        // Three tiles are enough for both maps below, whose cells use only the numbers 0 to 2.
        write("tiles.vsp", vsp_file(3).data);
        write("tiles.col", column_tile_file(2).data);
        write("four.map", layout_4_map(3, 2).data);
        write("five.map", layout_5_map().data);
        write("hero.chr", character_file().data);
        write("hero.pal", palette_file().data);
    }
};

// Also serves for the tileset inside a map. Segments are compared only by number here; the tests
// check coordinates where they matter.
void expect_tileset(const json& described, const Tileset& tileset)
{
    EXPECT_EQ(described["tile_width"], tileset.get_tile_width());
    EXPECT_EQ(described["tile_height"], tileset.get_tile_height());
    EXPECT_EQ(described["tile_count"], tileset.get_num_tiles());
    // Has to stop the function when the sizes differ: the loop indexes a const json array, where
    // reading past the end is undefined.
    ASSERT_EQ(described["tiles"].size(), std::size_t(tileset.get_num_tiles()));
    for (std::int32_t i = 0; i < tileset.get_num_tiles(); ++i) {
        const Tile& tile = tileset.get_tile(i);
        const json& entry = described["tiles"][std::size_t(i)];
        EXPECT_EQ(entry["name"], tile.get_name());
        EXPECT_EQ(entry["animated"], tile.is_animated());
        EXPECT_EQ(entry["next_tile"], tile.get_next_tile());
        EXPECT_EQ(entry["delay"], tile.get_delay());
        EXPECT_EQ(entry["segments"].size(), std::size_t(tile.get_segments().segment_count()));
    }
}

// Compares the images only by their number, as the account holds no pixels. That lets a character
// file read without its palette be compared with one imported with it.
void expect_spriteset(const json& described, const Spriteset& spriteset)
{
    EXPECT_EQ(described["frame_width"], spriteset.get_frame_width());
    EXPECT_EQ(described["frame_height"], spriteset.get_frame_height());
    EXPECT_EQ(described["image_count"], spriteset.image_count());
    ASSERT_EQ(described["directions"].size(), std::size_t(spriteset.direction_count()));
    for (std::int32_t d = 0; d < spriteset.direction_count(); ++d) {
        const json& direction = described["directions"][std::size_t(d)];
        EXPECT_EQ(direction["name"], spriteset.get_direction_name(d));
        // Leaves the whole function, not just this direction, so that the inner loop cannot read
        // past the listed frames.
        ASSERT_EQ(direction["frames"].size(), std::size_t(spriteset.frame_count(d)));
        for (std::int32_t f = 0; f < spriteset.frame_count(d); ++f) {
            EXPECT_EQ(direction["frames"][std::size_t(f)]["image"], spriteset.get_frame_index(d, f));
            EXPECT_EQ(direction["frames"][std::size_t(f)]["delay"], spriteset.get_frame_delay(d, f));
        }
    }
}

// Covers what all entities have in common. The texts that belong to one kind of entity are left to
// the tests, which know which entity is which.
void expect_map(const json& described, const Map& map)
{
    // Compared as one object, so a key too many fails as well as a wrong value. The areas below
    // are treated the same way.
    EXPECT_EQ(described["start"], (json{{"x", map.get_start_x()},
                                        {"y", map.get_start_y()},
                                        {"layer", map.get_start_layer()},
                                        {"number", map.get_start_number()}}));
    EXPECT_EQ(described["texts"]["first"], map.get_first_text());
    ASSERT_EQ(described["layers"].size(), std::size_t(map.get_num_layers()));
    for (std::int32_t i = 0; i < map.get_num_layers(); ++i) {
        const json& layer = described["layers"][std::size_t(i)];
        EXPECT_EQ(layer["name"], map.get_layer(i).get_name());
        EXPECT_EQ(layer["width"], map.get_layer(i).get_width());
        EXPECT_EQ(layer["height"], map.get_layer(i).get_height());
        EXPECT_EQ(layer["segments"].size(), std::size_t(map.get_layer(i).get_segments().segment_count()));
    }
    ASSERT_EQ(described["entities"].size(), std::size_t(map.get_num_entities()));
    for (std::int32_t i = 0; i < map.get_num_entities(); ++i) {
        const json& entity = described["entities"][std::size_t(i)];
        EXPECT_EQ(entity["kind"], map.get_entity(i).get_kind());
        EXPECT_EQ(entity["x"], map.get_entity(i).get_x());
        EXPECT_EQ(entity["y"], map.get_entity(i).get_y());
        EXPECT_EQ(entity["layer"], map.get_entity(i).get_layer());
    }
    ASSERT_EQ(described["areas"].size(), std::size_t(map.get_num_areas()));
    for (std::int32_t i = 0; i < map.get_num_areas(); ++i) {
        const MapArea& area = map.get_area(i);
        EXPECT_EQ(described["areas"][std::size_t(i)], (json{{"x1", area.x1},
                                                            {"y1", area.y1},
                                                            {"x2", area.x2},
                                                            {"y2", area.y2},
                                                            {"layer", area.layer},
                                                            {"number", area.number},
                                                            {"text", area.text}}));
    }
    // Comes last, so a map whose layers, entities or areas differ in number stops before its
    // tileset is looked at.
    expect_tileset(described["tileset"], map.get_tileset());
}

TEST_F(InfoTest, JsonHoldsWhatTheLibraryReadsFromEachOwnFormat)
{
    save_samples();
    const json files =
        parse(succeeds({"info", "--json", "font.rfn", "tiles.rts", "hero.rss", "town.rmp", "photo.png"}).out);
    // The loop below takes its bound from files, so a longer array would run past the end of
    // expected.
    ASSERT_EQ(files.size(), 5u);
    // File name, format and kind, in the order of the arguments above.
    const char* const expected[][3] = {{"font.rfn", "rfn", "font"},
                                       {"tiles.rts", "rts", "tileset"},
                                       {"hero.rss", "rss", "spriteset"},
                                       {"town.rmp", "rmp", "map"},
                                       {"photo.png", "picture", "picture"}};
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(files[i]["file"], expected[i][0]);
        EXPECT_EQ(files[i]["format"], expected[i][1]);
        EXPECT_EQ(files[i]["kind"], expected[i][2]);
    }

    EXPECT_EQ(files[0]["character_count"], 3);
    EXPECT_EQ(files[0]["widest"], 3);
    EXPECT_EQ(files[0]["tallest"], 3);
    // Width and height of each character in code order. The widest, 3, comes from the third and
    // the tallest, 3, from the first two.
    EXPECT_EQ(files[0]["sizes"], (json{{2, 3}, {1, 3}, {3, 1}}));

    // The yardstick is loaded from the saved file and not taken from sample_tileset(), so both
    // sides start from the same bytes.
    Tileset tileset;
    ASSERT_TRUE(tileset.load(path("tiles.rts"), default_file_provider));
    expect_tileset(files[1], tileset);
    EXPECT_EQ(files[1]["tiles"][0]["segments"], (json{{0, 0, 3, 3}}));
    // Tile 1 goes on to 2, which goes back to 1: one chain.
    EXPECT_EQ(files[1]["animation_chains"], (json{{{"tiles", {1, 2}}, {"delays", {5, 7}}, {"then", 1}}}));

    Spriteset spriteset;
    ASSERT_TRUE(spriteset.load(path("hero.rss"), default_file_provider));
    expect_spriteset(files[2], spriteset);
    EXPECT_EQ(files[2]["box"], (json{{"x1", 0}, {"y1", 0}, {"x2", 1}, {"y2", 1}}));

    Map map;
    ASSERT_TRUE(map.load(path("town.rmp"), default_file_provider));
    expect_map(files[3], map);
    EXPECT_EQ(files[3]["entities"][0]["first_text"], "door");
    // All five slots are listed, the empty ones too, so that a text's position tells its index:
    // sample_map() sets only number 2.
    EXPECT_EQ(files[3]["entities"][0]["extra_texts"], (json{"", "", "locked", "", ""}));
    EXPECT_EQ(files[3]["entities"][1]["text"], "sign");

    EXPECT_EQ(files[4]["width"], 5);
    EXPECT_EQ(files[4]["height"], 7);
}

TEST_F(InfoTest, TextNamesTheFormatAndListsWhatTheFileHolds)
{
    save_samples();
    // The number in brackets after a size counts the characters that have it. Tile 0 is not
    // animated, so its line tells only of its segment.
    EXPECT_EQ(succeeds({"info", "font.rfn", "tiles.rts", "photo.png"}).out,
              "font.rfn: font (.rfn)\n"
              "  characters: 3, the widest 3, the tallest 3\n"
              "  sizes: 2x3 (1), 1x3 (1), 3x1 (1)\n"
              "tiles.rts: tileset (.rts)\n"
              "  tiles: 3 of 4x4\n"
              "  tile 0: 1 segment\n"
              "  tile 1 \"grass\": animated, next 2, delay 5\n"
              "  tile 2: animated, next 1, delay 7\n"
              "  animation chains: 1\n"
              "    1 -> 2 -> 1 (delays 5, 7)\n"
              "photo.png: picture, 5x7\n");
    // The map's tileset is told in the same lines as a tileset file, indented two spaces further.
    // sample_map() sets no y for the sign and no layer for the door, so the zeros shown for them
    // are the library's defaults.
    EXPECT_EQ(succeeds({"info", "hero.rss", "town.rmp"}).out,
              "hero.rss: spriteset (.rss)\n"
              "  frames: 2x2, box (0, 0)-(1, 1)\n"
              "  images: 3\n"
              "  directions: 2 (frames as image:delay)\n"
              "    0 \"walk\": 0:4 1:4\n"
              "    1 \"idle\": 2:9\n"
              "town.rmp: map (.rmp)\n"
              "  start: (4, 8) on layer 1, number 2\n"
              "  first text: \"Town\"\n"
              "  layers: 2\n"
              "    0 \"ground\": 3x2 cells, 1 segment\n"
              "    1 \"top\": 2x2 cells, 0 segments\n"
              "  entities: 2\n"
              "    0: kind 2 at (4, 4) on layer 0, first \"door\", extra 2 \"locked\"\n"
              "    1: kind 3 at (8, 0) on layer 1, text \"sign\"\n"
              "  areas: 1\n"
              "    0: (0, 0)-(7, 3) on layer 1, number 3, text \"exit\"\n"
              "  tileset:\n"
              "    tiles: 3 of 4x4\n"
              "    tile 0: 1 segment\n"
              "    tile 1 \"grass\": animated, next 2, delay 5\n"
              "    tile 2: animated, next 1, delay 7\n"
              "    animation chains: 1\n"
              "      1 -> 2 -> 1 (delays 5, 7)\n");
}

TEST_F(InfoTest, AnAnimationGivesItsFramesTimesAndLoops)
{
    const RgbaImage colours[] = {RgbaImage(3, 2, red), RgbaImage(3, 2, Rgba{0, 0, 255, 255})};
    // The frames hold the addresses of the two pictures in colours, which must therefore outlive
    // the call. Red and blue take turns, so no two neighbouring frames look alike.
    const auto animate = [&](const std::string& name, AnimationFormat format,
                             const std::vector<std::int32_t>& times, std::int32_t loops) {
        std::vector<AnimationFrame> frames;
        for (std::size_t i = 0; i < times.size(); ++i)
            frames.push_back({&colours[i % 2], times[i]});
        // Leaves only the lambda on failure; the name tells which file could not be saved.
        ASSERT_TRUE(save_animation(path(name), default_file_provider, format, frames, loops)) << name;
    };
    // 100 + 100 + 250 gives the 450 ms expected below. The last argument is the number of times it
    // plays.
    animate("walk.png", AnimationFormat::Png, {100, 100, 250}, 3);
    // 40 frames, too many to list one by one, of 20 times (10 to 200 ms), too many to list all.
    std::vector<std::int32_t> many;
    // i % 20 runs through 0 to 19 twice, so each time from 10 to 200 ms belongs to two frames, and
    // the total is 2 x 2100 = 4200 ms.
    for (int i = 0; i < 40; ++i)
        many.push_back(10 * (1 + i % 20));
    // A loop count of 0 means for ever.
    animate("many.gif", AnimationFormat::Gif, many, 0);
    // A single frame is a picture, as is a still GIF without its trailer, which the still reader takes.
    animate("one.png", AnimationFormat::Png, {70}, 1);
    animate("one.gif", AnimationFormat::Gif, {70}, 0);
    std::vector<std::uint8_t> open = read("one.gif");
    // The last byte of a GIF is its trailer, so this takes away the end mark and leaves the one
    // picture whole.
    open.pop_back();
    write("open.gif", open);

    // The text lists the 16 shortest of the 20 times, 10 to 160 ms, each with its two frames, and
    // sums up the rest as "4 longer times".
    std::string distinct;
    for (int t = 1; t <= 16; ++t)
        distinct += (t > 1 ? ", " : " ") + std::to_string(10 * t) + " ms (2 frames)";
    EXPECT_EQ(succeeds({"info", "walk.png", "many.gif", "one.png", "one.gif", "open.gif"}).out,
              "walk.png: picture, 3x2, animated\n"
              "  frames: 3, 450 ms in all, plays 3 times\n"
              "  times: 100, 100, 250 ms\n"
              "many.gif: picture, 3x2, animated\n"
              "  frames: 40, 4200 ms in all, plays for ever\n"
              "  times:" +
                  distinct +
                  ", and 4 longer times\n"
                  "one.png: picture, 3x2\n"
                  "one.gif: picture, 3x2\n"
                  "open.gif: picture, 3x2\n");

    const json files = parse(succeeds({"info", "--json", "walk.png", "many.gif", "one.png"}).out);
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0]["kind"], "picture");
    EXPECT_EQ(files[0]["width"], 3);
    // The distinct times go from short to long, each with the number of frames that have it: 100
    // ms twice and 250 ms once.
    EXPECT_EQ(files[0]["animation"],
              (json{{"frame_count", 3},
                    {"loops", 3},
                    {"total_milliseconds", 450},
                    {"frame_milliseconds", {100, 100, 250}},
                    {"distinct_milliseconds",
                     {{{"milliseconds", 100}, {"frames", 2}}, {{"milliseconds", 250}, {"frames", 1}}}}}));
    EXPECT_EQ(files[1]["animation"]["loops"], 0);
    // JSON is never shortened as the text is: all 40 frame times and all 20 distinct ones are
    // there.
    EXPECT_EQ(files[1]["animation"]["frame_milliseconds"], json(many));
    EXPECT_EQ(files[1]["animation"]["distinct_milliseconds"].size(), 20u);
    // Compared as a whole object to show that a single frame brings no "animation" key, although
    // the file was saved with a time of 70 ms.
    EXPECT_EQ(
        files[2],
        (json{{"file", "one.png"}, {"format", "picture"}, {"kind", "picture"}, {"width", 3}, {"height", 2}}));

    // Frames read and then damage: refused as a whole.
    write_truncated("many.gif", "cut.gif");
    fails({"info", "cut.gif"}, "cut.gif", "a damaged animation");
}

TEST_F(InfoTest, TextEscapesControlBytesOfNames)
{
    Tileset tileset(1);
    // An escape byte, which would start a command on a terminal, followed by a quote and a
    // backslash, which would blur where the quoted name ends.
    tileset.get_tile(0).set_name("a\x1b[2J\"\\");
    ASSERT_TRUE(tileset.save(path("odd.rts"), default_file_provider));
    // The escape byte comes out as \x1B, and the quote and backslash each get a backslash before
    // them; the printable "[2J" stays as it is. The size 16x16 is what a new Tileset starts with.
    EXPECT_EQ(succeeds({"info", "odd.rts"}).out,
              "odd.rts: tileset (.rts)\n  tiles: 1 of 16x16\n  tile 0 \"a\\x1B[2J\\\"\\\\\"\n");
}

TEST_F(InfoTest, ForeignFilesAreRecognisedAndReadAsTheLibraryImportsThem)
{
    write_foreign_files();
    // --tileset and --palette hold for the whole run: the two maps take the one, the character
    // file the other, and files that need neither are still accepted.
    const json files = parse(succeeds({"info", "--json", "--tileset", "tiles.vsp", "--palette", "hero.pal",
                                       "tiles.vsp", "tiles.col", "four.map", "five.map", "hero.chr"})
                                 .out);
    ASSERT_EQ(files.size(), 5u);
    // The two maps share the extension .map, so only their contents can tell layout 4 from layout
    // 5.
    const char* const formats[] = {"vsp", "column-tiles", "foreign-map-4", "foreign-map-5", "character"};
    for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(files[i]["format"], formats[i]);

    Tileset vsp;
    ASSERT_TRUE(vsp.import_vsp(path("tiles.vsp"), default_file_provider));
    expect_tileset(files[0], vsp);
    Tileset columns;
    ASSERT_TRUE(columns.import_column_tile_file(path("tiles.col"), default_file_provider));
    expect_tileset(files[1], columns);
    for (std::size_t i : {2u, 3u}) {
        Map map;
        // The file name is taken from the JSON itself, so the map imported is the one that this
        // entry claims to describe.
        ASSERT_TRUE(map.import_foreign_map(path(files[i]["file"]), path("tiles.vsp"), default_file_provider));
        expect_map(files[i], map);
    }
    EXPECT_EQ(files[3]["texts"]["first"], "five");
    Spriteset character;
    ASSERT_TRUE(character.import_character(path("hero.chr"), path("hero.pal")));
    expect_spriteset(files[4], character);

    // A character file needs no palette for its account: its colours play no part in it.
    const json without_palette = parse(succeeds({"info", "--json", "hero.chr"}).out);
    expect_spriteset(without_palette[0], character);
}

TEST_F(InfoTest, FilesThatCannotBeReadAreReportedOneByOne)
{
    save_samples();
    write_foreign_files();
    write("junk.bin", FileBytes().chars("neither a picture nor a game file").data);
    write_truncated("tiles.rts", "cut.rts");
    write_truncated("hero.rss", "cut.rss");
    write_truncated("town.rmp", "cut.rmp");
    write_truncated("font.rfn", "cut.rfn");
    write_truncated("tiles.col", "cut.col");
    // It starts like a font file but has 3 where the version stands. It must be taken for a font
    // that cannot be read, not for a file of unknown format.
    write("version3.rfn", FileBytes().chars(".rfn").u16(3).u16(1).pad_to(256).data);
    // The subject is the file at fault, which need not be the one asked about: four.map is blamed
    // when no tileset is given, but junk.bin when that is given as its tileset. A palette that is
    // named has to open, although hero.chr could be described without one.
    const struct
    {
        std::vector<std::string> args;
        std::string subject;
        std::string problem;
    } cases[] = {
        {{"missing.rts"}, "missing.rts", "cannot be opened"},
        {{"Tiles.rts"}, "Tiles.rts", "cannot be opened"},  // letter case counts
        {{"junk.bin"}, "junk.bin", "in no format gamedata reads"},
        {{"cut.rts"}, "cut.rts", "not a readable tileset"},
        {{"cut.rss"}, "cut.rss", "not a readable spriteset"},
        {{"cut.rmp"}, "cut.rmp", "not a readable map"},
        {{"cut.rfn"}, "cut.rfn", "not a readable font"},
        {{"version3.rfn"}, "version3.rfn", "not a readable font"},
        {{"cut.col"}, "cut.col", "not a readable column-ordered tile file"},
        {{"four.map"}, "four.map", "--tileset FILE"},
        {{"four.map", "--tileset", "junk.bin"}, "junk.bin", "not a readable tileset"},
        {{"hero.chr", "--palette", "none.pal"}, "none.pal", "cannot be opened"},
    };
    // Each case runs twice: as text for the message and status, then with --json for what standard
    // output holds.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        std::vector<std::string> args = {"info"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        fails(args, c.subject, c.problem);
        args.push_back("--json");
        const ProgramRun run = gamedata(args);
        // Even when no file can be read the output is a whole JSON array, so a reader of it can
        // always parse it.
        EXPECT_EQ(run.out, "[]\n") << "the library's own messages stay off standard output";
    }

    // The files that can be read are still described.
    const ProgramRun run = gamedata({"info", "--json", "tiles.rts", "missing.rts", "cut.rmp", "hero.rss"});
    // One file that cannot be read is enough for status 1, even though others were described.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "gamedata: missing.rts: cannot be opened\n"
              "gamedata: cut.rmp: not a readable map: damaged, truncated or of an unknown version\n");
    const json files = parse(run.out);
    // Files that failed leave no empty entries, so positions in the array need not match those of
    // the arguments; the "file" key tells which is which.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0]["file"], "tiles.rts");
    EXPECT_EQ(files[1]["file"], "hero.rss");
}

TEST_F(InfoTest, BytesOfNamesThatAreNotUtf8BecomeReplacementCharactersInJson)
{
    Tileset tileset(1);
    // 0xE9 is an accented e in Latin-1. In UTF-8 it opens a sequence of three bytes, and as
    // nothing follows it here the name is not valid UTF-8.
    tileset.get_tile(0).set_name("caf\xE9");
    ASSERT_TRUE(tileset.save(path("latin1.rts"), default_file_provider));
    const json files = parse(succeeds({"info", "--json", "latin1.rts"}).out);
    // EF BF BD is the UTF-8 form of U+FFFD, the replacement character. Left as it was, the byte
    // would make parse() above throw.
    EXPECT_EQ(files[0]["tiles"][0]["name"], "caf\xEF\xBF\xBD");
}

}  // namespace
