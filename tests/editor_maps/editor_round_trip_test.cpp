// Maps and tilesets of the library through the editor's files and back, byte for byte, also when the
// editor itself has saved the files again.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "editor_maps/editor_files.h"
#include "editor_maps/editor_fixtures.h"
#include "editor_maps/generated_maps.h"
#include "files/memory_file_provider.h"
#include "files/stdio_file_provider.h"
#include "maps/map.h"
#include "test_folder.h"

namespace {

// Reads a whole file as raw bytes, on which the tests here rest: a map or tileset is saved in the
// library's own format, taken through the editor's files and back, saved again, and the two files
// are compared. Equal bytes cover every field the format holds, so a field added to it is covered
// without a new check. Some tests also let the editor's program convert the files in between,
// which needs a real folder; others use a MemoryFileProvider. The remaining tests check where the
// editor's changes win over what the library stored, and which saves are refused.
std::vector<char> bytes_of(const std::filesystem::path& path)
{
    // Binary mode keeps line-end bytes from being translated on platforms that do so. A file that
    // cannot be opened gives an empty vector and no error.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The map as a saved .rmp would hold it: saved and loaded once.
Map as_saved(Map map, const std::filesystem::path& path)
{
    // EXPECT and not ASSERT, as ASSERT returns without a value and so cannot stand in a function
    // that returns a map. The saved file stays at path, where callers read the bytes to compare
    // with.
    EXPECT_TRUE(map.save(path.string(), default_file_provider));
    Map loaded;
    EXPECT_TRUE(loaded.load(path.string(), default_file_provider));
    return loaded;
}

using Saver = bool (*)(const Map&, const std::string&, FileProvider&, const EditorOptions&, EditorReport*);
using Loader = bool (*)(Map&, const std::string&, FileProvider&, const EditorOptions&, EditorReport*);

// Joins the functions of one file form, so that one test body runs over both. Function pointers
// carry no default arguments, so calls through them pass options and report each time.
struct Form
{
    // With the dot, as it is added straight to the file name.
    const char* extension;
    Saver save;
    Loader load;
};

const Form forms[] = {{".tmx", save_tmx, load_tmx}, {".tmj", save_tmj, load_tmj}};

}  // namespace

// Runs 40 generated maps through both forms, each with the tileset embedded and beside the map,
// which makes 160 round trips. The seed is in the trace, so a failing map can be made again from
// it alone.
TEST(EditorRoundTrip, GeneratedMapsComeBackByteEqual)
{
    TestFolder folder;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        MapGenerator generator(seed);
        // The map is taken as loaded from first.rmp, so that what goes to the editor's files is
        // exactly what those bytes hold.
        const Map map = as_saved(generator.map(), folder.path() / "first.rmp");
        const std::vector<char> first = bytes_of(folder.path() / "first.rmp");
        for (const Form& form : forms) {
            for (const bool embed : {false, true}) {
                SCOPED_TRACE(testing::Message() << form.extension << (embed ? " embedded" : ""));
                EditorOptions options;
                options.embed_tileset = embed;
                // Even seeds write the cells as CSV and odd ones in the other encoding, so both
                // are covered without doubling the runs.
                options.csv = seed % 2 == 0;
                // Each pass writes over the files of the one before, so the load has to follow its
                // own save directly.
                const std::string path = (folder.path() / (std::string("map") + form.extension)).string();
                EditorReport report;
                ASSERT_TRUE(form.save(map, path, default_file_provider, options, &report)) << report.error;
                Map back;
                ASSERT_TRUE(form.load(back, path, default_file_provider, options, &report)) << report.error;
                // The warning is streamed only when the check fails, so front() is not reached on
                // an empty list.
                EXPECT_TRUE(report.warnings.empty()) << report.warnings.front();
                ASSERT_TRUE(back.save((folder.path() / "second.rmp").string(), default_file_provider));
                // A difference ends the test here, which leaves first.rmp and second.rmp as the
                // pair in question and does not repeat the failure for the other seeds.
                ASSERT_EQ(bytes_of(folder.path() / "second.rmp"), first);
            }
        }
    }
}

