#pragma once

// Maps and tilesets in the editor's files: .tmx and .tmj maps, .tsx and .tsj tilesets. Each function prints
// what it left out as warning lines and a failure as one message, on standard error, and answers false on
// failure.

#include <string>
#include <string_view>

#include "editor_maps/editor_files.h"
#include "file_format.h"

class CommandFiles;
class FileProvider;
class Map;
class Tileset;

// Whether a name ends in .tmx or .tmj, or in .tsx or .tsj (any letter case).
[[nodiscard]] bool is_editor_map_name(std::string_view name);
[[nodiscard]] bool is_editor_tileset_name(std::string_view name);

// The map or tileset at path, read through files (the command's, which hands back its opened input).
[[nodiscard]] bool read_editor_map(const std::string& path, FileProvider& files, FileFormat format,
                                   const EditorOptions& options, Map& map);
[[nodiscard]] bool read_editor_tileset(const std::string& path, FileProvider& files, FileFormat format,
                                       const EditorOptions& options, Tileset& tileset);
// The map or tileset in the form its name gives, with the tileset and the tile sheet beside it; refused
// before anything is written when a file beside it would replace one the command has read.
[[nodiscard]] bool write_editor_map(const Map& map, const std::string& path, CommandFiles& files,
                                    const EditorOptions& options);
[[nodiscard]] bool write_editor_tileset(const Tileset& tileset, const std::string& path, CommandFiles& files,
                                        const EditorOptions& options);
