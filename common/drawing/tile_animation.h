#pragma once

#include <cstdint>
#include <span>
#include <vector>

class Tileset;
struct SpriteDirection;

// Which tile (or sprite frame) shows at a time t, for every tile of a tileset at once.
//
// Time is an integer t >= 0 in the tiles' own delay units (a negative t counts as 0). A tile that moves on
// shows itself for 0 <= t < its delay, then hands over to its next tile, which shows itself for that tile's
// delay, and so on along the chain. A tile moves on when it is animated, its delay is above 0 and its next
// tile names a tile of the tileset (0 .. count - 1). Every other tile holds:
// - a tile that is not animated, or whose delay is 0 or less, shows itself for ever; reached in a chain, it
//   stops the chain there (the animation ends on it);
// - a next tile that names no tile (negative, or the count or more) makes the tile hold as well: it shows
//   itself for ever once reached, so a broken chain ends on its last valid tile instead of showing nothing;
// - a chain that runs into a cycle which does not come back to its first tile shows its lead-in once, then
//   repeats the cycle for ever (tile 0 -> 1 -> 2 -> 1 shows 0, 1, 2, 1, 2, ...).
// This is the same as following the chain step by step, t at a time, from the tile itself; only faster.
//
// A sprite direction follows the same rule with its frames as the tiles: frame k moves on to frame k + 1,
// the last frame back to the first, a frame whose delay is 0 or less holds for ever once reached.
//
// The chain table is built once, in time linear in the number of tiles; frames_at then answers for every
// tile in linear time, apart from tiles on the lead-in of a chain (before its cycle or last tile), which
// take a binary search over that lead-in.
class TileAnimation
{
public:
    // No tiles.
    TileAnimation() = default;
    explicit TileAnimation(const Tileset& tileset);
    // The frames of direction, by position; no tiles when it has no frames.
    explicit TileAnimation(const SpriteDirection& direction);

    // The number of tiles (or frames) the table was built from.
    [[nodiscard]] std::int32_t size() const { return std::int32_t(delay_.size()); }
    // Whether any tile moves on; when none does, every tile shows itself at every time.
    [[nodiscard]] bool is_animated() const { return animated_; }
    // The tile shown in place of tile at time t; tile must lie in 0 .. size() - 1 (not checked).
    [[nodiscard]] std::int32_t frame_at(std::int32_t tile, std::int64_t t) const;
    // frame_at(i, t) for every tile i, written into frames (resized to size()).
    void frames_at(std::int64_t t, std::vector<std::int32_t>& frames) const;

private:
    // delays and next tiles; next_ is -1 for a tile that holds.
    void build(std::vector<std::int64_t> delays, std::vector<std::int32_t> next);

    std::vector<std::int64_t> delay_;
    std::vector<std::int32_t> next_;
    // The tile where the chain from each tile stops being a lead-in: the first tile of its cycle it reaches,
    // or the tile it holds on; and the time from the tile to it.
    std::vector<std::int32_t> root_;
    std::vector<std::int64_t> time_to_root_;
    // Cycles: for a tile on a cycle, its cycle's number and the time from the cycle's first tile to it.
    std::vector<std::int32_t> cycle_of_;
    std::vector<std::int64_t> cycle_offset_;
    // The tiles of each cycle in order, cycle c at cycle_tiles_[cycle_start_[c] .. cycle_start_[c + 1]).
    std::vector<std::int32_t> cycle_tiles_;
    std::vector<std::int32_t> cycle_start_;
    std::vector<std::int64_t> cycle_length_;
    // The tiles whose chain passes through each tile first (reversed next), for the walk of frames_at.
    std::vector<std::int32_t> child_start_;
    std::vector<std::int32_t> children_;
    bool animated_ = false;
};

// The position of the frame of direction shown at time t by the rule above; -1 when it has no frames.
// Linear in the number of frames.
[[nodiscard]] std::int32_t direction_frame_at(const SpriteDirection& direction, std::int64_t t);