// Has the editor read our files and write them in the other form, so that what is read back is the
// editor's own writing. Fields it does not know must come through its save unchanged, or the bytes
// differ.
TEST(EditorRoundTrip, SurvivesTheEditorSavingTheFilesAgain)
{
    ASSERT_TRUE(have_editor()) << missing_editor;
    TestFolder folder;
    // Twelve seeds in a row meet each pairing of seed % 3 and seed % 2 twice, so every way of
    // placing the tileset is tried with both encodings.
    for (std::uint32_t seed = 100; seed <= 111; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        MapGenerator generator(seed);
        const Map map = as_saved(generator.map(), folder.path() / "first.rmp");
        const std::vector<char> first = bytes_of(folder.path() / "first.rmp");
        const std::string ours_tmx = (folder.path() / "ours.tmx").string();
        const std::string ours_tmj = (folder.path() / "ours.tmj").string();
        // Our tileset embedded or beside the map, and taken into the map by the editor; CSV or zlib.
        EditorOptions options;
        options.embed_tileset = seed % 3 == 0;
        options.csv = seed % 2 == 0;
        // With seed % 3 at 0 we embed the tileset, at 1 the editor does so on export, and at 2 it
        // stays a file beside the map. The space at the end parts the option from the next word of
        // the command.
        const std::string embed = seed % 3 == 1 ? "--embed-tilesets " : "";
        ASSERT_TRUE(save_tmx(map, ours_tmx, default_file_provider, options));
        ASSERT_TRUE(save_tmj(map, ours_tmj, default_file_provider, options));
        // The editor reads ours and writes its own in the other form; both read back as the map.
        const std::string theirs_tmj = (folder.path() / "theirs.tmj").string();
        const std::string theirs_tmx = (folder.path() / "theirs.tmx").string();
        // The forms are crossed: our .tmx comes back as the editor's .tmj and our .tmj as its
        // .tmx. Each of our writers and each reader is thus used once for each seed.
        ASSERT_TRUE(run_editor(embed + "--export-map json " + ours_tmx + " " + theirs_tmj));
        ASSERT_TRUE(run_editor(embed + "--export-map " + ours_tmj + " " + theirs_tmx));
        for (const auto& [path, load] : {std::pair<std::string, Loader>{theirs_tmj, load_tmj},
                                         std::pair<std::string, Loader>{theirs_tmx, load_tmx}}) {
            SCOPED_TRACE(path);
            Map back;
            EditorReport report;
            // Loaded with default options although the files were saved with others: how the
            // tileset and the cells are stored must be read from the file itself.
            ASSERT_TRUE(load(back, path, default_file_provider, {}, &report)) << report.error;
            // The animations the editor wrote again are still those of the tiles' properties.
            EXPECT_TRUE(report.warnings.empty()) << report.warnings.front();
            ASSERT_TRUE(back.save((folder.path() / "second.rmp").string(), default_file_provider));
            ASSERT_EQ(bytes_of(folder.path() / "second.rmp"), first);
        }
    }
}

namespace {

using TilesetSaver = bool (*)(const Tileset&, const std::string&, FileProvider&, const EditorOptions&,
                              EditorReport*);
using TilesetLoader = bool (*)(Tileset&, const std::string&, FileProvider&, const EditorOptions&,
                               EditorReport*);

// A tileset of count tiles of width x height whose last tile carries every field at its 16-bit limit.
Tileset limits_tileset(std::int32_t count, std::int32_t width, std::int32_t height)
{
    // The limits sit on the last tile, so that an error in counting tiles or rows shows as well as
    // one in a field.
    Tileset tileset;
    tileset.set_tile_size(width, height, false);
    tileset.append_tiles(count);
    for (std::int32_t t = 0; t < count; ++t)
        tileset.get_tile(t).get_image().pixels()[0] = Rgba{std::uint8_t(t), std::uint8_t(t >> 8), 7, 200};
    Tile& last = tileset.get_tile(count - 1);
    last.set_animated(true);
    // Refers to no tile, as even the largest tileset here ends at tile 65534. The number has to
    // survive as it stands and must not be cut to the tile count.
    last.set_next_tile(65535);
    last.set_delay(65535);
    // A carriage return, a control character and a byte that is not UTF-8: XML cannot carry the
    // name unchanged as an attribute, so it has to travel in another form beside it.
    last.set_name(std::string("\r\x01\xff name"));
    last.get_segments().add_segment(65535, 0, 0, 65535);
    return tileset;
}

}  // namespace

