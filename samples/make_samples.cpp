// Writes the sample files of samples/, every pixel drawn here with the library: town.rts (a tileset with
// animated water and blocking segments), town.rmp (a map of three layers with entities and areas),
// walker.rss (a walking figure in four directions) and letters.rfn (a small font of capitals, digits and
// punctuation). Usage: make_samples <folder>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "files/stdio_file_provider.h"
#include "fonts/font.h"
#include "images/rgba_image.h"
#include "maps/map.h"
#include "spritesets/spriteset.h"
#include "tilesets/tileset.h"

namespace {

// The edge of a tile in pixels. The map's segments, entities and areas are placed in pixels too,
// so cell numbers are multiplied by it throughout make_map.
constexpr std::int32_t side = 16;

// Tile numbers of the sample tileset.
enum : std::int32_t
{
    // The values count up from 0 and are stored as they are in the map's cells: grass 0, sand 1,
    // water 2 to 5, stone 6, flowers 7, bush 8, roof 9, shadow 10. A new tile goes before
    // tile_count, which is then the length of the tileset, now 11.
    grass,
    sand,
    water,  // and the three tiles after it, the frames of the water's animation
    // Skips the three unnamed water frames; without the + 4, stone would take the number of the
    // second frame.
    stone = water + 4,
    flowers,
    bush,
    roof,
    shadow,
    tile_count,
};

// A small pseudo-random sequence, so that the samples come out the same every time.
struct Noise
{
    // The fixed start value makes the sequence repeatable. make_tileset passes one Noise through
    // all its tiles, so an extra draw early on changes every speckled or scattered tile drawn
    // after it.
    std::uint32_t state = 2026;
    std::uint32_t next()
    {
        // Unsigned arithmetic wraps at 32 bits by definition, which the sequence relies on. The
        // top eight bits are returned, a value from 0 to 255, because the low bits of such a
        // generator repeat after short periods.
        state = state * 1664525u + 1013904223u;
        return state >> 24;
    }
};

// Gives each pixel one random shift applied to red, green and blue alike, so the surface varies in
// brightness and hardly in hue. It overwrites the whole image and makes it opaque whatever alpha
// base has, so details have to be drawn afterwards.
void speckle(RgbaImage& image, Rgba base, int spread, Noise& noise)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Maps a draw to -spread up to spread: with spread 14 the remainder by 29 is 0 to 28,
            // and less 14 that is -14 to 14.
            const int d = int(noise.next() % std::uint32_t(2 * spread + 1)) - spread;
            // The sum is an int, so it can leave the range of a byte; without the clamp 250 + 10
            // would be stored as 4, a dark dot in a light area.
            const auto shade = [d](std::uint8_t c) { return std::uint8_t(std::clamp(c + d, 0, 255)); };
            image.pixels()[y * image.width() + x] =
                Rgba{shade(base.red), shade(base.green), shade(base.blue), 255};
        }
}

// Adds a closed outline, each segment starting where the one before ended. The coordinates are
// pixels inside the tile, hence side - 1 (15) for the far edges. Segments already in the tile are
// kept.
void box_segments(Tile& tile)
{
    SegmentSet& segments = tile.get_segments();
    segments.add_segment(0, 0, side - 1, 0);
    segments.add_segment(side - 1, 0, side - 1, side - 1);
    segments.add_segment(side - 1, side - 1, 0, side - 1);
    segments.add_segment(0, side - 1, 0, 0);
}

