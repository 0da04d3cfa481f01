#pragma once

// What the fuzz targets of the editor's files share: a memory provider holding the tile sheet that the
// seeds name (sheet.png, 4 x 4 pixels: four tiles of 2 x 2), the fuzzed bytes as the file, and the check
// that a map that loads goes through the editor's files and back to the same .rmp bytes.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor_maps/editor_files.h"
#include "files/memory_file_provider.h"
#include "images/rgba_image.h"
#include "maps/map.h"

inline MemoryFileProvider editor_fuzz_files(const std::string& name, const std::uint8_t* data,
                                            std::size_t size)
{
    MemoryFileProvider files;
    RgbaImage sheet(4, 4, Rgba{10, 20, 30, 255});
    sheet.pixels()[5] = Rgba{200, 100, 0, 128};
    if (!sheet.save("sheet.png", files)) std::abort();
    files.add(name, std::vector<std::uint8_t>(data, data + size));
    return files;
}

// A map that loaded, written in both of the editor's forms and read back, must save as the same .rmp.
inline void check_editor_round_trip(Map& map, MemoryFileProvider& files)
{
    if (!map.save("loaded.rmp", files)) return;
    // The map as an .rmp holds it (positions cut to 16 bits, corners ordered), saved again as the reference.
    Map saved;
    if (!saved.load("loaded.rmp", files) || !saved.save("first.rmp", files)) std::abort();
    const bool xml[] = {true, false};
    for (bool form : xml) {
        Map back;
        EditorReport report;
        const bool written = form ? save_tmx(saved, "out/back.tmx", files, {}, &report)
                                  : save_tmj(saved, "out/back.tmj", files, {}, &report);
        if (!written) return;  // a tile size the sheet cannot hold, for one
        const bool read = form ? load_tmx(back, "out/back.tmx", files, {}, &report)
                               : load_tmj(back, "out/back.tmj", files, {}, &report);
        if (!read || !back.save("second.rmp", files)) std::abort();
        if (*files.find("first.rmp") != *files.find("second.rmp")) std::abort();
    }
}