// .rts to .tsx or .tsj and back gives the same bytes: generated tilesets, 65535 tiles (more rows than a
// sheet of 16 columns holds) and tiles 65535 pixels wide; also after the editor has saved the tileset again.
TEST(EditorRoundTrip, TilesetsComeBackByteEqual)
{
    TestFolder folder;
    std::vector<Tileset> tilesets;
    // Small tilesets with ordinary contents; the two after them are built for their size.
    for (std::uint32_t seed = 1; seed <= 8; ++seed)
        tilesets.push_back(MapGenerator(seed).map().get_tileset());
    // At 16 columns, 65535 tiles need 4096 rows, and at 16 pixels a tile the sheet would be 65536
    // pixels high, so this one asks for more columns.
    tilesets.push_back(limits_tileset(65535, 1, 16));
    // The opposite case: two such tiles side by side would already be 131070 pixels wide.
    tilesets.push_back(limits_tileset(3, 65535, 1));
    const std::string at = folder.path().string() + "/";
    const struct
    {
        const char* ours;
        const char* theirs;
        // Goes straight into the command, so "json " brings its own space. For the .tsx it is
        // empty and only the file name tells the editor what to write.
        const char* export_to;
        TilesetSaver save;
        // The editor's file has the other form than ours, so the two need different loaders.
        TilesetLoader load_ours, load_theirs;
    } forms[] = {{"ours.tsx", "theirs.tsj", "json ", save_tsx, load_tsx, load_tsj},
                 {"ours.tsj", "theirs.tsx", "", save_tsj, load_tsj, load_tsx}};
    for (std::size_t i = 0; i < tilesets.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "tileset " << i);
        ASSERT_TRUE(tilesets[i].save(at + "first.rts", default_file_provider));
        const std::vector<char> first = bytes_of(at + "first.rts");
        for (const auto& form : forms) {
            SCOPED_TRACE(form.ours);
            EditorReport report;
            ASSERT_TRUE(form.save(tilesets[i], at + form.ours, default_file_provider, {}, &report))
                << report.error;
            // Our own file is in the list from the start and the editor's is added once the export
            // has worked; both must give the same bytes as first.rts.
            std::vector<std::pair<std::string, TilesetLoader>> reads = {{form.ours, form.load_ours}};
            ASSERT_TRUE(have_editor()) << missing_editor;
            ASSERT_TRUE(run_editor(std::string("--export-tileset ") + form.export_to + at + form.ours + " " +
                                   at + form.theirs));
            reads.push_back({form.theirs, form.load_theirs});
            for (const auto& [name, load] : reads) {
                SCOPED_TRACE(name);
                Tileset back;
                ASSERT_TRUE(load(back, at + name, default_file_provider, {}, &report)) << report.error;
                ASSERT_TRUE(back.save(at + "second.rts", default_file_provider));
                ASSERT_EQ(bytes_of(at + "second.rts"), first);
            }
        }
    }
}

