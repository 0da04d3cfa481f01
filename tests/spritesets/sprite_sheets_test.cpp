/*
 * Cuts spritesets out of sheet pictures and writes spritesets back as pictures, checking both at
 * the level of single pixels. Import tests feed pictures whose pixels encode their own position,
 * so a wrong offset shows in the value read. Export tests write into a test folder and read the
 * result back through the picture codec before comparing it. Refusals are checked from both sides:
 * a refused import must leave the spriteset as it was, a refused export must leave the files as
 * they were.
 */
#include <gtest/gtest.h>

#include "allocation_probe.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "files/stdio_file_provider.h"
#include "pixel_at.h"
#include "spritesets/same_spriteset.h"
#include "spritesets/spriteset.h"
#include "test_folder.h"

namespace {

// A picture whose pixel (x, y) is (x, y, 77, 255), so that every imported pixel tells where it was read.
RgbaImage position_picture(std::int32_t width, std::int32_t height)
{
    // Coordinates are stored in eight bits, so positions are distinct only for pictures up to 256
    // pixels a side; the largest used here is 65 x 96.
    RgbaImage picture(width, height, nullptr);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x)
            picture.pixels()[y * width + x] = Rgba{std::uint8_t(x), std::uint8_t(y), 77, 255};
    }
    return picture;
}

// A picture file in a fresh folder, and the folder for what the exports write.
class SheetFiles
{
    TestFolder folder_;

public:
    std::string path(const std::string& name) const { return (folder_.path() / name).string(); }

    // Returns the full path, ready for an import. A test that needs two pictures at once must give
    // the second its own name, or it replaces the first: RefusedImportChangesNothing saves its
    // 65-column picture as wide.png because later cases still read sheet.png.
    std::string picture(const RgbaImage& image, const std::string& name = "sheet.png") const
    {
        const std::string where = path(name);
        // EXPECT and not ASSERT, since an ASSERT cannot be used in a function that returns a
        // value. After a failed save the test is marked failed but goes on with the path.
        EXPECT_TRUE(image.save(where, default_file_provider)) << "the picture codec cannot save";
        return where;
    }

    // What an export wrote, read back through the codec.
    RgbaImage written(const std::string& name) const
    {
        RgbaImage image;
        EXPECT_TRUE(image.load(path(name), default_file_provider)) << name;
        return image;
    }

