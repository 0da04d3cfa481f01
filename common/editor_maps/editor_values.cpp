// The pieces the editor's four file formats share: paths, base64, layer data, numbers, whole text files.

#include <libdeflate.h>
#include <zstd.h>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>

#include "editor_maps/editor_conversion.h"
#include "files/file_provider.h"

// Turns whole files, relative names, layer cells, numbers and display texts between their text
// form and values. The longest path is decode_layer_data: CSV is parsed straight into ids, while
// base64 passes through decode_base64, then inflate_bounded or zstd_bounded when compressed, and
// is last joined into 32-bit ids; encode_csv and encode_base64_zlib go the other way. The
// functions that fill a caller's text, bytes or gids build the result apart and move it in at the
// end, so a failure leaves the caller's value as it was. The one thing that changes from call to
// call is the running cell total of CellBudget.
bool read_text_file(const std::string& path, FileProvider& provider, std::string& text)
{
    std::unique_ptr<FileStream> stream = provider.open(path, OpenMode::Read);
    if (!stream) return false;
    const std::int64_t size = stream->size();
    // The read below takes a 32-bit length, so a larger size is refused before the cast could
    // change it.
    if (size < 0 || size > std::numeric_limits<std::int32_t>::max()) return false;
    std::string bytes(std::size_t(size), '\0');
    if (size > 0 && stream->read(bytes.data(), std::int32_t(size)) != std::int32_t(size)) return false;
    text = std::move(bytes);
    return true;
}

// The slash stays on the result, since resolve_path puts folder and name together without adding
// one: "maps/a.x" gives "maps/". A bare name gives an empty folder.
std::string folder_of(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The parts are joined again with "." parts dropped and each ".." taking away the part before it, as the
// editor resolves the names it writes ("../tiles/sheet.png"), so that a provider that knows its files by
// name (a memory provider) finds them too; a ".." with no part before it stays.
std::string resolve_path(const std::string& folder, const std::string& name)
{
    // An empty name stays empty; joined, it would turn into the folder itself.
    if (name.empty()) return name;
    const std::string joined = name[0] == '/' ? name : folder + name;
    // The parts are views into joined, which must therefore stay alive and unchanged until path is
    // built. With folder "maps/a/" and name "../tiles/s.png", ".." removes "a" and the result is
    // "maps/tiles/s.png".
    std::vector<std::string_view> parts;
    std::string_view rest = joined;
    const bool absolute = rest.starts_with('/');
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        // A ".." that was kept is no folder to step out of, so "../../x" keeps both.
        if (part == ".." && !parts.empty() && parts.back() != "..") {
            parts.pop_back();
            continue;
        }
        // Nothing lies above the root, so "/../x" becomes "/x".
        if (part == ".." && absolute) continue;
        parts.push_back(part);
    }
    std::string path = absolute ? "/" : "";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) path += '/';
        path += parts[i];
    }
    return path;
}

