// The sprite-sheet JSON: spritesets come back byte for byte through it, JSON that other tools write (both
// forms, trimmed frames, tags in every direction) imports as they mean it, and bad files are refused with
// one sentence, the spriteset unchanged.

#define ALLOCATION_PROBE_DEFINE
#include "sheet_formats/sheet_json.h"
#include "allocation_probe.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "files/memory_file_provider.h"
#include "spritesets/file_bytes.h"
#include "spritesets/same_spriteset.h"
#include "spritesets/spriteset.h"

namespace {

using Json = nlohmann::ordered_json;

// Saves the spriteset to a fresh in-memory store and copies the file out before the store goes
// away. The tests compare these bytes, so a difference in whatever the .rss format records counts,
// not just pixels. A failed save is recorded as a test failure, and if no file was made the result
// is empty.
Bytes rss_bytes(const Spriteset& spriteset)
{
    MemoryFileProvider files;
    EXPECT_TRUE(spriteset.save("s.rss", files));
    const auto* bytes = files.find("s.rss");
    return bytes ? *bytes : Bytes{};
}

// A spriteset of random content: images shared between frames and unused, names of any bytes but zero,
// zero and large delays, frames naming no image.
Spriteset random_spriteset(std::uint32_t seed)
{
    // A seed gives the same spriteset each time within one build. Between compilers it may differ,
    // because calls such as create() and set_box() draw several numbers in their argument lists,
    // whose order of evaluation C++ leaves open. The braces of an Rgba are evaluated left to
    // right.
    std::mt19937 random(seed);
    // Gives 0 to n - 1, so n must be above zero. The remainder is taken unsigned, which keeps it
    // from going negative.
    const auto below = [&](int n) { return int(random() % unsigned(n)); };
    Spriteset spriteset;
    const int images = 1 + below(7);
    spriteset.create(1 + below(9), 1 + below(9), images, 1 + below(5), 0);
    for (int i = 0; i < images; ++i) {
        RgbaImage& image = spriteset.get_image(i);
        // One pixel in three gets alpha 0 outright, while its red, green and blue stay random. The
        // round trip therefore has to keep the colour of fully transparent pixels too.
        for (std::int32_t p = 0; p < image.width() * image.height(); ++p)
            image.pixels()[p] = Rgba{std::uint8_t(random()), std::uint8_t(random()), std::uint8_t(random()),
                                     std::uint8_t(below(3) == 0 ? 0 : random())};
    }
    // There are one to five directions, so the special names for directions 1 and 2 below turn up
    // only for seeds that draw enough of them.
    for (int d = 0; d < spriteset.direction_count(); ++d) {
        std::string name;
        const int length = below(6);
        for (int k = 0; k < length; ++k)
            name += char(1 + below(255));
        // Direction 0 already has its name here because the loop runs upwards. The repeated name
        // means a reader cannot tell directions apart by name alone.
        if (d == 1) name = spriteset.get_direction_name(0);  // two directions of one name
        if (d == 2) {
            name.clear();  // every byte a name can hold
            for (int byte = 1; byte < 256; ++byte)
                name += char(byte);
        }
        spriteset.set_direction_name(d, name);
        const int frames = 1 + below(6);
        for (int f = 0; f < frames; ++f) {
            spriteset.insert_frame(d, f);
            // below(images + 1) can return images itself, one past the last valid index, and that
            // is the frame that names no image. With 3 images the draw is 0 to 3, and 3 names
            // none.
            spriteset.set_frame_index(d, f, below(images + 1));  // sometimes no image
            // The second below(4) is drawn only when the first was not 0. A quarter of the delays
            // are thus 0, three in sixteen are 65535, the largest 16-bit value, and the rest lie
            // between 0 and 39.
            spriteset.set_frame_delay(d, f, below(4) == 0 ? 0 : below(4) == 0 ? 65535 : below(40));
        }
    }
    // The four values are drawn from 0 to 8 without regard to one another or to the frame size,
    // which may be as small as 1x1.
    spriteset.set_box(below(9), below(9), below(9), below(9));
    return spriteset;
}

// Copies byte for byte with no change of encoding, so zero bytes and invalid UTF-8 survive.
// bytes_of is its inverse.
std::string text_of(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

Bytes bytes_of(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// Writes a sheet picture of w x h in which each pixel tells its position.
void add_sheet(MemoryFileProvider& files, const std::string& name, std::int32_t w, std::int32_t h)
{
    // Positions are stored in single bytes, so they are unique only while both sides are at most
    // 256. The sheets made here are 20x10 or smaller.
    RgbaImage sheet(w, h, nullptr);
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x)
            sheet.pixels()[y * w + x] = Rgba{std::uint8_t(x), std::uint8_t(y), 7, 255};
    // ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper. The
    // calling test runs on without its sheet and fails later.
    ASSERT_TRUE(sheet.save(name, files));
}

// Must stay in step with the formula in add_sheet. A test compares an imported pixel with this one
// to prove which place on the sheet it was cut from.
Rgba sheet_pixel(std::int32_t x, std::int32_t y)
{
    return Rgba{std::uint8_t(x), std::uint8_t(y), 7, 255};
}

// Rows are stored one after another from the top. Nothing is checked here, so x and y must lie
// inside the image.
Rgba at(const RgbaImage& image, std::int32_t x, std::int32_t y)
{
    return image.pixels()[y * image.width() + x];
}

// Builds an untrimmed entry, whose source size equals its rectangle and whose offset is 0. Tests
// wanting a trimmed, rotated or broken frame start from this and change single fields, so that
// nothing else about the entry can explain the outcome.
Json frame_entry(int x, int y, int w, int h, int duration)
{
    return Json{{"frame", {{"x", x}, {"y", y}, {"w", w}, {"h", h}}},
                {"rotated", false},
                {"trimmed", false},
                {"spriteSourceSize", {{"x", 0}, {"y", 0}, {"w", w}, {"h", h}}},
                {"sourceSize", {{"w", w}, {"h", h}}},
                {"duration", duration}};
}

}  // namespace

// Runs 60 seeds through two forms and two packings, 240 round trips in all. ASSERT stops at the
// first export or import that fails, and the seed in the message is enough to repeat it.
TEST(SheetJson, RandomSpritesetsComeBackByteForByteInEveryForm)
{
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        const Spriteset original = random_spriteset(seed);
        const Bytes expected = rss_bytes(original);
        for (const SheetFramesForm form : {SheetFramesForm::Hash, SheetFramesForm::Array}) {
            for (const SheetPacking packing : {SheetPacking::Grid, SheetPacking::Rows}) {
                MemoryFileProvider files;
                SheetJsonExport options;
                options.frames = form;
                options.packing = packing;
                // Cycles through paddings of 1, 2 and 0 pixels as the seed rises, so packed cells
                // are tried both touching and apart.
                options.padding = int(seed % 3);
                ASSERT_TRUE(export_sheet_json(original, "out/walk.json", options, files)) << seed;
                ASSERT_NE(files.find("out/walk.png"), nullptr);
                // Parsed as plain JSON (invalid UTF-8 would throw here).
                const Json document = Json::parse(text_of(*files.find("out/walk.json")));
                EXPECT_EQ(document["frames"].is_array(), form == SheetFramesForm::Array);
                // A new Spriteset for each pass, so nothing left from an earlier import can make
                // the comparison succeed.
                Spriteset read;
                std::string problem;
                ASSERT_TRUE(import_sheet_json(read, "out/walk.json", {}, files, &problem)) << seed << problem;
                EXPECT_EQ(rss_bytes(read), expected) << "seed " << seed;
            }
        }
    }
}

