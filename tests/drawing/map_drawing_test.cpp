// Maps drawn through viewports, compared with pictures composed here pixel by pixel.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "drawing/map_drawing.h"
#include "images/rgba_image.h"
#include "maps/map.h"
#include "pixel_at.h"

namespace {

// Source-over in straight alpha by its definition, in real numbers rounded to the nearest, halves up.
Rgba reference_over(Rgba s, Rgba d)
{
    // Both weights share the scale 255 * 255, so the sum divided by 255 is the resulting alpha and
    // the colours are a weighted mean. Alpha 128 over 255 gives ws = 32640, wd = 32385 and a =
    // 65025; green 255 over 0 becomes 128, red 0 over 255 becomes 127.
    const long double ws = s.alpha * 255.0L;
    const long double wd = d.alpha * (255.0L - s.alpha);
    const long double a = ws + wd;
    // The sum is zero only when both alphas are zero. Without this return the mean below would
    // divide zero by zero and convert a NaN to a byte.
    if (a == 0) return transparent_black;
    const auto mix = [&](int top, int bottom) {
        return std::uint8_t(std::floor((top * ws + bottom * wd) / a + 0.5L));
    };
    return Rgba{mix(s.red, d.red), mix(s.green, d.green), mix(s.blue, d.blue),
                std::uint8_t(std::floor(a / 255.0L + 0.5L))};
}

TEST(MapDrawingTest, CompositingIsSourceOverRoundedToTheNearest)
{
    // The fixed seed gives the same colours on each run, so a failing pair of alphas can be
    // reproduced. The loops go through all 65536 pairs of alphas, with one random pair of colours
    // for each.
    std::mt19937 random(7);
    for (int sa = 0; sa < 256; ++sa) {
        for (int da = 0; da < 256; ++da) {
            const Rgba s{std::uint8_t(random()), std::uint8_t(random()), std::uint8_t(random()), std::uint8_t(sa)};
            const Rgba d{std::uint8_t(random()), std::uint8_t(random()), std::uint8_t(random()), std::uint8_t(da)};
            ASSERT_EQ(composite_over(s, d), reference_over(s, d)) << sa << " over " << da;
        }
    }
    // Opaque ground stays opaque under a translucent tile; nothing over nothing is transparent black.
    EXPECT_EQ(composite_over(Rgba{0, 255, 0, 128}, Rgba{255, 0, 0, 255}), (Rgba{127, 128, 0, 255}));
    // The colours under zero alpha are dropped: the result is transparent_black itself, not 9 or 5
    // with alpha 0.
    EXPECT_EQ(composite_over(Rgba{9, 9, 9, 0}, Rgba{5, 5, 5, 0}), transparent_black);
    // With nothing below, wd is 0 and the mean is the top colour itself, so a translucent pixel
    // keeps its exact bytes.
    EXPECT_EQ(composite_over(Rgba{0, 255, 0, 128}, transparent_black), (Rgba{0, 255, 0, 128}));
}

// A map of three layers of 3x3 px tiles: an opaque ground of 5x4 cells, a translucent middle of 3x2 cells
// with empty cells and cells naming no tile, and a top of 6x1 cells. Tiles 0..5 have pixels of their own
// (one of them partly transparent), tile 6 is animated to tile 1 after 2.
Map sample_map()
{
    Map map(5, 4, 1);
    // The loop below writes nine pixels through a bare pointer into each tile's image, so this
    // size and the 9 there must change together.
    map.set_tile_size(3, 3, false);
    Tileset& tileset = map.get_tileset();
    tileset.clear();
    tileset.append_tiles(7);
    std::mt19937 random(3);
    for (std::int32_t t = 0; t < 7; ++t) {
        Rgba* pixels = tileset.get_tile(t).get_image().pixels();
        for (int p = 0; p < 9; ++p) {
            // Tiles 0 and 1 are opaque, tile 2 runs from alpha 0 to 240 in steps of 30, and tiles
            // 3 to 6 have the even alphas 120, 140, 160 and 180.
            const std::uint8_t alpha = t < 2 ? 255 : t == 2 ? std::uint8_t(p * 30) : std::uint8_t(60 + 20 * t);
            pixels[p] = Rgba{std::uint8_t(random()), std::uint8_t(random()), std::uint8_t(random()), alpha};
        }
    }
    // Tile 1 is not animated, so tile 6 changes once, at time 2, and then stays. map_pixel relies
    // on this.
    tileset.get_tile(6).set_animated(true);
    tileset.get_tile(6).set_next_tile(1);
    tileset.get_tile(6).set_delay(2);
    std::int32_t i = 0;
    // The ground alternates between the two opaque tiles, so the 15x12 px it covers have no
    // see-through pixel. What lies beyond it, up to x = 17, comes from the top layer alone.
    for (std::int32_t& cell : map.get_layer(0).get_tiles()) cell = i++ % 2;
    // -1 is an empty cell and 99 lies beyond the seven tiles; both must let the layer below show
    // unchanged. The last cell holds the animated tile 6.
    map.append_layer(MapLayer(3, 2, {2, -1, 3, 99, 4, 6}));
    map.append_layer(MapLayer(6, 1, {5, -1, 5, -1, 5, 3}));
    return map;
}

// The map pixel (x, y) of the chosen layers at time t, composed cell by cell.
Rgba map_pixel(const Map& map, const std::vector<std::int32_t>& layers, std::int64_t x, std::int64_t y,
               std::int64_t t)
{
    const Tileset& tileset = map.get_tileset();
    const std::int64_t w = tileset.get_tile_width();
    const std::int64_t h = tileset.get_tile_height();
    Rgba pixel = transparent_black;
    // Negative positions have to go before the divisions: -1 / 3 is 0 in C++, which would show the
    // first cell to the left of the map.
    if (x < 0 || y < 0) return pixel;
    for (const std::int32_t l : layers) {
        const MapLayer& layer = map.get_layer(l);
        // Layers differ in size, so a pixel beyond one layer can still lie inside another; hence
        // the loop goes on instead of ending.
        if (x / w >= layer.get_width() || y / h >= layer.get_height()) continue;
        std::int32_t tile = layer.get_tile(std::int32_t(x / w), std::int32_t(y / h));
        if (tile < 0 || tile >= tileset.get_num_tiles()) continue;
        // The one animation of sample_map is written out here instead of asking the library, so
        // that an error in the library's animation can't hide in the expected picture as well.
        if (tile == 6 && t >= 2) tile = 1;
        // The pixel gathered so far is the ground for the next layer, so the list runs from bottom
        // to top. With {2, 0} the opaque ground covers the top layer wherever the two overlap.
        pixel = reference_over(at(tileset.get_tile(tile).get_image(), int(x % w), int(y % h)), pixel);
    }
    return pixel;
}

TEST(MapDrawingTest, ViewportsShowTheComposedMap)
{
    const Map map = sample_map();
    // The views cover each way a viewport can meet the map: inside, across each edge and clear of
    // it. With the origin (-4, -2), the first four columns and two rows of the picture must be
    // transparent black.
    const struct
    {
        const char* name;
        MapViewport view;
        std::vector<std::int32_t> layers;  // empty: all
        std::int64_t time;
    } cases[] = {
        {"the whole map", {0, 0, 18, 12}, {}, 0},
        {"a negative origin", {-4, -2, 10, 9}, {}, 0},
        {"partly beyond the right and bottom", {13, 7, 12, 9}, {}, 0},
        {"wholly beyond the map", {40, -30, 5, 4}, {}, 0},
        {"one pixel inside a cell", {7, 4, 1, 1}, {}, 0},
        {"the middle layer alone, animated", {0, 0, 9, 6}, {1}, 5},
        {"the top under the ground", {-1, 0, 19, 12}, {2, 0}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MapDrawOptions options;
        options.layers = c.layers;
        options.time = c.time;
        RgbaImage out;
        ASSERT_TRUE(draw_map(map, c.view, options, out));
        // The size is asserted before the pixels, because the loops below take their bounds from
        // the picture: one drawn too small would otherwise pass with pixels unchecked.
        ASSERT_EQ(out.width(), c.view.width);
        ASSERT_EQ(out.height(), c.view.height);
        EXPECT_EQ(out.blend_mode(), BlendMode::Blend);
        // An empty list stands for all layers in the options, while map_pixel would take it as
        // none, so it's spelled out for the reference.
        const std::vector<std::int32_t> layers = c.layers.empty() ? std::vector<std::int32_t>{0, 1, 2} : c.layers;
        // An ASSERT ends the test at the first wrong pixel, so a failure names one position
        // instead of hundreds.
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                ASSERT_EQ(at(out, x, y), map_pixel(map, layers, c.view.x + x, c.view.y + y, c.time))
                    << "at " << x << ", " << y;
    }
}

TEST(MapDrawingTest, RefusedDrawingsLeaveThePictureAsItWas)
{
    const Map map = sample_map();
    const RgbaImage kept(2, 2, Rgba{1, 2, 3, 4});
    // 65536 x 4097 is 268,505,088 pixels, one row more than 2^28; each side alone is harmless. In
    // {0, 3} one layer exists and the other doesn't, which must refuse the whole drawing and not
    // just skip layer 3.
    const struct
    {
        const char* name;
        MapViewport view;
        std::vector<std::int32_t> layers;
    } cases[] = {
        {"no width", {0, 0, 0, 5}, {}},
        {"a negative height", {0, 0, 5, -1}, {}},
        {"more pixels than are drawn", {0, 0, 65536, 4097}, {}},
        {"a layer that is not there", {0, 0, 4, 4}, {0, 3}},
        {"a negative layer", {0, 0, 4, 4}, {-1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh copy, so a picture spoilt by one case can't make the next
        // ones fail.
        RgbaImage out = kept;
        MapDrawOptions options;
        options.layers = c.layers;
        EXPECT_FALSE(draw_map(map, c.view, options, out));
        EXPECT_TRUE(out.equals(kept));
    }
}

TEST(MapDrawingTest, TheOverlayOutlinesWhatBlocksAndWhatIsPlaced)
{
    // Two layers of 2x2 transparent cells of 8x8 px tiles; the tile has a segment along its top row.
    Map map(2, 2, 2);
    map.set_tile_size(8, 8, false);
    Tileset& tileset = map.get_tileset();
    tileset.append_tiles(1);
    // With see-through tiles, any colour in the picture comes from the overlay.
    tileset.get_tile(0).get_image() = RgbaImage(8, 8, transparent_black);
    // This segment is in pixels of the tile and shows up in each cell that holds the tile: (7, 8)
    // below is its right end in the lower left cell.
    tileset.get_tile(0).get_segments().add_segment(0, 0, 7, 0);
    // A layer's segment is in pixels of the map, here the bottom row of the 16x16 px map.
    map.get_layer(1).get_segments().add_segment(0, 15, 15, 15);
    // Layer 1 is emptied so that the tile segments come from layer 0 alone and must survive when
    // only that layer is drawn.
    for (std::int32_t& cell : map.get_layer(1).get_tiles()) cell = -1;
    // Both corners belong to the area: (2, 3) and (5, 6) are coloured below, while (3, 4) inside
    // it stays clear.
    MapArea area{2, 3, 5, 6, 1, 0, ""};
    map.add_area(area);
    auto entity = std::make_unique<KindThreeEntity>();
    entity->set_x(10);
    entity->set_y(10);
    entity->set_layer(1);
    map.add_entity(std::move(entity));
    auto hidden = std::make_unique<KindThreeEntity>();
    hidden->set_x(4);
    hidden->set_y(12);
    // The map has layers 0 and 1 only, so an entity on layer 5 must leave no mark; (4, 12) checks
    // that.
    hidden->set_layer(5);
    map.add_entity(std::move(hidden));
    map.set_start_x(12);
    map.set_start_y(4);
    map.set_start_layer(0);

    MapDrawOptions options;
    options.overlay = true;
    const OverlayColours& colours = options.colours;
    RgbaImage out;
    ASSERT_TRUE(draw_map(map, MapViewport{0, 0, 16, 16}, options, out));
    // The entity's mark passes through its position and reaches 3 px to the left and down, with
    // (11, 11) clear between its arms. The start is outlined at a distance of 4 from (12, 4),
    // which itself stays clear. (14, 0) also lies on a tile segment, so the start has to be drawn
    // over the segments.
    const struct
    {
        int x, y;
        Rgba expected;
    } pixels[] = {
        {0, 0, colours.tile_segments},   {7, 8, colours.tile_segments},  {3, 1, transparent_black},
        {0, 15, colours.layer_segments}, {2, 3, colours.areas},          {5, 6, colours.areas},
        {3, 4, transparent_black},       {10, 10, colours.entities},     {7, 10, colours.entities},
        {10, 13, colours.entities},      {11, 11, transparent_black},    {4, 12, transparent_black},
        {8, 1, colours.start},           {12, 4, transparent_black},     {14, 0, colours.start},
    };
    for (const auto& p : pixels) EXPECT_EQ(at(out, p.x, p.y), p.expected) << p.x << ", " << p.y;

    // Without its layer, the area, the entity and the layer's segment go; the start is on layer 0.
    options.layers = {0};
    // The view begins at x = -2, so each map pixel appears two columns further right: the area's
    // corner (2, 3) is read at (4, 3), and the start's edge (8, 1) at (10, 1).
    ASSERT_TRUE(draw_map(map, MapViewport{-2, 0, 16, 16}, options, out));
    EXPECT_EQ(at(out, 4, 3), transparent_black);
    EXPECT_EQ(at(out, 12, 10), transparent_black);
    EXPECT_EQ(at(out, 2, 15), transparent_black);
    EXPECT_EQ(at(out, 2, 0), colours.tile_segments);
    EXPECT_EQ(at(out, 10, 1), colours.start);
}

TEST(MapDrawingTest, PixelSizeIsThatOfTheLargestChosenLayer)
{
    const Map map = sample_map();
    // Width and height may come from different layers: 6 cells of 3 px from the top layer, 4 cells
    // of 3 px from the ground.
    const MapPixelSize all = map_pixel_size(map, {});
    EXPECT_EQ(all.width, 18);
    EXPECT_EQ(all.height, 12);
    // Layer 7 doesn't exist and is passed over here, whereas draw_map refuses a list with such a
    // layer. Layer 1 gives 3 * 3 by 2 * 3.
    const MapPixelSize middle = map_pixel_size(map, {1, 7});
    EXPECT_EQ(middle.width, 9);
    EXPECT_EQ(middle.height, 6);
    EXPECT_EQ(map_pixel_size(Map(), {}).width, 0);
}

}  // namespace
