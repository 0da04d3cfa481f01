// Fonts and pictures: reading them and describing them.

#include <algorithm>
#include <utility>

#include "fonts/font.h"
#include "images/rgba_image.h"
#include "models.h"
#include "report.h"

bool read_font(const std::string& path, FileProvider& files, Font& font)
{
    // Whatever is printed to standard output during the load is held back, since the command may
    // be writing its own result there.
    const bool loaded = with_standard_output_silenced([&] { return font.load(path, files); });
    return loaded || fail(path, "not a readable font: damaged, truncated or of an unknown version");
}

bool read_picture(const std::string& path, FileProvider& files, RgbaImage& picture)
{
    // The message speaks of every format because a file without a known signature or name is taken
    // for a picture, so this load is the last attempt.
    return picture.load(path, files) ||
           fail(path, "in no format gamedata reads: neither one of the game formats nor a picture");
}

nlohmann::json describe_font(const Font& font)
{
    nlohmann::json characters = nlohmann::json::array();
    std::int32_t widest = 0;
    std::int32_t tallest = 0;
    for (std::int32_t code = 0; code < font.character_count(); ++code) {
        const RgbaImage& image = font.character(code);
        // Two numbers in braces become the array [width, height], and its index in the list is the
        // character's code. The maxima are taken separately: 8x16 and 10x12 give widest 10 and
        // tallest 16.
        characters.push_back({image.width(), image.height()});
        widest = std::max(widest, image.width());
        tallest = std::max(tallest, image.height());
    }
    return {{"character_count", font.character_count()},
            {"widest", widest},
            {"tallest", tallest},
            {"sizes", std::move(characters)}};
}

nlohmann::json describe_picture(const RgbaImage& picture)
{
    return {{"width", picture.width()}, {"height", picture.height()}};
}
