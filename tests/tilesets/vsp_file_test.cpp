/*
 * Tests Tileset::import_vsp on files built in memory. vsp_header lays down the fixed front part, a
 * test appends raw or run-coded palette indices, and import_bytes feeds the result to the
 * importer. Version 2 holds one byte per index; the other versions used here (0, 1 and 3) are
 * coded. Accepted files are checked by their pixels, and refused ones must leave a marked tileset
 * as it was.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "files/memory_file_provider.h"
#include "pixel_at.h"
#include "tilesets/same_tileset.h"
#include "tilesets/tileset.h"
#include "tilesets/tileset_files.h"

namespace {

// Version, palette (entry i = colours[i], the rest zero), tile count, and for a coded file the 4 unused
// bytes.
Bytes vsp_header(std::uint16_t version, std::uint16_t count, std::initializer_list<Rgba> colours = {})
{
    Bytes file;
    put_u16(file, version);
    for (const Rgba c : colours)
        file.insert(file.end(), {c.red, c.green, c.blue});
    // Pads the palette to 256 entries of three bytes, so the count lands at offset 770 however few
    // colours are given.
    file.resize(2 + 768, 0);
    put_u16(file, count);
    if (version != 2) file.insert(file.end(), {0xde, 0xad, 0xbe, 0xef});
    return file;
}

bool import_bytes(Tileset& tileset, const Bytes& file)
{
    return read_bytes(tileset, &Tileset::import_vsp, file);
}

TEST(ImportVsp, RawIndicesRowByRow)
{
    // Entry 1 is (0, 0, 42); entry 2 shows that each component times 4 keeps its low 8 bits.
    Bytes file = vsp_header(2, 3, {{9, 9, 9}, {0, 0, 42}, {63, 64, 100}, {1, 2, 3}});
    // Tile 0 is all index 0, which imports as transparent black although palette entry 0 is (9, 9,
    // 9).
    file.resize(file.size() + 256, 0);
    file.resize(file.size() + 256, 1);
    for (int k = 0; k < 256; ++k)
        file.push_back(std::uint8_t(k % 3 + 1));
    file.push_back(7);  // after the tiles: not read

    Tileset tileset = marked_tileset();
    // A size other than 16x16, so that the checks below show the import replacing it.
    tileset.set_tile_size(32, 32, false);
    ASSERT_TRUE(import_bytes(tileset, file));
    EXPECT_EQ(tileset.get_tile_width(), 16);
    EXPECT_EQ(tileset.get_tile_height(), 16);
    ASSERT_EQ(tileset.get_num_tiles(), 3);
    EXPECT_TRUE(tileset.get_tile(0).get_image().equals(RgbaImage(16, 16, transparent_black)));
    EXPECT_TRUE(tileset.get_tile(1).get_image().equals(RgbaImage(16, 16, Rgba{0, 0, 168, 255})));
    // Entries 1 to 3 after the times 4: 63 gives 252, 64 gives 256 and so 0, 100 gives 400 and so
    // 144.
    const Rgba colours[] = {{0, 0, 168, 255}, {252, 0, 144, 255}, {4, 8, 12, 255}};
    const RgbaImage& third = tileset.get_tile(2).get_image();
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(at(third, x, y), colours[(y * 16 + x) % 3]) << x << "," << y;
    }
    EXPECT_EQ(tileset.get_tile(2).get_name(), "");
}

TEST(ImportVsp, RunsAndLiterals)
{
    // Only entries 5, 7 and 9 are not black, so a misread index shows up as a wrong grey.
    Bytes file = vsp_header(1, 1, {{}, {}, {}, {}, {}, {1, 1, 1}, {}, {7, 7, 7}, {}, {9, 9, 9}, {}, {}});
    // 7, 7, 7, 9, then an empty run, then 252 times 5; the bytes after the last index are not read.
    file.insert(file.end(), {255, 3, 7, 9, 255, 0, 7, 255, 252, 5, 255});

    Tileset tileset;
    ASSERT_TRUE(import_bytes(tileset, file));
    ASSERT_EQ(tileset.get_num_tiles(), 1);
    const Rgba* pixels = tileset.get_tile(0).get_image().pixels();
    for (int k = 0; k < 256; ++k) {
        const std::uint8_t v = std::uint8_t(4 * (k < 3 ? 7 : k == 3 ? 9 : 1));
        ASSERT_EQ(pixels[k], (Rgba{v, v, v, 255})) << k;
    }
}

TEST(ImportVsp, RunPastTheLastIndexIsCut)
{
    // Three runs of 255 give 765 indices for the 512 that two tiles need, and the second run
    // crosses from tile 0 into tile 1.
    Bytes file = vsp_header(0, 2, {{}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}});
    file.insert(file.end(), {255, 255, 1, 255, 255, 2, 255, 255, 3});

    Tileset tileset;
    ASSERT_TRUE(import_bytes(tileset, file));
    ASSERT_EQ(tileset.get_num_tiles(), 2);
    // Indices 0 .. 254 are 1, 255 .. 509 are 2, and the third run gives only 510 and 511.
    const Rgba one{4, 4, 4, 255}, two{8, 8, 8, 255}, three{12, 12, 12, 255};
    const Rgba* first = tileset.get_tile(0).get_image().pixels();
    const Rgba* second = tileset.get_tile(1).get_image().pixels();
    EXPECT_EQ(first[254], one);
    EXPECT_EQ(first[255], two);
    EXPECT_EQ(second[253], two);
    EXPECT_EQ(second[254], three);
    EXPECT_EQ(second[255], three);
}

TEST(ImportVsp, FilesShorterThanTheirTilesChangeNothing)
{
    Bytes raw = vsp_header(2, 2);
    raw.resize(raw.size() + 512, 1);
    Bytes coded = vsp_header(3, 2);
    // Exactly 512 indices: 200 + 255 + 1 + 1 + 55. With none to spare, losing even the last byte
    // leaves the second tile incomplete.
    coded.insert(coded.end(), {255, 200, 4, 255, 255, 5, 6, 7, 255, 55, 8});
    // A small file claiming the largest count: raw, and coded with runs that could not reach it.
    Bytes hostile_raw = vsp_header(2, 65535);
    hostile_raw.resize(1024, 1);
    Bytes hostile_coded = vsp_header(1, 65535);
    // Ends with 83 runs of 255, which make 21165 indices, far below the 65535 * 256 that the
    // header claims.
    while (hostile_coded.size() < 1024)
        hostile_coded.insert(hostile_coded.end(), {255, 255, 1});

    expect_every_truncation_refused(&Tileset::import_vsp, raw);
    expect_every_truncation_refused(&Tileset::import_vsp, coded);
    for (const Bytes& file : {hostile_raw, hostile_coded}) {
        Tileset tileset = marked_tileset();
        EXPECT_FALSE(import_bytes(tileset, file));
        expect_same_tileset(tileset, marked_tileset());
    }
    MemoryFileProvider none;
    Tileset tileset = marked_tileset();
    EXPECT_FALSE(tileset.import_vsp("missing.vsp", none));
    expect_same_tileset(tileset, marked_tileset());
}

}  // namespace
