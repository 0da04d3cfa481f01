#include "file_format.h"

#include <algorithm>
#include <utility>

#include "files/ascii_case.h"
#include "files/byte_reader.h"
#include "fonts/outline_font_import.h"

FileFormat recognise_format(std::string_view path, std::span<const std::uint8_t> bytes)
{
    const auto starts_with = [&](std::string_view signature) {
        return bytes.size() >= signature.size() &&
               std::equal(signature.begin(), signature.end(), bytes.begin(),
                          [](char a, std::uint8_t b) { return std::uint8_t(a) == b; });
    };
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
    if (ends_with_ignoring_case(path, ".tmx")) return FileFormat::Tmx;
    if (ends_with_ignoring_case(path, ".tmj")) return FileFormat::Tmj;
    if (ends_with_ignoring_case(path, ".tsx")) return FileFormat::Tsx;
    if (ends_with_ignoring_case(path, ".tsj")) return FileFormat::Tsj;
    if (ends_with_ignoring_case(path, ".json")) return FileFormat::SheetJson;
    if (bytes.size() >= 6 && u16_at(bytes.data(), 0) == 20 &&
        (u16_at(bytes.data(), 4) == 2 || u16_at(bytes.data(), 4) == 4 || u16_at(bytes.data(), 4) == 6))
        return FileFormat::ColumnTiles;
    if (!bytes.empty() && bytes[0] == 4) return FileFormat::ForeignMapLayout4;
    if (looks_like_outline_font(bytes.data(), bytes.size())) return FileFormat::OutlineFont;
    if (ends_with_ignoring_case(path, ".fnt")) return FileFormat::FntText;
    return FileFormat::Other;
}

Model model_of(FileFormat format)
{
    switch (format) {
        case FileFormat::Rfn:
        case FileFormat::OutlineFont:
        case FileFormat::FntText: return Model::Font;
        case FileFormat::Rts:
        case FileFormat::Vsp:
        case FileFormat::ColumnTiles:
        case FileFormat::Tsx:
        case FileFormat::Tsj: return Model::Tileset;
        case FileFormat::Rss:
        case FileFormat::CharacterFile:
        case FileFormat::SheetJson: return Model::Spriteset;
        case FileFormat::Rmp:
        case FileFormat::ForeignMapLayout4:
        case FileFormat::ForeignMapLayout5:
        case FileFormat::Tmx:
        case FileFormat::Tmj: return Model::Map;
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
        case FileFormat::Tmx: return "tmx";
        case FileFormat::Tmj: return "tmj";
        case FileFormat::Tsx: return "tsx";
        case FileFormat::Tsj: return "tsj";
        case FileFormat::OutlineFont: return "outline-font";
        case FileFormat::FntText: return "fnt";
        case FileFormat::SheetJson: return "sheet-json";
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
        case FileFormat::Tmx: return "editor map (.tmx)";
        case FileFormat::Tmj: return "editor map (.tmj)";
        case FileFormat::Tsx: return "editor tileset (.tsx)";
        case FileFormat::Tsj: return "editor tileset (.tsj)";
        case FileFormat::OutlineFont: return "outline font (TrueType or OpenType)";
        case FileFormat::FntText: return "bitmap-font descriptor (.fnt)";
        case FileFormat::SheetJson: return "sprite sheet (.json)";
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
        {".rmp", Model::Map},  {".png", Model::Picture}, {".tmx", Model::Map},
        {".tmj", Model::Map},  {".tsx", Model::Tileset}, {".tsj", Model::Tileset},
        {".fnt", Model::Font},
        {".json", Model::Spriteset},
    };
    for (const auto& [extension, kind] : extensions) {
        if (ends_with_ignoring_case(name, extension)) {
            model = kind;
            return true;
        }
    }
    return false;
}
