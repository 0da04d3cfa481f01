/*
 * Turns command line text into sizes, viewports and colours, and refuses options that were given
 * without being used. The parsers answer false for text they cannot take and set the caller's
 * variables after the whole text has passed, so a refusal leaves those as they were. Numbers go
 * through parse_side or parse_coordinate, colour digits through hex_digit.
 */
#include "arguments.h"

#include <charconv>

#include "report.h"

namespace {

constexpr std::int32_t largest_side = 65535;

bool parse_side(std::string_view text, std::int32_t& side)
{
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit, so "12a" reads as 12 and is
    // refused because end falls short of the text.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || text[0] == '-' ||
        text[0] == '+' || value < 1 || value > largest_side)
        return false;
    side = value;
    return true;
}

bool parse_coordinate(std::string_view text, std::int32_t& value)
{
    std::int32_t parsed = 0;
    // Negative values pass here, unlike in parse_side; a number too large for 32 bits sets error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return false;
    value = parsed;
    return true;
}

int hex_digit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool parse_size(std::string_view text, std::int32_t& width, std::int32_t& height)
{
    const std::size_t cross = text.find_first_of("xX");
    if (cross == std::string_view::npos) return false;
    // Both sides are parsed into locals, so that a bad height does not leave a new width behind.
    std::int32_t w = 0;
    std::int32_t h = 0;
    if (!parse_side(text.substr(0, cross), w) || !parse_side(text.substr(cross + 1), h)) return false;
    width = w;
    height = h;
    return true;
}

bool parse_viewport(std::string_view text, std::int32_t& x, std::int32_t& y, std::int32_t& width,
                    std::int32_t& height)
{
    std::int32_t values[4] = {};
    for (std::size_t i = 0; i < 4; ++i) {
        // The last round takes all that is left, so a fifth number is refused: "1,2,3,4,5" leaves
        // "4,5" as the height.
        const std::size_t comma = i < 3 ? text.find(',') : text.size();
        if (comma == std::string_view::npos) return false;
        const std::string_view part = text.substr(0, comma);
        if (!(i < 2 ? parse_coordinate(part, values[i]) : parse_side(part, values[i]))) return false;
        text.remove_prefix(i < 3 ? comma + 1 : comma);
    }
    x = values[0];
    y = values[1];
    width = values[2];
    height = values[3];
    return true;
}

bool parse_colour(std::string_view text, Rgba& colour)
{
    if (text.starts_with('#')) text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return false;
    // Six digits leave alpha at 255: "#ff8000" gives 255, 128, 0, 255.
    std::uint8_t channels[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = hex_digit(text[i]);
        const int low = hex_digit(text[i + 1]);
        if (high < 0 || low < 0) return false;
        channels[i / 2] = std::uint8_t(high * 16 + low);
    }
    colour = Rgba{channels[0], channels[1], channels[2], channels[3]};
    return true;
}

bool parse_colour_pair(std::string_view text, Rgba& first, Rgba& second)
{
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) return false;
    Rgba a;
    Rgba b;
    if (!parse_colour(text.substr(0, comma), a) || !parse_colour(text.substr(comma + 1), b)) return false;
    first = a;
    second = b;
    return true;
}

bool refuse_unused(std::initializer_list<OptionUse> options, const std::string& doing)
{
    // Stops at the first unused option in list order, so at most one is reported.
    for (const OptionUse& option : options)
        if (option.given && !option.used) return fail(option.name, "has no use when " + doing);
    return true;
}
