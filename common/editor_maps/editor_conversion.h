#pragma once

// Between the editor's documents and the library's models, and the pieces the four file readers and
// writers share. Internal to common/editor_maps.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editor_maps/editor_document.h"
#include "editor_maps/editor_files.h"

class FileProvider;
class Map;
class RgbaImage;
class Tileset;

// The deepest nesting of groups read; deeper files are refused rather than followed without bound.
constexpr int editor_max_group_depth = 64;

// The largest tile read and written, 2^24 pixels, so that a small file that claims huge tiles cannot make a
// tile of its own (an empty cell's, a turned one's) take gigabytes; and the largest tile sheet written, as
// large as a picture file holds. The tiles of a map read, turned and empty ones included, have at most
// editor_max_sheet_pixels in all.
constexpr std::int64_t editor_max_tile_pixels = std::int64_t(1) << 24;
constexpr std::int64_t editor_max_sheet_side = 65535;
constexpr std::int64_t editor_max_sheet_pixels = std::int64_t(1) << 28;

// The cells the layers and chunks of one map file announce, counted before any of them is allocated: at most
// 4096 a side and 2^26 in all (four layers of 4096 x 4096), so that a small file cannot claim gigabytes.
class CellBudget
{
public:
    // Counts width x height more cells of what (a phrase naming the layer or chunk); false with error set
    // when a side or the total is beyond the bounds.
    [[nodiscard]] bool claim(std::int64_t width, std::int64_t height, const std::string& what,
                             std::string& error);

private:
    std::uint64_t cells_ = 0;
};

// Map and tileset to documents. The tileset names its sheet image_source; the map names its tileset
// tileset_source, or embeds it when that is empty. False with error set when the files cannot hold them.
[[nodiscard]] bool tileset_to_editor(const Tileset& tileset, const EditorOptions& options,
                                     const std::string& name, const std::string& image_source,
                                     EditorTileset& document, RgbaImage& sheet, std::string& error);
[[nodiscard]] bool map_to_editor(const Map& map, const EditorOptions& options, const std::string& name,
                                 const std::string& tileset_source, const std::string& image_source,
                                 EditorMap& document, RgbaImage& sheet, std::string& error);

// Documents to map and tileset; images are read through provider from each tileset's folder. Warnings go
// to report. False with report.error set, and the model unchanged, when the document cannot become one.
[[nodiscard]] bool editor_to_tileset(const EditorTileset& document, FileProvider& provider,
                                     const EditorOptions& options, EditorReport& report, Tileset& tileset);
[[nodiscard]] bool editor_to_map(const EditorMap& document, FileProvider& provider,
                                 const EditorOptions& options, EditorReport& report, Map& map);

// The file readers that fill documents (tmx_reader.cpp, tmj_reader.cpp). A map's external tilesets are
// read into it, so that the document holds every tileset; folder is set to the file's folder.
[[nodiscard]] bool read_tmx_document(const std::string& path, FileProvider& provider, EditorMap& document,
                                     std::string& error);
[[nodiscard]] bool read_tsx_document(const std::string& path, FileProvider& provider, EditorTileset& document,
                                     std::string& error);
[[nodiscard]] bool read_tmj_document(const std::string& path, FileProvider& provider, EditorMap& document,
                                     std::string& error);
[[nodiscard]] bool read_tsj_document(const std::string& path, FileProvider& provider, EditorTileset& document,
                                     std::string& error);
// An external tileset named by a map: read as JSON when the name ends in ".tsj" or ".json", else as XML.
// Keeps the first id and the source the map gave.
[[nodiscard]] bool read_external_tileset(const std::string& folder, EditorTileset& tileset,
                                         FileProvider& provider, std::string& error);

// The file writers (tmx_writer.cpp, tmj_writer.cpp): the document as the text of the file.
[[nodiscard]] std::string write_tmx_document(const EditorMap& document);
[[nodiscard]] std::string write_tsx_document(const EditorTileset& document);
[[nodiscard]] std::string write_tmj_document(const EditorMap& document);
[[nodiscard]] std::string write_tsj_document(const EditorTileset& document);

// Saving a map or tileset: the conversion, then the sheet, the tileset file (unless embedded) and the map
// file, in that order, through provider. write_map and write_tileset turn documents into file text.
using MapTextWriter = std::string (*)(const EditorMap&);
using TilesetTextWriter = std::string (*)(const EditorTileset&);
[[nodiscard]] bool save_editor_map(const Map& map, const std::string& path,
                                   const std::string& tileset_extension, FileProvider& provider,
                                   const EditorOptions& options, EditorReport* report,
                                   MapTextWriter write_map, TilesetTextWriter write_tileset);
