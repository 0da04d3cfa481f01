// Arbitrary bytes as a sprite sheet's JSON, over a small sheet in memory: import_sheet_json must return,
// quickly and within modest memory, with a one-line problem on refusal and the spriteset as it was. What it
// imports and can export comes back the same through its own JSON.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "files/memory_file_provider.h"
#include "sheet_formats/sheet_json.h"
#include "spritesets/spriteset.h"

namespace {

// The .rss bytes of a spriteset, empty when it cannot be saved: equal bytes, equal spritesets.
std::vector<std::uint8_t> bytes_of(const Spriteset& spriteset)
{
    MemoryFileProvider files;
    if (!spriteset.save("s.rss", files)) return {};
    return *files.find("s.rss");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MemoryFileProvider files;
    RgbaImage sheet(8, 8, nullptr);
    for (std::int32_t i = 0; i < 64; ++i)
        sheet.pixels()[i] = Rgba{std::uint8_t(i), std::uint8_t(i * 3), 9, std::uint8_t(i % 5 ? 255 : 0)};
    if (!sheet.save("sheet.png", files)) std::abort();
    files.add("s.json", std::vector<std::uint8_t>(data, data + size));

    Spriteset spriteset;
    spriteset.create(2, 3, 2, 1, 2);
    const std::vector<std::uint8_t> before = bytes_of(spriteset);
    std::string problem;
    SheetJsonImport options;
    options.pad_frames = size % 2 == 0;
    if (!import_sheet_json(spriteset, "s.json", options, files, &problem)) {
        if (problem.empty() || problem.find('\n') != std::string::npos || bytes_of(spriteset) != before)
            std::abort();
        return 0;
    }
    const std::vector<std::uint8_t> imported = bytes_of(spriteset);
    if (!imported.empty() && export_sheet_json(spriteset, "again.json", {}, files)) {
        Spriteset again;
        if (!import_sheet_json(again, "again.json", {}, files) || bytes_of(again) != imported) std::abort();
    }
    return 0;
}
