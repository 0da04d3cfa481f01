// Arbitrary bytes as a bitmap-font text descriptor whose page p.png (64x64) exists: import_fnt must return,
// quickly and within modest memory, without reading or writing outside a buffer; a refused descriptor
// leaves the font as it was, and an imported one holds at most 256 characters of at most 4096x4096.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "files/memory_file_provider.h"
#include "font_exchange/fnt_file.h"
#include "fonts/font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::vector<std::uint8_t> page = [] {
        MemoryFileProvider files;
        RgbaImage picture(64, 64, Rgba{1, 2, 3, 4});
        if (!picture.save("p.png", files)) std::abort();
        return *files.find("p.png");
    }();
    MemoryFileProvider files;
    files.add("p.png", page);
    files.add("font.fnt", std::vector<std::uint8_t>(data, data + size));
    Font font(3, 2, 2);
    const FntImport imported = import_fnt("font.fnt", files, font);
    if (!imported.imported) {
        if (font.character_count() != 3 || font.character(2).width() != 2 || imported.problem.empty())
            std::abort();
        return 0;
    }
    if (font.character_count() < 1 || font.character_count() > 256) std::abort();
    for (std::int32_t code = 0; code < font.character_count(); ++code)
        if (font.character(code).width() > 4096 || font.character(code).height() > 4096) std::abort();
    return 0;
}
