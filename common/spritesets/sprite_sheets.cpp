// Sprite sheets: Spriteset::import_from_image and the three exports, all through the default file provider.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "files/stdio_file_provider.h"
#include "spritesets/frame_images.h"
#include "spritesets/spriteset.h"

namespace {

// Turns a picture holding a grid of frames into a spriteset, and draws a spriteset's images or
// animations back onto one picture. Cutting works on local vectors and hands them to the members
// last, so a refused sheet changes nothing. Drawing works out the sheet size in 64 bits, has
// make_sheet allocate it, fills the cells and only then saves, so a sheet that cannot be made
// never reaches the file provider. The column and row exports copy raw pixels, while the
// directions sheet blits them.
constexpr Rgba white{255, 255, 255, 255};
constexpr std::int32_t imported_delay = 8;

// A picture of width x height in colour, when it has a pixel, its sides fit 32 bits and memory holds it.
bool make_sheet(RgbaImage& sheet, std::int64_t width, std::int64_t height, Rgba colour)
{
    constexpr std::int64_t max_side = std::numeric_limits<std::int32_t>::max();
    // The sides are compared before the casts: 4294967297 would otherwise narrow to 1 and pass as
    // a tiny picture.
    return width > 0 && height > 0 && width <= max_side && height <= max_side &&
           make_filled_image(sheet, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height),
                             colour);
}

// Copies the width x height frame of image into sheet with its top-left pixel at (x, y), all four channels,
// transparent black where image is smaller. The frame lies inside sheet.
void copy_frame(const RgbaImage& image, std::int32_t width, std::int32_t height, RgbaImage& sheet,
                std::int32_t x, std::int32_t y)
{
    for (std::int32_t row = 0; row < height; ++row) {
        // The offset is computed in std::size_t, since row times sheet width can exceed 32 bits
        // even when both sides fit.
        Rgba* to = sheet.pixels() + std::size_t(y + row) * std::size_t(sheet.width()) + std::size_t(x);
        const std::span<const Rgba> part = frame_row_part(image, row, width);
        // Rows below the image give an empty span with a null pointer, which memcpy must not
        // receive even for zero bytes.
        if (!part.empty()) std::memcpy(to, part.data(), part.size() * 4);
        // Fills what the image did not cover: a 10-pixel row in a 16-pixel frame gets 10 copied
        // and 6 cleared, a missing row all 16. The sheet's earlier colour therefore never shows
        // inside a frame.
        std::fill(to + part.size(), to + width, transparent_black);
    }
}

// The images on white, one pixel of white around each: in a column, or in a row.
bool export_images(const std::vector<RgbaImage>& images, std::int32_t width, std::int32_t height,
                   bool in_column, const std::string& path, FileProvider& provider)
{
    const auto count = std::int64_t(images.size());
    // Neighbouring images share one white line, hence count * (side + 1) + 1. Three 16x32 images
    // give an 18x100 column or a 52x34 row; no images still give a white line one pixel thick.
    const std::int64_t sheet_width =
        in_column ? std::int64_t(width) + 2 : count * (std::int64_t(width) + 1) + 1;
    const std::int64_t sheet_height =
        in_column ? count * (std::int64_t(height) + 1) + 1 : std::int64_t(height) + 2;
    RgbaImage sheet;
    if (!make_sheet(sheet, sheet_width, sheet_height, white)) return false;
    for (std::size_t i = 0; i < images.size(); ++i) {
        // The cast and the 32-bit products below cannot overflow, because make_sheet has already
        // accepted a side that is larger than each of them.
        const auto step = static_cast<std::int32_t>(i);
        if (in_column) {
            // With 32-pixel-high frames, image 2 starts at row 1 + 2 * 33 = 67 and ends at row 98,
            // leaving row 99 white.
            copy_frame(images[i], width, height, sheet, 1, 1 + step * (height + 1));
        } else {
            copy_frame(images[i], width, height, sheet, 1 + step * (width + 1), 1);
        }
    }
    return sheet.save(path, provider);
}

}  // namespace

bool Spriteset::import_from_image(const std::string& path, std::int32_t frame_width,
                                  std::int32_t frame_height, Rgba transparent)
{
    // Repeats the check of the in-memory form so that a bad frame size is refused before the file
    // is read.
    if (frame_width < 1 || frame_height < 1) return false;
    RgbaImage sheet;
    return sheet.load(path, default_file_provider) &&
           import_from_image(std::move(sheet), frame_width, frame_height, transparent);
}

