/*
 * Constructs a tile by initialising only its picture; other fields keep their in-class defaults.
 */
#include "tilesets/tile.h"

Tile::Tile(std::int32_t width, std::int32_t height) : image_(width, height, opaque_black) {}

Tile::Tile(std::int32_t width, std::int32_t height, UnwrittenPixels unwritten) : image_(width, height, unwritten)
{
}