TEST(SheetJson, OldVersionsComeBackAsTheirConversionWrites)
{
    // A version 1 file: 64 images of 2x1, eight compass directions.
    Bytes v1 = {'.', 'r', 's', 's'};
    for (const std::uint16_t value : {1, 0, 2, 1, 0, 1, 0, 1, 0})
        put_u16(v1, value);
    // The magic and nine 16-bit values fill 22 bytes, and the rest of the 128-byte header is zero.
    // The pixels must start at byte 128, so this has to come before they are appended.
    v1.resize(128, 0);
    // Each pass appends one pixel of four bytes, two passes to an image. Every third pixel,
    // beginning with the first, has alpha 0 but keeps its colour.
    for (int i = 0; i < 64 * 2; ++i)
        v1.insert(v1.end(), {std::uint8_t(i), std::uint8_t(i / 2), 3, std::uint8_t(i % 3 ? 255 : 0)});
    // A version 2 file: ten directions (the last two named "extra 8" and "extra 9"), each frame with its own
    // picture, equal pictures to become one image, and zero delays.
    Bytes v2 = {'.', 'r', 's', 's'};
    for (const std::uint16_t value : {2, 0, 2, 1, 10, 0, 0, 1, 0})
        put_u16(v2, value);
    v2.resize(128, 0);
    // Each direction is a 64-byte header starting with its frame count, then its frames, each with
    // 32 bytes of header and 8 bytes of pixels. The counts run 1, 2, 3, 1, 2, 3 and so on, 19
    // frames in all.
    for (int d = 0; d < 10; ++d) {
        put_u16(v2, std::uint16_t(1 + d % 3));
        v2.resize(v2.size() + 62, 0);
        for (int f = 0; f < 1 + d % 3; ++f) {
            put_u16(v2, 2);
            put_u16(v2, 1);
            put_u16(v2, std::uint16_t(f == 0 ? 0 : d + f));
            v2.resize(v2.size() + 26, 0);
            // The first byte depends on (d + f) % 4, so the 19 frames hold only four different
            // pictures. Frame 1 of direction 1 equals frame 0 of direction 2, for example.
            for (int p = 0; p < 2; ++p)
                v2.insert(v2.end(), {std::uint8_t((d + f) % 4), std::uint8_t(p), 9, 255});
        }
    }
    MemoryFileProvider files;
    files.add("v1.rss", v1);
    files.add("v2.rss", v2);
    for (const char* name : {"v1", "v2"}) {
        Spriteset loaded;
        ASSERT_TRUE(loaded.load(std::string(name) + ".rss", files)) << name;
        // The yardstick is the loaded spriteset saved again, not the old file, because loading
        // converts the old version and the old bytes could not come back.
        const Bytes converted = rss_bytes(loaded);
        ASSERT_TRUE(export_sheet_json(loaded, std::string(name) + ".json", {}, files)) << name;
        Spriteset read;
        ASSERT_TRUE(import_sheet_json(read, std::string(name) + ".json", {}, files)) << name;
        EXPECT_EQ(rss_bytes(read), converted) << name;
    }
}

