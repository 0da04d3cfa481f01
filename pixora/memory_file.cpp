// MemoryFile, the codec's own reader of bytes in memory, and the writing of a whole buffer.

#include <algorithm>
#include <cstring>
#include <limits>

#include "codec_internal.h"

namespace pixora {

// Reads and seeks over a block of bytes in memory, and a loop that hands a buffer to a PixFile in
// pieces. Reading and seeking share position_, which neither moves past size_, so a read at the
// end returns 0.
std::int32_t MemoryFile::read(void* buffer, std::int32_t count)
{
    if (count <= 0 || position_ >= size_) return 0;
    const std::size_t n = std::min(std::size_t(count), size_ - position_);
    std::memcpy(buffer, data_ + position_, n);
    position_ += n;
    return static_cast<std::int32_t>(n);
}

bool MemoryFile::seek(std::int64_t offset, std::int32_t origin)
{
    std::int64_t base = 0;
    switch (origin) {
        case 0: base = 0; break;
        case 1: base = std::int64_t(position_); break;
        case 2: base = std::int64_t(size_); break;
        default: return false;
    }
    std::int64_t target = 0;
    // The end itself is a valid target. With size_ 10, offset -3 from origin 2 gives 7; offset 1
    // gives 11, refused with position_ unchanged.
    if (__builtin_add_overflow(base, offset, &target) || target < 0 || std::uint64_t(target) > size_)
        return false;
    position_ = std::size_t(target);
    return true;
}

bool write_fully(PixFile& file, const std::uint8_t* data, std::size_t length)
{
    while (length > 0) {
        const auto count = static_cast<std::int32_t>(std::min<std::size_t>(length, std::size_t(1) << 30));
        // A short write is not retried: the pieces already written stay in the file.
        if (file.write(data, count) != count) return false;
        data += count;
        length -= std::size_t(count);
    }
    return true;
}

}  // namespace pixora