std::string stem_of(const std::string& path)
{
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, which takes the whole
    // path.
    std::string name = path.substr(path.find_last_of('/') + 1);
    const std::size_t dot = name.find_last_of('.');
    // Only the last extension goes ("a.b.x" gives "a.b"), and a name whose only dot comes first
    // keeps it, so the stem does not become empty.
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

namespace {

constexpr char base64_alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool is_space(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// Inflates zlib or gzip data into exactly out.size() bytes; false when the data is damaged, ends early or
// would expand to more. libdeflate never writes beyond out.
bool inflate_bounded(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out, bool gzip)
{
    std::unique_ptr<libdeflate_decompressor, decltype(&libdeflate_free_decompressor)> d(
        libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
    if (!d) return false;
    // With nullptr for the actual size, libdeflate reports success only when out is filled
    // completely; that is what makes short data fail here.
    const libdeflate_result result =
        gzip ? libdeflate_gzip_decompress(d.get(), in.data(), in.size(), out.data(), out.size(), nullptr)
             : libdeflate_zlib_decompress(d.get(), in.data(), in.size(), out.data(), out.size(), nullptr);
    return result == LIBDEFLATE_SUCCESS;
}

// The same for zstd frames.
bool zstd_bounded(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out)
{
    std::unique_ptr<ZSTD_DStream, decltype(&ZSTD_freeDStream)> z(ZSTD_createDStream(), ZSTD_freeDStream);
    if (!z) return false;
    ZSTD_inBuffer input{in.data(), in.size(), 0};
    ZSTD_outBuffer output{out.data(), out.size(), 0};
    std::uint8_t probe = 0;
    // Starts above 0 so that a layer of no cells, which skips the first loop, still has to show a
    // complete frame in the second.
    std::size_t pending = 1;
    while (output.pos < output.size) {
        const std::size_t before_in = input.pos, before_out = output.pos;
        const std::size_t result = ZSTD_decompressStream(z.get(), &output, &input);
        if (ZSTD_isError(result)) return false;
        // A call that neither reads nor writes means the input is used up while the layer still
        // lacks bytes; without this test the loop would not end.
        if (input.pos == before_in && output.pos == before_out) return false;  // ends early
        // zstd returns 0 once a frame is fully decoded and flushed, and otherwise a hint that more
        // is to come.
        pending = result;
    }
    // The layer is full: only the end of the frames may follow, without a byte more.
    ZSTD_outBuffer more{&probe, 1, 0};
    // Output can be full before the frame's closing bytes, such as a checksum, have been read. The
    // one-byte probe gives the decoder somewhere to write, so any further content shows up as
    // more.pos != 0.
    while (pending != 0 || input.pos < input.size) {
        const std::size_t before_in = input.pos;
        pending = ZSTD_decompressStream(z.get(), &more, &input);
        if (ZSTD_isError(pending) || more.pos != 0) return false;
        if (input.pos == before_in && pending != 0) return false;
    }
    return true;
}

}  // namespace

std::string encode_base64(std::span<const std::uint8_t> bytes)
{
    std::string text;
    // Four characters for every three bytes begun: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Three bytes make a 24-bit number, cut into four 6-bit indexes from the top. v stays
        // below 2^24, so v >> 18 needs no mask.
        const std::uint32_t v =
            std::uint32_t(bytes[i]) << 16 | std::uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
        text += base64_alphabet[v >> 18];
        text += base64_alphabet[(v >> 12) & 63];
        text += base64_alphabet[(v >> 6) & 63];
        text += base64_alphabet[v & 63];
    }
    // One byte left over gives two characters and "==", two give three characters and "=". The
    // missing bytes count as zero bits.
    if (i < bytes.size()) {
        std::uint32_t v = std::uint32_t(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= std::uint32_t(bytes[i + 1]) << 8;
        text += base64_alphabet[v >> 18];
        text += base64_alphabet[(v >> 12) & 63];
        text += i + 1 < bytes.size() ? base64_alphabet[(v >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}

bool decode_base64(std::string_view text, std::vector<std::uint8_t>& bytes)
{
    // The value of each character: 0..63, or one of these.
    static constexpr std::int8_t invalid = -1, space = -2, pad = -3;
    // Built once from the encoder's alphabet, so both directions agree. It is indexed through
    // uint8_t because a plain char may be negative.
    static const auto values = [] {
        std::array<std::int8_t, 256> table{};
        table.fill(invalid);
        for (int i = 0; i < 64; ++i)
            table[std::uint8_t(base64_alphabet[i])] = std::int8_t(i);
        for (char c : {' ', '\n', '\r', '\t'})
            table[std::uint8_t(c)] = space;
        table[std::uint8_t('=')] = pad;
        return table;
    }();
    // An upper bound even for text without padding: 7 characters carry 5 whole bytes and get 7 / 4
    // * 3 + 3 = 6.
    std::vector<std::uint8_t> out(text.size() / 4 * 3 + 3);
    std::size_t size = 0;
    std::uint32_t bits = 0;
    int held = 0;
    bool ended = false;
    for (char c : text) {
        const std::int8_t value = values[std::uint8_t(c)];
        if (value >= 0) {
            // Once padding has been seen, only whitespace or more padding may follow.
            if (ended) return false;
            bits = bits << 6 | std::uint32_t(value);
            held += 6;
            // held counts the low bits of bits not yet written out. After two characters it is 12,
            // so one byte is taken from above the lowest 4 and those 4 wait for the next
            // character. Older bits further up are cut off by the cast.
            if (held >= 8) {
                held -= 8;
                out[size++] = std::uint8_t(bits >> held);
            }
        } else if (value == pad) {
            ended = true;
        } else if (value == invalid) {
            return false;
        }
    }
    // Fewer than 8 bits left in held make no byte and are dropped.
    out.resize(size);
    bytes = std::move(out);
    return true;
}

bool decode_layer_data(std::string_view text, std::string_view encoding, std::string_view compression,
                       std::uint64_t count, std::vector<std::uint32_t>& gids, std::string& error)
{
    if (encoding == "csv") {
        if (!compression.empty()) {
            error = "CSV layer data cannot be compressed";
            return false;
        }
        // Every id takes at least one digit and one comma (bar the last): a short text cannot claim a
        // large layer.
        if (count > 0 && text.size() < 2 * count - 1) {
            error = "the layer data holds fewer ids than the layer has cells";
            return false;
        }
        std::vector<std::uint32_t> ids;
        ids.reserve(std::size_t(count));
        const char* p = text.data();
        const char* end = p + text.size();
        while (true) {
            while (p < end && is_space(*p))
                ++p;
            if (p == end) break;
            std::uint32_t value = 0;
            const auto [next, result] = std::from_chars(p, end, value);
            // from_chars takes no minus sign for an unsigned type and reports a value beyond 32
            // bits as an error, so both end here. The count is tested before the push, so ids
            // never outgrows the layer.
            if (result != std::errc() || ids.size() == count) {
                error = result != std::errc() ? "the CSV layer data holds something other than tile ids"
                                              : "the layer data holds more ids than the layer has cells";
                return false;
            }
            ids.push_back(value);
            p = next;
            while (p < end && is_space(*p))
                ++p;
            // The comma is optional: ids parted by whitespace alone are read too, and so is a
            // comma after the last id. Two commas in a row fail at the next from_chars.
            if (p < end && *p == ',') ++p;
        }
        if (ids.size() != count) {
            error = "the layer data holds fewer ids than the layer has cells";
            return false;
        }
        gids = std::move(ids);
        return true;
    }
    if (encoding != "base64") {
        error = "layer data in the encoding \"" + std::string(encoding) + "\" is not read";
        return false;
    }
    std::vector<std::uint8_t> packed;
    if (!decode_base64(text, packed)) {
        error = "the base64 layer data is damaged";
        return false;
    }
    std::vector<std::uint8_t> bytes;
    if (compression.empty()) {
        bytes = std::move(packed);
        if (bytes.size() != count * 4) {
            error = "the layer data does not hold one id for each cell of the layer";
            return false;
        }
    } else {
        // The buffer gets exactly the size the layer needs, four bytes a cell, and both inflaters
        // treat any other expanded size as a failure.
        bytes.resize(std::size_t(count * 4));
        bool inflated = false;
        if (compression == "zlib" || compression == "gzip")
            inflated = inflate_bounded(packed, bytes, compression == "gzip");
        else if (compression == "zstd")
            inflated = zstd_bounded(packed, bytes);
        else {
            error = "layer data compressed with \"" + std::string(compression) + "\" is not read";
            return false;
        }
        if (!inflated) {
            error = "the " + std::string(compression) +
                    " layer data is damaged or does not expand to one id for each cell of the layer";
            return false;
        }
    }
    // Ids are stored lowest byte first and joined by shifts, so the result does not depend on the
    // machine's byte order: 01 02 00 00 is 0x0201 = 513.
    std::vector<std::uint32_t> ids(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < ids.size(); ++i)
        ids[i] = std::uint32_t(bytes[4 * i]) | std::uint32_t(bytes[4 * i + 1]) << 8 |
                 std::uint32_t(bytes[4 * i + 2]) << 16 | std::uint32_t(bytes[4 * i + 3]) << 24;
    gids = std::move(ids);
    return true;
}

std::string encode_csv(std::span<const std::uint32_t> gids, std::int32_t width)
{
    std::string text;
    text.reserve(gids.size() * 4 + 2);
    text += '\n';
    char digits[16];
    for (std::size_t i = 0; i < gids.size(); ++i) {
        const auto [end, result] = std::to_chars(digits, digits + sizeof digits, gids[i]);
        (void)result;
        text.append(digits, end);
        if (i + 1 < gids.size()) {
            text += ',';
            // The break follows the comma, one row of cells to a line: ids 1 to 4 at width 2 give
            // "1,2," and "3,4". Testing width > 0 first avoids a remainder by zero.
            if (width > 0 && (i + 1) % std::size_t(width) == 0) text += '\n';
        }
    }
    text += '\n';
    return text;
}

std::string encode_base64_zlib(std::span<const std::uint32_t> gids)
{
    // Lowest byte first, the order in which decode_layer_data joins them again.
    std::vector<std::uint8_t> bytes(gids.size() * 4);
    for (std::size_t i = 0; i < gids.size(); ++i)
        for (int b = 0; b < 4; ++b)
            bytes[4 * i + std::size_t(b)] = std::uint8_t(gids[i] >> (8 * b));
    // Level 6, as the editor's own default, at libdeflate's speed.
    std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> c(
        libdeflate_alloc_compressor(6), libdeflate_free_compressor);
    // An empty text stands for failure here; even an empty layer otherwise yields some text, as a
    // zlib stream has a header and a checksum.
    if (!c) return {};
    // The buffer starts at the worst-case size, so the compressor has room, and is then cut to the
    // length it reports.
    std::vector<std::uint8_t> packed(libdeflate_zlib_compress_bound(c.get(), bytes.size()));
    packed.resize(
        libdeflate_zlib_compress(c.get(), bytes.data(), bytes.size(), packed.data(), packed.size()));
    return encode_base64(packed);
}

std::string number_text(double value)
{
    char digits[32];
    // Without a format or precision, to_chars writes the shortest text that reads back as the same
    // double, independent of the locale; 32 characters are enough for any.
    const auto [end, result] = std::to_chars(digits, digits + sizeof digits, value);
    (void)result;
    return std::string(digits, end);
}

std::optional<double> parse_number(std::string_view text)
{
    while (!text.empty() && is_space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_space(text.back()))
        text.remove_suffix(1);
    // from_chars does not accept a leading plus sign, so it is taken off here.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const auto [end, result] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end must be reached as well, or "12px" would pass as 12.
    if (result != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

std::optional<std::int64_t> parse_integer(std::string_view text)
{
    while (!text.empty() && is_space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_space(text.back()))
        text.remove_suffix(1);
    std::int64_t value = 0;
    const auto [end, result] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Integers are tried first because a double holds whole numbers exactly only up to 2^53;
    // larger ids would lose digits on the way through parse_number.
    if (result == std::errc() && end == text.data() + text.size() && !text.empty()) return value;
    // The editor may write a whole number as a decimal one ("12.0").
    const std::optional<double> number = parse_number(text);
    // from_chars also reads "inf" and "nan", hence isfinite. The limit lies just under 2^63 (about
    // 9.22e18), so the cast stays in range; "12.5" fails the floor test.
    if (number && std::isfinite(*number) && std::abs(*number) < 9.0e18 && std::floor(*number) == *number)
        return std::int64_t(*number);
    return std::nullopt;
}

namespace {

// The length of the printable UTF-8 character at the start of text: 1 to 4 bytes, or 0 for a control
// character (C0, DEL, C1), a noncharacter, or bytes that are not well-formed UTF-8 (overlong forms and
// surrogates included).
std::size_t printable_character(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // Reads the first byte without a test, so text must not be empty; text_display calls this only
    // while characters remain.
    const unsigned char lead = byte(0);
    if (lead < 0x80) return lead >= 0x20 && lead <= 0x7E ? 1 : 0;
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    if (length == 0 || text.size() < length) return 0;
    // Keeps the lead byte's payload: 5, 4 or 3 bits for lengths 2, 3 and 4. C3 A9 gives 3, then 3
    // << 6 | 0x29 = 0xE9.
    std::uint32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        code = code << 6 | (byte(i) & 0x3F);
    }
    // The smallest code that needs each length, indexed by length; a lower code is an overlong
    // form.
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    // The last test matches the final two codes of every plane, such as U+FFFE and U+1FFFF.
    if (code < 0xA0 || (code >= 0xFDD0 && code <= 0xFDEF) || (code & 0xFFFE) == 0xFFFE) return 0;
    return length;
}

}  // namespace

std::string text_display(std::string_view text)
{
    std::string display;
    display.reserve(text.size());
    while (!text.empty()) {
        const std::size_t length = printable_character(text);
        if (length == 0) {
            display += '?';
            // Only one byte is skipped, so reading resumes at the very next one, and a refused
            // character of several bytes becomes several "?". Text that is printable throughout
            // comes back unchanged, which add_companion relies on to leave out the base64 copy.
            text.remove_prefix(1);
        } else {
            display.append(text.substr(0, length));
            text.remove_prefix(length);
        }
    }
    return display;
}

bool CellBudget::claim(std::int64_t width, std::int64_t height, const std::string& what, std::string& error)
{
    constexpr std::int64_t max_side = 4096;
    constexpr std::uint64_t max_cells = std::uint64_t(1) << 26;
    // Sides are checked before they are multiplied, so the product is at most 2^24. A side of 0
    // passes here; map_to_editor refuses it itself.
    if (width < 0 || height < 0 || width > max_side || height > max_side) {
        error = what + " is " + std::to_string(width) + " x " + std::to_string(height) +
                " cells: a map layer has at most 4096 a side";
        return false;
    }
    // The total runs over all claims on one budget, so each map needs a fresh one. Four layers of
    // 4096 x 4096 reach 2^26 exactly and pass; one more cell is refused.
    cells_ += std::uint64_t(width) * std::uint64_t(height);
    if (cells_ > max_cells) {
        error = "the map's layers hold more cells than the library reads (2^26)";
        return false;
    }
    return true;
}