TEST(SheetJson, ExportWritesTheCommonFieldsAndOneTagPerDirection)
{
    Spriteset spriteset;
    spriteset.create(4, 3, 2, 2, 0);
    spriteset.set_direction_name(0, "north");
    // The byte 0xFF never occurs in valid UTF-8, so this name cannot go into JSON as it is. The
    // checks below expect it twice: escaped for people to read in the tag, and as hex digits under
    // the own key, from which the exact bytes can be restored.
    spriteset.set_direction_name(1, std::string("we\xffst", 5));
    for (int f = 0; f < 3; ++f) {
        spriteset.insert_frame(0, f);
        spriteset.set_frame_index(0, f, f % 2);
        spriteset.set_frame_delay(0, f, 5);
    }
    // Neither image nor delay is set for this frame, so that the export of the default delay is
    // seen: 8 x 16 ms = 128.
    spriteset.insert_frame(1, 0);
    MemoryFileProvider files;
    SheetJsonExport options;
    options.frames = SheetFramesForm::Array;
    // Durations are the delay times this factor, so the delay of 5 above becomes 80 ms.
    options.milliseconds_per_delay = 16;
    ASSERT_TRUE(export_sheet_json(spriteset, "a/walk.json", options, files));
    const Json document = Json::parse(text_of(*files.find("a/walk.json")));
    const Json& frames = document["frames"];
    // Three frames of "north" and one of the second direction stand in a single list. Tag
    // positions count through that whole list, which is why the second tag starts at 3, and "to"
    // names the last frame itself, not one past it.
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0]["filename"], "north 0");
    EXPECT_EQ(frames[2]["frame"], (Json{{"x", 0}, {"y", 0}, {"w", 4}, {"h", 3}}));  // image 0 again
    // Without padding the cells touch, so image 1 begins where the four pixels of image 0 end, and
    // the sheet is 2 x 4 = 8 wide.
    EXPECT_EQ(frames[1]["frame"]["x"], 4);
    EXPECT_EQ(frames[0]["rotated"], false);
    EXPECT_EQ(frames[0]["trimmed"], false);
    EXPECT_EQ(frames[0]["sourceSize"], (Json{{"w", 4}, {"h", 3}}));
    EXPECT_EQ(frames[0]["duration"], 80);
    EXPECT_EQ(frames[3]["duration"], 128);  // the default delay of 8
    const Json& meta = document["meta"];
    EXPECT_EQ(meta["image"], "walk.png");
    EXPECT_EQ(meta["size"], (Json{{"w", 8}, {"h", 3}}));
    EXPECT_EQ(meta["scale"], "1");
    ASSERT_EQ(meta["frameTags"].size(), 2u);
    EXPECT_EQ(meta["frameTags"][0],
              (Json{{"name", "north"}, {"from", 0}, {"to", 2}, {"direction", "forward"}}));
    EXPECT_EQ(meta["frameTags"][1]["name"], "we\\xFFst");
    EXPECT_EQ(meta["frameTags"][1]["from"], 3);
    EXPECT_EQ(meta["glyphtools"]["directions"][1]["name_hex"], "7765ff7374");
}

