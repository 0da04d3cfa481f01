/*
 * Hashes pictures and maintains the table that leads from a hash to the numbers of the pictures
 * sharing it. Both lookup and insertion start at slot_of; add_at then either extends that slot's
 * chain through next_ or claims the empty slot. A slot index holds only until the next add_at,
 * which may rebuild the table.
 */
#include "images/picture_index.h"

#include <cstring>

namespace {

__extension__ typedef unsigned __int128 Product;

constexpr std::uint64_t key0 = 0xa0761d6478bd642fULL;
constexpr std::uint64_t key1 = 0xe7037ed1a0b428dbULL;
constexpr std::uint64_t key2 = 0x8ebc6af09c88c6e3ULL;
constexpr std::uint64_t key3 = 0x589965cc75374cc3ULL;

// The two halves of the 128-bit product folded together: every input bit reaches most output bits.
std::uint64_t mix(std::uint64_t a, std::uint64_t b)
{
    const Product product = Product(a) * b;
    return std::uint64_t(product) ^ std::uint64_t(product >> 64);
}

std::uint64_t word_at(const std::uint8_t* bytes)
{
    std::uint64_t word;
    // Copied because bytes need not be aligned for a 64-bit read; the word follows the machine's
    // byte order, and so does the hash.
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// A 64-bit hash of count bytes under seed: 16 bytes are folded in per multiplication, in two independent
// lanes over 32-byte blocks, so that long pictures hash at memory speed.
std::uint64_t hash_bytes(const std::uint8_t* bytes, std::size_t count, std::uint64_t seed)
{
    std::uint64_t a = mix(seed ^ key0, count ^ key1);
    std::uint64_t b = a ^ key2;
    std::size_t left = count;
    for (; left >= 32; left -= 32, bytes += 32) {
        a = mix(word_at(bytes) ^ key1, word_at(bytes + 8) ^ a);
        b = mix(word_at(bytes + 16) ^ key2, word_at(bytes + 24) ^ b);
    }
    a ^= b;
    for (; left >= 16; left -= 16, bytes += 16)
        a = mix(word_at(bytes) ^ key1, word_at(bytes + 8) ^ a);
    // The last 1 to 15 bytes are padded with zeros so that word_at stays inside the input: 60
    // bytes take one 32-byte block, one 16-byte step and a 12-byte tail.
    if (left > 0) {
        std::uint8_t tail[16] = {};
        std::memcpy(tail, bytes, left);
        a = mix(word_at(tail) ^ key3, word_at(tail + 8) ^ a);
    }
    return mix(a ^ key0, key3);
}

}  // namespace

std::uint64_t PictureIndex::hash(const RgbaImage& picture)
{
    const std::size_t count = std::size_t(picture.width()) * std::size_t(picture.height()) * sizeof(Rgba);
    // Width and height sit in separate halves, so 2x3 and 3x2 pictures with identical bytes get
    // different seeds.
    const std::uint64_t size =
        std::uint64_t(std::uint32_t(picture.width())) << 32 | std::uint32_t(picture.height());
    return hash_bytes(reinterpret_cast<const std::uint8_t*>(picture.pixels()), count, size);
}

std::size_t PictureIndex::slot_of(std::uint64_t hash) const
{
    // The mask wraps the probe, from slot 15 to 0 in a table of 16. The loop ends because add_at
    // keeps at least half the slots empty.
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = std::size_t(hash) & mask;
    while (slots_[slot].first != -1 && slots_[slot].hash != hash)
        slot = (slot + 1) & mask;
    return slot;
}

void PictureIndex::add(std::uint64_t hash)
{
    add_at(slot_of(hash), hash);
}

void PictureIndex::add_at(std::size_t at, std::uint64_t hash)
{
    // Must be read before the push_back, which raises size().
    const std::int32_t number = size();
    next_.push_back(-1);
    Slot& slot = slots_[at];
    // Appending at the tail keeps each chain ascending, which is why the first match in find is
    // the lowest number.
    if (slot.first != -1) {
        next_[std::size_t(slot.last)] = number;
        slot.last = number;
        return;
    }
    slot = Slot{hash, number, number};
    // With 16 slots the ninth distinct hash makes 18 > 16 and doubles the table; entries then need
    // new slots because the mask has one more bit, while next_ stays valid.
    if (++used_ * 2 <= slots_.size()) return;
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    for (const Slot& moved : old) {
        if (moved.first != -1) slots_[slot_of(moved.hash)] = moved;
    }
}
