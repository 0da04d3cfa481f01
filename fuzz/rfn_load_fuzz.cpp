// Arbitrary bytes as a .rfn font file: Font::load must return, quickly and within modest memory, without
// reading or writing outside a buffer.

#include <cstdint>
#include <cstdio>
#include <vector>

#include "files/memory_file_provider.h"
#include "fonts/font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MemoryFileProvider files;
    files.add("font.rfn", std::vector<std::uint8_t>(data, data + size));
    Font font(3, 2, 2);
    (void)font.load("font.rfn", files);
    std::fflush(stdout);  // the loader's one message must not pile up in the buffer over a long run
    return 0;
}
