#pragma once

// Small files of every format gamedata reads: the library's own made with the library, the foreign ones
// byte by byte.

#include <memory>
#include <string>
#include <vector>

#include "cli/gamedata_program.h"
#include "fonts/font.h"
#include "maps/map.h"
#include "spritesets/spriteset.h"
#include "tilesets/tileset.h"

inline constexpr Rgba red{255, 0, 0, 255};
inline constexpr Rgba translucent_green{0, 255, 0, 128};
inline constexpr Rgba blue{0, 0, 255, 255};

// Three tiles of 4x4: 0 opaque red with one segment, 1 translucent green named "grass", animated on to 2
// after 5, and 2 opaque blue, animated back to 1 after 7.
inline Tileset sample_tileset()
{
    Tileset tileset;
    tileset.set_tile_size(4, 4, false);
    tileset.append_tiles(3);
    const Rgba colours[] = {red, translucent_green, blue};
    for (std::int32_t i = 0; i < 3; ++i)
        tileset.get_tile(i).get_image() = RgbaImage(4, 4, colours[i]);
    tileset.get_tile(0).get_segments().add_segment(0, 0, 3, 3);
    Tile& grass = tileset.get_tile(1);
    grass.set_name("grass");
    grass.set_animated(true);
    grass.set_next_tile(2);
    grass.set_delay(5);
    Tile& water = tileset.get_tile(2);
    water.set_animated(true);
    water.set_next_tile(1);
    water.set_delay(7);
    return tileset;
}

// Over the sample tileset: layer 0 "ground" of 3x2 cells, 0 0 2 / 0 9 0 (9 names no tile), and layer 1
// "top" of 2x2 cells, 1 65535 / 1 0; two entities, one area, a start and a text.
inline Map sample_map()
{
    Map map;
    map.get_tileset() = sample_tileset();
    MapLayer ground(3, 2);
    ground.set_name("ground");
    ground.set_tile(2, 0, 2);
    ground.set_tile(1, 1, 9);
    ground.get_segments().add_segment(1, 2, 3, 4);
    MapLayer top(2, 2);
    top.set_name("top");
    top.set_tile(0, 0, 1);
    top.set_tile(1, 0, 65535);
    top.set_tile(0, 1, 1);
    map.append_layer(ground);
    map.append_layer(top);
    auto door = std::make_unique<KindTwoEntity>();
    door->set_x(4);
    door->set_y(4);
    door->set_first_text("door");
    door->set_extra_text(2, "locked");
    map.add_entity(std::move(door));
    auto sign = std::make_unique<KindThreeEntity>();
    sign->set_x(8);
    sign->set_layer(1);
    sign->set_text("sign");
    map.add_entity(std::move(sign));
    MapArea exit{0, 0, 7, 3, 1, 3, "exit"};
    map.add_area(exit);
    map.set_start_x(4);
    map.set_start_y(8);
    map.set_start_layer(1);
    map.set_start_number(2);
    map.set_first_text("Town");
    return map;
}

// Frames of 2x2: three images (red, green, blue), directions "walk" showing 0 and 1 for 4 each and "idle"
// showing 2 for 9.
inline Spriteset sample_spriteset()
{
    Spriteset spriteset;
    spriteset.create(2, 2, 3, 2, 1);
    const Rgba colours[] = {red, translucent_green, blue};
    for (std::int32_t i = 0; i < 3; ++i)
        spriteset.get_image(i) = RgbaImage(2, 2, colours[i]);
    spriteset.set_direction_name(0, "walk");
    spriteset.insert_frame(0, 1);
    spriteset.set_frame_index(0, 1, 1);
    spriteset.set_frame_delay(0, 0, 4);
    spriteset.set_frame_delay(0, 1, 4);
    spriteset.set_direction_name(1, "idle");
    spriteset.set_frame_index(1, 0, 2);
    spriteset.set_frame_delay(1, 0, 9);
    spriteset.set_box(0, 0, 1, 1);
    return spriteset;
}

// Three characters: 2x3 red, 1x3 blue, 3x1 translucent green.
inline Font sample_font()
{
    Font font(3, 0, 0);
    font.character(0) = RgbaImage(2, 3, red);
    font.character(1) = RgbaImage(1, 3, blue);
    font.character(2) = RgbaImage(3, 1, translucent_green);
    return font;
}

// A raw (version 2) ".vsp" file of count tiles, tile t all of palette index t + 1; palette entry i is
// (i, 2i, 3i), kept to 6 bits.
inline FileBytes vsp_file(std::uint32_t count)
{
    FileBytes file;
    file.u16(2);
    for (std::uint32_t i = 0; i < 256; ++i)
        file.u8(i % 64).u8(2 * i % 64).u8(3 * i % 64);
    file.u16(count);
    for (std::uint32_t t = 0; t < count; ++t)
        for (int p = 0; p < 256; ++p)
            file.u8(t + 1);
    return file;
}

// A column-ordered tile file of count tiles, three bytes a pixel: pixel p of tile t is (t, p, 7).
inline FileBytes column_tile_file(std::uint32_t count)
{
    FileBytes file;
    file.u16(20).u16(count).u16(2);
    for (std::uint32_t t = 0; t < count; ++t)
        for (std::uint32_t p = 0; p < 256; ++p)
            file.u8(t).u8(p).u8(7);
    return file;
}

// A foreign map of layout 4: w x h cells, the background all 1, the foreground 0 (empty) but for its
// first cell, 2; map text "four", start (20, 30), start layer code 2.
inline FileBytes layout_4_map(std::uint32_t w, std::uint32_t h)
{
    FileBytes file;
    file.u8(4).pad_to(100).put(14, "four").put16(62, 20).put16(64, 30).put16(68, w).put16(70, h);
    file.data[27] = 2;
    for (std::uint32_t i = 0; i < w * h; ++i)
        file.u16(1);
    for (std::uint32_t i = 0; i < w * h; ++i)
        file.u16(i == 0 ? 2 : 0);
    return file;
}

// A foreign map of layout 5: two layers of 2x1, the first of the cells 0 and 1, the second of a run of two
// 2s; drawing order "2E1" (the second layer, the start, the first layer), map text "five", start (5, 6).
inline FileBytes layout_5_map()
{
    FileBytes file;
    file.chars(std::string("MAP\xF9"
                           "5\0",
                           6))
        .pad_to(206)
        .put(70, "five")
        .put(130, "2E1")
        .put16(150, 5)
        .put16(152, 6);
    file.data[205] = 2;
    for (int layer = 0; layer < 2; ++layer)
        file.u32(0).u16(2).u16(1).u32(0);
    file.u32(0).u16(0).u16(1);
    file.u32(0).u16(0xFF02).u16(2);
    return file;
}

// A character file of the paletted run-length layout: two frames of 2x1 of indices 1 2 and 3 0, starting
// frames 0, 1, 0, 1 and the scripts "F1W3", "", "", "".
inline FileBytes character_file()
{
    FileBytes file;
    file.u8(2).u16(2).u16(1).pad_to(13).u16(2).u32(4).u8(1).u8(2).u8(3).u8(0);
    for (std::uint32_t start : {0u, 1u, 0u, 1u})
        file.u32(start);
    file.u32(4).chars("F1W3");
    for (int script = 1; script < 4; ++script)
        file.u32(0);
    return file;
}

// A 768-byte palette whose entry i is (i, i, i) kept to 6 bits.
inline FileBytes palette_file()
{
    FileBytes file;
    for (std::uint32_t i = 0; i < 256; ++i)
        file.u8(i % 64).u8(i % 64).u8(i % 64);
    return file;
}
