/*
 * Answers which tile or frame shows at a given time, using a table made once from the next-tile
 * links. Both constructors reduce their source to a delay and a next index per entry, -1 where the
 * entry holds. The build step then sorts the entries into cycles, holding ends and the lead-ins
 * that run into them, and records for each lead-in its root and the time to reach it. Queries only
 * read the table: one follows a single chain, the other sweeps the cycles and then descends the
 * lead-ins from their roots.
 */
#include "drawing/tile_animation.h"

#include <algorithm>
#include <utility>

#include "spritesets/spriteset.h"
#include "tilesets/tileset.h"

TileAnimation::TileAnimation(const Tileset& tileset)
{
    const std::int32_t count = tileset.get_num_tiles();
    std::vector<std::int64_t> delays(static_cast<std::size_t>(count));
    std::vector<std::int32_t> next(std::size_t(count), -1);
    for (std::int32_t i = 0; i < count; ++i) {
        const Tile& tile = tileset.get_tile(i);
        delays[std::size_t(i)] = tile.get_delay();
        // Whatever fails a test here keeps -1, so later code can index with any next_ that is not
        // negative. Requiring a positive delay also makes the length of each cycle positive, which
        // the remainders by that length depend on.
        if (tile.is_animated() && tile.get_delay() > 0 && tile.get_next_tile() >= 0 &&
            tile.get_next_tile() < count)
            next[std::size_t(i)] = tile.get_next_tile();
    }
    build(std::move(delays), std::move(next));
}

TileAnimation::TileAnimation(const SpriteDirection& direction)
{
    const auto count = std::int32_t(direction.frames.size());
    std::vector<std::int64_t> delays(static_cast<std::size_t>(count));
    std::vector<std::int32_t> next(std::size_t(count), -1);
    for (std::int32_t k = 0; k < count; ++k) {
        delays[std::size_t(k)] = direction.frames[std::size_t(k)].delay;
        // The remainder links the last frame to the first. A single frame with a positive delay
        // links to itself and becomes a cycle of one.
        if (delays[std::size_t(k)] > 0) next[std::size_t(k)] = (k + 1) % count;
    }
    build(std::move(delays), std::move(next));
}

