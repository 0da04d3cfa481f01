// The tile animation rule against a literal step-by-step simulation, over chosen and random chains.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "drawing/tile_animation.h"
#include "spritesets/spriteset.h"
#include "tilesets/tileset.h"

namespace {

// Nothing here is checked: next may name no tile and delay may be 0 or less, and tileset_of passes
// both on as they are, because such links are part of what is tested.
struct TileLink
{
    bool animated;
    std::int32_t next;
    std::int32_t delay;
};

Tileset tileset_of(const std::vector<TileLink>& links)
{
    Tileset tileset;
    tileset.append_tiles(std::int32_t(links.size()));
    for (std::size_t i = 0; i < links.size(); ++i) {
        Tile& tile = tileset.get_tile(std::int32_t(i));
        tile.set_animated(links[i].animated);
        tile.set_next_tile(links[i].next);
        tile.set_delay(links[i].delay);
    }
    return tileset;
}

// The rule as the header tells it: from the tile itself, one time unit after another.
std::int32_t simulated(const Tileset& tileset, std::int32_t tile, std::int64_t t)
{
    std::int32_t shown = tile;
    std::int64_t shown_for = 0;
    for (std::int64_t now = 0; now < t; ++now) {
        const Tile& current = tileset.get_tile(shown);
        // All four conditions are needed to move on. The range checks on the next tile also
        // protect get_tile in the following turn of the loop.
        const bool moves_on = current.is_animated() && current.get_delay() > 0 &&
                              current.get_next_tile() >= 0 &&
                              current.get_next_tile() < tileset.get_num_tiles();
        // A tile that doesn't move on now never will, so the remaining time can be skipped.
        if (!moves_on) return shown;
        // Equality is enough, since the count grows by one from 0 and the delay is known to be
        // positive. With a delay of 2 the tile is shown at times 0 and 1, and the next one from
        // time 2.
        if (++shown_for == current.get_delay()) {
            shown = current.get_next_tile();
            shown_for = 0;
        }
    }
    return shown;
}

void expect_simulation(const Tileset& tileset, std::int64_t until)
{
    const TileAnimation animation(tileset);
    // One vector serves all times, so frames_at has to replace what the previous call left in it,
    // not append to it.
    std::vector<std::int32_t> frames;
    for (std::int64_t t = 0; t <= until; ++t) {
        animation.frames_at(t, frames);
        ASSERT_EQ(frames.size(), std::size_t(tileset.get_num_tiles()));
        for (std::int32_t i = 0; i < tileset.get_num_tiles(); ++i) {
            // Both ways of asking, for all tiles at once and for a single tile, must agree with
            // the same simulated value.
            const std::int32_t expected = simulated(tileset, i, t);
            ASSERT_EQ(frames[std::size_t(i)], expected) << "tile " << i << " at " << t;
            ASSERT_EQ(animation.frame_at(i, t), expected) << "tile " << i << " at " << t;
        }
    }
}

TEST(TileAnimationTest, ChainsFollowTheRuleOfTheHeader)
{
    // In the cycle of three, tile 0 shows 0 for two units, then 1 and 2 for one each, and is back
    // at 0 at time 4. In the lead-in case it shows 0 for three units and then swaps between 1 and
    // 2 without returning to 0, so the lead-in mustn't be counted into the cycle.
    const struct
    {
        const char* name;
        std::vector<TileLink> tiles;
        std::vector<std::vector<std::int32_t>> shown;  // frames_at(t) for t = 0, 1, ...
    } cases[] = {
        {"a cycle of three",
         {{true, 1, 2}, {true, 2, 1}, {true, 0, 1}},
         {{0, 1, 2}, {0, 2, 0}, {1, 0, 0}, {2, 0, 1}, {0, 1, 2}}},
        {"a tile that is not animated holds and stops a chain",
         {{true, 1, 1}, {false, 0, 5}},
         {{0, 1}, {1, 1}, {1, 1}}},
        {"a delay of 0 or less holds",
         {{true, 1, 0}, {true, 2, 1}, {true, 1, -3}},
         {{0, 1, 2}, {0, 2, 2}, {0, 2, 2}}},
        {"a next tile that names no tile holds",
         {{true, 7, 1}, {true, -1, 2}, {true, 0, 1}},
         {{0, 1, 2}, {0, 1, 0}, {0, 1, 0}}},
        {"a lead-in into a cycle that never comes back",
         {{true, 1, 3}, {true, 2, 1}, {true, 1, 1}},
         {{0, 1, 2}, {0, 2, 1}, {0, 1, 2}, {1, 2, 1}, {2, 1, 2}, {1, 2, 1}}},
        {"a tile that moves on to itself", {{true, 0, 4}}, {{0}, {0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Tileset tileset = tileset_of(c.tiles);
        const TileAnimation animation(tileset);
        std::vector<std::int32_t> frames;
        for (std::size_t t = 0; t < c.shown.size(); ++t) {
            animation.frames_at(std::int64_t(t), frames);
            EXPECT_EQ(frames, c.shown[t]) << "at " << t;
        }
        // The lists written out above cover a few times only; the simulation carries each case on
        // to time 40, through many turns of the short cycles.
        expect_simulation(tileset, 40);
    }
}

TEST(TileAnimationTest, RandomChainsMatchTheSimulation)
{
    std::mt19937 random(18);
    for (int round = 0; round < 300; ++round) {
        const auto count = std::int32_t(1 + random() % 24);
        std::vector<TileLink> links(static_cast<std::size_t>(count));
        for (TileLink& link : links) {
            // Mostly links within the tileset, some out of it; delays mostly small, some 0 or negative.
            link.animated = random() % 8 != 0;
            // The result runs from -1 to count, so one value at each end names no tile.
            link.next = std::int32_t(random() % std::uint32_t(count + 2)) - 1;
            // The delay runs from -1 to 4; two of the six values make the tile hold.
            link.delay = std::int32_t(random() % 6) - 1;
        }
        SCOPED_TRACE(round);
        expect_simulation(tileset_of(links), 60);
    }
}

TEST(TileAnimationTest, LargeTimesAndNegativeTimes)
{
    // 0 -> 1 -> 2 -> 1 with delays 5, 7, 11: after the lead-in of 5 the cycle of 18 repeats.
    const Tileset tileset = tileset_of({{true, 1, 5}, {true, 2, 7}, {true, 1, 11}});
    const TileAnimation animation(tileset);
    // The 7 is the time spent on tile 1 within the cycle, so tile 2 has just come up at t and tile
    // 1 is still shown at t - 1. The time is about 18 * 10^12: it needs 64 bits, and stepping
    // through it unit by unit would take far too long.
    const std::int64_t t = 5 + 18 * std::int64_t(1'000'000'000'000) + 7;
    EXPECT_EQ(animation.frame_at(0, t), 2);
    EXPECT_EQ(animation.frame_at(0, t - 1), 1);
    // Before time 0 a tile shows itself, as it does at time 0.
    EXPECT_EQ(animation.frame_at(0, -5), 0);
    std::vector<std::int32_t> frames;
    animation.frames_at(t, frames);
    // Tiles 1 and 2 have no lead-in, and t leaves 12 when divided by 18. Tile 1 shows itself for 7
    // and then tile 2; tile 2 shows itself for 11 and then tile 1.
    EXPECT_EQ(frames, (std::vector<std::int32_t>{2, 2, 1}));
    EXPECT_TRUE(animation.is_animated());
    // A tile marked as animated with a delay of 0 never changes, so it doesn't make the tileset
    // animated.
    EXPECT_FALSE(TileAnimation(tileset_of({{false, 0, 3}, {true, 0, 0}})).is_animated());
}

TEST(TileAnimationTest, SpriteDirectionsCycleThroughTheirFrames)
{
    SpriteDirection walk{"walk", {{4, 2}, {5, 3}, {6, 1}}};
    // The delays 2, 3 and 1 repeat after 6, so time 7 is like time 1. The results are positions in
    // the list of frames, not the values 4, 5 and 6 stored in them.
    const std::int32_t expected[] = {0, 0, 1, 1, 1, 2, 0, 0, 1};
    for (std::int64_t t = 0; t < 9; ++t)
        EXPECT_EQ(direction_frame_at(walk, t), expected[t]) << t;
    walk.frames[1].delay = 0;  // holds once reached
    EXPECT_EQ(direction_frame_at(walk, 1), 0);
    EXPECT_EQ(direction_frame_at(walk, 100), 1);
    // Without frames there is no position to give; the result is -1, which mustn't be used as an
    // index.
    EXPECT_EQ(direction_frame_at(SpriteDirection{"none", {}}, 3), -1);
}

}  // namespace