Tileset make_tileset()
{
    // All tiles are made at once and the list is not resized again, so the references to tiles and
    // pictures taken below stay valid.
    Tileset tileset(tile_count);
    Noise noise;
    speckle(tileset.get_tile(grass).get_image(), Rgba{70, 150, 60, 255}, 14, noise);
    speckle(tileset.get_tile(sand).get_image(), Rgba{210, 185, 120, 255}, 10, noise);
    for (std::int32_t f = 0; f < 4; ++f) {
        Tile& tile = tileset.get_tile(water + f);
        RgbaImage& image = tile.get_image();
        image = RgbaImage(side, side, Rgba{40, 90, 190, 255});
        // Two light ripples that move down a quarter of the tile each frame.
        for (int r = 0; r < 2; ++r) {
            // The two ripples lie 8 rows apart and the remainder brings them back in at the top:
            // rows 0 and 8 in frame 0, 4 and 12 in frame 1, 8 and 0 in frame 2, 12 and 4 in frame
            // 3.
            const int y = (f * 4 + r * 8) % side;
            image.draw_line(2 + r * 6, y, 7 + r * 6, y, Rgba{150, 200, 255, 255});
        }
        tile.set_animated(true);
        // The remainder closes the circle: 2 leads to 3, 3 to 4, 4 to 5 and 5 back to 2.
        tile.set_next_tile(water + (f + 1) % 4);
        tile.set_delay(8);
        tile.set_name("water");
        // Each frame gets the outline, since the map places all four frames as starting tiles.
        box_segments(tile);
    }
    Tile& wall = tileset.get_tile(stone);
    speckle(wall.get_image(), Rgba{140, 140, 150, 255}, 8, noise);
    // Darker lines on rows 3, 8 and 13, drawn after the speckle, which would otherwise paint over
    // them.
    for (int y = 3; y < side; y += 5)
        wall.get_image().draw_line(0, y, side - 1, y, Rgba{90, 90, 100, 255});
    wall.set_name("stone");
    box_segments(wall);

    RgbaImage& bloom = tileset.get_tile(flowers).get_image();
    // Starts from a transparent picture, as this tile lies on the middle layer and the ground has
    // to show through around the flowers. The bush does the same.
    bloom = RgbaImage(side, side, transparent_black);
    const std::array<Rgba, 3> petals = {Rgba{250, 80, 90, 255}, Rgba{250, 230, 80, 255},
                                        Rgba{240, 240, 255, 255}};
    for (int i = 0; i < 5; ++i) {
        // A centre from 2 to 13 leaves room for the arms of the cross, which reach one pixel each
        // way and so stay within 1 to 14.
        const int x = 2 + int(noise.next() % 12);
        const int y = 2 + int(noise.next() % 12);
        bloom.fill_rectangle(x - 1, y, x + 1, y, petals[std::size_t(i) % 3]);
        bloom.fill_rectangle(x, y - 1, x, y + 1, petals[std::size_t(i) % 3]);
    }
    RgbaImage& leaves = tileset.get_tile(bush).get_image();
    leaves = RgbaImage(side, side, transparent_black);
    leaves.draw_ellipse(7, 8, 6, 6, Rgba{30, 100, 40, 255}, true);
    leaves.draw_ellipse(6, 6, 3, 2, Rgba{70, 150, 70, 255}, true);
    // Only a line near the foot of the bush blocks, not an outline as on water and stone.
    tileset.get_tile(bush).get_segments().add_segment(2, 13, 13, 13);
    RgbaImage& tiles = tileset.get_tile(roof).get_image();
    tiles = RgbaImage(side, side, Rgba{170, 60, 50, 255});
    // Lines on rows 0, 4, 8 and 12: the step divides the tile's 16 rows, so the pattern runs on
    // without a break where roof tiles are stacked.
    for (int y = 0; y < side; y += 4)
        tiles.draw_line(0, y, side - 1, y, Rgba{120, 40, 35, 255});
    // Black at alpha 90 of 255, about a third, so the wall beneath stays visible when this lies on
    // the top layer.
    tileset.get_tile(shadow).get_image() = RgbaImage(side, side, Rgba{0, 0, 0, 90});
    return tileset;
}