    std::string contents(const std::string& name) const
    {
        // A file that does not exist reads as an empty string, so comparing with the expected text
        // also catches a file that was deleted.
        std::ifstream in(path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

// Images of size x size whose pixels all hold the image's number and an alpha.
Spriteset numbered_images(std::int32_t count, std::int32_t size, std::uint8_t alpha = 255)
{
    // The spriteset has images but no directions; a test that needs directions inserts them
    // itself. Image i has red 10 + i, so image 2 is recognised by red 12.
    Spriteset spriteset;
    spriteset.create(size, size, count, 0, 0);
    for (std::int32_t i = 0; i < count; ++i)
        spriteset.get_image(i) = RgbaImage(size, size, Rgba{std::uint8_t(10 + i), 0, 0, alpha});
    return spriteset;
}

TEST(SpriteSheets, ImportCutsRowsIntoDirectionsAndColumnsIntoFrames)
{
    const SheetFiles files;
    Spriteset spriteset;
    // 64 x 96 cut at 16 x 32 gives 4 columns and 3 rows, so 12 images. Blue is 77 all over the
    // picture, so the transparent colour 1, 2, 3 matches no pixel and alpha stays 255.
    ASSERT_TRUE(
        spriteset.import_from_image(files.picture(position_picture(64, 96)), 16, 32, Rgba{1, 2, 3, 4}));

    EXPECT_EQ(spriteset.get_frame_width(), 16);
    EXPECT_EQ(spriteset.get_frame_height(), 32);
    ASSERT_EQ(spriteset.image_count(), 12);
    ASSERT_EQ(spriteset.direction_count(), 3);
    for (std::int32_t d = 0; d < 3; ++d) {
        EXPECT_EQ(spriteset.get_direction_name(d), "");
        ASSERT_EQ(spriteset.frame_count(d), 4);
        for (std::int32_t f = 0; f < 4; ++f) {
            EXPECT_EQ(spriteset.get_frame_index(d, f), 4 * d + f);
            EXPECT_EQ(spriteset.get_frame_delay(d, f), 8);
        }
    }
    // Image 5 is row 1, column 1 (5 = 4 * 1 + 1), so its top left pixel comes from (16, 32) of the
    // picture.
    RgbaImage block(16, 32, nullptr);
    for (std::int32_t y = 0; y < 32; ++y) {
        for (std::int32_t x = 0; x < 16; ++x)
            block.pixels()[y * 16 + x] = Rgba{std::uint8_t(16 + x), std::uint8_t(32 + y), 77, 255};
    }
    EXPECT_TRUE(spriteset.get_image(5).equals(block));
    // Image 11 starts at (48, 64), and its last pixel is the picture's last, (63, 95).
    EXPECT_EQ(at(spriteset.get_image(11), 15, 31), (Rgba{63, 95, 77, 255}));
}

// Only red, green and blue decide the match: alpha 200 matches a transparent colour given with
// alpha 255. A match loses its alpha but keeps its colour, and a difference of one in blue is
// enough to stay opaque.
TEST(SpriteSheets, ImportMakesTheTransparentColourTransparent)
{
    RgbaImage picture(3, 1, nullptr);
    picture.pixels()[0] = Rgba{255, 0, 255, 200};
    picture.pixels()[1] = Rgba{255, 0, 254, 255};
    picture.pixels()[2] = Rgba{255, 0, 255, 0};
    const SheetFiles files;
    Spriteset spriteset;
    ASSERT_TRUE(spriteset.import_from_image(files.picture(picture), 1, 1, Rgba{255, 0, 255, 255}));
    ASSERT_EQ(spriteset.image_count(), 3);
    EXPECT_EQ(at(spriteset.get_image(0), 0, 0), (Rgba{255, 0, 255, 0}));
    EXPECT_EQ(at(spriteset.get_image(1), 0, 0), (Rgba{255, 0, 254, 255}));
    EXPECT_EQ(at(spriteset.get_image(2), 0, 0), (Rgba{255, 0, 255, 0}));
}

// Importing into a spriteset that is already filled replaces sizes, images and frames, but what is
// set by number survives: direction 0 keeps its name and image 0 its blend mode. The 4 x 6 picture
// cut at 2 x 2 makes 3 directions and 6 images, and the added ones start unnamed and with
// BlendMode::Blend. The box stays even though its values reach beyond the new frame size.
TEST(SpriteSheets, ImportKeepsNamesBlendModesAndTheBox)
{
    Spriteset spriteset;
    spriteset.create(5, 5, 1, 1, 3);
    spriteset.set_direction_name(0, "walk");
    spriteset.get_image(0).set_blend_mode(BlendMode::RgbOnly);
    spriteset.set_box(1, 2, 3, 4);
    const SheetFiles files;
    ASSERT_TRUE(spriteset.import_from_image(files.picture(position_picture(4, 6)), 2, 2, Rgba{0, 0, 0, 0}));
    ASSERT_EQ(spriteset.direction_count(), 3);
    EXPECT_EQ(spriteset.get_direction_name(0), "walk");
    EXPECT_EQ(spriteset.get_direction_name(1), "");
    EXPECT_EQ(spriteset.get_direction_name(2), "");
    ASSERT_EQ(spriteset.image_count(), 6);
    EXPECT_EQ(spriteset.get_image(0).blend_mode(), BlendMode::RgbOnly);
    EXPECT_EQ(spriteset.get_image(1).blend_mode(), BlendMode::Blend);
    std::int32_t box[4];
    spriteset.get_box(box[0], box[1], box[2], box[3]);
    EXPECT_EQ(box[0], 1);
    EXPECT_EQ(box[3], 4);
}

TEST(SpriteSheets, RefusedImportChangesNothing)
{
    const SheetFiles files;
    const std::string picture = files.picture(position_picture(64, 96));
    // The temporary stream is destroyed at the end of the statement, which writes the text out
    // before an import opens the file.
    std::ofstream(files.path("junk.png")) << "not a picture";
    struct Case
    {
        const char* name;
        std::string path;
        std::int32_t frame_width;
        std::int32_t frame_height;
    };
    // Each case breaks one rule and keeps the other side valid, so that the refusal can be traced
    // to it: 65 leaves 1 over after four columns of 16, 96 leaves 30 over after two rows of 33,
    // and 128 exceeds the width of 64 while 32 still divides the height.
    const Case cases[] = {
        {"65 columns", files.picture(position_picture(65, 96), "wide.png"), 16, 32},
        {"height not a multiple", picture, 16, 33},
        {"frame larger than the picture", picture, 128, 32},
        {"frame width 0", picture, 0, 32},
        {"frame height -1", picture, 16, -1},
        {"missing picture", files.path("missing.png"), 16, 32},
        {"not a picture", files.path("junk.png"), 16, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pixels of a 64 x 96 picture take 24576 bytes, far below the helper's limit of one
        // megabyte for a single allocation.
        expect_refused_small(
            [&](Spriteset& s) { return s.import_from_image(c.path, c.frame_width, c.frame_height, Rgba{}); });
    }
}

// The two sheets enclose the limit: 1025 x 1024 frames are refused, 1024 x 1024, exactly 2^20, are
// accepted. Both are passed as images in memory, so no codec adds to the memory measured.
TEST(SpriteSheets, TooManyFramesAreRefusedBeforeAnyIsCut)
{
    // 2^20 + 1024 frames of 1 x 1: the sheet itself is 4 MiB, a cut would hold far more than that.
    const RgbaImage sheet(1025, 1024, Rgba{1, 2, 3, 255});
    Spriteset spriteset;
    reset_largest_allocation();
    EXPECT_FALSE(spriteset.import_from_image(sheet, 1, 1, Rgba{}));
    EXPECT_LT(peak_allocation(), std::size_t(8) << 20);
    EXPECT_EQ(spriteset.image_count(), 0);
    EXPECT_TRUE(spriteset.import_from_image(RgbaImage(1024, 1024, Rgba{1, 2, 3, 255}), 1, 1, Rgba{}));
    EXPECT_EQ(spriteset.image_count(), 1 << 20);
}

// Each image is followed by one line of white and one more line opens the picture: 3 * (8 + 1) + 1
// = 28 long and 8 + 2 = 10 across. Image i starts at 1 + 9 * i, so at 1, 10 and 19, with white at
// 0, 9, 18 and 27.
TEST(SpriteSheets, ImagesColumnAndRowAreFramedInWhite)
{
    Spriteset spriteset = numbered_images(3, 8);
    spriteset.get_image(1).pixels()[0] = Rgba{1, 2, 3, 0};
    const SheetFiles files;
    ASSERT_TRUE(spriteset.export_images_column(files.path("column.png")));
    ASSERT_TRUE(spriteset.export_images_row(files.path("row.png")));
    const Rgba white{255, 255, 255, 255};

    const RgbaImage column = files.written("column.png");
    ASSERT_EQ(column.width(), 10);
    ASSERT_EQ(column.height(), 28);
    EXPECT_EQ(at(column, 0, 0), white);
    for (std::int32_t x = 0; x < 10; ++x)
        EXPECT_EQ(at(column, x, 9), white);
    EXPECT_EQ(at(column, 1, 10), (Rgba{1, 2, 3, 0}));  // copied, not drawn over the white
    EXPECT_EQ(at(column, 8, 17), (Rgba{11, 0, 0, 255}));
    EXPECT_EQ(at(column, 9, 17), white);
    EXPECT_EQ(at(column, 1, 19), (Rgba{12, 0, 0, 255}));
    EXPECT_EQ(at(column, 8, 27), white);

    const RgbaImage row = files.written("row.png");
    ASSERT_EQ(row.width(), 28);
    ASSERT_EQ(row.height(), 10);
    EXPECT_EQ(at(row, 18, 1), white);
    EXPECT_EQ(at(row, 19, 1), (Rgba{12, 0, 0, 255}));
    EXPECT_EQ(at(row, 26, 8), (Rgba{12, 0, 0, 255}));
    EXPECT_EQ(at(row, 10, 1), (Rgba{1, 2, 3, 0}));
    EXPECT_EQ(at(row, 27, 9), white);
}

// The same sum with no images leaves the opening line alone: 0 * (4 + 1) + 1 = 1 high and 6 + 2 =
// 8 wide.
TEST(SpriteSheets, ImagesColumnWithoutImagesIsOneRowOfWhite)
{
    Spriteset spriteset;
    spriteset.create(6, 4, 0, 0, 0);
    const SheetFiles files;
    ASSERT_TRUE(spriteset.export_images_column(files.path("column.png")));
    EXPECT_TRUE(files.written("column.png").equals(RgbaImage(8, 1, Rgba{255, 255, 255, 255})));
}

TEST(SpriteSheets, DirectionsSheetBlendsEachDirectionIntoItsRow)
{
    Spriteset spriteset = numbered_images(2, 16, 255);
    spriteset.get_image(1) = RgbaImage(16, 16, Rgba{200, 100, 50, 128});
    for (const std::int32_t frames : {2, 5, 3}) {
        spriteset.insert_direction(spriteset.direction_count());
        // Starts at 1 because an inserted direction already holds one frame. The longest direction
        // sets the sheet's width, 5 * 16 = 80, and the three directions its height, 3 * 16 = 48.
        for (std::int32_t f = 1; f < frames; ++f)
            spriteset.insert_frame(spriteset.direction_count() - 1, 0);
    }
    spriteset.set_frame_index(1, 4, 1);
    spriteset.set_frame_index(2, 1, 7);   // names no image
    spriteset.set_frame_index(2, 2, -1);  // nor does this
    const SheetFiles files;
    ASSERT_TRUE(spriteset.export_directions_sheet(files.path("sheet.png")));

    const RgbaImage sheet = files.written("sheet.png");
    ASSERT_EQ(sheet.width(), 80);
    ASSERT_EQ(sheet.height(), 48);
    EXPECT_EQ(at(sheet, 31, 15), (Rgba{10, 0, 0, 255}));
    EXPECT_EQ(at(sheet, 32, 0), transparent_black);  // the first row holds two frames
    EXPECT_EQ(at(sheet, 79, 15), transparent_black);
    // Frame 4 of direction 1 covers x 64 to 79 and y 16 to 31. Blending over transparent black
    // scales alpha as well as colour by 128 / 255, which gives 100, 50, 25, 64; a plain copy would
    // have kept 200, 100, 50, 128.
    EXPECT_EQ(at(sheet, 79, 16), (Rgba{200 * 128 / 255, 100 * 128 / 255, 50 * 128 / 255, 128 * 128 / 255}));
    EXPECT_EQ(at(sheet, 0, 32), (Rgba{10, 0, 0, 255}));
    EXPECT_EQ(at(sheet, 16, 32), transparent_black);
    EXPECT_EQ(at(sheet, 47, 47), transparent_black);
}

TEST(SpriteSheets, ExportsTakeTheTopLeftFrameOfImagesOfAnotherSize)
{
    Spriteset spriteset;
    spriteset.create(2, 2, 3, 1, 3);
    spriteset.get_image(0) = RgbaImage(3, 3, Rgba{1, 1, 1, 255});  // larger: must not spill over
    spriteset.get_image(1) = RgbaImage(1, 1, Rgba{2, 2, 2, 255});  // smaller: transparent black around it
    // An image without any pixels still keeps its place in the sheet, as a transparent frame.
    spriteset.get_image(2) = RgbaImage();
    spriteset.set_frame_index(0, 1, 1);
    spriteset.set_frame_index(0, 2, 2);
    const SheetFiles files;
    ASSERT_TRUE(spriteset.export_images_column(files.path("column.png")));
    ASSERT_TRUE(spriteset.export_directions_sheet(files.path("sheet.png")));

    // With frames of 2 x 2 the images start at rows 1, 4 and 7. The pixels at (3, 2) and (1, 3)
    // lie just right of and below image 0, where its third column and row would land if it were
    // not clipped.
    const RgbaImage column = files.written("column.png");
    ASSERT_EQ(column.height(), 10);
    EXPECT_EQ(at(column, 2, 2), (Rgba{1, 1, 1, 255}));
    EXPECT_EQ(at(column, 3, 2), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(at(column, 1, 3), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(at(column, 1, 4), (Rgba{2, 2, 2, 255}));
    EXPECT_EQ(at(column, 2, 4), transparent_black);
    EXPECT_EQ(at(column, 2, 5), transparent_black);

    const RgbaImage sheet = files.written("sheet.png");
    ASSERT_EQ(sheet.width(), 6);
    ASSERT_EQ(sheet.height(), 2);
    const Rgba o{1, 1, 1, 255}, t{2, 2, 2, 255}, _ = transparent_black;
    // Two rows of six pixels, two for each frame: image 0 cut to 2 x 2, the single pixel of image
    // 1 in its top left corner, then the empty image.
    const Rgba expected[] = {o, o, t, _, _, _, o, o, _, _, _, _};
    EXPECT_TRUE(sheet.equals(RgbaImage(6, 2, expected)));
}

TEST(SpriteSheets, PicturesWithoutPixelsOrTooLargeAreNotWritten)
{
    constexpr std::int32_t huge = std::numeric_limits<std::int32_t>::max();
    const auto made = [](std::int32_t w, std::int32_t h, std::int32_t images, std::int32_t directions,
                         std::int32_t frames) {
        Spriteset spriteset;
        // Created without images, which are then inserted one by one, so the cases with a huge
        // side never ask for pixels of that size.
        spriteset.create(w, h, 0, directions, frames);
        for (std::int32_t i = 0; i < images; ++i)
            spriteset.insert_image(0);
        return spriteset;
    };
    struct Case
    {
        const char* name;
        Spriteset spriteset;
        bool (Spriteset::*export_to)(const std::string&) const;
    };
    // The first three sheets have a side of 0. In the others one side passes 2147483647: two
    // frames of that width need 4294967294, and the white frame adds 2 to the row's height and the
    // column's width.
    const Case cases[] = {
        {"sheet without directions", made(4, 4, 1, 0, 0), &Spriteset::export_directions_sheet},
        {"sheet without frames", made(4, 4, 1, 2, 0), &Spriteset::export_directions_sheet},
        {"sheet of frames without width", made(0, 4, 0, 2, 2), &Spriteset::export_directions_sheet},
        {"sheet wider than 32 bits", made(huge, 1, 0, 1, 2), &Spriteset::export_directions_sheet},
        {"row higher than 32 bits", made(1, huge, 0, 0, 0), &Spriteset::export_images_row},
        {"column wider than 32 bits", made(huge, 1, 0, 0, 0), &Spriteset::export_images_column},
    };
    const SheetFiles files;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written afresh for each case, so one case's result cannot hide another's. Each export is
        // tried over this file, which must keep its text, and then under a new name, which must
        // not appear.
        std::ofstream(files.path("old.png")) << "old";
        EXPECT_FALSE((c.spriteset.*c.export_to)(files.path("old.png")));
        EXPECT_EQ(files.contents("old.png"), "old");
        EXPECT_FALSE((c.spriteset.*c.export_to)(files.path("new.png")));
        EXPECT_FALSE(std::filesystem::exists(files.path("new.png")));
    }
}

}  // namespace
