#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "allocation_probe.h"
#include "spritesets/spriteset.h"

// actual and expected agree in frame size, box, images (size and pixels, not blend modes), direction names
// and frames.
inline void expect_same_spriteset(const Spriteset& actual, const Spriteset& expected)
{
    EXPECT_EQ(actual.get_frame_width(), expected.get_frame_width());
    EXPECT_EQ(actual.get_frame_height(), expected.get_frame_height());
    std::int32_t a[4], e[4];
    actual.get_box(a[0], a[1], a[2], a[3]);
    expected.get_box(e[0], e[1], e[2], e[3]);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(a[i], e[i]) << "box value " << i;
    ASSERT_EQ(actual.image_count(), expected.image_count());
    for (std::int32_t i = 0; i < expected.image_count(); ++i)
        EXPECT_TRUE(actual.get_image(i).equals(expected.get_image(i))) << "image " << i;
    ASSERT_EQ(actual.direction_count(), expected.direction_count());
    for (std::int32_t d = 0; d < expected.direction_count(); ++d) {
        EXPECT_EQ(actual.get_direction_name(d), expected.get_direction_name(d)) << "direction " << d;
        ASSERT_EQ(actual.frame_count(d), expected.frame_count(d)) << "direction " << d;
        for (std::int32_t f = 0; f < expected.frame_count(d); ++f) {
            EXPECT_EQ(actual.get_frame_index(d, f), expected.get_frame_index(d, f)) << d << "/" << f;
            EXPECT_EQ(actual.get_frame_delay(d, f), expected.get_frame_delay(d, f)) << d << "/" << f;
        }
    }
}

// A small spriteset with something in every field, to show that a refused operation changed nothing.
inline Spriteset marked_spriteset()
{
    Spriteset spriteset;
    spriteset.create(3, 2, 2, 2, 1);
    spriteset.get_image(1).set_pixel(2, 1, Rgba{10, 20, 30, 40});
    spriteset.set_direction_name(1, "kept");
    spriteset.set_frame_index(1, 0, 1);
    spriteset.set_frame_delay(1, 0, 77);
    spriteset.set_box(1, 1, 2, 0);
    return spriteset;
}

// attempt(spriteset) answers false for a marked spriteset, leaves it unchanged, and allocates nothing of a
// megabyte or more on the way.
template <typename Attempt>
void expect_refused_small(Attempt attempt)
{
    Spriteset spriteset = marked_spriteset();
    reset_largest_allocation();
    EXPECT_FALSE(attempt(spriteset));
    EXPECT_LT(largest_allocation(), std::size_t(1) << 20);
    expect_same_spriteset(spriteset, marked_spriteset());
}