// The map: 24 x 16 cells of grass with a sandy path, a pond and a stone house whose roof lies on the top
// layer over a shadow; flowers and bushes on the middle layer.
Map make_map(const Tileset& tileset)
{
    constexpr std::int32_t w = 24;
    constexpr std::int32_t h = 16;
    Map map(w, h, 3);
    // The map receives its own copy, which leaves the caller's tileset as it was for saving to
    // town.rts.
    map.get_tileset() = tileset;
    MapLayer& ground = map.get_layer(0);
    MapLayer& middle = map.get_layer(1);
    MapLayer& top = map.get_layer(2);
    ground.set_name("ground");
    middle.set_name("objects");
    top.set_name("roofs");
    // 0 is the grass tile, so a cell meant to stay empty needs a value that is no tile number,
    // here -1. The ground layer is not prepared this way because the loop below sets each of its
    // cells.
    for (std::int32_t& cell : middle.get_tiles())
        cell = -1;
    for (std::int32_t& cell : top.get_tiles())
        cell = -1;
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x) {
            // Row 9 across the whole map, and column 6 from there down to the bottom edge.
            const bool path = y == 9 || (x == 6 && y > 9);
            const std::int32_t dx = x - 17;
            const std::int32_t dy = y - 4;
            // An ellipse around cell (17, 4) in whole numbers. On its middle row dx = 3 gives 36
            // and is inside, dx = 4 gives 64 and is not; upwards dy = 2 gives 36 and dy = 3 gives
            // 81. The pond thus spans columns 14 to 20 and rows 2 to 6.
            const bool pond = dx * dx * 4 + dy * dy * 9 <= 60;
            // Neighbouring water cells start on different frames, so the ripples do not move in
            // step: cell (17, 4) gets 21 % 4 = 1, tile 3.
            ground.set_tile(x, y, pond ? water + (x + y) % 4 : path ? sand : grass);
        }
    // The house: stone walls of 6 x 4 cells with a door, its roof one row higher on the top layer.
    for (std::int32_t y = 3; y < 8; ++y)
        for (std::int32_t x = 3; x < 9; ++x) {
            // Walls fill rows 4 to 7 except the door at (6, 7); the roof fills rows 3 to 6. Row 7
            // is the one wall row left in view, and the shadow goes there.
            if (y >= 4 && !(x == 6 && y == 7)) middle.set_tile(x, y, stone);
            if (y <= 6) top.set_tile(x, y, roof);
        }
    for (std::int32_t x = 3; x < 9; ++x)
        top.set_tile(x, 7, shadow);
    // Each entry is column, row and tile. The count in the type has to match the list: a larger
    // count would fill up with zeros, which puts grass at (0, 0) of the middle layer.
    const std::array<std::array<std::int32_t, 3>, 9> plants = {{
        {1, 12, flowers},
        {2, 13, flowers},
        {11, 12, flowers},
        {20, 12, flowers},
        {14, 2, flowers},
        {10, 4, bush},
        {12, 6, bush},
        {21, 13, bush},
        {1, 1, bush},
    }};
    for (const auto& [x, y, tile] : plants)
        middle.set_tile(x, y, tile);
    // The map's edge blocks.
    SegmentSet& edge = ground.get_segments();
    // In map pixels, not cells: the far corner is 24 * 16 - 1 = 383 and 16 * 16 - 1 = 255.
    edge.add_segment(0, 0, w * side - 1, 0);
    edge.add_segment(w * side - 1, 0, w * side - 1, h * side - 1);
    edge.add_segment(w * side - 1, h * side - 1, 0, h * side - 1);
    edge.add_segment(0, h * side - 1, 0, 0);

    // Filled in completely before it is moved into the map, which then owns it; guard is empty
    // afterwards. The position is the middle of cell (7, 9), pixel (120, 152), on the path.
    auto guard = std::make_unique<KindTwoEntity>();
    guard->set_x(7 * side + 8);
    guard->set_y(9 * side + 8);
    guard->set_layer(1);
    guard->set_first_text("guard");
    // The name under which main writes the walking figure; the two have to change together.
    guard->set_second_text("walker.rss");
    map.add_entity(std::move(guard));
    auto sign = std::make_unique<KindThreeEntity>();
    sign->set_x(14 * side + 8);
    sign->set_y(9 * side + 4);
    sign->set_layer(1);
    sign->set_text("To the pond");
    map.add_entity(std::move(sign));
    // Exactly the doorway left open in the wall, cell (6, 7): pixels 96 to 111 across and 112 to
    // 127 down, both ends included.
    MapArea door{6 * side, 7 * side, 7 * side - 1, 8 * side - 1, 1, 1, "door"};
    map.add_area(door);
    // Columns 13 to 21 and rows 1 to 7, the bounds of the pond with one cell more on each side, so
    // it has to follow if the pond moves.
    MapArea shore{13 * side, 1 * side, 22 * side - 1, 8 * side - 1, 1, 2, "shore"};
    map.add_area(shore);
    // The middle of cell (6, 12), on the path leading up towards the door.
    map.set_start_x(6 * side + 8);
    map.set_start_y(12 * side + 8);
    map.set_start_layer(1);
    map.set_first_text("Sample town");
    return map;
}