TEST(SheetJson, ForeignJsonImportsFromItsFramesAndTags)
{
    for (const bool as_array : {false, true}) {
        MemoryFileProvider files;
        add_sheet(files, "art/sheet.png", 20, 10);
        Json frames = as_array ? Json::array() : Json::object();
        // Hides the difference between the two forms: an array entry carries its name in
        // "filename", while in an object the name is the key. Json is the ordered variant of the
        // library, so the object keeps the order of these calls, on which the tags' frame numbers
        // rely.
        const auto add = [&](const std::string& name, Json entry) {
            if (as_array) {
                entry["filename"] = name;
                frames.push_back(entry);
            } else {
                frames[name] = entry;
            }
        };
        add("a", frame_entry(0, 0, 4, 3, 100));
        add("b", frame_entry(4, 0, 4, 3, 250));
        add("c", frame_entry(0, 0, 4, 3, 0));  // the same picture as a
        // Trimmed: a 2x2 rectangle that stands at (1, 1) of its 4x3 source.
        Json trimmed = frame_entry(10, 5, 2, 2, 40);
        trimmed["trimmed"] = true;
        trimmed["spriteSourceSize"] = {{"x", 1}, {"y", 1}, {"w", 2}, {"h", 2}};
        trimmed["sourceSize"] = {{"w", 4}, {"h", 3}};
        add("d", trimmed);
        // Dropping the key is not the same as a duration of 0: frame c, with 0, imports as delay
        // 0, while this one gets the default delay.
        Json untimed = frame_entry(8, 0, 4, 3, 0);
        untimed.erase("duration");
        add("e", untimed);
        const Json document{{"frames", frames},
                            {"meta",
                             {{"image", "sheet.png"},
                              {"frameTags",
                               {{{"name", "walk"}, {"from", 0}, {"to", 2}, {"direction", "pingpong"}},
                                {{"name", "back"}, {"from", 1}, {"to", 3}, {"direction", "reverse"}}}}}}};
        files.add("art/walk.json", bytes_of(document.dump()));

        Spriteset read;
        std::string problem;
        ASSERT_TRUE(import_sheet_json(read, "art/walk.json", {}, files, &problem)) << problem;
        EXPECT_EQ(read.get_frame_width(), 4);
        EXPECT_EQ(read.get_frame_height(), 3);
        // Images are numbered as their pictures first appear: a is 0, b is 1, d is 2 and e is 3.
        // The expected indices below use these numbers, not the frame numbers.
        ASSERT_EQ(read.image_count(), 4);  // a and c share one
        ASSERT_EQ(read.direction_count(), 3);
        EXPECT_EQ(read.get_direction_name(0), "walk");
        EXPECT_EQ(read.get_direction_name(2), "unnamed");  // e, which no tag covers
        // Ping-pong: 0 1 2 1.
        ASSERT_EQ(read.frame_count(0), 4);
        const std::vector<std::int32_t> walk_images{0, 1, 0, 1};
        // With the default options 10 ms make one delay unit, so 100, 250 and 0 ms become 10, 25
        // and 0. The turn back repeats b but neither end of the range.
        const std::vector<std::int32_t> walk_delays{10, 25, 0, 25};
        for (int f = 0; f < 4; ++f) {
            EXPECT_EQ(read.get_frame_index(0, f), walk_images[std::size_t(f)]) << f;
            EXPECT_EQ(read.get_frame_delay(0, f), walk_delays[std::size_t(f)]) << f;
        }
        // Reverse: 3 2 1.
        ASSERT_EQ(read.frame_count(1), 3);
        // Playing 3, 2, 1 means d, c, b. The first is image 2 and the last image 1, while c
        // between them shares image 0 with a.
        EXPECT_EQ(read.get_frame_index(1, 0), 2);
        EXPECT_EQ(read.get_frame_index(1, 2), 1);
        EXPECT_EQ(read.get_frame_delay(2, 0), 8);  // no duration
        // Image 2 is the trimmed frame d restored to its 4x3 source size. Its 2x2 pixels cover (1,
        // 1) to (2, 2), and the rest must be fully transparent.
        const RgbaImage& placed = read.get_image(2);
        EXPECT_EQ(at(placed, 0, 0), (Rgba{0, 0, 0, 0}));
        EXPECT_EQ(at(placed, 1, 1), sheet_pixel(10, 5));
        EXPECT_EQ(at(placed, 2, 2), sheet_pixel(11, 6));
        EXPECT_EQ(at(placed, 3, 2), (Rgba{0, 0, 0, 0}));
        EXPECT_EQ(at(read.get_image(1), 0, 0), sheet_pixel(4, 0));
    }
}

