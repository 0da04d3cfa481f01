#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "images/rgba.h"

// The values of gamedata's options, read from their text. Each answers false, leaving its result unchanged,
// for a text that is not exactly of its form.

// "WxH" (or "WXH"): two decimal numbers of 1 to 65535.
[[nodiscard]] bool parse_size(std::string_view text, std::int32_t& width, std::int32_t& height);
// "X,Y,W,H": X and Y decimal numbers of 32 bits with an optional '-', W and H of 1 to 65535.
[[nodiscard]] bool parse_viewport(std::string_view text, std::int32_t& x, std::int32_t& y, std::int32_t& width,
                                  std::int32_t& height);
// "RRGGBB" or "RRGGBBAA" in hexadecimal digits of either case, optionally after a '#'; alpha is 255 when
// not given.
[[nodiscard]] bool parse_colour(std::string_view text, Rgba& colour);
// "TOP,BOTTOM": two colours as parse_colour reads them.
[[nodiscard]] bool parse_colour_pair(std::string_view text, Rgba& first, Rgba& second);

// An option of a command line: whether it was given, and whether what the command does has a use for it.
struct OptionUse
{
    const char* name;
    bool given;
    bool used;
};
// An option given that has no use would be ignored without a word; this makes it an error instead. Fails
// (see report.h) with "<option>: has no use when <doing>" for the first such option.
[[nodiscard]] bool refuse_unused(std::initializer_list<OptionUse> options, const std::string& doing);