// A figure of 16 x 24 pixels walking in four directions of four frames: legs and arms swing.
Spriteset make_walker()
{
    constexpr std::int32_t fw = 16;
    constexpr std::int32_t fh = 24;
    const std::array<std::string_view, 4> names = {"north", "east", "south", "west"};
    Spriteset walker;
    // The 16 images are one for each of the 4 directions times 4 frames; index below depends on
    // that product.
    walker.create(fw, fh, 16, 4, 4);
    const Rgba skin{240, 200, 160, 255};
    const Rgba hair{90, 50, 20, 255};
    const Rgba shirt{40, 110, 200, 255};
    const Rgba trousers{50, 50, 70, 255};
    for (std::int32_t d = 0; d < 4; ++d) {
        walker.set_direction_name(d, names[std::size_t(d)]);
        for (std::int32_t f = 0; f < 4; ++f) {
            const std::int32_t index = d * 4 + f;
            RgbaImage& image = walker.get_image(index);
            image = RgbaImage(fw, fh, transparent_black);
            // Frames 0 and 2 stand still and frames 1 and 3 are opposite strides, so the four play
            // as an even loop.
            const int swing = f == 1 ? 2 : f == 3 ? -2 : 0;
            const bool side_view = d == 1 || d == 3;
            const int facing = d == 1 ? 1 : d == 3 ? -1 : 0;
            // Legs, then body and arms, then the head.
            if (side_view) {
                // Seen from the side the legs part: at swing 2 they cover columns 9 to 10 and 5 to
                // 6, at swing 0 they coincide.
                image.fill_rectangle(7 + swing, 16, 8 + swing, 22, trousers);
                image.fill_rectangle(7 - swing, 16, 8 - swing, 22, trousers);
            } else {
                // From the front or back a stride shows as one leg two rows shorter, ending at row
                // 20 instead of 22.
                image.fill_rectangle(5, 16, 6, 22 - (swing > 0 ? 2 : 0), trousers);
                image.fill_rectangle(9, 16, 10, 22 - (swing < 0 ? 2 : 0), trousers);
            }
            // Covers the top row of the legs. The arms come after it, because in the side view the
            // arm lies across the body and would be hidden.
            image.fill_rectangle(4, 9, 11, 16, shirt);
            if (!side_view) {
                // swing / 2 is -1, 0 or 1, and the opposite signs lower one arm while the other
                // rises.
                image.fill_rectangle(2, 10 + swing / 2, 3, 15 + swing / 2, skin);
                image.fill_rectangle(12, 10 - swing / 2, 13, 15 - swing / 2, skin);
            } else {
                image.fill_rectangle(7 - swing, 10, 8 - swing, 15, skin);
            }
            image.draw_ellipse(7 + facing, 5, 4, 4, skin, true);
            // Facing north the hair covers the whole head and no eyes are drawn; otherwise it is a
            // band of two rows.
            if (d == 0)
                image.draw_ellipse(7, 5, 4, 4, hair, true);
            else
                image.fill_rectangle(3 + facing, 1, 11 + facing, 2, hair);
            if (d == 2) {
                image.set_pixel(5, 5, Rgba{20, 20, 20, 255});
                image.set_pixel(9, 5, Rgba{20, 20, 20, 255});
            } else if (side_view) {
                // One eye on the side the figure looks to: column 10 facing east, column 4 facing
                // west.
                image.set_pixel(7 + 3 * facing, 5, Rgba{20, 20, 20, 255});
            }
            walker.set_frame_index(d, f, index);
            walker.set_frame_delay(d, f, 8);
        }
    }
    // Takes in the lower third of the figure, around the legs, rather than the whole 24 rows.
    walker.set_box(3, 16, 12, 23);
    return walker;
}

