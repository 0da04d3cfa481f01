#pragma once

#include <gtest/gtest.h>

#include "fonts/font.h"

// actual holds as many characters as expected, each with equal size and pixels.
inline void expect_same_font(const Font& actual, const Font& expected)
{
    ASSERT_EQ(actual.character_count(), expected.character_count());
    for (std::int32_t i = 0; i < expected.character_count(); ++i) {
        EXPECT_TRUE(actual.character(i).equals(expected.character(i))) << "character " << i;
    }
}
