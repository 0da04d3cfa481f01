#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The formats gamedata reads, told apart by a file's first bytes where the format has a signature, and by
// the name where it has none:
// - ".rfn", ".rts", ".rss" and ".rmp" at the start: the library's font, tileset, spriteset and map files;
// - "MAP", 0xF9, "5", 0: a foreign map of layout 5;
// - a name ending in ".vsp" (any letter case): a ".vsp" tileset;
// - a name ending in ".chr" (any letter case): a foreign character file;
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

// How many first bytes of a file tell its format.
inline constexpr std::size_t format_signature_size = 6;

// The format of the file called path by the rules above, from its first bytes (format_signature_size of
// them, or fewer when the file is shorter).
[[nodiscard]] FileFormat recognise_format(std::string_view path, std::span<const std::uint8_t> first_bytes);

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

// The model a file to be written holds, by its name: ".rfn", ".rts", ".rss", ".rmp" or ".png" (any letter
// case). False for any other name.
[[nodiscard]] bool output_model(std::string_view name, Model& model);