// The tile count travels beside the editor's, which counts whole rows of the sheet; once the editor counts
// more (a sheet grown in the editor), its count wins.
TEST(EditorRoundTrip, TheTileCountHoldsUntilTheEditorCountsMoreRows)
{
    MemoryFileProvider files;
    EditorOptions options;
    // With 4 columns, 5 tiles take 2 rows, which the editor counts as 8 tiles. The real count has
    // to be stored beside that number.
    options.sheet_columns = 4;
    // The order matters: each pass writes t.tsx, and the code after the loop goes on with the file
    // of the last pass, the one with five tiles.
    for (const std::int32_t count : {0, 5}) {
        SCOPED_TRACE(count);
        Tileset tileset;
        tileset.set_tile_size(2, 2, false);
        tileset.append_tiles(count);
        ASSERT_TRUE(save_tsx(tileset, "t.tsx", files, options));
        Tileset back;
        // No columns are given here, as the file itself says how its sheet is laid out.
        ASSERT_TRUE(load_tsx(back, "t.tsx", files));
        EXPECT_EQ(back.get_num_tiles(), count);
    }
    // Five tiles on a sheet of 4 columns: the editor counts 8; grown by a row in the editor, 12.
    const std::vector<std::uint8_t> written = *files.find("t.tsx");
    std::string text(written.begin(), written.end());
    // The 13 characters are the whole attribute. The stored count of five stays in the file, but
    // it fits only a sheet of 8, so the new number has to win.
    text.replace(text.find("tilecount=\"8\""), 13, "tilecount=\"12\"");
    text.replace(text.find("height=\"4\" />"), 13, "height=\"6\" />");
    add_text(files, "t.tsx", text);
    // Replaces the sheet that was saved with the tileset. 4 columns and 3 rows of 2 x 2 pixels
    // make 8 x 6; with the old picture the third row would have no pixels to read.
    ASSERT_TRUE(RgbaImage(8, 6, Rgba{1, 2, 3, 255}).save("t.png", files));
    Tileset grown;
    ASSERT_TRUE(load_tsx(grown, "t.tsx", files));
    EXPECT_EQ(grown.get_num_tiles(), 12);
}

namespace {

// The data element of a chunked layer: the ids of one chunk at (x, y) in the form of data_element.
std::string chunked(const std::vector<std::uint32_t>& gids, const std::string& form, std::int32_t x,
                    std::int32_t y, std::int32_t width, std::int32_t height)
{
    // Takes the finished element apart instead of building a second one, so the encoding and
    // compression attributes stay on the opening tag and only the ids move into the chunk. The
    // list must hold width * height ids.
    const std::string data = data_element(gids, form);
    // The first '>' ends the opening tag, and open_end is the place just behind it, so the ids run
    // from there to the closing tag.
    const std::size_t open_end = data.find('>') + 1, close = data.rfind("</data>");
    return data.substr(0, open_end) + "<chunk x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
           "\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\">" +
           data.substr(open_end, close - open_end) + "</chunk></data>";
}

}  // namespace

