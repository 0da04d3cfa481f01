// Arbitrary bytes as the editor's .tmj map file: load_tmj must return, quickly and within modest memory,
// with one message when it fails. A map that loads must go through the editor's files and back unchanged.

#include "editor_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MemoryFileProvider files = editor_fuzz_files("map.tmj", data, size);
    Map map;
    EditorReport report;
    if (!load_tmj(map, "map.tmj", files, {}, &report)) {
        if (report.error.empty() || report.error.find('\n') != std::string::npos) std::abort();
        return 0;
    }
    check_editor_round_trip(map, files);
    return 0;
}
