// A program of another project, built against the installed library only: it loads a .rfn font, draws its
// characters side by side into a picture, saves the picture as PNG, reads it back and prints its pixels.

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "files/stdio_file_provider.h"
#include "fonts/font.h"
#include "images/rgba_image.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::printf("Usage: consumer font.rfn picture.png\n");
        return 1;
    }
    Font font;
    if (!font.load(argv[1], default_file_provider)) return 1;

    std::int32_t width = 0;
    std::int32_t height = 0;
    for (std::int32_t code = 0; code < font.character_count(); ++code) {
        width += font.character(code).width();
        height = std::max(height, font.character(code).height());
    }
    RgbaImage picture(width, height, transparent_black);
    picture.set_blend_mode(BlendMode::Replace);
    std::int32_t x = 0;
    for (std::int32_t code = 0; code < font.character_count(); ++code) {
        picture.blit(font.character(code), x, 0);
        x += font.character(code).width();
    }
    if (!picture.save(argv[2], default_file_provider)) return 1;

    RgbaImage saved;
    if (!saved.load(argv[2], default_file_provider)) return 1;
    std::printf("%d characters, picture %dx%d\n", font.character_count(), saved.width(), saved.height());
    for (std::int32_t y = 0; y < saved.height(); ++y) {
        for (std::int32_t column = 0; column < saved.width(); ++column) {
            const Rgba pixel = saved.pixels()[y * saved.width() + column];
            std::printf("%s%02x%02x%02x%02x", column == 0 ? "" : " ", pixel.red, pixel.green, pixel.blue,
                        pixel.alpha);
        }
        std::printf("\n");
    }
    return 0;
}
