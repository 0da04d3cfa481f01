#pragma once

#include <string>
#include <string_view>

class FileProvider;

// The formats gamedata reads, told apart by a file's first bytes where the format has a signature, and by
// the name where it has none:
// - ".rfn", ".rts", ".rss" and ".rmp" at the start: the library's font, tileset, spriteset and map files;
// - "MAP", 0xF9, "5", 0: a foreign map of layout 5;
// - a name ending in ".vsp" (any letter case): a ".vsp" tileset;
// - a name ending in ".chr" (any letter case): a foreign character file;
// - a name ending in ".json" (any letter case): a sprite sheet's JSON;
// - the 16-bit numbers 20 at offset 0 and 2, 4 or 6 at offset 4: a column-ordered tile file;
// - first byte 4: a foreign map of layout 4;
// - anything else may be a picture, which only a load can tell.
// The signatures are tested before the names, so a ".vsp" file that starts with ".rts" is a tileset file.
enum class FileFormat
{
    Rfn,
    Rts,
    Rss,
    Rmp,
    ForeignMapLayout4,
    ForeignMapLayout5,
    Vsp,
    CharacterFile,
    ColumnTiles,
    SheetJson,
    Other,  // no signature of the above: a picture, or nothing gamedata reads
};

// What a format holds once read.
enum class Model
{
    Font,
    Tileset,
    Spriteset,
    Map,
    Picture,
};

// The format of the file at path by the rules above. False when the file cannot be opened through
// provider.
[[nodiscard]] bool recognise_file(const std::string& path, FileProvider& provider, FileFormat& format);

// Whether the format is one of the two layouts of the foreign map.
[[nodiscard]] constexpr bool is_foreign_map(FileFormat format)
{
    return format == FileFormat::ForeignMapLayout4 || format == FileFormat::ForeignMapLayout5;
}

// The model a format holds; Other counts as a picture.
[[nodiscard]] Model model_of(FileFormat format);

// A short name for JSON ("rfn", "foreign-map-4", "picture", ...), and the words for people ("tileset
// (.rts)", "foreign map, layout 4", ...).
[[nodiscard]] const char* format_name(FileFormat format);
[[nodiscard]] const char* format_description(FileFormat format);
[[nodiscard]] const char* model_name(Model model);

// Whether name ends in extension, ASCII letter case ignored (".PNG" ends in ".png").
[[nodiscard]] bool has_extension_ignoring_case(std::string_view name, std::string_view extension);

// The model a file to be written holds, by its name: ".rfn", ".rts", ".rss", ".rmp" or ".png" (any letter
// case), and ".json" for a spriteset written as a sprite sheet. False for any other name.
[[nodiscard]] bool output_model(std::string_view name, Model& model);
