/*
 * Works out which format a file has and what that format holds, and puts both into words.
 * recognise_format weighs the first bytes and the name of a file to be read; its answer goes
 * unchanged into model_of, format_name and format_description. output_model goes by the name
 * alone, as a file still to be written has no bytes to look at. Nothing here keeps state, and the
 * names returned are string literals, so a caller never frees them.
 */
#include "file_format.h"

#include <algorithm>
#include <utility>

#include "files/ascii_case.h"
#include "files/byte_reader.h"

FileFormat recognise_format(std::string_view path, std::span<const std::uint8_t> bytes)
{
    // The size is compared first, so a file shorter than the signature is no match and is not read
    // past its end. The cast matters where char is signed: 0xF9 would be -7 there and never equal
    // the byte 249.
    const auto starts_with = [&](std::string_view signature) {
        return bytes.size() >= signature.size() &&
               std::equal(signature.begin(), signature.end(), bytes.begin(),
                          [](char a, std::uint8_t b) { return std::uint8_t(a) == b; });
    };
    // The last signature gives its length, 6, because a string_view made from the literal alone
    // would stop before the zero byte. Its literal is split since a hex escape takes every hex
    // digit after it, and the "5" would become part of \xF9.
    static constexpr std::pair<std::string_view, FileFormat> signatures[] = {
        {".rfn", FileFormat::Rfn},
        {".rts", FileFormat::Rts},
        {".rss", FileFormat::Rss},
        {".rmp", FileFormat::Rmp},
        {std::string_view("MAP\xF9"
                          "5\0",
                          6),
         FileFormat::ForeignMapLayout5},
    };
    for (const auto& [signature, format] : signatures)
        if (starts_with(signature)) return format;
    if (ends_with_ignoring_case(path, ".vsp")) return FileFormat::Vsp;
    if (ends_with_ignoring_case(path, ".chr")) return FileFormat::CharacterFile;
    // The second number takes up bytes 4 and 5, hence the test for 6 bytes before either is read.
    if (bytes.size() >= 6 && u16_at(bytes.data(), 0) == 20 &&
        (u16_at(bytes.data(), 4) == 2 || u16_at(bytes.data(), 4) == 4 || u16_at(bytes.data(), 4) == 6))
        return FileFormat::ColumnTiles;
    // One byte is the weakest sign, so it is tried last: a ".vsp" file that starts with 4 has
    // already been taken by its name. An empty file has no byte to test and ends as Other.
    if (!bytes.empty() && bytes[0] == 4) return FileFormat::ForeignMapLayout4;
    return FileFormat::Other;
}

Model model_of(FileFormat format)
{
    switch (format) {
        case FileFormat::Rfn: return Model::Font;
        case FileFormat::Rts:
        case FileFormat::Vsp:
        case FileFormat::ColumnTiles: return Model::Tileset;
        case FileFormat::Rss:
        case FileFormat::CharacterFile: return Model::Spriteset;
        case FileFormat::Rmp:
        case FileFormat::ForeignMapLayout4:
        case FileFormat::ForeignMapLayout5: return Model::Map;
        // Other leaves the switch by name and there is no default label, so a compiler that warns
        // of unhandled enumerators can point out a format added later.
        case FileFormat::Other: break;
    }
    return Model::Picture;
}

const char* format_name(FileFormat format)
{
    switch (format) {
        case FileFormat::Rfn: return "rfn";
        case FileFormat::Rts: return "rts";
        case FileFormat::Rss: return "rss";
        case FileFormat::Rmp: return "rmp";
        case FileFormat::ForeignMapLayout4: return "foreign-map-4";
        case FileFormat::ForeignMapLayout5: return "foreign-map-5";
        case FileFormat::Vsp: return "vsp";
        case FileFormat::CharacterFile: return "character";
        case FileFormat::ColumnTiles: return "column-tiles";
        case FileFormat::Other: break;
    }
    return "picture";
}

const char* format_description(FileFormat format)
{
    switch (format) {
        case FileFormat::Rfn: return "font (.rfn)";
        case FileFormat::Rts: return "tileset (.rts)";
        case FileFormat::Rss: return "spriteset (.rss)";
        case FileFormat::Rmp: return "map (.rmp)";
        case FileFormat::ForeignMapLayout4: return "foreign map, layout 4";
        case FileFormat::ForeignMapLayout5: return "foreign map, layout 5";
        case FileFormat::Vsp: return "tileset (.vsp)";
        case FileFormat::CharacterFile: return "foreign character file";
        case FileFormat::ColumnTiles: return "column-ordered tile file";
        case FileFormat::Other: break;
    }
    return "picture";
}

const char* model_name(Model model)
{
    switch (model) {
        case Model::Font: return "font";
        case Model::Tileset: return "tileset";
        case Model::Spriteset: return "spriteset";
        case Model::Map: return "map";
        case Model::Picture: break;
    }
    return "picture";
}

bool output_model(std::string_view name, Model& model)
{
    static constexpr std::pair<std::string_view, Model> extensions[] = {
        {".rfn", Model::Font}, {".rts", Model::Tileset}, {".rss", Model::Spriteset},
        {".rmp", Model::Map},  {".png", Model::Picture},
    };
    // model is set only on a match; after false it still holds what the caller put there.
    for (const auto& [extension, kind] : extensions) {
        if (ends_with_ignoring_case(name, extension)) {
            model = kind;
            return true;
        }
    }
    return false;
}
