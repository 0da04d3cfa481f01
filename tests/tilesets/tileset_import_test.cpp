/*
 * Checks how a Tileset is cut out of a picture, either one in memory with a chosen tile size or a
 * picture file cut into 16 x 16 cells. The pictures come from patterned, whose pixels encode their
 * own coordinates, so a misplaced cell shows up as wrong colours. Expected tilesets come from
 * literal_build, a slow reference, or from cell_of together with the tileset's own insert and
 * append. Tests of refusals start from marked_tileset and compare with a fresh one, which shows
 * that nothing changed on the way to the refusal.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "files/memory_file_provider.h"
#include "files/stdio_file_provider.h"
#include "pixel_at.h"
#include "test_folder.h"
#include "tilesets/same_tileset.h"
#include "tilesets/tileset.h"

namespace {

// A width x height picture in which every pixel differs from its neighbours.
RgbaImage patterned(std::int32_t width, std::int32_t height, std::uint8_t seed = 0)
{
    RgbaImage image(width, height, opaque_black);
    for (std::int32_t y = 0; y < height; ++y) {
        // Coordinates wrap at 256, so a picture with both sides up to 256 has no two equal pixels,
        // and therefore no two equal cells.
        for (std::int32_t x = 0; x < width; ++x)
            image.pixels()[y * width + x] = Rgba{std::uint8_t(x), std::uint8_t(y), seed, 255};
    }
    return image;
}

// The cutting as first described, quadratic: a padded copy of the picture, then every cell compared with
// every tile kept so far.
Tileset literal_build(const RgbaImage& picture, std::int32_t tile_width, std::int32_t tile_height,
                      bool keep_duplicates)
{
    // Rounds up, so that a partly filled cell counts: 20 pixels in tiles of 8 give (20 + 7) / 8 =
    // 3 columns. A side of 0 gives 0, and the loops below then make no tiles.
    const std::int32_t columns = (picture.width() + tile_width - 1) / tile_width;
    const std::int32_t rows = (picture.height() + tile_height - 1) / tile_height;
    RgbaImage copy = picture;
    // Growing the copy to whole cells keeps the reads below inside it; 20 x 10 in tiles of 8 x 8
    // becomes 24 x 16.
    copy.resize(columns * tile_width, rows * tile_height);
    Tileset tileset;
    tileset.set_tile_size(tile_width, tile_height, false);
    for (std::int32_t row = 0; row < rows; ++row) {
        for (std::int32_t column = 0; column < columns; ++column) {
            RgbaImage cell(tile_width, tile_height, opaque_black);
            for (std::int32_t y = 0; y < tile_height; ++y) {
                for (std::int32_t x = 0; x < tile_width; ++x) {
                    cell.pixels()[y * tile_width + x] =
                        at(copy, column * tile_width + x, row * tile_height + y);
                }
            }
            bool seen = false;
            // When duplicates are kept this loop never runs, so seen stays false and the cell is
            // appended.
            for (std::int32_t i = 0; i < tileset.get_num_tiles() && !keep_duplicates && !seen; ++i) {
                // Compares all four bytes of a pixel, so cells that differ in alpha alone count as
                // different.
                seen = std::memcmp(tileset.get_tile(i).get_image().pixels(), cell.pixels(),
                                   std::size_t(tile_width * tile_height) * 4) == 0;
            }
            if (seen) continue;
            // A new tile goes to the end, so the tiles stand in the order in which their cells
            // first appear, row by row.
            tileset.append_tiles(1);
            tileset.get_tile(tileset.get_num_tiles() - 1).get_image() = cell;
        }
    }
    return tileset;
}

TEST(BuildFromImage, PadsTheLastColumnAndRowWithOpaqueBlack)
{
    const RgbaImage picture = patterned(20, 10);
    // The three old tiles have names and segments, so the checks for empty ones below also show
    // that nothing of them survives the build.
    Tileset tileset = marked_tileset();
    EXPECT_TRUE(tileset.build_from_image(picture, 8, 8, true));

    EXPECT_EQ(tileset.get_tile_width(), 8);
    EXPECT_EQ(tileset.get_tile_height(), 8);
    ASSERT_EQ(tileset.get_num_tiles(), 6);
    for (std::int32_t i = 0; i < 6; ++i) {
        // The cells lie three to a row. Tile 5 starts at (16, 8), so just its left 4 columns and
        // top 2 rows come from the 20 x 10 picture and the rest must be padding.
        const std::int32_t left = 8 * (i % 3), top = 8 * (i / 3);
        const RgbaImage& image = tileset.get_tile(i).get_image();
        ASSERT_EQ(image.width(), 8);
        ASSERT_EQ(image.height(), 8);
        for (std::int32_t y = 0; y < 8; ++y) {
            for (std::int32_t x = 0; x < 8; ++x) {
                const bool inside = left + x < 20 && top + y < 10;
                ASSERT_EQ(at(image, x, y), inside ? at(picture, left + x, top + y) : opaque_black)
                    << "tile " << i << " at " << x << "," << y;
            }
        }
        EXPECT_EQ(tileset.get_tile(i).get_name(), "");
        EXPECT_EQ(tileset.get_tile(i).get_segments().segment_count(), 0);
    }
}

TEST(BuildFromImage, DuplicatesAreDroppedUnlessKept)
{
    RgbaImage picture(32, 32, opaque_black);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{16, 0}, std::pair{0, 16}, std::pair{16, 16}})
        picture.blit(patterned(16, 16, 7), x, y);

    Tileset dropped;
    EXPECT_TRUE(dropped.build_from_image(picture, 16, 16, false));
    ASSERT_EQ(dropped.get_num_tiles(), 1);
    EXPECT_TRUE(dropped.get_tile(0).get_image().equals(patterned(16, 16, 7)));

    Tileset kept;
    EXPECT_TRUE(kept.build_from_image(picture, 16, 16, true));
    EXPECT_EQ(kept.get_num_tiles(), 4);
}

TEST(BuildFromImage, AgreesWithTheQuadraticComparison)
{
    // The fixed seed repeats the same cases on every run with one standard library; another
    // library's distributions may draw different ones.
    std::mt19937 random(11);
    const Rgba colours[] = {opaque_black, {255, 255, 255, 255}, {0, 0, 0, 0}};
    for (int round = 0; round < 400; ++round) {
        // Picture sides start at 0 and may be smaller than a tile side, so pictures without cells
        // and pictures of a single padded cell can come up too.
        std::uniform_int_distribution<std::int32_t> side(0, 37), tile_side(1, 9), colour_count(1, 3);
        const std::int32_t width = side(random), height = side(random);
        const std::int32_t tile_width = tile_side(random), tile_height = tile_side(random);
        // Few colours, black among them, so that cells repeat, and padded cells equal inner ones.
        std::uniform_int_distribution<int> colour(0, colour_count(random) - 1);
        RgbaImage picture(width, height, opaque_black);
        // With a colour count of 1 the whole picture is opaque black like the padding, so all
        // cells are equal and dropping duplicates must leave one tile.
        for (std::int32_t i = 0; i < width * height; ++i)
            picture.pixels()[i] = colours[colour(random)];
        const bool keep = round % 4 == 0;
        SCOPED_TRACE(testing::Message() << width << "x" << height << " in " << tile_width << "x"
                                        << tile_height << (keep ? " keeping duplicates" : ""));

        // The reference starts from an empty tileset, so any old field, name or segment left in
        // this one would show as a difference.
        Tileset built = marked_tileset();
        ASSERT_TRUE(built.build_from_image(picture, tile_width, tile_height, keep));
        expect_same_tileset(built, literal_build(picture, tile_width, tile_height, keep));
    }
}

TEST(BuildFromImage, PictureMayBeOneOfTheTilesetsOwnTiles)
{
    Tileset tileset;
    tileset.append_tiles(1);
    tileset.get_tile(0).get_image() = patterned(16, 16);
    // The picture is a reference into the tileset being rebuilt, so its pixels must be read before
    // the old tiles are released or overwritten.
    EXPECT_TRUE(tileset.build_from_image(tileset.get_tile(0).get_image(), 8, 8, false));
    // The reference needs a newly made pattern, because tile 0 now holds an 8 x 8 cell instead of
    // the source picture.
    expect_same_tileset(tileset, literal_build(patterned(16, 16), 8, 8, false));
    EXPECT_EQ(tileset.get_num_tiles(), 4);
}

TEST(BuildFromImage, RefusesTileSidesBelowOneAndTilesTooLargeForMemory)
{
    constexpr std::int32_t huge = std::numeric_limits<std::int32_t>::max();
    const RgbaImage picture = patterned(4, 4);
    // The last pair asks for about 4.6e18 pixels in one tile; at four bytes each, the byte count
    // no longer fits a signed 64-bit number.
    for (const auto& [width, height] :
         {std::pair{0, 8}, std::pair{8, 0}, std::pair{-3, 8}, std::pair{huge, huge}}) {
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        Tileset tileset = marked_tileset();
        EXPECT_FALSE(tileset.build_from_image(picture, width, height, true));
        expect_same_tileset(tileset, marked_tileset());
    }
    // A picture without pixels has no cells.
    Tileset tileset = marked_tileset();
    // This succeeds instead of being refused: the old tiles go and the new tile size is taken
    // over.
    EXPECT_TRUE(tileset.build_from_image(RgbaImage(), 5, 3, false));
    EXPECT_EQ(tileset.get_num_tiles(), 0);
    EXPECT_EQ(tileset.get_tile_width(), 5);
    EXPECT_EQ(tileset.get_tile_height(), 3);
}

TEST(BuildFromImage, RefusesACutIntoMoreTilesThanItMayMake)
{
    // With duplicates kept the count is known before the cut; without, the cut stops at the first tile
    // past the limit. Distinct 1 x 1 cells: one more than the limit.
    const std::int64_t limit = Tileset::max_cut_tiles;
    RgbaImage distinct(1025, 1024, opaque_black);
    // Writes limit + 1 pixels, spreading the low 24 bits of i over red, green and blue, so no two
    // are equal: i = 66051 (0x010203) gives red 3, green 2, blue 1.
    for (std::int64_t i = 0; i <= limit; ++i)
        distinct.pixels()[i] = Rgba{std::uint8_t(i), std::uint8_t(i >> 8), std::uint8_t(i >> 16), 255};
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        Tileset tileset = marked_tileset();
        EXPECT_FALSE(
            tileset.build_from_image(keep ? RgbaImage(1025, 1024, opaque_black) : distinct, 1, 1, keep));
        expect_same_tileset(tileset, marked_tileset());
    }
    // A uniform picture of as many cells gives one tile without duplicates.
    Tileset tileset;
    // When duplicates are dropped, the limit counts the tiles kept, not the cells looked at.
    EXPECT_TRUE(tileset.build_from_image(RgbaImage(1025, 1024, opaque_black), 1, 1, false));
    EXPECT_EQ(tileset.get_num_tiles(), 1);
}

// The 16 x 16 cell (column, row) of picture.
RgbaImage cell_of(const RgbaImage& picture, std::int32_t column, std::int32_t row)
{
    RgbaImage cell(16, 16, opaque_black);
    cell.set_blend_mode(BlendMode::Replace);
    // The negative offset moves the wanted cell to the origin, and what falls outside the 16 x 16
    // target is dropped. For column 1 the picture is drawn at x = -16, so its pixel 16 lands on 0.
    cell.blit(picture, -16 * column, -16 * row);
    return cell;
}

TEST(ImportImageFile, CutsTheCellsRowByRow)
{
    MemoryFileProvider files;
    const RgbaImage picture = patterned(48, 32, 9);
    ASSERT_TRUE(picture.save("picture.png", files));

    Tileset tileset = marked_tileset();
    // A tile size other than 16 x 16 beforehand shows that the import sets the size itself.
    tileset.set_tile_size(32, 8, false);
    ASSERT_TRUE(tileset.import_image_file("picture.png", files));
    EXPECT_EQ(tileset.get_tile_width(), 16);
    EXPECT_EQ(tileset.get_tile_height(), 16);
    ASSERT_EQ(tileset.get_num_tiles(), 6);
    // Tile 3 is the left cell of the second row.
    EXPECT_EQ(at(tileset.get_tile(3).get_image(), 0, 0), (Rgba{0, 16, 9, 255}));
    for (std::int32_t i = 0; i < 6; ++i) {
        EXPECT_TRUE(tileset.get_tile(i).get_image().equals(cell_of(picture, i % 3, i / 3))) << i;
        EXPECT_EQ(tileset.get_tile(i).get_name(), "") << i;
    }
}

TEST(ImportImageFile, RefusedPicturesLeaveTheTilesetUnchanged)
{
    // Unlike build_from_image, the import does not pad: 40 is not a multiple of 16, nor is a
    // height of 8. The other two names stand for a file that does not decode and one that does not
    // exist.
    MemoryFileProvider files;
    ASSERT_TRUE(patterned(40, 32).save("40x32.png", files));
    ASSERT_TRUE(patterned(32, 8).save("32x8.png", files));
    files.add("not a picture.png", {'n', 'o'});
    for (const char* name : {"40x32.png", "32x8.png", "not a picture.png", "missing.png"}) {
        SCOPED_TRACE(name);
        Tileset tileset = marked_tileset();
        EXPECT_FALSE(tileset.import_image_file(name, files));
        expect_same_tileset(tileset, marked_tileset());
    }
}

TEST(ImportImageFile, InsertAndAppendPlaceTheCellsAmongTheTiles)
{
    // The insert and append calls take a path without a provider, so the pictures have to be real
    // files.
    const TestFolder folder;
    const std::string pq = (folder.path() / "pq.png").string();
    const std::string odd = (folder.path() / "odd.png").string();
    const RgbaImage picture = patterned(32, 16, 5);
    ASSERT_TRUE(picture.save(pq, default_file_provider));
    ASSERT_TRUE(patterned(20, 16).save(odd, default_file_provider));
    const RgbaImage p = cell_of(picture, 0, 0), q = cell_of(picture, 1, 0);

    Tileset inserted = marked_tileset();
    ASSERT_TRUE(inserted.insert_image_file_tiles(1, pq));
    Tileset expected = marked_tileset();
    // The expected order is old tile 0, p, q, old tiles 1 and 2. Since insert_tiles makes the room
    // here, the import must leave the same fields in old and new tiles as it does.
    expected.insert_tiles(1, 2);
    expected.get_tile(1).get_image() = p;
    expected.get_tile(2).get_image() = q;
    expect_same_tileset(inserted, expected);

    Tileset appended = marked_tileset();
    ASSERT_TRUE(appended.append_image_file_tiles(pq));
    expected = marked_tileset();
    expected.append_tiles(2);
    expected.get_tile(3).get_image() = p;
    expected.get_tile(4).get_image() = q;
    expect_same_tileset(appended, expected);

    Tileset other_size = marked_tileset();
    other_size.set_tile_size(8, 8, false);
    // Copied after the size change, since a fresh marked_tileset has 16 x 16 tiles and would not
    // match.
    const Tileset other_size_before = other_size;
    EXPECT_FALSE(other_size.insert_image_file_tiles(0, pq));
    EXPECT_FALSE(other_size.append_image_file_tiles(pq));
    expect_same_tileset(other_size, other_size_before);

    for (const std::string& path : {odd, (folder.path() / "missing.png").string()}) {
        Tileset tileset = marked_tileset();
        EXPECT_FALSE(tileset.insert_image_file_tiles(0, path));
        EXPECT_FALSE(tileset.append_image_file_tiles(path));
        expect_same_tileset(tileset, marked_tileset());
    }
}

}  // namespace
