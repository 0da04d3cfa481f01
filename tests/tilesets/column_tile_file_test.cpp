/*
 * Feeds Tileset::import_column_tile_file with files built in memory and checks the resulting
 * tiles. A file is a 6-byte header followed by 16 x 16 tiles stored column by column, with three
 * bytes per pixel in format 2 and one palette index per pixel in formats 4 and 6. Accepted files
 * are checked pixel by pixel; after a refusal the tileset is compared with a second, newly made
 * marked_tileset.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "files/memory_file_provider.h"
#include "pixel_at.h"
#include "tilesets/same_tileset.h"
#include "tilesets/tileset.h"
#include "tilesets/tileset_files.h"

namespace {

// Builds the 6 header bytes, three 16-bit values with the low byte first. Callers append the
// pixels to the result, so pixel offsets in a file start at 6.
Bytes column_header(std::uint16_t version, std::uint16_t count, std::uint16_t format)
{
    Bytes file;
    put_u16(file, version);
    put_u16(file, count);
    put_u16(file, format);
    return file;
}

bool import_bytes(Tileset& tileset, const Bytes& file)
{
    return read_bytes(tileset, &Tileset::import_column_tile_file, file);
}

TEST(ImportColumnTileFile, ThreeBytePixelsColumnByColumn)
{
    // Pixel k of the file is (k, 100, 200), except pixel 1, (0, 1, 2), and pixel 0, (0, 0, 0).
    Bytes file = column_header(20, 1, 2);
    // 256 is 16 x 16, one whole tile. Pixel k belongs at column k / 16, row k % 16.
    for (int k = 0; k < 256; ++k) {
        if (k < 2) {
            // Pixel 0 becomes (0, 0, 0) and pixel 1 becomes (0, 1, 2), so black, which must stay
            // opaque, sits right beside the key colour.
            file.insert(file.end(), {0, std::uint8_t(k), std::uint8_t(2 * k)});
        } else {
            file.insert(file.end(), {std::uint8_t(k), 100, 200});
        }
    }
    Tileset tileset = marked_tileset();
    // A size other than 16 x 16, so the checks below prove that the import sets the tile size
    // itself.
    tileset.set_tile_size(8, 8, false);
    ASSERT_TRUE(import_bytes(tileset, file));
    EXPECT_EQ(tileset.get_tile_width(), 16);
    EXPECT_EQ(tileset.get_tile_height(), 16);
    ASSERT_EQ(tileset.get_num_tiles(), 1);
    const RgbaImage& image = tileset.get_tile(0).get_image();
    EXPECT_EQ(at(image, 0, 0), opaque_black);
    // Pixel 1 of the file lands at x 0, y 1, which fails if rows and columns are mixed up. The key
    // keeps its colour and loses only its alpha.
    EXPECT_EQ(at(image, 0, 1), (Rgba{0, 1, 2, 0}));  // the transparent key
    for (int x = 0; x < 16; ++x) {
        // Column 0 starts at row 2 because its first two pixels are checked above. As an example,
        // x 3 and y 5 is pixel 16 * 3 + 5 = 53, so its red is 53.
        for (int y = x == 0 ? 2 : 0; y < 16; ++y)
            ASSERT_EQ(at(image, x, y), (Rgba{std::uint8_t(16 * x + y), 100, 200, 255})) << x << "," << y;
    }
}

TEST(ImportColumnTileFile, IndicesIntoTheBuiltInPalette)
{
    struct Entry
    {
        std::uint8_t index;
        Rgba colour;
    };
    // Indices 0 and 248 are opaque black while 255 is fully transparent, so alpha has to be
    // compared as well as colour.
    const Entry entries[] = {
        {0, {0, 0, 0, 255}},        {1, {0, 0, 168, 255}},      {6, {168, 84, 0, 255}},
        {17, {20, 20, 20, 255}},    {31, {252, 252, 252, 255}}, {32, {0, 0, 252, 255}},
        {56, {124, 124, 252, 255}}, {247, {44, 48, 64, 255}},   {248, {0, 0, 0, 255}},
        {255, {0, 0, 0, 0}},
    };
    // Both formats must decode the same bytes to the same pixels.
    for (const std::uint16_t format : {4, 6}) {
        SCOPED_TRACE(format);
        // Tile 1 holds the entries down its first column.
        Bytes file = column_header(20, 2, format);
        // Tile 0 is index 3 throughout, which the built-in palette shows as (0, 168, 168).
        file.resize(file.size() + 256, 3);
        // Consecutive bytes run down a column, so entry i appears at x 0, y i. The list must not
        // grow past 16 entries, or it would spill into the next column.
        for (const Entry& e : entries)
            file.push_back(e.index);
        // Pads tile 1 with index 0 up to the full length of 6 + 2 * 256 bytes.
        file.resize(6 + 512, 0);

        Tileset tileset;
        ASSERT_TRUE(import_bytes(tileset, file));
        ASSERT_EQ(tileset.get_num_tiles(), 2);
        EXPECT_TRUE(tileset.get_tile(0).get_image().equals(RgbaImage(16, 16, Rgba{0, 168, 168, 255})));
        for (std::size_t i = 0; i < std::size(entries); ++i)
            EXPECT_EQ(at(tileset.get_tile(1).get_image(), 0, int(i)), entries[i].colour)
                << int(entries[i].index);
    }
}

TEST(ImportColumnTileFile, OnlyVersion20WithFormat2Or4Or6IsRead)
{
    struct Case
    {
        std::uint16_t version;
        std::uint16_t format;
    };
    // Pairs version 20 with formats that are not read, then formats 2, 4 and 6 with other
    // versions, so both fields are tested apart.
    for (const Case c : {Case{20, 0}, Case{20, 1}, Case{20, 3}, Case{20, 5}, Case{20, 7}, Case{20, 65535},
                         Case{19, 2}, Case{21, 4}, Case{0, 6}, Case{0, 0}}) {
        SCOPED_TRACE(testing::Message() << "version " << c.version << ", format " << c.format);
        Bytes file = column_header(c.version, 1, c.format);
        // 768 bytes are enough for one tile in either layout, so the refusal must come from the
        // header and not from a short file.
        file.resize(file.size() + 768, 1);
        Tileset tileset = marked_tileset();
        EXPECT_FALSE(import_bytes(tileset, file));
        expect_same_tileset(tileset, marked_tileset());
    }
}

TEST(ImportColumnTileFile, FilesShorterThanTheirTilesChangeNothing)
{
    Bytes three_bytes = column_header(20, 2, 2);
    // Both files have exactly the length their two tiles need, so losing even the last byte leaves
    // a tile incomplete.
    three_bytes.resize(three_bytes.size() + 2 * 768, 9);
    Bytes indices = column_header(20, 2, 4);
    indices.resize(indices.size() + 2 * 256, 9);
    expect_every_truncation_refused(&Tileset::import_column_tile_file, three_bytes);
    expect_every_truncation_refused(&Tileset::import_column_tile_file, indices);
    // 65535 tiles of 768 bytes would take 50,330,880 bytes, against 1024 in the file.
    Bytes hostile = column_header(20, 65535, 2);
    hostile.resize(1024, 1);
    Tileset tileset = marked_tileset();
    EXPECT_FALSE(import_bytes(tileset, hostile));
    MemoryFileProvider none;
    EXPECT_FALSE(tileset.import_column_tile_file("missing.dat", none));
    expect_same_tileset(tileset, marked_tileset());
}

}  // namespace
