/*
 * Stores each distinct picture once, pairing the image list with a hash index that must stay in
 * step with it.
 */
#include "spritesets/image_pool.h"

#include <utility>

ImagePool::Placed ImagePool::place(RgbaImage& picture)
{
    const std::uint64_t hash = PictureIndex::hash(picture);
    const std::int32_t found = index_.find(picture, hash, [this](std::int32_t index) -> const RgbaImage& {
        return images_[std::size_t(index)];
    });
    if (found != -1) return {found, false};
    const auto index = static_cast<std::int32_t>(images_.size());
    images_.push_back(std::exchange(picture, RgbaImage()));
    // Only the hash is passed, so adds must come in the order of images_.
    index_.add(hash);
    return {index, true};
}

std::vector<RgbaImage> ImagePool::take()
{
    // Entries left here would name positions that the emptied list no longer has.
    index_ = PictureIndex();
    return std::exchange(images_, {});
}
