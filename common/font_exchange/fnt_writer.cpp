// A font written as the bitmap-font text descriptor and its PNG pages: export_fnt.

#include <algorithm>
#include <cstring>
#include <memory>
#include <numeric>
#include <string>

#include "files/byte_reader.h"
#include "files/file_provider.h"
#include "font_exchange/fnt_file.h"
#include "fonts/font.h"
#include "images/rgba_image.h"

namespace {

// Limits a character's sides and also a page's sides, so a single character fits on an empty page.
constexpr std::int32_t max_side = 4096;
// The gap left between two characters on a page, so that an engine that filters its pages does not bleed
// one character into the next.
constexpr std::int32_t gap = 1;

// The part of a character that a page holds: its pixels that are not transparent black.
struct Placed
{
    // A width of 0 marks a character without visible pixels. It takes no room on a page, and its
    // other fields stay 0.
    std::int32_t left = 0, top = 0, width = 0, height = 0;  // within the character
    std::int32_t x = 0, y = 0, page = 0;                    // on its page
};

Placed trimmed(const RgbaImage& image)
{
    const Rgba* pixels = image.pixels();
    // The bounds start inside out, so the first pixel found sets all four of them.
    std::int32_t left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (std::int32_t y = 0; y < image.height(); ++y) {
        for (std::int32_t x = 0; x < image.width(); ++x) {
            // The whole pixel is compared, so one with alpha 0 but some colour still counts as
            // content and survives an export and import.
            if (pixels[std::size_t(y) * std::size_t(image.width()) + std::size_t(x)] == transparent_black)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // Also the way out for an image without pixels, where the loops never run.
    if (right < 0) return {};
    // Both bounds are inclusive, hence the + 1: content in columns 2 to 8 is 7 wide.
    return Placed{left, top, right - left + 1, bottom - top + 1};
}

// Gives 1 for values up to 1, 512 for 300 and 4096 for 4096. The callers pass at most 4096, so the
// doubling cannot overflow.
std::int32_t power_of_two_at_least(std::int64_t value)
{
    std::int32_t power = 1;
    while (power < value)
        power *= 2;
    return power;
}

// The descriptor's file name without its folder and last extension: the stem of the pages' names.
std::string stem_of(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    // A dot at the very start does not begin an extension, so the stem is not empty for ".fnt";
    // "a.b.fnt" gives "a.b".
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

FntExport export_fnt(const Font& font, const std::string& path, FileProvider& provider)
{
    FntExport result;
    const std::int32_t count = font.character_count();
    if (count == 0) {
        result.problem = "a font without characters cannot be written as a .fnt";
        return result;
    }
    std::int32_t line_height = 0;
    for (std::int32_t code = 0; code < count; ++code) {
        const RgbaImage& image = font.character(code);
        if (image.width() > max_side || image.height() > max_side) {
            result.problem = "character " + std::to_string(code) + " is " + std::to_string(image.width()) +
                             "x" + std::to_string(image.height()) +
                             ": a .fnt holds characters of up to 4096x4096";
            return result;
        }
        line_height = std::max(line_height, image.height());
    }
    // import_fnt refuses a lineHeight below 1, so such a file could not be read back.
    if (line_height == 0) {
        result.problem = "the font's characters have no rows, and a .fnt needs a line height of 1 or more";
        return result;
    }
    const std::string stem = stem_of(path);
    // The stem goes between double quotes in the info and page lines, and the format as read here
    // has no escape for a quote inside.
    if (stem.find('"') != std::string::npos) {
        result.problem = "a page line cannot name a file whose name holds a double quote";
        return result;
    }

    // Shelves, tallest characters first; the page as wide as the widest character at least, and about
    // square when all the characters fit on one (no wider than 4096, as no character is).
    std::vector<Placed> placed(static_cast<std::size_t>(count));
    std::int64_t area = 0;
    std::int32_t widest = 1;
    for (std::int32_t code = 0; code < count; ++code) {
        placed[std::size_t(code)] = trimmed(font.character(code));
        const Placed& p = placed[std::size_t(code)];
        // The gap is counted with each character. For example, 95 characters of 7x11 take 8 * 12 =
        // 96 each, 9120 in all; the root becomes 96 and the page 128 wide.
        area += std::int64_t(p.width + gap) * (p.height + gap);
        widest = std::max(widest, p.width);
    }
    // Counting up in whole numbers finds the least root whose square reaches the area, with no
    // floating-point rounding.
    std::int64_t root = 0;
    while (root * root < area)
        ++root;
    const std::int32_t page_width =
        power_of_two_at_least(std::max<std::int64_t>(widest, std::min<std::int64_t>(root, max_side)));
    // Codes are sorted instead of placed itself, because an entry's position in placed is its
    // code. The stable sort keeps equal heights in code order, so the same font gives the same
    // layout.
    std::vector<std::int32_t> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
        return placed[std::size_t(a)].height > placed[std::size_t(b)].height;
    });
    // x is the next free column, y the top row of the current shelf and shelf its height; fullest
    // is the lowest row reached on any page.
    std::int32_t page = 0, x = 0, y = 0, shelf = 0, fullest = 1;
    for (const std::int32_t code : order) {
        Placed& p = placed[std::size_t(code)];
        if (p.width == 0) continue;
        // x already includes the gap after the previous character, and none is needed at the right
        // edge: at x=120 a character 8 wide still fits a page of 128.
        if (x + p.width > page_width) {
            x = 0;
            y += shelf + gap;
            shelf = 0;
        }
        // Within a shelf no later character is taller than the first, so only the first one of a
        // shelf can get here. On the fresh page it fits, being at most 4096 high.
        if (y + p.height > max_side) {
            ++page;
            x = y = shelf = 0;
        }
        p.x = x;
        p.y = y;
        p.page = page;
        x += p.width + gap;
        shelf = std::max(shelf, p.height);
        fullest = std::max(fullest, y + p.height);
    }
    // One height serves all the pages, since the common line has a single scaleH.
    const std::int32_t page_height = power_of_two_at_least(fullest);
    const std::int32_t page_count = page + 1;

    const std::size_t slash = path.rfind('/');
    const std::string page_folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    // Used both for saving and for the page line, so the two names agree. It has no folder,
    // because import_fnt adds the descriptor's.
    const auto page_name = [&](std::int32_t index) { return stem + "_" + std::to_string(index) + ".png"; };
    for (std::int32_t index = 0; index < page_count; ++index) {
        RgbaImage sheet(page_width, page_height, transparent_black);
        for (std::int32_t code = 0; code < count; ++code) {
            const Placed& p = placed[std::size_t(code)];
            if (p.width == 0 || p.page != index) continue;
            const RgbaImage& image = font.character(code);
            // Rows are copied one at a time because the page and the character have different row
            // lengths.
            for (std::int32_t row = 0; row < p.height; ++row)
                std::memcpy(
                    static_cast<void*>(sheet.pixels() + std::size_t(p.y + row) * std::size_t(page_width) +
                                       std::size_t(p.x)),
                    image.pixels() + std::size_t(p.top + row) * std::size_t(image.width()) +
                        std::size_t(p.left),
                    std::size_t(p.width) * sizeof(Rgba));
        }
        if (!sheet.save(page_folder + page_name(index), provider)) {
            result.problem = "its page " + page_folder + page_name(index) + " could not be written";
            return result;
        }
    }

    std::string text = "info face=\"" + stem + "\" size=" + std::to_string(line_height) +
                       " bold=0 italic=0 charset=\"\" unicode=0 stretchH=100 smooth=0 aa=1 padding=0,0,0,0"
                       " spacing=1,1 outline=0\n";
    text += "common lineHeight=" + std::to_string(line_height) + " base=" + std::to_string(line_height) +
            " scaleW=" + std::to_string(page_width) + " scaleH=" + std::to_string(page_height) +
            " pages=" + std::to_string(page_count) +
            " packed=0 alphaChnl=0 redChnl=0 greenChnl=0 blueChnl=0\n";
    for (std::int32_t index = 0; index < page_count; ++index)
        text += "page id=" + std::to_string(index) + " file=\"" + page_name(index) + "\"\n";
    text += "chars count=" + std::to_string(count) + "\n";
    // Blank characters get a line too, so the highest id is count - 1. A character 10 wide with
    // content in columns 2 to 8 is written as width=7 xoffset=2 xadvance=10, from which import_fnt
    // rebuilds the full width.
    for (std::int32_t code = 0; code < count; ++code) {
        const Placed& p = placed[std::size_t(code)];
        text += "char id=" + std::to_string(code) + " x=" + std::to_string(p.x) +
                " y=" + std::to_string(p.y) + " width=" + std::to_string(p.width) +
                " height=" + std::to_string(p.height) + " xoffset=" + std::to_string(p.left) +
                " yoffset=" + std::to_string(p.top) +
                " xadvance=" + std::to_string(font.character(code).width()) +
                " page=" + std::to_string(p.page) + " chnl=15\n";
    }

    // Opened only after the pages were saved, so a page that fails leaves an existing descriptor
    // at path alone.
    const std::unique_ptr<FileStream> stream = provider.open(path, OpenMode::Write);
    if (!stream) {
        result.problem = "could not be created";
        return result;
    }
    ByteWriter out(*stream);
    out.bytes(text.data(), text.size());
    // The close counts as part of the writing: a buffered stream may learn only there, at the
    // flush, that its bytes did not reach the file.
    if (!out.ok() || !stream->close()) {
        result.problem = "could not be written completely";
        return result;
    }
    result.saved = true;
    return result;
}
