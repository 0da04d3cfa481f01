// The bitmap-font text descriptor and its pages, read into a font: import_fnt and read_fnt_facts.

#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "files/byte_reader.h"
#include "files/file_provider.h"
#include "font_exchange/fnt_file.h"
#include "fonts/font.h"
#include "images/rgba_image.h"

namespace {

// A descriptor is a few hundred bytes a character; none is near this large.
constexpr std::uint64_t max_descriptor_size = std::uint64_t(64) << 20;
// Bounds lineHeight and xadvance alike, so one character holds at most 4096 * 4096 = 2^24 pixels
// and the 64-bit total of 256 of them cannot overflow.
constexpr std::int64_t max_side = 4096;
constexpr std::int64_t highest_code = 255;
// chnl: the character's pixels in every channel (15), as some generators write it (0).
constexpr std::int64_t all_channels = 15;

// A text of the file as a message shows it: each control character (a carriage return, an escape) as '?',
// so that the message stays one plain line.
std::string shown(std::string_view text)
{
    std::string result(text);
    for (char& c : result) {
        // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 names, would be
        // negative there and turn into '?' too.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    return result;
}

// One line: its tag and its key=value pairs, as views into the text.
struct Line
{
    // Empty for a blank line. Like the pairs, it points into the string that parse holds, so
    // whatever must outlive parse is copied into a std::string (face, file).
    std::string_view tag;
    std::vector<std::pair<std::string_view, std::string_view>> pairs;
    std::size_t number = 0;

    // Null means that the key is absent, which differs from a key with an empty value. The pointer
    // goes into pairs and holds until pairs changes.
    [[nodiscard]] const std::string_view* find(std::string_view key) const
    {
        // The last of two equal keys counts, as the last of two equal lines does.
        for (auto pair = pairs.rbegin(); pair != pairs.rend(); ++pair)
            if (pair->first == key) return &pair->second;
        return nullptr;
    }
};

// The fields are 64 bits wide although number() admits only 32-bit values, so sums such as x +
// width and xoffset + row cannot overflow.
struct CharLine
{
    std::int64_t id = 0, x = 0, y = 0, width = 0, height = 0, xoffset = 0, yoffset = 0, xadvance = 0;
    std::int64_t page = 0, channel = all_channels;
    // Kept for messages, because check_chars and the page loop find problems after the text has
    // been split and its views are gone.
    std::size_t line = 0;
};

struct PageLine
{
    // The name as the page line writes it; import_fnt puts the descriptor's folder in front when
    // it loads the page.
    std::string file;
    std::size_t line = 0;
};

// Filled by read_line in whatever order the lines come, so rules that join several lines (a char
// and its page, a char and the line height) wait for check_chars. The maps let a later line of the
// same id replace the earlier one, and their order gives the highest id at the end.
struct Descriptor
{
    FntFacts facts;
    bool has_common = false;
    std::int64_t line_height = 0;
    std::int64_t packed = 0;
    std::map<std::int64_t, PageLine> pages;
    std::map<std::int64_t, CharLine> chars;  // ids 0 to 255 only
    // Counts char lines, not distinct ids.
    std::int64_t skipped_ids = 0;
};

std::string at_line(std::size_t number)
{
    return "line " + std::to_string(number) + ": ";
}

// The newline is left out because parse has already cut the text there. The carriage return is in,
// so the lines of a CRLF file do not end in a value with a stray '\r'.
bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

// Splits one line into its tag and pairs; false, with problem, for a quote that is not closed.
bool split_line(std::string_view text, std::size_t number, Line& line, std::string& problem)
{
    std::size_t i = 0;
    const auto skip_spaces = [&] {
        while (i < text.size() && is_space(text[i]))
            ++i;
    };
    skip_spaces();
    const std::size_t tag_start = i;
    while (i < text.size() && !is_space(text[i]))
        ++i;
    line.tag = text.substr(tag_start, i - tag_start);
    line.number = number;
    while (true) {
        skip_spaces();
        if (i >= text.size()) return true;
        const std::size_t key_start = i;
        // The key can be empty only when the text stands at '=', and that character is then
        // stepped over below, so each turn of the loop moves forward.
        while (i < text.size() && !is_space(text[i]) && text[i] != '=')
            ++i;
        const std::string_view key = text.substr(key_start, i - key_start);
        // A word without a value says nothing the import needs: passed over like an unknown key.
        if (i >= text.size() || text[i] != '=') continue;
        ++i;
        std::string_view value;
        if (i < text.size() && text[i] == '"') {
            // There are no escapes: the next double quote ends the value, which may be empty or
            // hold spaces and '='. So face="My Font" gives My Font without its quotes.
            const std::size_t close = text.find('"', i + 1);
            if (close == std::string_view::npos) {
                problem = at_line(number) + "the quoted value of '" + shown(key) + "' is not closed";
                return false;
            }
            value = text.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            const std::size_t value_start = i;
            // Only white space ends an unquoted value, so padding=1,2,3,4 stays one value and
            // number() takes the list apart.
            while (i < text.size() && !is_space(text[i]))
                ++i;
            value = text.substr(value_start, i - value_start);
        }
        line.pairs.emplace_back(key, value);
    }
}

// The number under key, or fallback when the line has no such key; false, with problem, for a value that
// is not a whole number of at most 32 bits. A list (padding=1,2,3,4) is read for its first number.
bool number(const Line& line, std::string_view key, std::int64_t fallback, std::int64_t& value,
            std::string& problem)
{
    // Only a missing key gets the fallback; a key with an empty value (x=) is an error below.
    const std::string_view* text = line.find(key);
    if (text == nullptr) {
        value = fallback;
        return true;
    }
    // Without a comma find gives npos and substr takes the whole value. What follows the first
    // comma is not checked.
    const std::string_view first = text->substr(0, text->find(','));
    std::int64_t parsed = 0;
    // from_chars takes neither leading spaces nor a plus sign and stops at the first character
    // that does not fit, so the test of end refuses "12px", where parsed is already 12. The 32-bit
    // range makes the casts to std::int32_t in read_line lossless.
    const auto [end, error] = std::from_chars(first.data(), first.data() + first.size(), parsed);
    if (first.empty() || error != std::errc() || end != first.data() + first.size() || parsed < INT32_MIN ||
        parsed > INT32_MAX) {
        problem =
            at_line(line.number) + shown(key) + "='" + shown(*text) + "' is not a whole number";
        return false;
    }
    // Set only on success; after a failure the caller's value is as it was.
    value = parsed;
    return true;
}

bool read_char(const Line& line, CharLine& c, std::string& problem)
{
    // The id has no usable fallback: 0 is a valid code, so a line without an id would replace
    // character 0.
    if (line.find("id") == nullptr) {
        problem = at_line(line.number) + "a char line without an id";
        return false;
    }
    c.line = line.number;
    // The chain stops at the first value that cannot be read, so problem describes that one. A
    // missing chnl counts as all channels, and other missing numbers as 0.
    return number(line, "id", 0, c.id, problem) && number(line, "x", 0, c.x, problem) &&
           number(line, "y", 0, c.y, problem) && number(line, "width", 0, c.width, problem) &&
           number(line, "height", 0, c.height, problem) && number(line, "xoffset", 0, c.xoffset, problem) &&
           number(line, "yoffset", 0, c.yoffset, problem) &&
           number(line, "xadvance", 0, c.xadvance, problem) && number(line, "page", 0, c.page, problem) &&
           number(line, "chnl", all_channels, c.channel, problem);
}

// Takes one split line into d. Tags without a branch, among them the chars and kernings counts,
// are passed over: the totals come from the lines themselves.
bool read_line(const Line& line, Descriptor& d, std::string& problem)
{
    std::int64_t value = 0;
    if (line.tag == "info") {
        if (const std::string_view* face = line.find("face")) d.facts.face = std::string(*face);
        if (!number(line, "size", 0, value, problem)) return false;
        d.facts.size = std::int32_t(value);
    } else if (line.tag == "common") {
        // Only the presence of lineHeight is required here. Its range is left to check_chars, so
        // read_fnt_facts still reports a descriptor whose height import_fnt refuses.
        if (line.find("lineHeight") == nullptr) {
            problem = at_line(line.number) + "the common line gives no lineHeight";
            return false;
        }
        std::int64_t base = 0;
        if (!number(line, "lineHeight", 0, d.line_height, problem) ||
            !number(line, "base", 0, base, problem) || !number(line, "packed", 0, d.packed, problem))
            return false;
        d.has_common = true;
        d.facts.line_height = std::int32_t(d.line_height);
        d.facts.base = std::int32_t(base);
    } else if (line.tag == "page") {
        const std::string_view* file = line.find("file");
        if (line.find("id") == nullptr || file == nullptr) {
            problem = at_line(line.number) + "a page line needs an id and a file";
            return false;
        }
        if (!number(line, "id", 0, value, problem)) return false;
        d.pages[value] = PageLine{std::string(*file), line.number};
    } else if (line.tag == "char") {
        CharLine c;
        if (!read_char(line, c, problem)) return false;
        // The id is tested after the whole line was read, so a malformed number fails the import
        // even on a char that would be skipped.
        if (c.id < 0 || c.id > highest_code)
            ++d.skipped_ids;
        else
            d.chars[c.id] = c;
    } else if (line.tag == "kerning") {
        // The pair's own values are not read as numbers; only the count is needed for the warning.
        ++d.facts.kerning_count;
    }
    return true;
}

// Reads and splits the whole descriptor; false, with problem, for one that is not the text form.
bool parse(const std::string& path, FileProvider& provider, Descriptor& d, std::string& problem)
{
    const std::unique_ptr<FileStream> stream = provider.open(path, OpenMode::Read);
    if (!stream) {
        problem = "cannot be opened";
        return false;
    }
    ByteReader in(*stream);
    // Tested before the string is made, so an oversized file costs no memory.
    if (in.remaining() > max_descriptor_size) {
        problem = "is too large for a font descriptor (over 64 MiB)";
        return false;
    }
    std::string text(std::size_t(in.remaining()), '\0');
    if (!in.bytes(text.data(), text.size())) {
        problem = "cannot be read";
        return false;
    }
    std::string_view rest = text;
    // A UTF-8 byte order mark would otherwise become part of the first tag, and a leading info or
    // common line would go unrecognised.
    if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);
    if (rest.starts_with("BMF")) {
        problem = "is a binary .fnt descriptor: only the text form is read";
        return false;
    }
    // Only the first character that is not blank decides. An empty or blank file gets past this
    // and is refused below for its missing common line.
    const std::size_t first = rest.find_first_not_of(" \t\r\n");
    if (first != std::string_view::npos && rest[first] == '<') {
        problem = "is an XML .fnt descriptor: only the text form is read";
        return false;
    }
    // Numbers start at 1 and blank lines count, so messages agree with what a text editor shows.
    for (std::size_t number = 1; !rest.empty(); ++number) {
        const std::size_t end = rest.find('\n');
        Line line;
        if (!split_line(rest.substr(0, end), number, line, problem) || !read_line(line, d, problem))
            return false;
        // The last line may lack a newline. Then end is npos, and end + 1 would wrap to 0, remove
        // nothing and leave the loop running forever.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    if (!d.has_common) {
        problem = "has no common line, which gives the line height: not a font descriptor";
        return false;
    }
    // These are map sizes, so an id given twice counts once.
    d.facts.page_count = std::int32_t(d.pages.size());
    d.facts.char_count = std::int32_t(d.chars.size());
    return true;
}

// Keeps the slash, so that a name can simply be appended: "fonts/a.fnt" gives "fonts/", and
// "a.fnt" gives an empty string.
std::string folder_of(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string char_at(const CharLine& c)
{
    return at_line(c.line) + "char " + std::to_string(c.id) + " ";
}

// Everything about the characters that can be checked before a page is read.
bool check_chars(const Descriptor& d, std::string& problem)
{
    if (d.line_height < 1 || d.line_height > max_side) {
        problem = "lineHeight=" + std::to_string(d.line_height) + " is not a height from 1 to 4096";
        return false;
    }
    if (d.packed != 0) {
        problem = "is channel-packed (packed=1), which a font of whole pixels cannot hold";
        return false;
    }
    // import_fnt relies on this: it takes the last entry of chars to size the font, which an empty
    // map does not have.
    if (d.chars.empty()) {
        problem = "names no char of id 0 to 255";
        return false;
    }
    std::int64_t pixels = 0;
    for (const auto& [id, c] : d.chars) {
        if (c.channel != all_channels && c.channel != 0) {
            problem = char_at(c) + "lies in channel chnl=" + std::to_string(c.channel) +
                      " only: channel-packed fonts are not read";
            return false;
        }
        if (c.xadvance < 0 || c.xadvance > max_side) {
            problem = char_at(c) + "has xadvance=" + std::to_string(c.xadvance) + ", not from 0 to 4096";
            return false;
        }
        if (c.width < 0 || c.height < 0) {
            problem = char_at(c) + "has a negative width or height";
            return false;
        }
        // A char without area, such as a space with width=0 and xadvance=5, copies nothing, so its
        // page need not exist.
        if ((c.width > 0 && c.height > 0) && d.pages.find(c.page) == d.pages.end()) {
            problem = char_at(c) + "is on page " + std::to_string(c.page) + ", which no page line names";
            return false;
        }
        // Counts the image that will be made, not the rectangle cut from the page. Four characters
        // of 4096x4096 make exactly 2^26 pixels and pass; one more pixel is refused.
        pixels += c.xadvance * d.line_height;
    }
    if (pixels > max_fnt_font_pixels) {
        problem = "its characters would hold " + std::to_string(pixels) +
                  " pixels, more than a font is made of (" + std::to_string(max_fnt_font_pixels) + ")";
        return false;
    }
    return true;
}

// Copies the rectangle of c from page into image at c's offsets, cut to the image.
void place(const CharLine& c, const RgbaImage& page, RgbaImage& image)
{
    // A char with an xadvance of 0 keeps its empty image, and there is nothing to copy into.
    if (image.pixels() == nullptr) return;
    // x0 and x1 bound the rectangle's columns that land inside the image. With width=9, xoffset=-2
    // and an image 10 wide, x0 is 2 and x1 is min(9, 12) = 9, so columns 2 to 8 go to columns 0 to
    // 6.
    const std::int64_t x0 = std::max<std::int64_t>(0, -c.xoffset);
    const std::int64_t x1 = std::min<std::int64_t>(c.width, image.width() - c.xoffset);
    // Also catches an xoffset at or beyond the image's width; x1 - x0 would otherwise go negative
    // and become a huge size in the memcpy.
    if (x1 <= x0) return;
    for (std::int64_t r = 0; r < c.height; ++r) {
        const std::int64_t y = c.yoffset + r;
        if (y < 0 || y >= image.height()) continue;
        // The page is read without a bounds test, so the caller must have checked that the
        // rectangle lies inside it, as import_fnt does just before the call.
        const Rgba* from = page.pixels() + (c.y + r) * page.width() + c.x + x0;
        Rgba* to = image.pixels() + y * image.width() + c.xoffset + x0;
        // Pixels are replaced, not blended, so colour and alpha arrive unchanged.
        std::memcpy(static_cast<void*>(to), from, std::size_t(x1 - x0) * sizeof(Rgba));
    }
}

}  // namespace

bool read_fnt_facts(const std::string& path, FileProvider& provider, FntFacts& facts, std::string& problem)
{
    // Parsing goes into a local descriptor, so facts is untouched on failure. check_chars is not
    // called: facts can describe a font that import_fnt would refuse.
    Descriptor d;
    if (!parse(path, provider, d, problem)) return false;
    facts = d.facts;
    return true;
}

// Builds the images in a local vector and assigns font as the last fallible step, so an early
// return leaves the caller's font unchanged.
FntImport import_fnt(const std::string& path, FileProvider& provider, Font& font)
{
    FntImport result;
    Descriptor d;
    if (!parse(path, provider, d, result.problem) || !check_chars(d, result.problem)) return result;

    std::vector<RgbaImage> characters;
    try {
        // The map is ordered, so its last key is the highest id: chars 65 and 90 alone make 91
        // images, those without a line staying empty.
        characters.resize(std::size_t(d.chars.rbegin()->first + 1));
        for (const auto& [id, c] : d.chars)
            if (c.xadvance > 0)
                characters[std::size_t(id)] =
                    RgbaImage(std::int32_t(c.xadvance), std::int32_t(d.line_height), transparent_black);
        // The chars with pixels, page by page: a descriptor may name millions of pages that no char is on.
        std::map<std::int64_t, std::vector<const CharLine*>> on_page;
        // The pointers go to entries of d.chars, which is not changed after parsing, so they stay
        // valid through the page loop.
        for (const auto& [id, c] : d.chars)
            if (c.width > 0 && c.height > 0) on_page[c.page].push_back(&c);
        // A page at a time, so that only one is held at once.
        const std::string folder = folder_of(path);
        for (const auto& [page_id, page_chars] : on_page) {
            // The lookup cannot fail, because check_chars refused chars with area whose page is
            // not in the map.
            const PageLine& page_line = d.pages.at(page_id);
            const std::string file =
                page_line.file.starts_with('/') ? page_line.file : folder + page_line.file;
            RgbaImage page;
            if (!page.load(file, provider)) {
                result.problem = at_line(page_line.line) + "page " + std::to_string(page_id) + " ('" +
                                 shown(page_line.file) + "') cannot be read: missing, or not a picture";
                return result;
            }
            for (const CharLine* char_line : page_chars) {
                const CharLine& c = *char_line;
                const std::int64_t id = c.id;
                // A rectangle may end exactly at the page's edge: x=247 and width=9 fit a page 256
                // wide. This test is what allows place to copy unchecked.
                if (c.x < 0 || c.y < 0 || c.x + c.width > page.width() || c.y + c.height > page.height()) {
                    result.problem = char_at(c) + "has the rectangle " + std::to_string(c.width) + "x" +
                                     std::to_string(c.height) + " at (" + std::to_string(c.x) + ", " +
                                     std::to_string(c.y) + "), outside page " + std::to_string(page_id) +
                                     " of " + std::to_string(page.width()) + "x" +
                                     std::to_string(page.height());
                    return result;
                }
                place(c, page, characters[std::size_t(id)]);
            }
        }
    } catch (const std::bad_alloc&) {
        result.problem = "its characters do not fit in memory";
        return result;
    }
    // Warnings are added only once nothing can be refused any more, so a failed import carries a
    // problem and no warnings.
    if (d.facts.kerning_count > 0)
        result.warnings.push_back(std::to_string(d.facts.kerning_count) +
                                  " kerning pairs dropped: a .rfn font has no kerning");
    if (d.skipped_ids > 0)
        result.warnings.push_back(
            std::to_string(d.skipped_ids) +
            " chars with ids beyond 0 to 255 skipped: a font of codes 0 to 255 is made");
    font = Font(std::move(characters));
    result.facts = d.facts;
    result.imported = true;
    return result;
}
