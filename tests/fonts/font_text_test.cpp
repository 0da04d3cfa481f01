// Text drawn with a font, against its characters blitted one by one.

#include <gtest/gtest.h>

#include <string>

#include "fonts/font.h"
#include "images/rgba_image.h"

namespace {

// Three characters of their own sizes and colours: code 0 2x3 opaque red, code 1 3x2 translucent green,
// code 2 1x1 blue; codes 3 and up are not in the font.
Font sample_font()
{
    Font font;
    (void)font.resize(3, 1, 1);
    font.character(0) = RgbaImage(2, 3, Rgba{255, 0, 0, 255});
    font.character(1) = RgbaImage(3, 2, Rgba{0, 255, 0, 100});
    font.character(2) = RgbaImage(1, 1, Rgba{0, 0, 255, 255});
    return font;
}

TEST(FontTextTest, ExtentsAreTheWidestLineByTheLinesTimesTheTallestCharacter)
{
    const Font font = sample_font();
    EXPECT_EQ(font.height(), 3);
    EXPECT_EQ(Font().height(), 0);
    const struct
    {
        std::string text;
        std::int64_t width, height;
    } cases[] = {
        {"", 0, 3},
        {std::string("\0\1\2", 3), 6, 3},
        {std::string("\1\n\0\0\0", 5), 6, 6},
        {"\n\n", 0, 9},
        {std::string("\2\x7f\xff\3", 4), 1, 3},  // codes beyond the font take no room
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(font.text_width(c.text), c.width);
        const Font::Extent extent = font.text_extent(c.text);
        EXPECT_EQ(extent.width, c.width);
        EXPECT_EQ(extent.height, c.height);
    }
}

TEST(FontTextTest, TextIsItsCharactersBlittedOneByOne)
{
    const Font font = sample_font();
    const std::string text("\0\1\x41\2\n\2\0\n\n\1", 10);
    for (const BlendMode mode : {BlendMode::Blend, BlendMode::Replace, BlendMode::RgbOnly}) {
        for (const auto& [x, y] : {std::pair{1, 2}, std::pair{-3, -1}, std::pair{4, 9}}) {
            SCOPED_TRACE(testing::Message() << int(mode) << " at " << x << ", " << y);
            RgbaImage drawn(9, 12, Rgba{10, 20, 30, 200});
            drawn.set_blend_mode(mode);
            RgbaImage expected = drawn;
            font.draw_text(drawn, x, y, text);
            // Line 0: codes 0, 1, (65: none), 2; line 1: 2, 0; line 2 empty; line 3: 1.
            expected.blit(font.character(0), x, y);
            expected.blit(font.character(1), x + 2, y);
            expected.blit(font.character(2), x + 5, y);
            expected.blit(font.character(2), x, y + 3);
            expected.blit(font.character(0), x + 1, y + 3);
            expected.blit(font.character(1), x, y + 9);
            EXPECT_TRUE(drawn.equals(expected));
        }
    }
}

}  // namespace