// Compares three readings of one map: the hand-written file and the editor's saves of it in both
// forms. Here the reference is our own import of the source, checked by a few numbers first, and
// not a map that the library wrote.
TEST(EditorRoundTrip, MapsTheEditorSavedImportAsTheirSource)
{
    ASSERT_TRUE(have_editor()) << missing_editor;
    TestFolder folder;
    const std::string at = folder.path().string() + "/";
    add_sheet(default_file_provider, at + "sheet.png");
    // The folder has to exist before the picture and the tileset are written into it.
    std::filesystem::create_directory(folder.path() / "art");
    add_tile_picture(default_file_provider, at + "art/single.png", 7);
    add_text(default_file_provider, at + "art/more.tsx", collection_tileset);
    const std::uint32_t h = gid_flip_horizontal, v = gid_flip_vertical, d = gid_flip_diagonal;
    // Two tilesets, turned tiles, an empty cell, an entity; finite and infinite, in three encodings.
    const std::vector<std::uint32_t> cells = {1, 2 | h, 3 | v, 4 | d, 8, 0};
    for (const char* form : {"csv", "zlib", "zstd"}) {
        for (const bool infinite : {false, true}) {
            SCOPED_TRACE(testing::Message() << form << (infinite ? " infinite" : ""));
            // The chunk lies at (-3, 5), so the cut has to move it to (0, 0). Only the last cell
            // is empty, and its row and column hold other tiles, so the cut keeps all 3 x 2 cells
            // and both kinds of map give the same size.
            const std::string data = infinite ? chunked(cells, form, -3, 5, 3, 2) : data_element(cells, form);
            std::string tmx = map_text(
                " <tileset firstgid=\"5\" source=\"art/more.tsx\"/>\n <layer id=\"1\" name=\"ground\" "
                "width=\"3\" height=\"2\">" +
                data +
                "</layer>\n <objectgroup id=\"2\" name=\"o\"><object id=\"1\" type=\"kind_three_entity\" "
                "x=\"2\" y=\"12\"><point/></object></objectgroup>");
            if (infinite) tmx.replace(tmx.find("infinite=\"0\""), 12, "infinite=\"1\"");
            add_text(default_file_provider, at + "made.tmx", tmx);
            ASSERT_TRUE(run_editor("--export-map " + at + "made.tmx " + at + "saved.tmx"));
            ASSERT_TRUE(run_editor("--export-map json " + at + "made.tmx " + at + "saved.tmj"));
            Map made;
            EditorReport report;
            ASSERT_TRUE(load_tmx(made, at + "made.tmx", default_file_provider, {}, &report)) << report.error;
            ASSERT_EQ(made.get_num_layers(), 1);
            EXPECT_EQ(made.get_layer(0).get_width(), 3);
            EXPECT_EQ(made.get_tileset().get_num_tiles(), 9);  // 4 + 1, 3 turned, 1 empty
            ASSERT_EQ(made.get_num_entities(), 1);
            // Cells are 2 pixels high and the chunk starts at row 5, so cutting moves the entity
            // up by 10 pixels, from 12 to 2. A finite map is not moved.
            EXPECT_EQ(made.get_entity(0).get_y(), infinite ? 2 : 12);
            ASSERT_TRUE(made.save(at + "made.rmp", default_file_provider));
            for (const std::string saved : {"saved.tmx", "saved.tmj"}) {
                SCOPED_TRACE(saved);
                Map back;
                const bool read = saved.ends_with(".tmx")
                                      ? load_tmx(back, at + saved, default_file_provider, {}, &report)
                                      : load_tmj(back, at + saved, default_file_provider, {}, &report);
                ASSERT_TRUE(read) << report.error;
                ASSERT_TRUE(back.save(at + "back.rmp", default_file_provider));
                // The merged tiles must also come in the same order, since cells are stored as
                // tile numbers.
                EXPECT_EQ(bytes_of(at + "back.rmp"), bytes_of(at + "made.rmp"));
            }
        }
    }
}

// Goes through the ways a save can fail: options out of range, a layer too large for the readers,
// and writes that break off. Each must return false with a message, and the first two before any
// file exists.
TEST(EditorRoundTrip, SavesRefuseWhatTheFilesCannotHoldAndReportFailedWrites)
{
    MemoryFileProvider files;
    MapGenerator generator(3);
    const Map map = generator.map();
    EditorReport report;
    // Options the files cannot follow are refused before anything is written.
    EditorOptions no_columns;
    // A sheet without columns has no place for a tile, and a delay unit of 0 ms would make every
    // duration 0. Each has its own options object, so that each is refused by itself.
    no_columns.sheet_columns = 0;
    EditorOptions no_unit;
    no_unit.delay_unit_ms = 0;
    for (const EditorOptions& options : {no_columns, no_unit}) {
        EXPECT_FALSE(save_tmx(map, "m.tmx", files, options, &report));
        EXPECT_FALSE(save_tsx(map.get_tileset(), "t.tsx", files, options, &report));
        EXPECT_NE(report.error.find("at least"), std::string::npos) << report.error;
        // Checked inside the loop, so the first refusal cannot leave a file that the second one
        // hides.
        EXPECT_TRUE(files.names().empty());
    }
    // A layer wider than the readers take, refused as they would refuse it.
    Map wide = map;
    // One cell more than the 4096 a side that the loaders take, so that no file is written that
    // could not be read back.
    wide.append_layer(MapLayer(4097, 1));
    EXPECT_FALSE(save_tmj(wide, "m.tmj", files, {}, &report));
    // The layer was appended last, so its number is the count less one, counted from 0. The
    // message must give both the layer and its size.
    EXPECT_NE(report.error.find("layer " + std::to_string(wide.get_num_layers() - 1) + " is 4097 x 1 cells"),
              std::string::npos)
        << report.error;
    EXPECT_TRUE(files.names().empty());
    // One limit stops the write before the first byte, the other in the middle of the file.
    for (const std::int64_t limit : {std::int64_t(0), std::int64_t(100)}) {
        SCOPED_TRACE(limit);
        files.set_write_faults({limit, false});
        EXPECT_FALSE(save_tmx(map, "m.tmx", files, {}, &report));
        EXPECT_NE(report.error.find("writing it failed"), std::string::npos) << report.error;
        // After a failed write no m.tmx may remain, as a partial one would look like a saved map.
        EXPECT_EQ(files.find("m.tmx"), nullptr);
    }
    files.set_write_faults({-1, true});
    // The second field of the write faults must make a save fail too. The same save then succeeds
    // with the faults cleared, which shows that the refusal came from them and not from the
    // tileset.
    EXPECT_FALSE(save_tsj(map.get_tileset(), "t.tsj", files, {}, &report));
    files.set_write_faults({});
    EXPECT_TRUE(save_tsj(map.get_tileset(), "t.tsj", files, {}, &report)) << report.error;
}

