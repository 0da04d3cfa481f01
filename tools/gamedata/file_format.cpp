#include "file_format.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include "files/byte_reader.h"
#include "files/file_provider.h"

namespace {

constexpr std::size_t sniffed_size = 6;

bool starts_with(const std::array<std::uint8_t, sniffed_size>& bytes, std::size_t count,
                 const char* signature, std::size_t length)
{
    return count >= length && std::memcmp(bytes.data(), signature, length) == 0;
}

}  // namespace

bool has_extension_ignoring_case(std::string_view name, std::string_view extension)
{
    if (name.size() < extension.size()) return false;
    const std::string_view tail = name.substr(name.size() - extension.size());
    return std::equal(tail.begin(), tail.end(), extension.begin(), [](char a, char b) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(a) == lower(b);
    });
}

bool recognise_file(const std::string& path, FileProvider& provider, FileFormat& format)
{
    const std::unique_ptr<FileStream> stream = provider.open(path, OpenMode::Read);
    if (!stream) return false;
    std::array<std::uint8_t, sniffed_size> bytes{};
    const std::int32_t read = stream->read(bytes.data(), std::int32_t(bytes.size()));
    const std::size_t count = read > 0 ? std::size_t(read) : 0;

    struct Signature
    {
        const char* bytes;
        std::size_t length;
        FileFormat format;
    };
    static constexpr Signature signatures[] = {
        {".rfn", 4, FileFormat::Rfn},
        {".rts", 4, FileFormat::Rts},
        {".rss", 4, FileFormat::Rss},
        {".rmp", 4, FileFormat::Rmp},
        {"MAP\xF9"
         "5\0",
         6, FileFormat::ForeignMapLayout5},
    };
    for (const Signature& signature : signatures) {
        if (starts_with(bytes, count, signature.bytes, signature.length)) {
            format = signature.format;
            return true;
        }
    }
    if (has_extension_ignoring_case(path, ".vsp")) {
        format = FileFormat::Vsp;
    } else if (has_extension_ignoring_case(path, ".chr")) {
        format = FileFormat::CharacterFile;
    } else if (has_extension_ignoring_case(path, ".json")) {
        format = FileFormat::SheetJson;
    } else if (count >= 6 && u16_at(bytes.data(), 0) == 20 &&
               (u16_at(bytes.data(), 4) == 2 || u16_at(bytes.data(), 4) == 4 ||
                u16_at(bytes.data(), 4) == 6)) {
        format = FileFormat::ColumnTiles;
    } else if (count >= 1 && bytes[0] == 4) {
        format = FileFormat::ForeignMapLayout4;
    } else {
        format = FileFormat::Other;
    }
    return true;
}

Model model_of(FileFormat format)
{
    switch (format) {
        case FileFormat::Rfn: return Model::Font;
        case FileFormat::Rts:
        case FileFormat::Vsp:
        case FileFormat::ColumnTiles: return Model::Tileset;
        case FileFormat::Rss:
        case FileFormat::CharacterFile:
        case FileFormat::SheetJson: return Model::Spriteset;
        case FileFormat::Rmp:
        case FileFormat::ForeignMapLayout4:
        case FileFormat::ForeignMapLayout5: return Model::Map;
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
        {".rmp", Model::Map},  {".png", Model::Picture}, {".json", Model::Spriteset},
    };
    for (const auto& [extension, kind] : extensions) {
        if (has_extension_ignoring_case(name, extension)) {
            model = kind;
            return true;
        }
    }
    return false;
}
