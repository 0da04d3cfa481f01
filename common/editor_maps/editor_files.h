#pragma once

#include <cstdint>
#include <string>
#include <vector>

class FileProvider;
class Map;
class Tileset;

// Maps and tilesets in the files of the tile map editor: TMX and TSX (XML), TMJ and TSJ (JSON), with the
// tiles in a PNG sheet beside them.
//
// Writing: a map becomes an orthogonal map as large as its widest by its tallest layer, one tile layer per
// map layer and, right above it, a hidden object layer with that layer's segments, entities, areas and
// start; its one tileset goes to a tileset file and a PNG sheet named after the map (foo.tmx, foo.tsx,
// foo.png), or into the map file itself with embed_tileset. Every value the editor would change travels a
// second time in a form it keeps (README: "The editor's files"), so that a map read back is the map
// written, also after the editor has saved the files again.
//
// Reading: CSV and base64 layer data (plain, zlib, gzip, zstd), finite and infinite maps, several
// tilesets (merged in order), sheets with margin and spacing, collections of images, flipped and rotated
// tiles (each turned tile becomes a tile of its own), groups (flattened). Isometric, staggered and
// hexagonal maps, image layers and tiles of another size than the map's are refused.

// Choices for reading and writing.
struct EditorOptions
{
    // Write the tileset into the map file instead of a tileset file of its own.
    bool embed_tileset = false;
    // Milliseconds of the editor's animations per delay unit of a tile. Written on the tilesets of animated
    // tiles (property delay_unit); reading takes the unit a tileset names, and this one for the others.
    std::int32_t delay_unit_ms = 1;
    // Columns of the written tile sheet: fewer when there are fewer tiles, or when so many would make it
    // wider than 65535 pixels; more when its rows would make it higher.
    std::int32_t sheet_columns = 16;
    // Layer data written as CSV (true) or base64 of zlib-compressed ids (false).
    bool csv = true;
};

// What went wrong, and what was left out of a read that succeeded.
struct EditorReport
{
    std::string error;                  // one line, empty on success
    std::vector<std::string> warnings;  // one line each: objects ignored, properties baked in, ...
};

// Each function answers false, with the object unchanged and report->error set (when report is given),
// when a file cannot be read or written or holds what the conversion refuses. Every file is opened through
// provider; paths that a file names are resolved from the folder of that file. Writers refuse what the
// editor's files or the library's cannot hold before they open any file (a tile side below 1, tiles of
// more than 2^24 pixels, a sheet picture of more than 65535 pixels a side or 2^28 in all), encode every file
// before the first is written, and write the PNG sheet first, the tileset second and the map last: a failed
// write leaves that file and the later ones as they were.
[[nodiscard]] bool save_tmx(const Map& map, const std::string& path, FileProvider& provider,
                            const EditorOptions& options = {}, EditorReport* report = nullptr);
[[nodiscard]] bool load_tmx(Map& map, const std::string& path, FileProvider& provider,
                            const EditorOptions& options = {}, EditorReport* report = nullptr);
[[nodiscard]] bool save_tsx(const Tileset& tileset, const std::string& path, FileProvider& provider,
                            const EditorOptions& options = {}, EditorReport* report = nullptr);
[[nodiscard]] bool load_tsx(Tileset& tileset, const std::string& path, FileProvider& provider,
                            const EditorOptions& options = {}, EditorReport* report = nullptr);
[[nodiscard]] bool save_tmj(const Map& map, const std::string& path, FileProvider& provider,
                            const EditorOptions& options = {}, EditorReport* report = nullptr);
[[nodiscard]] bool load_tmj(Map& map, const std::string& path, FileProvider& provider,
                            const EditorOptions& options = {}, EditorReport* report = nullptr);
[[nodiscard]] bool save_tsj(const Tileset& tileset, const std::string& path, FileProvider& provider,
                            const EditorOptions& options = {}, EditorReport* report = nullptr);
[[nodiscard]] bool load_tsj(Tileset& tileset, const std::string& path, FileProvider& provider,
                            const EditorOptions& options = {}, EditorReport* report = nullptr);
