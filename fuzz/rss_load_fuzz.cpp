// Arbitrary bytes as a .rss spriteset file: Spriteset::load must return, quickly and within modest memory,
// without reading or writing outside a buffer. A refused file leaves the spriteset as it was, and what was
// loaded and can be saved comes back equal from its own file.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "files/memory_file_provider.h"
#include "spritesets/spriteset.h"

namespace {

bool same(const Spriteset& a, const Spriteset& b)
{
    if (a.get_frame_width() != b.get_frame_width() || a.get_frame_height() != b.get_frame_height() ||
        a.image_count() != b.image_count() || a.direction_count() != b.direction_count())
        return false;
    for (std::int32_t i = 0; i < a.image_count(); ++i) {
        if (!a.get_image(i).equals(b.get_image(i))) return false;
    }
    for (std::int32_t d = 0; d < a.direction_count(); ++d) {
        if (a.get_direction_name(d) != b.get_direction_name(d) || a.frame_count(d) != b.frame_count(d))
            return false;
        for (std::int32_t f = 0; f < a.frame_count(d); ++f) {
            if (a.get_frame_index(d, f) != b.get_frame_index(d, f) ||
                a.get_frame_delay(d, f) != b.get_frame_delay(d, f))
                return false;
        }
    }
    std::int32_t x[8];
    a.get_box(x[0], x[1], x[2], x[3]);
    b.get_box(x[4], x[5], x[6], x[7]);
    return x[0] == x[4] && x[1] == x[5] && x[2] == x[6] && x[3] == x[7];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MemoryFileProvider files;
    files.add("sprites.rss", std::vector<std::uint8_t>(data, data + size));
    Spriteset spriteset;
    spriteset.create(2, 3, 2, 1, 2);
    const Spriteset before = spriteset;
    if (!spriteset.load("sprites.rss", files)) {
        if (!same(spriteset, before)) std::abort();
        return 0;
    }
    if (spriteset.save("saved.rss", files)) {
        Spriteset again;
        if (!again.load("saved.rss", files) || !same(again, spriteset)) std::abort();
    }
    return 0;
}
