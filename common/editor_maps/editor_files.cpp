// Saving maps and tilesets as the editor's files: the sheet first, the tileset second, the map last.

#include "editor_maps/editor_conversion.h"
#include "files/memory_file_provider.h"
#include "files/whole_file.h"
#include "images/rgba_image.h"
#include "maps/map.h"

namespace {

// Moves maps and tilesets between the library's objects and the editor's files by way of an
// EditorMap or EditorTileset document. The XML or JSON reader or writer comes in as an argument,
// so both formats share one path. Saving turns the object into a document and a sheet, encodes
// both in memory and then writes through the provider. Loading runs the reader, then the
// conversion, and hands over a cleaned report. Failures come back as false, with the message in
// the report unless that is null.
bool fail(EditorReport* report, std::string message)
{
    if (report) report->error = std::move(message);
    return false;
}

// The name of a file beside path with another extension ("maps/town.tmx" gives "maps/town.png").
std::string beside(const std::string& path, const std::string& extension)
{
    return folder_of(path) + stem_of(path) + extension;
}

}  // namespace

namespace {

// The sheet as PNG bytes, encoded before any file is written.
bool encode_sheet(const RgbaImage& sheet, std::vector<std::uint8_t>& bytes)
{
    // The image saves through a provider, so an in-memory one catches its bytes. The name is a key
    // that both calls must share, and find is dereferenced only after the save succeeded.
    MemoryFileProvider memory;
    if (!sheet.save("sheet.png", memory)) return false;
    bytes = *memory.find("sheet.png");
    return true;
}

bool write_bytes(const std::string& path, FileProvider& provider, std::span<const std::uint8_t> bytes,
                 EditorReport* report)
{
    switch (write_whole_file(path, provider, bytes)) {
        case WriteResult::Written: return true;
        case WriteResult::NotOpened: return fail(report, path + ": cannot be opened for writing");
        case WriteResult::NotWritten: break;
    }
    // NotWritten ends up here, after the switch, so that every path returns a value.
    return fail(report, path + ": writing it failed");
}

bool write_text(const std::string& path, FileProvider& provider, const std::string& text,
                EditorReport* report)
{
    // The span views the string's own bytes without the terminating zero, so text must live until
    // the write returns.
    return write_bytes(path, provider, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                       report);
}

}  // namespace

// Everything is converted and encoded before the first file is written, so that a refusal writes nothing;
// a failed write leaves that file and those after it as they were.
bool save_editor_map(const Map& map, const std::string& path, const std::string& tileset_extension,
                     FileProvider& provider, const EditorOptions& options, EditorReport* report,
                     MapTextWriter write_map, TilesetTextWriter write_tileset)
{
    // For "maps/town.tmx" the document names "town.png" without a folder, because such names are
    // resolved from the folder of the file holding them; beside() adds "maps/" for the writing.
    const std::string name = stem_of(path);
    EditorMap document;
    RgbaImage sheet;
    std::string error;
    if (!map_to_editor(map, options, name, options.embed_tileset ? std::string() : name + tileset_extension,
                       name + ".png", document, sheet, error))
        return fail(report, error);
    std::vector<std::uint8_t> png;
    if (!encode_sheet(sheet, png)) return fail(report, path + ": the tile sheet could not be encoded");
    // Relies on map_to_editor having put a tileset into the document. When embedded, the text
    // stays empty and is not written below.
    const std::string tileset_text =
        options.embed_tileset ? std::string() : write_tileset(document.tilesets[0]);
    const std::string map_text = write_map(document);
    // Each file follows those it names, so a new map is not written once its picture or tileset
    // has failed.
    if (!write_bytes(beside(path, ".png"), provider, png, report)) return false;
    if (!options.embed_tileset &&
        !write_text(beside(path, tileset_extension), provider, tileset_text, report))
        return false;
    return write_text(path, provider, map_text, report);
}

bool save_editor_tileset(const Tileset& tileset, const std::string& path, FileProvider& provider,
                         const EditorOptions& options, EditorReport* report, TilesetTextWriter write_tileset)
{
    EditorTileset document;
    RgbaImage sheet;
    std::string error;
    if (!tileset_to_editor(tileset, options, stem_of(path), stem_of(path) + ".png", document, sheet, error))
        return fail(report, error);
    std::vector<std::uint8_t> png;
    if (!encode_sheet(sheet, png)) return fail(report, path + ": the tile sheet could not be encoded");
    const std::string text = write_tileset(document);
    // The && stops before the tileset text when the sheet fails.
    return write_bytes(beside(path, ".png"), provider, png, report) &&
           write_text(path, provider, text, report);
}

bool read_external_tileset(const std::string& folder, EditorTileset& tileset, FileProvider& provider,
                           std::string& error)
{
    const std::string path = resolve_path(folder, tileset.source);
    // The map decides these two, not the tileset's file. Without the copies a tileset starting at
    // 101 would lose that number when read replaces it, and the map's ids would point at wrong
    // tiles.
    const std::uint32_t first_gid = tileset.first_gid;
    const std::string source = tileset.source;
    // The comparison is case-sensitive, and any other ending goes to the XML reader.
    const bool json = path.ends_with(".tsj") || path.ends_with(".json");
    EditorTileset read;
    if (!(json ? read_tsj_document(path, provider, read, error)
               : read_tsx_document(path, provider, read, error)))
        return false;
    read.first_gid = first_gid;
    read.source = source;
    tileset = std::move(read);
    return true;
}

namespace {

// Keeps a message on one line: names and paths that a file gives may hold line breaks and other control
// characters, each of which becomes '?'.
void one_line(std::string& message)
{
    for (char& c : message) {
        // Without the cast, a signed char of a UTF-8 letter, such as 0xC3 (-61), would count as
        // below 0x20 and become '?'.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
}

// The conversion of a document read from path, its report handed to the caller.
template <class Document, class Model, class Reader, class Convert>
bool load_editor_file(Model& model, const std::string& path, FileProvider& provider, EditorReport* report,
                      Reader read, Convert convert)
{
    // Filled even when the caller passes no report, and later replaces the caller's old error and
    // warnings as a whole.
    EditorReport local;
    Document document;
    bool ok = read(path, provider, document, local.error);
    if (ok) {
        // Both conversions assign model as their last step, so a failure leaves the caller's
        // object unchanged.
        ok = convert(document, local, model);
        if (!ok) local.error = path + ": " + local.error;
    }
    // Done after the path is put in front, since the path may hold control characters too.
    one_line(local.error);
    for (std::string& warning : local.warnings)
        one_line(warning);
    if (report) *report = std::move(local);
    return ok;
}

}  // namespace

bool load_editor_map(Map& map, const std::string& path, FileProvider& provider, const EditorOptions& options,
                     EditorReport* report, MapDocumentReader read)
{
    // The document type is named because no argument reveals it; the other types are deduced.
    return load_editor_file<EditorMap>(map, path, provider, report, read,
                                       [&](const EditorMap& document, EditorReport& local, Map& model) {
                                           return editor_to_map(document, provider, options, local, model);
                                       });
}

bool load_editor_tileset(Tileset& tileset, const std::string& path, FileProvider& provider,
                         const EditorOptions& options, EditorReport* report, TilesetDocumentReader read)
{
    return load_editor_file<EditorTileset>(
        tileset, path, provider, report, read,
        [&](const EditorTileset& document, EditorReport& local, Tileset& model) {
            // No map is involved here, so the tile size comes from the document itself.
            return editor_to_tileset(document, provider, options, local, model);
        });
}