// Glyphs of 3 x 5 pixels, drawn at twice their size; lower-case codes show the capitals.
constexpr std::array<std::pair<char, std::array<std::string_view, 5>>, 46> glyphs = {{
    {'A', {"010", "101", "111", "101", "101"}},  {'B', {"110", "101", "110", "101", "110"}},
    {'C', {"011", "100", "100", "100", "011"}},  {'D', {"110", "101", "101", "101", "110"}},
    {'E', {"111", "100", "110", "100", "111"}},  {'F', {"111", "100", "110", "100", "100"}},
    {'G', {"011", "100", "101", "101", "011"}},  {'H', {"101", "101", "111", "101", "101"}},
    {'I', {"111", "010", "010", "010", "111"}},  {'J', {"001", "001", "001", "101", "010"}},
    {'K', {"101", "101", "110", "101", "101"}},  {'L', {"100", "100", "100", "100", "111"}},
    {'M', {"101", "111", "111", "101", "101"}},  {'N', {"110", "101", "101", "101", "101"}},
    {'O', {"010", "101", "101", "101", "010"}},  {'P', {"110", "101", "110", "100", "100"}},
    {'Q', {"010", "101", "101", "110", "011"}},  {'R', {"110", "101", "110", "101", "101"}},
    {'S', {"011", "100", "010", "001", "110"}},  {'T', {"111", "010", "010", "010", "010"}},
    {'U', {"101", "101", "101", "101", "111"}},  {'V', {"101", "101", "101", "101", "010"}},
    {'W', {"101", "101", "111", "111", "101"}},  {'X', {"101", "101", "010", "101", "101"}},
    {'Y', {"101", "101", "010", "010", "010"}},  {'Z', {"111", "001", "010", "100", "111"}},
    {'0', {"111", "101", "101", "101", "111"}},  {'1', {"010", "110", "010", "010", "111"}},
    {'2', {"111", "001", "111", "100", "111"}},  {'3', {"111", "001", "111", "001", "111"}},
    {'4', {"101", "101", "111", "001", "001"}},  {'5', {"111", "100", "111", "001", "111"}},
    {'6', {"111", "100", "111", "101", "111"}},  {'7', {"111", "001", "010", "010", "010"}},
    {'8', {"111", "101", "111", "101", "111"}},  {'9', {"111", "101", "111", "001", "111"}},
    {'.', {"000", "000", "000", "000", "010"}},  {',', {"000", "000", "000", "010", "100"}},
    {'!', {"010", "010", "010", "000", "010"}},  {'?', {"110", "001", "010", "000", "010"}},
    {'-', {"000", "000", "111", "000", "000"}},  {':', {"000", "010", "000", "010", "000"}},
    {'\'', {"010", "010", "000", "000", "000"}}, {'(', {"001", "010", "010", "010", "001"}},
    {')', {"100", "010", "010", "010", "100"}},  {'/', {"001", "001", "010", "100", "100"}},
}};

// 128 characters of 8 x 12: a glyph in white with a dark shadow one pixel down and right; a space and
// the codes without a glyph are blank.
Font make_font()
{
    Font font(128, 8, 12);
    // Blanks every code first, as the loop after it reaches only those with a glyph.
    for (std::int32_t code = 0; code < 128; ++code)
        font.character(code) = RgbaImage(8, 12, transparent_black);
    for (const auto& [letter, rows] : glyphs) {
        // A capital is drawn under two codes, 'A' (65) and 'a' (97). For any other sign both
        // entries are the same code, and the second pass repeats the same picture.
        for (const char code : {letter, char(letter >= 'A' && letter <= 'Z' ? letter + 32 : letter)}) {
            // The shadow, offset 1, is drawn in full before the white, or it would cover white
            // dots to the right and below. Each '1' becomes 2 x 2 pixels: the last dot, x = 2 and
            // y = 4, fills columns 5 to 6 and rows 9 to 10, its shadow columns 6 to 7 and rows 10
            // to 11, the very edge of the 8 x 12 character.
            RgbaImage& image = font.character(code);
            for (const auto& [offset, colour] :
                 {std::pair{1, Rgba{30, 30, 60, 255}}, std::pair{0, Rgba{255, 255, 255, 255}}})
                for (int y = 0; y < 5; ++y)
                    for (int x = 0; x < 3; ++x)
                        if (rows[std::size_t(y)][std::size_t(x)] == '1')
                            image.fill_rectangle(1 + 2 * x + offset, 1 + 2 * y + offset, 2 + 2 * x + offset,
                                                 2 + 2 * y + offset, colour);
        }
    }
    return font;
}

// Hands the result through unchanged, so that main can chain the saves and still have each failure
// named.
bool written(bool saved, const std::string& path)
{
    if (!saved) std::fprintf(stderr, "make_samples: %s could not be written\n", path.c_str());
    return saved;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_samples <folder>\n");
        return 1;
    }
    const std::string folder = std::string(argv[1]) + "/";
    const Tileset tileset = make_tileset();
    // Needs the finished tileset, whose tile numbers its cells use.
    Map map = make_map(tileset);
    // The chain stops at the first failure: files already written stay, later ones are neither
    // drawn nor saved, and the exit code is 1.
    const bool ok =
        written(tileset.save(folder + "town.rts", default_file_provider), folder + "town.rts") &&
        written(map.save(folder + "town.rmp", default_file_provider), folder + "town.rmp") &&
        written(make_walker().save(folder + "walker.rss", default_file_provider), folder + "walker.rss") &&
        written(make_font().save(folder + "letters.rfn", default_file_provider), folder + "letters.rfn");
    return ok ? 0 : 1;
}
