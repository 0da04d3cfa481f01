// Maps and tilesets in the editor's files (.tmx, .tmj, .tsx, .tsj), read and written through the library.

#include <cstdio>
#include <filesystem>

#include "command_files.h"
#include "editor_maps/editor_files.h"
#include "editor_model.h"
#include "files/ascii_case.h"
#include "maps/map.h"
#include "report.h"
#include "tilesets/tileset.h"

namespace {

// A failed read names its cause (the error already names the file); what a read left out is a warning.
bool finish(const std::string& path, bool ok, const EditorReport& report)
{
    for (const std::string& warning : report.warnings)
        std::fprintf(stderr, "gamedata: %s: warning: %s\n", path.c_str(), warning.c_str());
    if (ok) return true;
    std::fprintf(stderr, "gamedata: %s\n", report.error.c_str());
    return false;
}

// False, with a message, when the file beside path with the extension would replace a file the command
// has read: an editor's map read keeps its tileset and sheet, which a sheet of another layout must not
// replace.
bool spares_what_was_read(const std::string& path, const std::string& extension, const CommandFiles& files)
{
    const std::string beside = std::filesystem::path(path).replace_extension(extension).string();
    for (const std::string& read : files.read_paths()) {
        std::error_code error;
        if (beside == read || std::filesystem::equivalent(beside, read, error))
            return fail(path, "its " + std::string(extension == ".png" ? "sheet " : "tileset ") + beside +
                                  " would replace " + read + ", which this conversion reads: give " + path +
                                  " another name");
    }
    return true;
}

}  // namespace

bool is_editor_map_name(std::string_view name)
{
    return ends_with_ignoring_case(name, ".tmx") || ends_with_ignoring_case(name, ".tmj");
}

bool is_editor_tileset_name(std::string_view name)
{
    return ends_with_ignoring_case(name, ".tsx") || ends_with_ignoring_case(name, ".tsj");
}

bool read_editor_map(const std::string& path, FileProvider& files, FileFormat format, const EditorOptions& options,
                     Map& map)
{
    EditorReport report;
    const bool ok = format == FileFormat::Tmj ? load_tmj(map, path, files, options, &report)
                                              : load_tmx(map, path, files, options, &report);
    return finish(path, ok, report);
}

bool read_editor_tileset(const std::string& path, FileProvider& files, FileFormat format,
                         const EditorOptions& options, Tileset& tileset)
{
    EditorReport report;
    const bool ok = format == FileFormat::Tsj
                        ? load_tsj(tileset, path, files, options, &report)
                        : load_tsx(tileset, path, files, options, &report);
    return finish(path, ok, report);
}

bool write_editor_map(const Map& map, const std::string& path, CommandFiles& files,
                      const EditorOptions& options)
{
    EditorReport report;
    const bool json = ends_with_ignoring_case(path, ".tmj");
    if (!spares_what_was_read(path, ".png", files) ||
        (!options.embed_tileset && !spares_what_was_read(path, json ? ".tsj" : ".tsx", files)))
        return false;
    const bool ok = json ? save_tmj(map, path, files, options, &report)
                         : save_tmx(map, path, files, options, &report);
    return finish(path, ok, report);
}

bool write_editor_tileset(const Tileset& tileset, const std::string& path, CommandFiles& files,
                          const EditorOptions& options)
{
    if (!spares_what_was_read(path, ".png", files)) return false;
    EditorReport report;
    const bool json = ends_with_ignoring_case(path, ".tsj");
    const bool ok = json ? save_tsj(tileset, path, files, options, &report)
                         : save_tsx(tileset, path, files, options, &report);
    return finish(path, ok, report);
}
