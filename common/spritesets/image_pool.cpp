#include "spritesets/image_pool.h"

#include <cstring>
#include <utility>

namespace {

// A 64-bit hash of the size and the pixel bytes, eight bytes at a step.
std::uint64_t hash_of(const RgbaImage& image)
{
    constexpr std::uint64_t multiplier = 0x9E3779B97F4A7C15ull;
    const auto mix = [&](std::uint64_t h, std::uint64_t word) {
        h = (h ^ word) * multiplier;
        return h ^ (h >> 29);
    };
    std::uint64_t h = mix(std::uint64_t(std::uint32_t(image.width())) << 32, std::uint32_t(image.height()));
    const auto* bytes = reinterpret_cast<const unsigned char*>(image.pixels());
    const std::size_t count = std::size_t(image.width()) * std::size_t(image.height()) * 4;
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        h = mix(h, word);
    }
    std::uint64_t tail = 0;
    if (i < count) std::memcpy(&tail, bytes + i, count - i);
    return mix(h, tail);
}

}  // namespace

ImagePool::Placed ImagePool::place(RgbaImage& picture)
{
    const std::uint64_t hash = hash_of(picture);
    // Pool images are distinct, so at most one candidate is equal: the first in index order.
    const auto [first, last] = by_hash_.equal_range(hash);
    for (auto it = first; it != last; ++it) {
        if (images_[std::size_t(it->second)].equals(picture)) return {it->second, false};
    }
    const auto index = static_cast<std::int32_t>(images_.size());
    images_.push_back(std::move(picture));
    picture = RgbaImage();
    by_hash_.emplace(hash, index);
    return {index, true};
}

std::vector<RgbaImage> ImagePool::take()
{
    by_hash_.clear();
    return std::exchange(images_, {});
}