[[nodiscard]] bool save_editor_tileset(const Tileset& tileset, const std::string& path,
                                       FileProvider& provider, const EditorOptions& options,
                                       EditorReport* report, TilesetTextWriter write_tileset);

// Loading a map or tileset: the file read into a document by read, then the conversion. On failure the
// error names the file.
using MapDocumentReader = bool (*)(const std::string&, FileProvider&, EditorMap&, std::string&);
using TilesetDocumentReader = bool (*)(const std::string&, FileProvider&, EditorTileset&, std::string&);
[[nodiscard]] bool load_editor_map(Map& map, const std::string& path, FileProvider& provider,
                                   const EditorOptions& options, EditorReport* report,
                                   MapDocumentReader read);
[[nodiscard]] bool load_editor_tileset(Tileset& tileset, const std::string& path, FileProvider& provider,
                                       const EditorOptions& options, EditorReport* report,
                                       TilesetDocumentReader read);

// Reading a whole text file through provider; false when it cannot be opened or read, or is larger than
// the library reads (2 GiB).
[[nodiscard]] bool read_text_file(const std::string& path, FileProvider& provider, std::string& text);

// Paths as the editor writes them: '/' between parts, relative to the folder of the file that names them;
// resolved with their "." and ".." parts taken out ("maps/" and "../art/a.png" give "art/a.png").
[[nodiscard]] std::string folder_of(const std::string& path);
[[nodiscard]] std::string resolve_path(const std::string& folder, const std::string& name);
// The last part of path without its extension ("maps/town.tmx" gives "town").
[[nodiscard]] std::string stem_of(const std::string& path);

// Base64 of bytes, and back (false on a character outside the alphabet; white space is skipped).
[[nodiscard]] std::string encode_base64(std::span<const std::uint8_t> bytes);
[[nodiscard]] bool decode_base64(std::string_view text, std::vector<std::uint8_t>& bytes);

// Layer data: count global ids from the text of a data element in the given encoding ("csv", "base64" or
// "" for ids given one by one elsewhere) and compression ("", "zlib", "gzip", "zstd"). Never produces or
// allocates more than count ids, whatever the data expands to. False with error set on anything else.
[[nodiscard]] bool decode_layer_data(std::string_view text, std::string_view encoding,
                                     std::string_view compression, std::uint64_t count,
                                     std::vector<std::uint32_t>& gids, std::string& error);
// CSV as the editor writes it: width ids a row, a line break after each row but the last.
[[nodiscard]] std::string encode_csv(std::span<const std::uint32_t> gids, std::int32_t width);
// Base64 of the zlib-compressed little-endian ids.
[[nodiscard]] std::string encode_base64_zlib(std::span<const std::uint32_t> gids);

// Numbers in the text of the files: the shortest text that reads back as the same double.
[[nodiscard]] std::string number_text(double value);
// Parses a whole decimal number; nothing when text is not one.
[[nodiscard]] std::optional<double> parse_number(std::string_view text);
[[nodiscard]] std::optional<std::int64_t> parse_integer(std::string_view text);

// Texts travel as they are when they are printable UTF-8; otherwise the property holds this display form
// (each byte of a control character, a noncharacter or of what is not well-formed UTF-8 as '?') and a
// companion property, the name with ".base64" added, holds the bytes.
[[nodiscard]] std::string text_display(std::string_view text);
inline constexpr std::string_view base64_suffix = ".base64";
// Exact integer positions of an object travel in this companion property, as decimal numbers separated by
// spaces, when the editor would round them: it keeps 6 significant digits of a position.
inline constexpr std::string_view exact_property = "exact";
[[nodiscard]] constexpr bool editor_keeps_exactly(double value)
{
    return value > -1e6 && value < 1e6;
}
// The milliseconds per delay unit at which a tileset's editor animations were written, on the tilesets of
// animated tiles.
inline constexpr std::string_view delay_unit_property = "delay_unit";
// The longest frame the editor stores, given to a chain's last tile when that tile holds.
inline constexpr std::int32_t longest_frame_ms = 2147483647;
// The object types and the properties the conversion writes and reads back.
inline constexpr std::string_view type_segment = "segment";
inline constexpr std::string_view type_kind_two = "kind_two_entity";
inline constexpr std::string_view type_kind_three = "kind_three_entity";
inline constexpr std::string_view type_area = "area";
inline constexpr std::string_view type_start = "start";
