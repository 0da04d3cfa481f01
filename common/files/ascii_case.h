#pragma once

// Comparisons of short names (file name endings, direction names) in which ASCII letters match in either
// case. Every other byte, UTF-8 included, must be equal: no locale is consulted.

#include <algorithm>
#include <string_view>

// The byte with an ASCII capital letter made small; every other byte as it is.
[[nodiscard]] constexpr char ascii_lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Whether a and b are equal, ASCII letter case ignored ("North" equals "NORTH").
[[nodiscard]] constexpr bool equals_ignoring_case(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return ascii_lower(x) == ascii_lower(y);
           });
}

// Whether name ends in ending, ASCII letter case ignored ("MAP.VSP" ends in ".vsp").
[[nodiscard]] constexpr bool ends_with_ignoring_case(std::string_view name, std::string_view ending)
{
    return name.size() >= ending.size() &&
           equals_ignoring_case(name.substr(name.size() - ending.size()), ending);
}
