#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "images/rgba_image.h"

// An index of equal pictures over a list that grows at its end: pictures are numbered 0, 1, 2, ... in the
// order they are added, and a lookup finds the lowest number whose picture equals a given one (same width,
// height and pixel bytes; the blend mode is not compared). A 64-bit hash of a picture's size and bytes
// picks the candidates and a comparison of the bytes confirms them, so building a list of n distinct
// pictures, or looking n pictures up, costs time linear in their bytes. The index keeps hashes and numbers
// only: the owner of the pictures hands them to find, and must not change a picture once it is added.
class PictureIndex
{
public:
    // The hash of a picture's size and pixel bytes.
    [[nodiscard]] static std::uint64_t hash(const RgbaImage& picture);

    // Number of pictures added.
    [[nodiscard]] std::int32_t size() const { return static_cast<std::int32_t>(next_.size()); }
    // Adds the picture of number size(), whose hash is hash.
    void add(std::uint64_t hash);

    // The lowest number whose picture, as picture_at(number) gives it, equals picture; hash is
    // hash(picture). -1 when there is none.
    template <typename PictureAt>
    [[nodiscard]] std::int32_t find(const RgbaImage& picture, std::uint64_t hash,
                                    PictureAt&& picture_at) const
    {
        for (std::int32_t number = slots_[slot_of(hash)].first; number != -1;
             number = next_[std::size_t(number)]) {
            if (picture_at(number).equals(picture)) return number;
        }
        return -1;
    }

    // find and add in one probe of the table: the lowest number whose picture equals picture, or -1 when
    // there is none; in that case, and in every case when add_anyway, picture is then added as number
    // size() (the caller appends it to its list).
    template <typename PictureAt>
    [[nodiscard]] std::int32_t find_or_add(const RgbaImage& picture, std::uint64_t hash,
                                           PictureAt&& picture_at, bool add_anyway = false)
    {
        const std::size_t slot = slot_of(hash);
        std::int32_t found = -1;
        for (std::int32_t number = slots_[slot].first; number != -1; number = next_[std::size_t(number)]) {
            if (picture_at(number).equals(picture)) {
                found = number;
                break;
            }
        }
        if (found == -1 || add_anyway) add_at(slot, hash);
        return found;
    }

private:
    // The pictures of one hash: the first and the last of them. first is -1 in an empty slot.
    struct Slot
    {
        std::uint64_t hash = 0;
        std::int32_t first = -1;
        std::int32_t last = -1;
    };

    // The slot of hash, or the empty slot where it would go.
    [[nodiscard]] std::size_t slot_of(std::uint64_t hash) const;
    // add, with slot the slot_of(hash).
    void add_at(std::size_t slot, std::uint64_t hash);

    // An open-addressed table of hashes, probed linearly from the hash's low bits; its size is a power of
    // two, and at most half of it is used.
    std::vector<Slot> slots_ = std::vector<Slot>(16);
    std::size_t used_ = 0;
    // For each picture, the next higher number with the same hash, or -1.
    std::vector<std::int32_t> next_;
};