TEST(SheetJson, FramesOfDifferentSizesArePaddedOnlyWhenAsked)
{
    MemoryFileProvider files;
    add_sheet(files, "sheet.png", 20, 10);
    const Json document{
        {"frames", {{"a", frame_entry(0, 0, 4, 3, 100)}, {"b", frame_entry(4, 0, 6, 2, 100)}}},
        {"meta", {{"image", "sheet.png"}}}};
    files.add("s.json", bytes_of(document.dump()));
    // Starts from known content instead of an empty spriteset, so that a refused import that had
    // already changed something would show.
    Spriteset read = marked_spriteset();
    std::string problem;
    EXPECT_FALSE(import_sheet_json(read, "s.json", {}, files, &problem));
    EXPECT_NE(problem.find("one frame size"), std::string::npos) << problem;
    expect_same_spriteset(read, marked_spriteset());

    SheetJsonImport options;
    options.pad_frames = true;
    ASSERT_TRUE(import_sheet_json(read, "s.json", options, files, &problem)) << problem;
    EXPECT_EQ(read.get_frame_width(), 6);
    EXPECT_EQ(read.get_frame_height(), 3);
    // The padded size takes the larger of each side, 6 from b and 3 from a. Frames stay at the top
    // left: (5, 1) in b comes from (4 + 5, 0 + 1) on the sheet, while row 2 of b and columns 4 and
    // 5 of a are padding.
    EXPECT_EQ(at(read.get_image(1), 5, 1), sheet_pixel(9, 1));
    EXPECT_EQ(at(read.get_image(1), 0, 2), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(at(read.get_image(0), 5, 0), (Rgba{0, 0, 0, 0}));
}

TEST(SheetJson, BadFilesAreRefusedWithOneSentenceAndChangeNothing)
{
    // Makes a document that is sound apart from what a case passes in. Keys of meta_extra are
    // merged into "meta" and replace those of the same name.
    const auto sheet_json = [](Json frames, Json meta_extra = Json::object()) {
        Json meta{{"image", "sheet.png"}};
        meta.update(meta_extra);
        return Json{{"frames", frames}, {"meta", meta}}.dump();
    };
    Json negative = frame_entry(0, 0, 4, 3, 10);
    negative["frame"]["w"] = -4;
    Json huge = frame_entry(0, 0, 4, 3, 10);
    huge["sourceSize"]["w"] = 1'000'000;
    Json rotated = frame_entry(0, 0, 4, 3, 10);
    rotated["rotated"] = true;
    // The rectangle stays 4 wide in a source 4 wide, so an offset of 2 makes it reach column 6.
    Json overhanging = frame_entry(0, 0, 4, 3, 10);
    overhanging["spriteSourceSize"]["x"] = 2;
    // Within the 65535 of a side, but one such frame would be an image of 2^32 pixels.
    Json vast = frame_entry(0, 0, 4, 3, 10);
    vast["sourceSize"] = {{"w", 65535}, {"h", 65535}};
    // The ordinary frame of the case using this is valid. Only the own key puts an image at x =
    // 18, where 18 + 4 passes the sheet's width of 20, so the refusal shows that the own key's
    // positions are checked as well.
    const Json own_outside{{"glyphtools",
                            {{"format", "spriteset"},
                             {"version", 1},
                             {"frame", {4, 3}},
                             {"box", {0, 0, 0, 0}},
                             {"images", {{18, 0}}},
                             {"directions", Json::array()}}}};
    const struct
    {
        const char* what;
        std::string json;
        const char* message;
    } cases[] = {
        {"not JSON", "{\"frames\": [", "not a sprite sheet's JSON"},
        {"no frames", sheet_json(Json::array()), "holds no frames"},
        {"outside the sheet", sheet_json({{"a", frame_entry(18, 0, 4, 3, 10)}}),
         "lies outside the sheet of 20x10"},
        {"negative size", sheet_json({{"a", negative}}), "is -4, below 1"},
        {"huge size", sheet_json({{"a", huge}}), "is 1000000, above 65535"},
        {"rotated", sheet_json({{"a", rotated}}), "rotated"},
        {"trimmed beyond its source", sheet_json({{"a", overhanging}}), "does not fit its source size"},
        {"vast source", sheet_json({{"a", vast}}), "more than 2^28 pixels"},
        {"tag beyond the frames",
         sheet_json({{"a", frame_entry(0, 0, 4, 3, 10)}},
                    {{"frameTags", {{{"name", "t"}, {"from", 0}, {"to", 1}, {"direction", "forward"}}}}}),
         "beyond the 1 frames"},
        {"missing sheet",
         Json{{"frames", {{"a", frame_entry(0, 0, 4, 3, 10)}}}, {"meta", {{"image", "gone.png"}}}}.dump(),
         "its sheet gone.png cannot be read"},
        {"line break in the sheet's name",
         Json{{"frames", {{"a", frame_entry(0, 0, 4, 3, 10)}}}, {"meta", {{"image", "gone\n.png"}}}}.dump(),
         "its sheet gone?.png cannot be read"},
        {"line break in a frame's name", sheet_json({{"a\r\nb", frame_entry(18, 0, 4, 3, 10)}}), "a??b"},
        {"own key outside the sheet", sheet_json({{"a", frame_entry(0, 0, 4, 3, 10)}}, own_outside),
         "image 0 lies outside the sheet"},
    };
    for (const auto& c : cases) {
        MemoryFileProvider files;
        add_sheet(files, "sheet.png", 20, 10);
        files.add("s.json", bytes_of(c.json));
        Spriteset spriteset = marked_spriteset();
        std::string problem;
        // Reset only once the files and the spriteset are in place, so that preparing the case
        // does not count towards the limit of 1 MiB below. The limit is what shows that a huge
        // declared size is refused before memory is taken for it.
        reset_largest_allocation();
        EXPECT_FALSE(import_sheet_json(spriteset, "s.json", {}, files, &problem)) << c.what;
        EXPECT_LT(peak_allocation(), std::size_t(1) << 20) << c.what;
        EXPECT_NE(problem.find(c.message), std::string::npos) << c.what << ": " << problem;
        // Names and paths from the file end up in the message, so their line breaks have to be
        // replaced. In the cases above each such character becomes one question mark, and "\r\n"
        // becomes two.
        EXPECT_EQ(problem.find('\n'), std::string::npos) << c.what;
        expect_same_spriteset(spriteset, marked_spriteset());
    }
}

TEST(SheetJson, RowsGoOnOntoFurtherRowsPastTheWidestSheet)
{
    // Spreads the image number over two bytes, so that images beyond 255 would still differ. The
    // largest case has 200.
    const auto colour = [](int image) { return Rgba{std::uint8_t(image), std::uint8_t(image >> 8), 9, 255}; };
    // Frames of 1000x2: a row of 65535 pixels holds 65 of them, 64 with a padding of 10. A direction "long",
    // then "short" (images 1 and 0 again), then the images no frame shows.
    const struct
    {
        // The last three are the expected layout. With a padding of 10, (65535 - 10) / 1010 gives
        // 64 columns, so 130 frames take 3 rows and 70 unshown images take 2.
        int frames, unshown, padding;
        int columns, long_rows, unshown_rows;
    } cases[] = {
        {65, 0, 0, 65, 1, 0},  // as wide as a sheet can be: one row, as ever
        {66, 3, 0, 65, 2, 1},
        {130, 70, 10, 64, 3, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frames);
        Spriteset spriteset;
        spriteset.create(1000, 2, c.frames + c.unshown, 2, 0);
        for (int i = 0; i < spriteset.image_count(); ++i)
            spriteset.get_image(i) = RgbaImage(1000, 2, colour(i));
        spriteset.set_direction_name(0, "long");
        spriteset.set_direction_name(1, "short");
        for (int f = 0; f < c.frames; ++f) {
            spriteset.insert_frame(0, f);
            spriteset.set_frame_index(0, f, f);
            spriteset.set_frame_delay(0, f, f % 7);
        }
        for (int f = 0; f < 2; ++f) {
            spriteset.insert_frame(1, f);
            spriteset.set_frame_index(1, f, 1 - f);
        }
        MemoryFileProvider files;
        SheetJsonExport options;
        options.frames = SheetFramesForm::Array;
        options.packing = SheetPacking::Rows;
        options.padding = c.padding;
        ASSERT_TRUE(export_sheet_json(spriteset, "s.json", options, files));
        Json document = Json::parse(text_of(*files.find("s.json")));
        const int pad = c.padding;
        // The 1 is the row of "short". It starts a row of its own even where the last row of
        // "long" has room left.
        const int rows = c.long_rows + 1 + c.unshown_rows;
        EXPECT_EQ(document["meta"]["size"],
                  (Json{{"w", pad + c.columns * (1000 + pad)}, {"h", pad + rows * (2 + pad)}}));
        // Gives the rectangle of a cell counted row by row, with padding before the first cell and
        // after each one. With 64 columns and a padding of 10, index 64 is the first cell of the
        // second row, at x = 10 and y = 10 + 12 = 22.
        const auto cell = [&](int index) {
            return Json{{"x", pad + index % c.columns * (1000 + pad)},
                        {"y", pad + index / c.columns * (2 + pad)},
                        {"w", 1000},
                        {"h", 2}};
        };
        const Json& frames = document["frames"];
        ASSERT_EQ(frames.size(), std::size_t(c.frames + 2));
        for (int f = 0; f < c.frames; ++f)
            EXPECT_EQ(frames[std::size_t(f)]["frame"], cell(f)) << f;
        // "short" shows images that "long" has already placed, yet its frames are expected in
        // cells of their own. In the last case they begin at index 3 x 64 = 192, not at 130.
        for (int f = 0; f < 2; ++f)
            EXPECT_EQ(frames[std::size_t(c.frames + f)]["frame"], cell(c.long_rows * c.columns + f)) << f;
        const Json& images = document["meta"]["glyphtools"]["images"];
        for (int u = 0; u < c.unshown; ++u) {
            const Json place = cell((c.long_rows + 1) * c.columns + u);
            EXPECT_EQ(images[std::size_t(c.frames + u)], (Json{place["x"], place["y"]})) << u;
        }
        RgbaImage sheet;
        ASSERT_TRUE(sheet.load("s.png", files));
        for (std::size_t f = 0; f < frames.size(); ++f) {
            const Json& rect = frames[f]["frame"];
            // Undoes the 1 - f used when "short" was filled: its first frame shows image 1 and its
            // second image 0.
            const int image = f < std::size_t(c.frames) ? int(f) : int(1 - (f - std::size_t(c.frames)));
            // Looks at the bottom right pixel of the cell, which would show the wrong colour or
            // fall outside if the cell were cut off or shifted.
            EXPECT_EQ(at(sheet, rect["x"].get<int>() + 999, rect["y"].get<int>() + 1), colour(image)) << f;
        }

        Spriteset read;
        std::string problem;
        ASSERT_TRUE(import_sheet_json(read, "s.json", {}, files, &problem)) << problem;
        EXPECT_EQ(rss_bytes(read), rss_bytes(spriteset));
        // Another tool finds every frame from its rectangle alone.
        document["meta"].erase("glyphtools");
        files.add("other.json", bytes_of(document.dump()));
        ASSERT_TRUE(import_sheet_json(read, "other.json", {}, files, &problem)) << problem;
        ASSERT_EQ(read.direction_count(), 2);
        ASSERT_EQ(read.frame_count(0), c.frames);
        // Goes through the frame's index because image numbers need not be the same after such an
        // import. Only the picture shown has to match.
        for (int f = 0; f < c.frames; ++f)
            EXPECT_TRUE(read.get_image(read.get_frame_index(0, f)).equals(spriteset.get_image(f))) << f;
    }

    // A grid too wide for a sheet takes fewer columns.
    Spriteset wide;
    // Two cells of 60000 would pass 65535, so a single column is left and the three images stack
    // to a height of 3 x 2 = 6.
    wide.create(60000, 2, 3, 1, 1);
    MemoryFileProvider files;
    ASSERT_TRUE(export_sheet_json(wide, "wide.json", {}, files));
    EXPECT_EQ(Json::parse(text_of(*files.find("wide.json")))["meta"]["size"], (Json{{"w", 60000}, {"h", 6}}));
}

TEST(SheetJson, ExportRefusesWhatNoSheetHoldsBeforeWriting)
{
    Spriteset spriteset;
    spriteset.create(60000, 2, 3, 1, 1);
    MemoryFileProvider files;
    SheetJsonExport padded;
    // 3000 + 60000 + 3000 is 66000, above the 65535 a side may have, so not even one column fits.
    padded.padding = 3000;  // one cell and its padding are wider than a sheet can be
    EXPECT_FALSE(export_sheet_json(spriteset, "big.json", padded, files));
    Spriteset empty;
    EXPECT_FALSE(export_sheet_json(empty, "empty.json", {}, files));
    // Neither refused export may leave anything behind, not even a sheet without its JSON.
    EXPECT_TRUE(files.names().empty());
}

TEST(SheetJson, AnExportThatFailsLeavesBothFilesAsTheyWere)
{
    const Spriteset spriteset = random_spriteset(7);
    // A run without faults measures both files. The export of the same spriteset with the same
    // options is expected to have these sizes again, which lets the first fault be placed exactly.
    MemoryFileProvider probe;
    ASSERT_TRUE(export_sheet_json(spriteset, "walk.json", {}, probe));
    const std::int64_t sheet_size = std::int64_t(probe.find("walk.png")->size());
    const std::int64_t json_size = std::int64_t(probe.find("walk.json")->size());
    // The first fault depends on this: a limit equal to the sheet's size lets the sheet through
    // and cuts the JSON only if the JSON is longer. Should another seed or a change of format turn
    // this round, the test stops here instead of testing something else.
    ASSERT_LT(sheet_size, json_size);
    // A stream that takes the whole sheet but not the whole JSON, one that takes nothing, and a closing
    // that fails.
    const MemoryFileProvider::WriteFaults faults[] = {{sheet_size, false}, {0, false}, {-1, true}};
    for (const auto& fault : faults) {
        MemoryFileProvider files;
        files.add("walk.json", bytes_of("old json"));
        files.add("walk.png", bytes_of("old sheet"));
        files.set_write_faults(fault);
        EXPECT_FALSE(export_sheet_json(spriteset, "walk.json", {}, files)) << fault.write_limit;
        EXPECT_EQ(text_of(*files.find("walk.json")), "old json") << fault.write_limit;
        // The sheet matters most under the first fault, where it could be written in full. It
        // still must not replace the old one, or the old JSON would stand beside a sheet it does
        // not describe.
        EXPECT_EQ(text_of(*files.find("walk.png")), "old sheet") << fault.write_limit;
    }
}

TEST(SheetJson, TagsThatPlayTheFramesOverAndOverAreRefused)
{
    // 65535 frames of one pixel, and 17 tags over all of them: 17 x 65535 frames from a few bytes of tags.
    MemoryFileProvider files;
    add_sheet(files, "sheet.png", 1, 1);
    // The text is put together by hand, with only the keys needed.
    std::string json = R"({"frames": [)";
    for (int f = 0; f < 65535; ++f)
        json += std::string(f ? "," : "") + R"({"frame": {"x": 0, "y": 0, "w": 1, "h": 1}})";
    json += R"(], "meta": {"image": "sheet.png", "frameTags": [)";
    // 17 is the smallest count that passes the limit: 16 x 65535 = 1048560 is still below 2^20 =
    // 1048576, while 17 x 65535 = 1114095 is above it. "to" is inclusive, so 65534 is the last
    // frame.
    for (int t = 0; t < 17; ++t)
        json += std::string(t ? "," : "") + R"({"name": "t", "from": 0, "to": 65534})";
    files.add("s.json", bytes_of(json + "]}}"));
    Spriteset spriteset = marked_spriteset();
    std::string problem;
    EXPECT_FALSE(import_sheet_json(spriteset, "s.json", {}, files, &problem));
    EXPECT_NE(problem.find("more than 2^20 frames"), std::string::npos) << problem;
    expect_same_spriteset(spriteset, marked_spriteset());
}

TEST(SheetJson, HashFramesKeepTheFileOrderAndALaterDuplicateReplacesTheFirst)
{
    MemoryFileProvider files;
    add_sheet(files, "sheet.png", 8, 2);
    // Not in the order of their names; "z" comes twice, its second rectangle the one that counts.
    const std::string json = R"({"frames": {"z": {"frame": {"x": 0, "y": 0, "w": 2, "h": 2}},
                                             "a": {"frame": {"x": 2, "y": 0, "w": 2, "h": 2}},
                                             "m": {"frame": {"x": 4, "y": 0, "w": 2, "h": 2}},
                                             "z": {"frame": {"x": 6, "y": 0, "w": 2, "h": 2}}},
                                  "meta": {"image": "sheet.png"}})";
    // The document is given as raw text because a Json object holds a key only once and could not
    // express the second "z".
    files.add("s.json", bytes_of(json));
    Spriteset read;
    std::string problem;
    ASSERT_TRUE(import_sheet_json(read, "s.json", {}, files, &problem)) << problem;
    ASSERT_EQ(read.direction_count(), 1);
    ASSERT_EQ(read.frame_count(0), 3);
    // The left edges expected in playing order. "z" keeps the first place it had in the file but
    // takes its later rectangle at x = 6, followed by "a" at 2 and "m" at 4.
    const std::int32_t left[] = {6, 2, 4};
    for (std::int32_t f = 0; f < 3; ++f)
        EXPECT_EQ(at(read.get_image(read.get_frame_index(0, f)), 0, 0), sheet_pixel(left[f], 0)) << f;
}
