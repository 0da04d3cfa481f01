/*
 * Sizes a font's character list, taking a negative count as zero.
 */
#include "fonts/font.h"

#include <algorithm>

Font::Font(std::int32_t count, std::int32_t width, std::int32_t height)
    : characters_(std::size_t(std::max(count, 0)), RgbaImage(width, height, opaque_black))
{
}

bool Font::resize(std::int32_t count, std::int32_t width, std::int32_t height)
{
    // Clamped before the cast, as -1 would become a huge std::size_t and make the vector throw.
    characters_.resize(std::size_t(std::max(count, 0)));
    for (RgbaImage& image : characters_)
        image.resize(width, height);
    return true;
}