// Printable UTF-8 goes to the editor as it is; every byte of anything else shows as '?', its bytes in the
// companion, read back while the editor still shows that form: a layer renamed in the editor takes its new
// name.
TEST(EditorRoundTrip, PrintableUtf8TravelsAsItIsOtherTextsBesideTheirDisplayForm)
{
    TestFolder folder;
    const std::string at = folder.path().string() + "/";
    // The literal is split after \xA4 because a hex escape takes in all hex digits that follow,
    // and the d and e of "dte" are such digits.
    const std::string printable =
        "St\xC3\xA4"
        "dte \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80 \xEF\xBB\xBF";
    const struct
    {
        std::string text, display;
    } texts[] = {
        {printable, printable},
        {"\x01tab\tdel\x7F", "?tab?del?"},
        {"C1 \xC2\x85, nonchar \xEF\xBF\xBE \xEF\xB7\x90", "C1 ??, nonchar ??? ???"},
        {"overlong \xC0\xAF, surrogate \xED\xA0\x80, beyond \xF4\x90\x80\x80, cut \xE2\x82",
         "overlong ??, surrogate ???, beyond ????, cut ??"},
    };
    Map map(1, 1, 2);
    map.get_tileset().append_tiles(1);
    map.get_layer(0).set_name(printable);
    // The control byte shows as "bad?name" in the editor; the rename at the end of the test looks
    // for that form.
    map.get_layer(1).set_name("bad\x01name");
    for (const auto& [text, display] : texts) {
        auto entity = std::make_unique<KindThreeEntity>();
        entity->set_text(text);
        map.add_entity(std::move(entity));
    }
    // The map is moved from here and not used again; what is saved below is the one loaded from
    // first.rmp.
    const Map saved = as_saved(std::move(map), folder.path() / "first.rmp");
    const std::vector<char> first = bytes_of(at + "first.rmp");
    ASSERT_TRUE(save_tmx(saved, at + "ours.tmx", default_file_provider));
    ASSERT_TRUE(save_tmj(saved, at + "ours.tmj", default_file_provider));
    const std::vector<char> tmx_bytes = bytes_of(at + "ours.tmx");
    const std::string tmx(tmx_bytes.begin(), tmx_bytes.end());
    for (const auto& [text, display] : texts)
        EXPECT_NE(tmx.find("value=\"" + display + "\""), std::string::npos) << display;
    // Printable text must not get a base64 companion, which would be a second copy of the name
    // that the editor does not keep up to date.
    EXPECT_EQ(
        tmx.find("<property name=\"name.base64\" value=\"" +
                 encode_base64({reinterpret_cast<const std::uint8_t*>(printable.data()), printable.size()})),
        std::string::npos);
    std::vector<std::string> reads = {"ours.tmx", "ours.tmj"};
    ASSERT_TRUE(have_editor()) << missing_editor;
    // Crossed exports again: the editor's .tmj comes from our .tmx and its .tmx from our .tmj.
    ASSERT_TRUE(run_editor("--export-map json " + at + "ours.tmx " + at + "theirs.tmj"));
    ASSERT_TRUE(run_editor("--export-map " + at + "ours.tmj " + at + "theirs.tmx"));
    reads.insert(reads.end(), {"theirs.tmx", "theirs.tmj"});
    for (const std::string& name : reads) {
        SCOPED_TRACE(name);
        Map back;
        EditorReport report;
        const bool read = name.ends_with(".tmx")
                              ? load_tmx(back, at + name, default_file_provider, {}, &report)
                              : load_tmj(back, at + name, default_file_provider, {}, &report);
        ASSERT_TRUE(read) << report.error;
        ASSERT_TRUE(back.save(at + "second.rmp", default_file_provider));
        EXPECT_EQ(bytes_of(at + "second.rmp"), first);
    }
    std::string renamed = tmx;
    // Changes only the shown name, 15 characters with the attribute, as a rename in the editor
    // would. The companion still holds the old bytes, but their display form is no longer the name
    // in the file, so the reader has to drop them.
    renamed.replace(renamed.find("name=\"bad?name\""), 15, "name=\"renamed\"");
    add_text(default_file_provider, at + "renamed.tmx", renamed);
    Map back;
    ASSERT_TRUE(load_tmx(back, at + "renamed.tmx", default_file_provider));
    // The layer that was not renamed keeps its name.
    EXPECT_EQ(back.get_layer(0).get_name(), printable);
    EXPECT_EQ(back.get_layer(1).get_name(), "renamed");
}

