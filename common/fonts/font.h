#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "images/rgba_image.h"

class FileProvider;

// A font: an ordered list of character images, the character code being the index. Every image has its own
// size, so fonts may be proportional and coloured.
class Font
{
public:
    // An empty font.
    Font() = default;
    // count images of width x height, opaque black, BlendMode::Blend.
    Font(std::int32_t count, std::int32_t width, std::int32_t height);

    // Makes the font hold exactly count images: extra ones are removed, missing ones appended empty (0x0),
    // then every image is resized with RgbaImage::resize (which keeps the top-left content and changes
    // nothing for a zero or negative area). Always true.
    bool resize(std::int32_t count, std::int32_t width, std::int32_t height);

    [[nodiscard]] std::int32_t character_count() const { return static_cast<std::int32_t>(characters_.size()); }
    // Image of character code; code is not checked: 0 <= code < character_count().
    [[nodiscard]] RgbaImage& character(std::int32_t code) { return characters_[std::size_t(code)]; }
    [[nodiscard]] const RgbaImage& character(std::int32_t code) const { return characters_[std::size_t(code)]; }

    // The .rfn file (rfn_file.cpp). load reads versions 1 and 2, save writes version 2.
    [[nodiscard]] bool load(const std::string& path, FileProvider& provider);
    [[nodiscard]] bool save(const std::string& path, FileProvider& provider) const;

    // Font generation (font_generation.cpp).
    [[nodiscard]] bool import_sheet(const std::string& path, std::int32_t cell_width, std::int32_t cell_height,
                                    FileProvider& provider);
    void apply_gradient(Rgba top, Rgba bottom);

private:
    std::vector<RgbaImage> characters_;
};
