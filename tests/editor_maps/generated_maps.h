/*
 * Builds a random but repeatable Map from a seed, drawing each value from one shared random
 * engine. The small helpers turn draws into numbers, texts and positions, and map() combines them
 * into tiles, then layers, then entities and areas. That order matters, because layer cells are
 * drawn from the tile count and entity layers from the layer count. A good share of the values
 * point at nothing on purpose, so a caller cannot assume that an index in the result is in range.
 */
#pragma once

#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "maps/map.h"

// Random maps of everything a .rmp file holds, for round trips through the editor's files: texts of every
// byte (empty ones too), cells that name no tile, entities on layers the map lacks, unanimated tiles with
// delays, animation cycles, positions at the 16-bit limits. Small tiles keep the files small.
class MapGenerator
{
public:
    explicit MapGenerator(std::uint32_t seed) : random_(seed) {}

    // Both ends are included, and low must not exceed high, as std::uniform_int_distribution
    // requires. Callers that pass count - 1 as the high end must therefore know that the count is
    // at least 1.
    std::int32_t number(std::int32_t low, std::int32_t high)
    {
        return std::uniform_int_distribution<std::int32_t>(low, high)(random_);
    }

    // Empty, printable, or any bytes but zero (the .rmp ends a text at a zero byte).
    std::string text()
    {
        // Two of the four draws reach the default case, so about half the texts are raw bytes, a
        // quarter are empty and a quarter are printable.
        switch (number(0, 3)) {
            case 0: return {};
            case 1: return "plain text " + std::to_string(number(0, 999));
            default: {
                std::string bytes(std::size_t(number(1, 12)), ' ');
                for (char& c : bytes)
                    c = static_cast<char>(number(1, 255));
                return bytes;
            }
        }
    }

    // A position as the .rmp keeps it: 0 .. 65535, often at the ends.
    std::int32_t position()
    {
        // The ends get a quarter of the draws each; a plain draw from 0 to 65535 would hardly ever
        // hit them.
        switch (number(0, 3)) {
            case 0: return 0;
            case 1: return 65535;
            default: return number(0, 65535);
        }
    }

    Map map()
    {
        Map map;
        const std::int32_t tile_width = number(1, 5), tile_height = number(1, 5);
        Tileset& tileset = map.get_tileset();
        // The pixel loop below writes tile_width * tile_height pixels, at most 25, into each
        // tile's image, so the size is set before the tiles are appended.
        tileset.set_tile_size(tile_width, tile_height, false);
        const std::int32_t tiles = number(0, 40);
        tileset.append_tiles(tiles);
        for (std::int32_t t = 0; t < tiles; ++t) {
            Tile& tile = tileset.get_tile(t);
            RgbaImage& image = tile.get_image();
            // Half the pixels are forced to alpha 255, the rest take any alpha, so opaque and
            // partly transparent pixels mix within a tile.
            for (std::int32_t i = 0; i < tile_width * tile_height; ++i)
                image.pixels()[i] =
                    Rgba{std::uint8_t(number(0, 255)), std::uint8_t(number(0, 255)),
                         std::uint8_t(number(0, 255)), std::uint8_t(number(0, 1) ? 255 : number(0, 255))};
            if (number(0, 2) == 0) tile.set_name(text());
            if (number(0, 3) == 0) {  // a cycle of two, or a chain that ends
                tile.set_animated(true);
                // The range is valid because the loop body runs only when tiles is at least 1. The
                // next tile may be this one or one that is not animated.
                tile.set_next_tile(number(0, tiles - 1));
                tile.set_delay(number(0, 3) == 0 ? 0 : number(1, 65535));
            } else if (number(0, 5) == 0) {
                // Reached by one in six of the three quarters left over, so about one tile in
                // eight. Here the next tile may lie far beyond the tile count.
                tile.set_delay(number(1, 65535));  // unanimated, with a delay
                tile.set_next_tile(number(0, 65535));
            }
            for (std::int32_t s = number(0, 2); s > 0; --s)
                tile.get_segments().add_segment(number(0, 65535), number(0, 65535), number(0, tile_width),
                                                number(0, 65535));
        }
        map.set_first_text(text());
        map.set_second_text(text());
        map.set_third_text(text());
        for (std::int32_t i = 0; i < 4; ++i)
            map.set_indexed_text(i, text());
        map.set_map_flag(number(0, 1) == 1);
        const std::int32_t layers = number(1, 4);
        for (std::int32_t l = 0; l < layers; ++l) {
            MapLayer layer(number(1, 9), number(1, 9));
            layer.set_name(text());
            for (std::int32_t& cell : layer.get_tiles())
                cell = number(0, 9) == 0 ? number(0, 65535) : (tiles > 0 ? number(0, tiles - 1) : 0);
            layer.set_flag_a(number(0, 1) == 1);
            layer.set_flag_b(number(0, 1) == 1);
            layer.set_flag_c(number(0, 1) == 1);
            // Values that a careless text or float conversion would change. NaN differs from
            // itself and -0.0f equals 0.0f under ==, so a round trip of these shows only when the
            // bits are compared. The index draws below must match the eight entries.
            const float factors[] = {1.0f,
                                     0.5f,
                                     0.1f,
                                     -3.25e-7f,
                                     1e30f,
                                     std::numeric_limits<float>::infinity(),
                                     std::numeric_limits<float>::quiet_NaN(),
                                     -0.0f};
            layer.set_factor_x(factors[number(0, 7)]);
            layer.set_factor_y(factors[number(0, 7)]);
            layer.set_rate_x(factors[number(0, 7)]);
            layer.set_rate_y(factors[number(0, 7)]);
            for (std::int32_t s = number(0, 3); s > 0; --s)
                layer.get_segments().add_segment(
                    number(std::numeric_limits<std::int32_t>::min(), 0), position(),
                    number(0, std::numeric_limits<std::int32_t>::max()), number(-5, 5));
            map.append_layer(layer);
        }
        for (std::int32_t e = number(0, 6); e > 0; --e) {
            std::unique_ptr<MapEntity> entity;
            // Each branch fills its entity through the concrete type, whose text setters differ,
            // and then moves it into the base pointer for the shared setters below.
            if (number(0, 1)) {
                auto two = std::make_unique<KindTwoEntity>();
                two->set_first_text(text());
                two->set_second_text(text());
                for (std::int32_t t = 0; t < KindTwoEntity::extra_text_count; ++t)
                    two->set_extra_text(t, text());
                entity = std::move(two);
            } else {
                auto three = std::make_unique<KindThreeEntity>();
                three->set_text(text());
                entity = std::move(three);
            }
            entity->set_x(position());
            entity->set_y(position());
            // Half the entities sit on a real layer, as layers is at least 1; the others take any
            // 16-bit number.
            entity->set_layer(number(0, 1) ? number(0, layers - 1) : number(0, 65535));
            map.add_entity(std::move(entity));
        }
        for (std::int32_t a = number(0, 4); a > 0; --a) {
            // Braces evaluate their values from left to right, so the draws happen in this order.
            // The fifth value can pass the last layer: with 4 layers it runs from 0 to 6.
            MapArea area{position(),       position(), position(), position(), number(0, layers + 2),
                         number(0, 65535), text()};
            map.add_area(area);
        }
        map.set_start_x(position());
        map.set_start_y(position());
        // Drawn from a byte's range without regard to the layer count, so it often names no layer.
        map.set_start_layer(number(0, 255));
        map.set_start_number(number(0, 255));
        return map;
    }

private:
    // Every draw advances this engine, so adding or moving a draw changes all later values for the
    // same seed.
    std::mt19937 random_;
};
