/*
 * Gives the index hashes only; find supplies a callback that fetches the tile pictures from the
 * tileset.
 */
#include "tilesets/tile_lookup.h"

TileLookup::TileLookup(const Tileset& tileset) : tileset_(tileset)
{
    update();
}

std::int32_t TileLookup::find(const RgbaImage& picture) const
{
    return index_.find(picture, PictureIndex::hash(picture), [this](std::int32_t index) -> const RgbaImage& {
        return tileset_.get_tile(index).get_image();
    });
}

void TileLookup::update()
{
    // The index size is the next tile to add: with 5 indexed of 7, tiles 5 and 6 follow.
    while (index_.size() < tileset_.get_num_tiles())
        index_.add(PictureIndex::hash(tileset_.get_tile(index_.size()).get_image()));
}
