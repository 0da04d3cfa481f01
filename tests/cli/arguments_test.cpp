// The values of gamedata's options read from their text.

#include "arguments.h"

#include <gtest/gtest.h>

namespace {

// Its alpha of 7 sets it apart from the colours spelt in the refused pairs below, so a stray write
// to an output shows.
constexpr Rgba red_marker{255, 0, 0, 7};

TEST(Arguments, SizesAreTwoNumbersFromOneTo65535)
{
    // The limits are tried from both sides: 1 and 65535 pass, 0 and 65536 do not. 99999999999 is
    // too large even for the 32-bit outputs, so it must be refused rather than cut down to fit.
    const struct
    {
        const char* text;
        bool read;
        std::int32_t width, height;
    } cases[] = {
        {"16x16", true, 16, 16}, {"1X65535", true, 1, 65535}, {"0x4", false, 0, 0},
        {"4x0", false, 0, 0},    {"65536x1", false, 0, 0},    {"-4x4", false, 0, 0},
        {"+4x4", false, 0, 0},   {"4x", false, 0, 0},         {"x4", false, 0, 0},
        {"4", false, 0, 0},      {"4x4x4", false, 0, 0},      {" 4x4", false, 0, 0},
        {"4x4 ", false, 0, 0},   {"", false, 0, 0},           {"99999999999x1", false, 0, 0},
    };
    for (const auto& c : cases) {
        std::int32_t width = 0;
        std::int32_t height = 0;
        // Both outputs must still be 0 after a refusal: for "4x0", storing the valid 4 before the
        // height is checked would fail the width test.
        EXPECT_EQ(parse_size(c.text, width, height), c.read) << c.text;
        EXPECT_EQ(width, c.width) << c.text;
        EXPECT_EQ(height, c.height) << c.text;
    }
}

TEST(Arguments, ColoursAreSixOrEightHexadecimalDigits)
{
    // Serves as the starting value of the output and, in the table, as the mark of a text to be
    // refused.
    const Rgba unset{1, 2, 3, 4};
    const struct
    {
        const char* text;
        Rgba colour;
    } cases[] = {
        {"FF8000", {255, 128, 0, 255}},
        {"#ff800080", {255, 128, 0, 128}},
        {"00000000", {0, 0, 0, 0}},
        {"FF80", unset},
        {"FF80000", unset},
        {"GG0000", unset},
        {"##FF0000", unset},
        {"", unset},
        {"red", unset},
    };
    for (const auto& c : cases) {
        Rgba colour = unset;
        // The expected result comes from the row's colour, so no accepted row may spell 01020304,
        // which equals unset.
        EXPECT_EQ(parse_colour(c.text, colour), !(c.colour == unset)) << c.text;
        EXPECT_EQ(colour, c.colour) << c.text;
    }
}

TEST(Arguments, AColourPairIsTwoColoursAroundAComma)
{
    Rgba top;
    Rgba bottom;
    ASSERT_TRUE(parse_colour_pair("FFFFFF,00000080", top, bottom));
    EXPECT_EQ(top, (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(bottom, (Rgba{0, 0, 0, 128}));
    // "FFFFFF," has a good first half, so the first output may be written only once the second
    // colour has been read as well.
    for (const char* text : {"FFFFFF", "FFFFFF,", ",FFFFFF", "FFFFFF;000000", "FFFFFF,000000,000000"}) {
        Rgba first = red_marker;
        Rgba second = red_marker;
        EXPECT_FALSE(parse_colour_pair(text, first, second)) << text;
        EXPECT_EQ(first, red_marker) << text;
        EXPECT_EQ(second, red_marker) << text;
    }
}

}  // namespace
