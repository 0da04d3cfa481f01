#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tilesets/tile.h"

class FileProvider;
class FileStream;
class RgbaImage;

// An ordered list of equally sized tiles, addressed by index 0 .. get_num_tiles() - 1; a map's cells name
// them by index. A value type: copies are deep. New tiles are Tile(tile width, tile height).
//
// Every tile's picture is meant to be tile width x tile height; the operations below keep it so. A tile's
// picture changed to another size through get_tile is written to the .rts file as its top-left part, padded
// with opaque black.
//
// Index arguments are not checked: get_tile, insert_tiles (0 .. count) and delete_tiles (index + count <=
// count) must be given valid ones. Negative counts act as 0. Inserting and deleting never renumbers
// next_tile values.
class Tileset
{
public:
    // 16 x 16, no tiles.
    Tileset() = default;
    // 16 x 16 with count new tiles.
    explicit Tileset(std::int32_t count);

    // Sets the tile size to 16 x 16 and makes the list exactly count long: the first tiles stay, missing
    // ones are appended new, surplus ones are destroyed. A kept tile of another size is resized to 16 x 16
    // with RgbaImage::resize (top-left part kept, new pixels opaque black). Always true.
    bool create(std::int32_t count);
    // Destroys every tile; the tile size stays.
    void clear();

    [[nodiscard]] std::int32_t get_tile_width() const { return tile_width_; }
    [[nodiscard]] std::int32_t get_tile_height() const { return tile_height_; }
    // Sets the tile size and changes every tile's picture to it, with RgbaImage::rescale when rescale is
    // true, else with RgbaImage::resize. Animation fields, names and segments stay. Nothing changes when a
    // side is below 1.
    void set_tile_size(std::int32_t width, std::int32_t height, bool rescale);

    [[nodiscard]] std::int32_t get_num_tiles() const { return static_cast<std::int32_t>(tiles_.size()); }
    [[nodiscard]] Tile& get_tile(std::int32_t index) { return tiles_[std::size_t(index)]; }
    [[nodiscard]] const Tile& get_tile(std::int32_t index) const { return tiles_[std::size_t(index)]; }
    // Inserts count new tiles before index; later tiles move up by count.
    void insert_tiles(std::int32_t index, std::int32_t count);
    // Appends count new tiles.
    void append_tiles(std::int32_t count);
    // Removes the tiles index .. index + count - 1; later tiles move down by count.
    void delete_tiles(std::int32_t index, std::int32_t count);

    // The .rts file (rts_file.cpp).
    //
    // load_from_stream reads exactly one tileset from the stream's position and leaves the position right
    // behind it; load opens path for reading and does the same. Both answer false, with the tileset
    // unchanged, for a header that is not a version 1, 32-bit .rts header, a tile size of 0, a file that
    // cannot hold what its header announces, or one that ends early.
    [[nodiscard]] bool load(const std::string& path, FileProvider& provider);
    [[nodiscard]] bool load_from_stream(FileStream& stream);
    // Whether the .rts file can hold this tileset: at most 65535 tiles, sides of 1 to 65535, names shorter
    // than 65536 bytes (up to their first zero byte) and at most 65535 segments per tile. Values that do not
    // fit their 16-bit fields (next tile, delay, segment coordinates) are written as their low 16 bits.
    [[nodiscard]] bool fits_file() const;
    // save_to_stream writes the tileset at the stream's position; save writes path. Both answer false when
    // fits_file() does not hold (before anything is opened or written) or a write fails; save also when the
    // file cannot be opened or closed, leaving an existing file as it was.
    [[nodiscard]] bool save(const std::string& path, FileProvider& provider) const;
    [[nodiscard]] bool save_to_stream(FileStream& stream) const;

    // The most tiles build_from_image makes: sixteen times what a tileset file holds (65535), and few enough
    // that their bookkeeping stays within a few hundred megabytes whatever the picture and the tile size
    // (a picture of 2^28 pixels cut into 1 x 1 tiles would otherwise make 2^28 tiles).
    static constexpr std::int64_t max_cut_tiles = std::int64_t(1) << 20;

    // Imports (tileset_import.cpp and one source file per foreign format). Each answers false with the
    // tileset unchanged. Those that replace the tiles with 16 x 16 ones (import_image_file, import_vsp,
    // import_column_tile_file) also set the tile size to 16 x 16, so that it stays the size of every tile.
    //
    // Cuts picture into tile_width x tile_height cells, row by row from the top left, the picture padded
    // with opaque black on the right and bottom to whole cells. The tileset is replaced by one tile per cell,
    // or, unless keep_duplicates, one per distinct cell in the order of first appearance (pixels compared
    // byte for byte). False when a side is below 1, when a tile of that size cannot be allocated, or when the
    // cut would make more than max_cut_tiles tiles: with keep_duplicates that is known from the number of
    // cells before anything is cut; without, the cut stops at the first tile beyond the limit.
    bool build_from_image(const RgbaImage& picture, std::int32_t tile_width, std::int32_t tile_height,
                          bool keep_duplicates);
    // The same, and cell_tiles, when it is not empty, receives for each cell in the same order the lowest
    // index of a tile equal to it (its own with keep_duplicates unless an earlier one is equal). It must
    // then hold one number per cell (not checked); on false it may have been written.
    bool build_from_image(const RgbaImage& picture, std::int32_t tile_width, std::int32_t tile_height,
                          bool keep_duplicates, std::span<std::int32_t> cell_tiles);
    // Replaces the tiles with the 16 x 16 cells of a picture file whose sides are multiples of 16, numbered
    // row by row. False when the picture cannot be loaded or a side is not a multiple of 16.
    [[nodiscard]] bool import_image_file(const std::string& path, FileProvider& provider);
    // Imports a picture file as import_image_file does, through the default file provider, and inserts its
    // tiles before index or appends them. False also when the tile size is not 16 x 16.
    [[nodiscard]] bool insert_image_file_tiles(std::int32_t index, const std::string& path);
    [[nodiscard]] bool append_image_file_tiles(const std::string& path);
    // Replaces the tiles with those of a ".vsp" file (vsp_file.cpp): 16 x 16 palette indices, raw or
    // run-length coded; index 0 is transparent black. A run reaching past the last index is cut there. False
    // when the file cannot be opened or ends before the tiles its header announces.
    [[nodiscard]] bool import_vsp(const std::string& path, FileProvider& provider);
    // Replaces the tiles with those of a column-ordered tile file (column_tile_file.cpp): version 20, format
    // 2 (three bytes a pixel) or 4 and 6 (indices into the built-in 256-colour palette). False when the file
    // cannot be opened, has any other version or format, or ends before the tiles its header announces.
    [[nodiscard]] bool import_column_tile_file(const std::string& path, FileProvider& provider);

private:
    std::int32_t tile_width_ = 16;
    std::int32_t tile_height_ = 16;
    std::vector<Tile> tiles_;
};
