#pragma once

#include <cstdint>

class Font;
class Map;
class RgbaImage;
class Tileset;

// The largest picture gamedata draws or pads: 2^28 pixels, 1 GiB of RGBA.
inline constexpr std::int64_t max_picture_pixels = std::int64_t(1) << 28;

// Draws map with its tileset: a picture of (widest layer width x tile width) x (highest layer height x tile
// height), transparent black under BlendMode::Blend, on which the layers are drawn from layer 0 up, cell
// (x, y) as its tile's picture blitted at (x * tile width, y * tile height), so that each layer is blended
// over those below it as RgbaImage::blit blends. A cell that names no tile of the tileset draws nothing.
// With layer 0 or more only that layer is drawn, on a picture of its own size (layer must name a layer).
// False, with picture unchanged, when the picture would have no pixel or more than max_picture_pixels.
[[nodiscard]] bool render_map(const Map& map, std::int32_t layer, RgbaImage& picture);

// The tiles in rows of columns (at least 1; fewer when the tileset has fewer tiles), from the top left in
// index order, each copied as it is (no blending) into its cell of tile width x tile height on transparent
// black. False, with picture unchanged, for a tileset without tiles or a picture beyond max_picture_pixels.
[[nodiscard]] bool render_tileset(const Tileset& tileset, std::int32_t columns, RgbaImage& picture);

// The characters in rows of columns (at least 1; fewer when the font has fewer characters) in code order,
// each cell as wide as the widest character and as high as the tallest, each character copied as it is into
// the top left of its cell on transparent black. False, with picture unchanged, for a font whose characters
// have no pixels or a picture beyond max_picture_pixels.
[[nodiscard]] bool render_font(const Font& font, std::int32_t columns, RgbaImage& picture);