// Expects a newly constructed object: cycle_tiles_ and cycle_length_ are appended to without being
// cleared, so a second call would mix old cycles with new ones.
void TileAnimation::build(std::vector<std::int64_t> delays, std::vector<std::int32_t> next)
{
    const std::size_t count = delays.size();
    delay_ = std::move(delays);
    next_ = std::move(next);
    root_.assign(count, -1);
    time_to_root_.assign(count, 0);
    cycle_of_.assign(count, -1);
    cycle_offset_.assign(count, 0);
    // The leading 0 lets cycle c lie between entries c and c + 1; each cycle found adds its end.
    cycle_start_.assign(1, 0);
    animated_ = std::any_of(next_.begin(), next_.end(), [](std::int32_t n) { return n >= 0; });

    // Each tile is put on the path once and taken off once: the path runs until it reaches a tile that
    // holds, a tile already placed, or a tile of its own path (a new cycle).
    enum : std::uint8_t { unseen, on_path, placed };
    std::vector<std::uint8_t> state(count, unseen);
    std::vector<std::int32_t> path;
    std::vector<std::size_t> position(count, 0);
    for (std::size_t start = 0; start < count; ++start) {
        if (state[start] != unseen) continue;
        path.clear();
        auto v = std::int32_t(start);
        while (true) {
            state[std::size_t(v)] = on_path;
            position[std::size_t(v)] = path.size();
            path.push_back(v);
            const std::int32_t n = next_[std::size_t(v)];
            // A holding tile is its own root and belongs to no cycle. It leaves the path so that
            // the unwinding below meets only tiles that have a next.
            if (n < 0) {
                root_[std::size_t(v)] = v;
                state[std::size_t(v)] = placed;
                path.pop_back();
                break;
            }
            // The rest of the chain is known already, so the whole path is lead-in to it.
            if (state[std::size_t(n)] == placed) break;
            // The path has met itself, and the cycle starts where n stands on it. For 0 -> 1 -> 2
            // -> 1 with delays 5, 3, 4 the path is 0, 1, 2 and n is 1: tiles 1 and 2 get offsets 0
            // and 3, the length is 7, and only tile 0 stays on the path as lead-in.
            if (state[std::size_t(n)] == on_path) {
                const auto cycle = std::int32_t(cycle_length_.size());
                std::int64_t offset = 0;
                for (std::size_t p = position[std::size_t(n)]; p < path.size(); ++p) {
                    const std::int32_t c = path[p];
                    root_[std::size_t(c)] = c;
                    cycle_of_[std::size_t(c)] = cycle;
                    cycle_offset_[std::size_t(c)] = offset;
                    offset += delay_[std::size_t(c)];
                    cycle_tiles_.push_back(c);
                    state[std::size_t(c)] = placed;
                }
                cycle_length_.push_back(offset);
                cycle_start_.push_back(std::int32_t(cycle_tiles_.size()));
                path.resize(position[std::size_t(n)]);
                break;
            }
            v = n;
        }
        // Runs backwards because each tile builds on the finished root and time of its next. In
        // the example above, tile 0 gets root 1 and time 5 + 0.
        for (auto p = path.rbegin(); p != path.rend(); ++p) {
            const std::int32_t u = *p;
            const std::int32_t n = next_[std::size_t(u)];
            root_[std::size_t(u)] = root_[std::size_t(n)];
            time_to_root_[std::size_t(u)] = delay_[std::size_t(u)] + time_to_root_[std::size_t(n)];
            state[std::size_t(u)] = placed;
        }
    }

    // Reversed links of the lead-in tiles, in compressed rows.
    child_start_.assign(count + 1, 0);
    // A tile that is not its own root is a lead-in. Counting it one place late makes the running
    // sum below yield start positions: if 0 and 3 of four tiles lead into 1 and the others are
    // roots, child_start_ ends as 0, 0, 2, 2, 2.
    for (std::size_t v = 0; v < count; ++v)
        if (root_[v] != std::int32_t(v)) ++child_start_[std::size_t(next_[v]) + 1];
    for (std::size_t v = 0; v < count; ++v) child_start_[v + 1] += child_start_[v];
    children_.assign(std::size_t(child_start_[count]), 0);
    // A copy of the starts serves as write positions, leaving child_start_ intact.
    std::vector<std::int32_t> fill(child_start_.begin(), child_start_.end() - 1);
    for (std::size_t v = 0; v < count; ++v)
        if (root_[v] != std::int32_t(v)) children_[std::size_t(fill[std::size_t(next_[v])]++)] = std::int32_t(v);
}

namespace {

// The tile of a cycle showing at time tau (0 <= tau < its length): the last whose offset is at most tau.
std::int32_t cycle_tile_at(std::span<const std::int32_t> tiles, const std::vector<std::int64_t>& offset,
                           std::int64_t tau)
{
    const auto after = std::upper_bound(tiles.begin(), tiles.end(), tau, [&](std::int64_t value, std::int32_t c) {
        return value < offset[std::size_t(c)];
    });
    // The first tile of a cycle has offset 0 and tau is not negative, so after is past the
    // beginning and the step back is valid. With offsets 0 and 3, tau 2 gives the first tile and
    // tau 3 the second.
    return *(after - 1);
}

}  // namespace

std::int32_t TileAnimation::frame_at(std::int32_t tile, std::int64_t t) const
{
    t = std::max<std::int64_t>(t, 0);
    auto v = std::size_t(tile);
    // A lead-in is walked tile by tile: one question about one tile. frames_at answers every tile at once.
    while (root_[v] != std::int32_t(v)) {
        if (t < delay_[v]) return std::int32_t(v);
        t -= delay_[v];
        v = std::size_t(next_[v]);
    }
    const std::int32_t cycle = cycle_of_[v];
    if (cycle < 0) return std::int32_t(v);
    // Reducing t before adding the offset keeps the sum below twice the length, however large t
    // is. Starting on offset 3 of a cycle of length 7, t = 5 gives tau 1.
    const std::int64_t tau = (cycle_offset_[v] + t % cycle_length_[std::size_t(cycle)]) %
                             cycle_length_[std::size_t(cycle)];
    const std::span<const std::int32_t> tiles(cycle_tiles_.data() + cycle_start_[std::size_t(cycle)],
                                              cycle_tiles_.data() + cycle_start_[std::size_t(cycle) + 1]);
    return cycle_tile_at(tiles, cycle_offset_, tau);
}

