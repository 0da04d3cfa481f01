/*
 * Checks the operations that edit a tileset in place: creating, appending, inserting, deleting,
 * changing the tile size and copying. Tiles get a letter as name and a pattern of their own, so a
 * test can tell which ones were kept, moved or added. The order is checked through names(), added
 * tiles through expect_new_tiles, and whole tilesets through expect_same_tileset.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "pixel_at.h"
#include "tilesets/same_tileset.h"
#include "tilesets/tileset.h"

namespace {

// A width x height picture in which every pixel differs from its neighbours.
RgbaImage patterned(std::int32_t width, std::int32_t height, std::uint8_t seed)
{
    // The alpha of 200 is neither opaque nor clear, so an operation that blends pixels or resets
    // alpha instead of copying it shows up.
    RgbaImage image(width, height, opaque_black);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x)
            image.pixels()[y * width + x] = Rgba{std::uint8_t(x), std::uint8_t(y), seed, 200};
    }
    return image;
}

// A tileset of the given tile size whose tile i is named after letter i and has its own pattern.
Tileset lettered(std::int32_t count, std::int32_t width = 16, std::int32_t height = 16)
{
    Tileset tileset;
    // Set before the tiles are appended, so it also holds for a count of 0, which gives an empty
    // tileset of that tile size.
    tileset.set_tile_size(width, height, false);
    tileset.append_tiles(count);
    for (std::int32_t i = 0; i < count; ++i) {
        tileset.get_tile(i).get_image() = patterned(width, height, std::uint8_t(i));
        tileset.get_tile(i).set_name(std::string(1, char('A' + i)));
    }
    return tileset;
}

// The tile names joined in order, with a dash for a tile without a name: a new tile before A and B
// gives "-AB".
std::string names(const Tileset& tileset)
{
    std::string result;
    for (std::int32_t i = 0; i < tileset.get_num_tiles(); ++i) {
        const std::string& name = tileset.get_tile(i).get_name();
        result += name.empty() ? "-" : name;
    }
    return result;
}

// Tiles from .. to - 1 are as newly added: opaque black at the tileset's current tile size,
// without name or segments. The animation fields are not checked.
void expect_new_tiles(const Tileset& tileset, std::int32_t from, std::int32_t to)
{
    for (std::int32_t i = from; i < to; ++i) {
        const Tile& tile = tileset.get_tile(i);
        EXPECT_TRUE(tile.get_image().equals(
            RgbaImage(tileset.get_tile_width(), tileset.get_tile_height(), opaque_black)))
            << i;
        EXPECT_EQ(tile.get_name(), "") << i;
        EXPECT_EQ(tile.get_segments().segment_count(), 0) << i;
    }
}

TEST(Tileset, NewTilesetsAreSixteenBySixteen)
{
    const Tileset empty;
    EXPECT_EQ(empty.get_tile_width(), 16);
    EXPECT_EQ(empty.get_tile_height(), 16);
    EXPECT_EQ(empty.get_num_tiles(), 0);

    const Tileset three(3);
    ASSERT_EQ(three.get_num_tiles(), 3);
    expect_new_tiles(three, 0, 3);
    // A negative count gives an empty tileset, as 0 would.
    EXPECT_EQ(Tileset(-2).get_num_tiles(), 0);
}

TEST(Tileset, CreateKeepsTheFirstTiles)
{
    Tileset shrunk = lettered(5);
    EXPECT_TRUE(shrunk.create(3));
    Tileset first_three = lettered(5);
    // Removes two tiles from index 3 on, D and E, leaving what create(3) must keep.
    first_three.delete_tiles(3, 2);
    expect_same_tileset(shrunk, first_three);

    Tileset grown = lettered(5);
    EXPECT_TRUE(grown.create(7));
    EXPECT_EQ(names(grown), "ABCDE--");
    expect_new_tiles(grown, 5, 7);

    Tileset emptied = lettered(2);
    // A negative count succeeds and removes all tiles.
    EXPECT_TRUE(emptied.create(-1));
    EXPECT_EQ(emptied.get_num_tiles(), 0);
}

TEST(Tileset, CreateResizesKeptTilesOfAnotherSize)
{
    Tileset tileset = lettered(2, 8, 24);
    // This picture no longer has the tileset's tile size, so create has to bring each picture to
    // 16 x 16 whatever size it has.
    tileset.get_tile(1).get_image() = RgbaImage();  // changed through get_tile
    EXPECT_TRUE(tileset.create(3));

    EXPECT_EQ(tileset.get_tile_width(), 16);
    EXPECT_EQ(tileset.get_tile_height(), 16);
    RgbaImage expected = patterned(8, 24, 0);
    // From 8 x 24 to 16 x 16, the eight new columns on the right are padded and the bottom eight
    // rows are cut off.
    expected.resize(16, 16);
    EXPECT_TRUE(tileset.get_tile(0).get_image().equals(expected));
    // The empty picture grew into opaque black.
    EXPECT_TRUE(tileset.get_tile(1).get_image().equals(RgbaImage(16, 16, opaque_black)));
    EXPECT_EQ(names(tileset), "AB-");
    expect_new_tiles(tileset, 2, 3);
}

TEST(Tileset, AppendInsertAndDelete)
{
    Tileset wide = lettered(0, 24, 8);
    wide.append_tiles(2);
    ASSERT_EQ(wide.get_num_tiles(), 2);
    expect_new_tiles(wide, 0, 2);

    Tileset tileset = lettered(2);
    // A points at index 1, which is B. After the insertion A itself sits at index 1, yet its field
    // still says 1.
    tileset.get_tile(0).set_next_tile(1);
    tileset.insert_tiles(0, 1);
    EXPECT_EQ(names(tileset), "-AB");
    expect_new_tiles(tileset, 0, 1);
    EXPECT_EQ(tileset.get_tile(1).get_next_tile(), 1);  // never renumbered
    tileset.delete_tiles(1, 1);
    EXPECT_EQ(names(tileset), "-B");
    // An index equal to the number of tiles is allowed and adds at the end.
    tileset.insert_tiles(2, 2);
    EXPECT_EQ(names(tileset), "-B--");

    // Counts of zero or less must do nothing in all three calls.
    for (const std::int32_t count : {0, -1, -100}) {
        tileset.insert_tiles(1, count);
        tileset.append_tiles(count);
        tileset.delete_tiles(1, count);
        EXPECT_EQ(names(tileset), "-B--") << count;
    }
}

TEST(Tileset, SetTileSizeResizesOrRescalesEveryTile)
{
    Tileset tileset = lettered(2);
    tileset.get_tile(1).set_animated(true);
    tileset.get_tile(1).set_delay(9);
    tileset.get_tile(1).get_segments().add_segment(1, 2, 3, 4);
    const Tileset original = tileset;

    struct Case
    {
        std::int32_t width;
        std::int32_t height;
        bool rescale;
    };
    // Plain resizing is tried smaller and larger; rescaling is tried with one side shrinking while
    // the other grows.
    for (const Case c : {Case{8, 8, false}, Case{32, 32, false}, Case{8, 40, true}, Case{32, 5, true}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (c.rescale ? " rescaled" : ""));
        Tileset changed = original;
        changed.set_tile_size(c.width, c.height, c.rescale);
        Tileset expected = original;
        for (std::int32_t i = 0; i < 2; ++i) {
            // Changes only the pictures, so expected still reports a tile size of 16 x 16.
            RgbaImage& image = expected.get_tile(i).get_image();
            if (c.rescale) {
                image.rescale(c.width, c.height);
            } else {
                image.resize(c.width, c.height);
            }
        }
        EXPECT_EQ(changed.get_tile_width(), c.width);
        EXPECT_EQ(changed.get_tile_height(), c.height);
        // expect_same_tileset compares the tile size too; the expected one keeps its old size.
        for (std::int32_t i = 0; i < 2; ++i) {
            EXPECT_TRUE(changed.get_tile(i).get_image().equals(expected.get_tile(i).get_image()));
        }
        // Brings both to the same tile size so that names, fields and segments can be compared as
        // well. For expected the size is already 16 x 16, so this relies on set_tile_size resizing
        // the pictures even when the numbers stay the same.
        changed.set_tile_size(16, 16, false);
        expected.set_tile_size(16, 16, false);
        expect_same_tileset(changed, expected);
    }
    // Without rescale the top-left part stays and new pixels are opaque black.
    Tileset padded = original;
    padded.set_tile_size(32, 32, false);
    // (15, 15) is the last old pixel of tile 1, whose seed is 1; x = 16 is the first added column
    // and y = 31 the last added row.
    EXPECT_EQ(at(padded.get_tile(1).get_image(), 15, 15), (Rgba{15, 15, 1, 200}));
    EXPECT_EQ(at(padded.get_tile(1).get_image(), 16, 3), opaque_black);
    EXPECT_EQ(at(padded.get_tile(1).get_image(), 3, 31), opaque_black);

    // A side below 1 makes the call do nothing, with or without rescaling, even if the other side
    // is valid.
    for (const auto& [width, height] : {std::pair{0, 8}, std::pair{8, 0}, std::pair{-1, -1}}) {
        Tileset unchanged = original;
        unchanged.set_tile_size(width, height, true);
        unchanged.set_tile_size(width, height, false);
        expect_same_tileset(unchanged, original);
    }
}

TEST(Tileset, CopiesAreDeep)
{
    const Tileset source = marked_tileset();
    Tileset copy = source;
    // Picture, name and segments are each changed through the copy; if one of them were shared,
    // source would no longer equal a fresh marked tileset.
    copy.get_tile(0).get_image().pixels()[5] = Rgba{1, 2, 3, 4};
    copy.get_tile(1).set_name("changed");
    copy.get_tile(2).get_segments().add_segment(7, 7, 8, 8);
    expect_same_tileset(source, marked_tileset());
}

}  // namespace
