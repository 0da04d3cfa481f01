#pragma once

// The failing files every saver is tried with.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "files/memory_file_provider.h"

struct SaveFault
{
    std::string name;
    MemoryFileProvider::WriteFaults faults;
    bool saves;  // whether the save succeeds, and the file takes its new content
};

// For a saver that writes size bytes: streams that take nothing, the bytes up to each of cuts, all but the
// last byte, or everything but then fail to close, each of which must fail the save and keep the old file;
// and one that takes exactly size bytes, with which the save succeeds.
inline std::vector<SaveFault> save_faults(std::int64_t size, std::initializer_list<std::int64_t> cuts = {})
{
    std::vector<SaveFault> faults{{"nothing written", {0, false}, false}};
    for (const std::int64_t cut : cuts)
        faults.push_back({"cut after " + std::to_string(cut) + " bytes", {cut, false}, false});
    faults.push_back({"all but the last byte", {size - 1, false}, false});
    faults.push_back({"the close fails", {-1, true}, false});
    faults.push_back({"exactly the file", {size, false}, true});
    return faults;
}
