#pragma once

// The pictures the picture-file benchmarks save and load, made the same way on every run: the glyph grid
// the programs write, smooth noisy gradients, and a large picture put together like a game's artwork.

#include <cstddef>
#include <cstdint>

#include "images/rgba_image.h"

namespace bench_pictures {

// Whether pixel (x, y) of the 8x8 glyph of code is inked: up to eight strokes, one for each bit of the code,
// so that the cells look like the white-on-black glyphs of a font (codes below 33 are blank).
inline bool inked(std::int32_t code, std::int32_t x, std::int32_t y)
{
    if (code < 33) return false;
    const bool across = x >= 1 && x <= 5;
    const bool down = y >= 1 && y <= 6;
    return ((code & 1) && y == 1 && across) || ((code & 2) && y == 6 && across) ||
           ((code & 4) && y == 3 && across) || ((code & 8) && x == 1 && down) ||
           ((code & 16) && x == 5 && down) || ((code & 32) && x == y - 1 && across) ||
           ((code & 64) && x == 3 && down) || ((code & 128) && x == 3 && y == 0);
}

// A glyph-grid picture: red one-pixel lines every 9 pixels around 16x16 cells of glyphs.
inline RgbaImage grid_picture()
{
    RgbaImage picture(145, 145, Rgba{255, 0, 0, 255});
    for (std::int32_t y = 0; y < 145; ++y) {
        for (std::int32_t x = 0; x < 145; ++x) {
            if (x % 9 == 0 || y % 9 == 0) continue;
            const std::uint8_t v = inked(y / 9 * 16 + x / 9, x % 9 - 1, y % 9 - 1) ? 255 : 0;
            picture.pixels()[y * 145 + x] = Rgba{v, v, v, 255};
        }
    }
    return picture;
}

// Smooth gradients with some noise, like a photograph more than a drawing; side pixels square.
inline RgbaImage noisy_gradients(std::int32_t side = 1024)
{
    RgbaImage picture(side, side, Rgba{0, 0, 0, 255});
    std::uint32_t state = 7;
    for (std::int32_t y = 0; y < side; ++y) {
        for (std::int32_t x = 0; x < side; ++x) {
            state = state * 1103515245u + 12345u;
            const auto noise = std::uint8_t((state >> 16) & 7);
            picture.pixels()[std::size_t(y) * std::size_t(side) + std::size_t(x)] = Rgba{
                std::uint8_t(x / 4 + noise), std::uint8_t(y / 4 + noise), std::uint8_t((x + y) / 8), 255};
        }
    }
    return picture;
}

// A side x side picture (side a multiple of 4) in four quarters, like the artwork of a game: a map of
// textured 32x32 tiles drawn from twelve; a sky gradient with a soft translucent glow; flat panels with
// borders on a transparent ground; and sheets of glyph grids in several colours.
inline RgbaImage game_picture(std::int32_t side = 2048)
{
    RgbaImage picture(side, side, transparent_black);
    Rgba* const pixels = picture.pixels();
    const std::int32_t half = side / 2;
    const auto at = [&](std::int32_t x, std::int32_t y) -> Rgba& {
        return pixels[std::size_t(y) * std::size_t(side) + std::size_t(x)];
    };
    const auto hash = [](std::uint32_t v) {
        v ^= v >> 16;
        v *= 0x7feb352dU;
        v ^= v >> 15;
        v *= 0x846ca68bU;
        v ^= v >> 16;
        return v;
    };

    // Tiles: each of the twelve a base colour with a few shades in a fixed pattern, some with a border.
    constexpr Rgba bases[12] = {{70, 140, 60, 255},  {90, 160, 70, 255},   {120, 120, 120, 255},
                                {140, 110, 80, 255}, {40, 80, 170, 255},   {200, 190, 140, 255},
                                {60, 60, 70, 255},   {150, 60, 50, 255},   {100, 170, 200, 255},
                                {30, 100, 40, 255},  {180, 180, 190, 255}, {110, 80, 150, 255}};
    for (std::int32_t y = 0; y < half; ++y) {
        for (std::int32_t x = 0; x < half; ++x) {
            const std::uint32_t tile = hash(std::uint32_t(y / 32 * 1000 + x / 32)) % 12;
            const std::int32_t u = x % 32;
            const std::int32_t v = y % 32;
            const Rgba base = bases[tile];
            const auto shade = std::int32_t(hash(tile * 4096 + std::uint32_t(v * 32 + u)) % 4) * 6 - 9;
            const bool border = tile % 3 == 0 && (u == 0 || v == 0 || u == 31 || v == 31);
            const auto channel = [&](std::uint8_t c) {
                const std::int32_t value = border ? c / 2 : c + shade;
                return std::uint8_t(value < 0 ? 0 : value > 255 ? 255 : value);
            };
            at(x, y) = Rgba{channel(base.red), channel(base.green), channel(base.blue), 255};
        }
    }
    // Sky: a vertical gradient, with a glow whose alpha falls off with the distance from its centre.
    for (std::int32_t y = 0; y < half; ++y) {
        for (std::int32_t x = half; x < side; ++x) {
            const std::int32_t dx = x - half - half / 2;
            const std::int32_t dy = y - half / 3;
            const std::int32_t d = (dx * dx + dy * dy) / (side / 8 > 0 ? side / 8 : 1);
            const std::int32_t glow = d > 255 ? 0 : 255 - d;
            at(x, y) = Rgba{std::uint8_t(40 + y * 120 / half), std::uint8_t(80 + y * 100 / half),
                            std::uint8_t(200 + glow / 5), std::uint8_t(255 - glow / 2)};
        }
    }
    // Panels: flat rectangles with a two-pixel border, on a transparent ground.
    for (std::int32_t panel = 0; panel < 24; ++panel) {
        const std::uint32_t h = hash(std::uint32_t(panel) + 77);
        const std::int32_t w = 40 + std::int32_t(h % std::uint32_t(half / 3));
        const std::int32_t ht = 30 + std::int32_t((h >> 8) % std::uint32_t(half / 4));
        const std::int32_t left = std::int32_t((h >> 4) % std::uint32_t(half - w));
        const std::int32_t top = half + std::int32_t((h >> 12) % std::uint32_t(half - ht));
        const Rgba fill{std::uint8_t(h >> 3), std::uint8_t(h >> 11), std::uint8_t(h >> 19),
                        std::uint8_t(panel % 4 == 0 ? 160 : 255)};
        for (std::int32_t y = top; y < top + ht; ++y) {
            for (std::int32_t x = left; x < left + w; ++x) {
                const bool edge = x < left + 2 || y < top + 2 || x >= left + w - 2 || y >= top + ht - 2;
                at(x, y) = edge ? Rgba{20, 20, 30, 255} : fill;
            }
        }
    }
    // Glyph sheets: the glyph grid repeated, each copy inked in its own colour.
    const RgbaImage grid = grid_picture();
    for (std::int32_t y = half; y < side; ++y) {
        for (std::int32_t x = half; x < side; ++x) {
            const std::int32_t copy = (y - half) / 145 * 16 + (x - half) / 145;
            const Rgba g = grid.pixels()[(y - half) % 145 * 145 + (x - half) % 145];
            const std::uint32_t h = hash(std::uint32_t(copy));
            at(x, y) = g.green == 255 ? Rgba{std::uint8_t(128 | h), std::uint8_t(128 | h >> 8),
                                             std::uint8_t(128 | h >> 16), 255}
                                      : g;
        }
    }
    return picture;
}

// The 16x16 tile number t of a set of noisy gradients, at alpha: each tile its own colours with noise in
// every pixel, like the tiles of a game drawn from photographs.
inline void noisy_tile(RgbaImage& picture, std::int32_t left, std::int32_t top, std::uint32_t t,
                       std::uint8_t alpha, std::uint32_t& state)
{
    for (std::int32_t p = 0; p < 256; ++p) {
        state = state * 1103515245u + 12345u;
        picture
            .pixels()[std::size_t(top + p / 16) * std::size_t(picture.width()) + std::size_t(left + p % 16)] =
            Rgba{std::uint8_t(t * 4 + std::uint32_t(p % 16)),
                 std::uint8_t(std::uint32_t(p) + (state >> 16) % 8), std::uint8_t(t * 7), alpha};
    }
}

// A tile sheet: 1024 distinct noisy 16x16 tiles, 16 to a row (256 x 1024 pixels).
inline RgbaImage tile_sheet()
{
    RgbaImage sheet(256, 1024, transparent_black);
    std::uint32_t state = 3;
    for (std::uint32_t t = 0; t < 1024; ++t)
        noisy_tile(sheet, std::int32_t(t % 16) * 16, std::int32_t(t / 16) * 16, t, 255, state);
    return sheet;
}

// A rendered map of side x side pixels (a multiple of 16): cells of 16x16 drawn from 32 opaque noisy
// tiles, and translucent tiles blended over a quarter of them, as gamedata render draws a map's layers.
inline RgbaImage rendered_map(std::int32_t side = 2048)
{
    RgbaImage tiles(16 * 64, 16, transparent_black);
    std::uint32_t state = 11;
    for (std::uint32_t t = 0; t < 64; ++t)
        noisy_tile(tiles, std::int32_t(t) * 16, 0, t, t < 32 ? 255 : 128, state);
    RgbaImage map(side, side, transparent_black);
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return state >> 16;
    };
    for (std::int32_t y = 0; y < side; y += 16) {
        for (std::int32_t x = 0; x < side; x += 16) {
            const std::uint32_t ground = next() % 32;
            const std::uint32_t roll = next();
            for (std::int32_t v = 0; v < 16; ++v) {
                for (std::int32_t u = 0; u < 16; ++u) {
                    Rgba& pixel = map.pixels()[std::size_t(y + v) * std::size_t(side) + std::size_t(x + u)];
                    pixel = tiles.pixels()[std::size_t(v) * 1024 + ground * 16 + std::size_t(u)];
                    if (roll % 4 != 0) continue;
                    const Rgba over =
                        tiles.pixels()[std::size_t(v) * 1024 + (32 + roll % 31) * 16 + std::size_t(u)];
                    pixel.red = std::uint8_t((over.red + pixel.red) / 2);
                    pixel.green = std::uint8_t((over.green + pixel.green) / 2);
                    pixel.blue = std::uint8_t((over.blue + pixel.blue) / 2);
                }
            }
        }
    }
    return map;
}

}  // namespace bench_pictures