bool Spriteset::import_from_image(RgbaImage sheet, std::int32_t frame_width, std::int32_t frame_height,
                                  Rgba transparent)
{
    if (frame_width < 1 || frame_height < 1) return false;
    if (sheet.width() % frame_width != 0 || sheet.height() % frame_height != 0) return false;
    const std::int32_t columns = sheet.width() / frame_width;
    const std::int32_t rows = sheet.height() / frame_height;
    // The product is taken in 64 bits; once it is within the limit, r * columns + c below fits 32
    // bits.
    if (std::int64_t(columns) * rows > max_cut_images) return false;
    // Done once on the whole sheet before cutting, so every image receives the cleared alpha with
    // its copied rows. The sheet is a by-value parameter, so a caller that passed a copy keeps its
    // own pixels.
    sheet.set_alpha_where(transparent, 0);

    // Frame c of row r shows image r * columns + c, so every image is one block of the sheet.
    std::vector<RgbaImage> images(std::size_t(columns) * std::size_t(rows));
    std::vector<SpriteDirection> directions(static_cast<std::size_t>(rows));
    for (std::int32_t r = 0; r < rows; ++r) {
        SpriteDirection& direction = directions[std::size_t(r)];
        // Names and blend modes are matched by position and read from the old members, which is
        // why those must stay in place until the loops end.
        if (std::size_t(r) < directions_.size()) direction.name = directions_[std::size_t(r)].name;
        for (std::int32_t c = 0; c < columns; ++c) {
            const std::int32_t index = r * columns + c;
            RgbaImage& image = images[std::size_t(index)];
            if (!make_filled_image(image, frame_width, frame_height)) return false;
            // Set after make_filled_image, which assigns a whole new image and would replace a
            // mode set earlier.
            if (std::size_t(index) < images_.size())
                image.set_blend_mode(images_[std::size_t(index)].blend_mode());
            for (std::int32_t y = 0; y < frame_height; ++y) {
                // In a sheet 64 pixels wide with 16x32 frames, r = 1, c = 2, y = 3 starts at row
                // 35, column 32, which is pixel 35 * 64 + 32 = 2272.
                const Rgba* from = sheet.pixels() +
                                   std::size_t(r * frame_height + y) * std::size_t(sheet.width()) +
                                   std::size_t(c) * std::size_t(frame_width);
                std::memcpy(image.pixels() + std::size_t(y) * std::size_t(frame_width), from,
                            std::size_t(frame_width) * 4);
            }
            direction.frames.push_back(SpriteFrame{index, imported_delay});
        }
    }
    // Everything that can fail lies above; from here on there are only plain assignments and
    // moves, so the members change together.
    frame_width_ = frame_width;
    frame_height_ = frame_height;
    images_ = std::move(images);
    directions_ = std::move(directions);
    return true;
}

bool Spriteset::export_images_column(const std::string& path) const
{
    return export_images_column(path, default_file_provider);
}

bool Spriteset::export_images_row(const std::string& path) const
{
    return export_images_row(path, default_file_provider);
}

bool Spriteset::export_directions_sheet(const std::string& path) const
{
    return export_directions_sheet(path, default_file_provider);
}

bool Spriteset::export_images_column(const std::string& path, FileProvider& provider) const
{
    return export_images(images_, frame_width_, frame_height_, true, path, provider);
}

bool Spriteset::export_images_row(const std::string& path, FileProvider& provider) const
{
    return export_images(images_, frame_width_, frame_height_, false, path, provider);
}

bool Spriteset::draw_directions_sheet(std::int64_t max_pixels, RgbaImage& picture) const
{
    // The longest direction sets the sheet width; shorter ones leave transparent cells at the
    // right.
    std::size_t most_frames = 0;
    for (const SpriteDirection& direction : directions_)
        most_frames = std::max(most_frames, direction.frames.size());
    const std::int64_t width = std::int64_t(frame_width_) * std::int64_t(most_frames);
    const std::int64_t height = std::int64_t(frame_height_) * std::int64_t(directions_.size());
    RgbaImage sheet;
    // Dividing avoids overflowing width * height: with max_pixels 100 and height 30 the quotient
    // is 3, so width 4 (120 pixels) is refused and width 3 (90) passes. Testing height first
    // prevents a division by zero.
    if (width > 0 && height > 0 && width > max_pixels / height) return false;
    if (!make_sheet(sheet, width, height, transparent_black)) return false;

    RgbaImage frame_part;
    for (std::size_t k = 0; k < directions_.size(); ++k) {
        const std::vector<SpriteFrame>& frames = directions_[k].frames;
        for (std::size_t l = 0; l < frames.size(); ++l) {
            const std::int32_t index = frames[l].image_index;
            // Frame indices are stored unchecked, so one may point outside the pool; its cell then
            // stays transparent.
            if (index < 0 || index >= image_count()) continue;
            const RgbaImage& image = images_[std::size_t(index)];
            const auto x = static_cast<std::int32_t>(std::int64_t(l) * frame_width_);
            const auto y = static_cast<std::int32_t>(std::int64_t(k) * frame_height_);
            if (image.width() == frame_width_ && image.height() == frame_height_) {
                sheet.blit(image, x, y);
                continue;
            }
            // An image of another size gives its top-left frame-size part, so that it stays in its cell.
            if (!make_filled_image(frame_part, frame_width_, frame_height_)) return false;
            copy_frame(image, frame_width_, frame_height_, frame_part, 0, 0);
            sheet.blit(frame_part, x, y);
        }
    }
    // Handed over only when complete, so each earlier return leaves the caller's picture as it
    // was.
    picture = std::move(sheet);
    return true;
}

bool Spriteset::export_directions_sheet(const std::string& path, FileProvider& provider) const
{
    RgbaImage sheet;
    // The largest 64-bit limit makes the pixel count no obstacle here, leaving only the side
    // lengths and memory as bounds.
    return draw_directions_sheet(std::numeric_limits<std::int64_t>::max(), sheet) &&
           sheet.save(path, provider);
}