void TileAnimation::frames_at(std::int64_t t, std::vector<std::int32_t>& frames) const
{
    t = std::max<std::int64_t>(t, 0);
    const std::size_t count = delay_.size();
    frames.resize(count);
    // This is already the answer for holding tiles; the passes below overwrite the others.
    for (std::size_t v = 0; v < count; ++v) frames[v] = std::int32_t(v);
    if (!animated_) return;

    // Cycles: the tile shown in place of each tile of a cycle moves forward with it, so one pointer walks
    // twice round the cycle at most.
    for (std::size_t c = 0; c + 1 < cycle_start_.size(); ++c) {
        const std::span<const std::int32_t> tiles(cycle_tiles_.data() + cycle_start_[c],
                                                  cycle_tiles_.data() + cycle_start_[c + 1]);
        const std::int64_t length = cycle_length_[c];
        const std::size_t m = tiles.size();
        const std::int64_t tau = t % length;
        // Numbers two turns in a row, the second with the length added: offsets 0 and 3 with
        // length 7 read 0, 3, 7, 10.
        const auto offset_at = [&](std::size_t j) {
            return cycle_offset_[std::size_t(tiles[j % m])] + (j >= m ? length : 0);
        };
        std::size_t j = 0;
        for (std::size_t k = 0; k < m; ++k) {
            // Grows with k, so j need not go back. With those offsets and t = 5, the first tile
            // looks up 5 and shows the second; the second looks up 8 and shows the first.
            const std::int64_t at = cycle_offset_[std::size_t(tiles[k])] + tau;
            while (j + 1 < 2 * m && offset_at(j + 1) <= at) ++j;
            frames[std::size_t(tiles[k])] = tiles[j % m];
        }
    }

    // Lead-ins: walked depth first from each root, with the path from the root to the tile in hand, its
    // times to the root rising towards the tile; the tile showing is found on it by binary search.
    std::vector<std::int32_t> path;
    // Each entry is a tile and the number of path entries, root included, that come before it.
    std::vector<std::pair<std::int32_t, std::size_t>> stack;
    for (std::size_t r = 0; r < count; ++r) {
        // Roots themselves are answered by now, so one without lead-ins needs no walk.
        if (root_[r] != std::int32_t(r) || child_start_[r] == child_start_[r + 1]) continue;
        const std::int32_t cycle = cycle_of_[r];
        for (std::int32_t i = child_start_[r]; i < child_start_[r + 1]; ++i) stack.emplace_back(children_[std::size_t(i)], 1);
        path.assign(1, std::int32_t(r));
        while (!stack.empty()) {
            const auto [v, depth] = stack.back();
            stack.pop_back();
            // Drops what an earlier branch left beyond this tile's parent.
            path.resize(depth);
            path.push_back(v);
            const std::int64_t to_root = time_to_root_[std::size_t(v)];
            if (t < to_root) {
                const std::int64_t x = to_root - t;
                // The tile showing is the one nearest the root whose time to it is at least x.
                // With times 4 and 9 on the path and t = 6 for the farther tile, x is 3 and the
                // tile with time 4 shows. The search skips the root, and v itself always qualifies
                // because t is not negative.
                const auto found = std::lower_bound(path.begin() + 1, path.end(), x, [&](std::int32_t u, std::int64_t value) {
                    return time_to_root_[std::size_t(u)] < value;
                });
                frames[std::size_t(v)] = *found;
            } else if (cycle < 0) {
                frames[std::size_t(v)] = std::int32_t(r);
            } else {
                const std::int64_t length = cycle_length_[std::size_t(cycle)];
                // The time left after the lead-in counts from the root's place in its cycle, not
                // from the cycle's first tile.
                const std::int64_t tau = (cycle_offset_[r] + (t - to_root) % length) % length;
                const std::span<const std::int32_t> tiles(
                    cycle_tiles_.data() + cycle_start_[std::size_t(cycle)],
                    cycle_tiles_.data() + cycle_start_[std::size_t(cycle) + 1]);
                frames[std::size_t(v)] = cycle_tile_at(tiles, cycle_offset_, tau);
            }
            for (std::int32_t i = child_start_[std::size_t(v)]; i < child_start_[std::size_t(v) + 1]; ++i)
                stack.emplace_back(children_[std::size_t(i)], depth + 1);
        }
    }
}

std::int32_t direction_frame_at(const SpriteDirection& direction, std::int64_t t)
{
    // frame_at does not check its index, so an empty direction must be answered before asking for
    // frame 0. The table is rebuilt on each call; for repeated questions about one direction, keep
    // a TileAnimation.
    if (direction.frames.empty()) return -1;
    return TileAnimation(direction).frame_at(0, t);
}