// An animation changed in the editor's animation editor wins over the tiles' animated, next_tile and
// delay properties for its chain, with a warning line; one left as written changes nothing. The delay unit
// the file was written at travels with it, so the tileset reads back the same at any unit asked for.
TEST(EditorRoundTrip, AnAnimationChangedInTheEditorWinsOverTheTilesProperties)
{
    // 0 -> 1 -> 0 (delays 3, 4), 2 -> 3 (delay 6), where 3 holds; written at 10 ms a delay unit.
    Tileset tileset;
    tileset.set_tile_size(2, 2, false);
    tileset.append_tiles(4);
    const struct
    {
        // Tile 3 has no entry and stays unanimated, so the chain from tile 2 ends there and holds.
        std::int32_t tile, next, delay;
    } links[] = {{0, 1, 3}, {1, 0, 4}, {2, 3, 6}};
    for (const auto& [tile, next, delay] : links) {
        tileset.get_tile(tile).set_animated(true);
        tileset.get_tile(tile).set_next_tile(next);
        tileset.get_tile(tile).set_delay(delay);
    }
    TestFolder folder;
    const std::string at = folder.path().string() + "/";
    EditorOptions written;
    // Delays 3, 4 and 6 become 30, 40 and 60 ms in the file, the numbers that the edits below look
    // for.
    written.delay_unit_ms = 10;
    ASSERT_TRUE(save_tsx(tileset, at + "ours.tsx", default_file_provider, written));
    ASSERT_TRUE(tileset.save(at + "first.rts", default_file_provider));
    const std::vector<char> first = bytes_of(at + "first.rts");
    const std::vector<char> written_text = bytes_of(at + "ours.tsx");
    const std::string ours(written_text.begin(), written_text.end());
    // Copies our writer's output down to its line break and indent. If that layout changes, the
    // search below fails at once and no case runs unedited.
    const std::string frames_of_0 =
        "<frame tileid=\"0\" duration=\"30\" />\n   <frame tileid=\"1\" "
        "duration=\"40\" />";
    const std::string frame_of_2 = "<frame tileid=\"2\" duration=\"60\" />";
    struct Link
    {
        bool animated;
        std::int32_t next, delay;
    };
    const struct
    {
        const char* what;
        // An empty from leaves the file as written.
        std::string from, to;  // the first from in the file becomes to
        // What each tile must hold after loading, in the order of the tiles. Removing tile 0's
        // animation clears only its animated flag: next tile 1 and delay 3 stay. Tile 1 still
        // leads back to 0.
        std::array<Link, 4> links;
        const char* warning;  // none when empty
    } cases[] = {
        {"as written", "", "", {{{true, 1, 3}, {true, 0, 4}, {true, 3, 6}, {false, 0, 0}}}, ""},
        {"a frame of tile 0 lasting longer",
         frames_of_0,
         "<frame tileid=\"0\" duration=\"70\" /><frame tileid=\"1\" duration=\"40\" />",
         {{{true, 1, 7}, {true, 0, 4}, {true, 3, 6}, {false, 0, 0}}},
         "the animation of tile 0 is not the one"},
        // Tile 1's properties give way to the changed chain of tile 2, whose last tile still holds.
        {"tile 2 showing tile 1 on the way",
         frame_of_2,
         frame_of_2 + "<frame tileid=\"1\" duration=\"20\" />",
         {{{true, 1, 3}, {true, 3, 2}, {true, 1, 6}, {false, 0, 0}}},
         "the animation of tile 2 is not the one"},
        {"the animation of tile 0 removed",
         "<animation>\n   " + frames_of_0 + "\n  </animation>",
         "",
         {{{false, 1, 3}, {true, 0, 4}, {true, 3, 6}, {false, 0, 0}}},
         "tile 0 has no animation in the editor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = ours;
        if (!c.from.empty()) {
            const std::size_t found = text.find(c.from);
            ASSERT_NE(found, std::string::npos);
            text.replace(found, c.from.size(), c.to);
        }
        add_text(default_file_provider, at + "edited.tsx", text);
        ASSERT_TRUE(have_editor()) << missing_editor;
        // The edited file also goes through the editor, so the same choice between frames and
        // properties has to be made from its JSON.
        ASSERT_TRUE(run_editor("--export-tileset json " + at + "edited.tsx " + at + "theirs.tsj"));
        const std::vector<std::pair<std::string, TilesetLoader>> reads = {{"edited.tsx", load_tsx},
                                                                          {"theirs.tsj", load_tsj}};
        for (const auto& [name, load] : reads) {
            SCOPED_TRACE(name);
            Tileset back;
            EditorReport report;
            // At the default unit of 1 ms: the file's own unit of 10 ms is the one taken.
            ASSERT_TRUE(load(back, at + name, default_file_provider, {}, &report)) << report.error;
            // All four tiles are checked, as an edit to one chain can change tiles of another: a
            // frame of tile 1 put into tile 2's animation changes tile 1's link but leaves tile
            // 0's.
            for (std::int32_t i = 0; i < 4; ++i) {
                SCOPED_TRACE(i);
                const Tile& tile = back.get_tile(i);
                EXPECT_EQ(tile.is_animated(), c.links[std::size_t(i)].animated);
                EXPECT_EQ(tile.get_next_tile(), c.links[std::size_t(i)].next);
                EXPECT_EQ(tile.get_delay(), c.links[std::size_t(i)].delay);
            }
            if (std::string(c.warning).empty()) {
                EXPECT_TRUE(report.warnings.empty()) << report.warnings.front();
                ASSERT_TRUE(back.save(at + "second.rts", default_file_provider));
                // Without an edit the properties must win in full, so the bytes are those of the
                // tileset before it was written.
                EXPECT_EQ(bytes_of(at + "second.rts"), first);
                continue;
            }
            // A changed chain gives one line for its first tile, not one for each tile it touches.
            ASSERT_EQ(report.warnings.size(), 1u);
            EXPECT_NE(report.warnings[0].find(c.warning), std::string::npos) << report.warnings[0];
        }
    }
}
