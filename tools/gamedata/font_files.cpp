// The fonts that come from elsewhere: outline fonts drawn at a size, and bitmap-font descriptors with their
// pages, read and written.

#include <cstdio>
#include <string>
#include <vector>

#include "arguments.h"
#include "files/file_provider.h"
#include "font_exchange/fnt_file.h"
#include "fonts/font.h"
#include "fonts/outline_font_import.h"
#include "models.h"
#include "report.h"

namespace {

// The options as the library takes them; false, with a message, for one that is not of its form.
bool outline_options(const OutlineArguments& given, OutlineFontOptions& options)
{
    // The size is the one option that must be given; the others may be left out and then keep what
    // OutlineFontOptions starts with, or are plain flags.
    if (!given.size) return fail("--size", "is needed to draw an outline font: give its pixel size N");
    if (!parse_number(*given.size, 1, max_outline_pixel_size, options.pixel_size))
        return fail("--size", "'" + *given.size + "' is not a pixel size from 1 to " +
                                  std::to_string(max_outline_pixel_size));
    if (given.face && !parse_number(*given.face, 0, 65535, options.face))
        return fail("--face", "'" + *given.face + "' is not a face number from 0");
    // The height goes through a local, so options.line_height is set only by a value that was
    // given and lies in range.
    if (given.line_height) {
        std::int32_t height = 0;
        if (!parse_number(*given.line_height, 1, max_outline_line_height, height))
            return fail("--line-height", "'" + *given.line_height + "' is not a height from 1 to " +
                                             std::to_string(max_outline_line_height));
        options.line_height = height;
    }
    // Both options choose which code points the codes stand for, so giving the two together is
    // refused rather than letting one win silently.
    if (given.chars && given.code_page)
        return fail("--chars", "has no use with --code-page: give one of the two");
    if (given.chars) {
        // Emptied before parsing, so that the code points the options start with do not stay
        // beside the listed ones.
        options.code_points.clear();
        if (!parse_code_points(*given.chars, 65535, options.code_points))
            return fail("--chars", "'" + *given.chars +
                                       "' is not a list of at most 65535 code points or ranges, such as "
                                       "32-126,0x2500-0x257F");
    } else if (given.code_page && *given.code_page == "437") {
        options.code_points = code_page_437_code_points();
    } else if (given.code_page && *given.code_page != "latin1") {
        // latin1 gets through both tests and changes nothing, the same as giving no code page: the
        // code points the options start with remain. So "437" replaces the list, "latin1" keeps it
        // and "850" fails here.
        return fail("--code-page", "'" + *given.code_page + "' is neither latin1 nor 437");
    }
    if (given.colour) {
        Rgba colour;
        // The length is tested before the parse, so an eight-digit text such as FF00FF80 is
        // refused here whatever parse_colour would make of it.
        if (given.colour->size() != 6 || !parse_colour(*given.colour, colour))
            return fail("--colour", "'" + *given.colour + "' is not a colour RRGGBB");
        options.colour = colour;
    }
    options.gradient = given.gradient;
    options.monochrome = given.mono;
    // The argument says what to turn off and the option what to turn on, hence the negation.
    options.hinting = !given.no_hinting;
    return true;
}

// The number of faces as text for an error message. A failure to list them gives "?" instead of a
// second message, so the first error is still reported. A count equal to max_listed_faces gets "or
// more", because the list may have ended there with faces left over.
std::string face_count(const std::string& path, FileProvider& files)
{
    std::vector<OutlineFace> faces;
    if (read_outline_faces(path, files, faces) != OutlineFontImport::Imported) return "?";
    return std::to_string(faces.size()) + (faces.size() == max_listed_faces ? " or more" : "");
}

bool read_outline_font(const std::string& path, FileProvider& files, const OutlineArguments& given,
                       Font& font)
{
    OutlineFontOptions options;
    // The options are checked before the file is touched, so a bad option is what gets reported
    // even when the file cannot be opened either.
    if (!outline_options(given, options)) return false;
    switch (import_outline_font(path, options, files, font)) {
        case OutlineFontImport::Imported: return true;
        case OutlineFontImport::NotOpened: return fail(path, "cannot be opened");
        case OutlineFontImport::NotAFont:
            return fail(
                path, "not a readable outline font: damaged, truncated or of a kind FreeType does not read");
        case OutlineFontImport::NoSuchFace:
            // The file is read a second time, only to say how many faces it has. Numbers start at
            // 0, so a font of 2 faces takes 0 and 1.
            return fail("--face", std::to_string(options.face) + " names no face: " + path + " has " +
                                      face_count(path, files) + ", numbered from 0");
        case OutlineFontImport::NoOutlines:
            return fail(path, "has neither outlines nor bitmap strikes: there is nothing to draw");
        case OutlineFontImport::BadOptions: return fail(path, "cannot be drawn with these options");
        case OutlineFontImport::TooLarge:
            // given.size holds a value here, since outline_options has already failed without one.
            return fail(path,
                        "at --size " + *given.size +
                            " a character would be wider than 4096 pixels, or all of them hold more than " +
                            std::to_string(max_outline_font_pixels) +
                            " pixels (or their glyphs draw four times that): give a smaller --size or fewer "
                            "characters");
        case OutlineFontImport::GlyphFailed:
            return fail(path,
                        "a glyph could not be drawn, or would be drawn far larger than its character: "
                        "the font is damaged");
    }
    return false;
}

bool read_fnt(const std::string& path, FileProvider& files, Font& font, std::vector<std::string>& warnings)
{
    const FntImport imported = import_fnt(path, files, font);
    if (!imported.imported) return fail(path, imported.problem);
    // Warnings are added after those already in the caller's list, and only when the import
    // succeeded; a failure reports its problem alone.
    warnings.insert(warnings.end(), imported.warnings.begin(), imported.warnings.end());
    return true;
}

}  // namespace

bool read_any_font(const std::string& path, FileProvider& files, FileFormat format,
                   const OutlineArguments& outline, Font& font, std::vector<std::string>& warnings)
{
    // The outline arguments matter to outline fonts alone, and only the descriptor branch adds
    // warnings. Every other format goes to read_font, which leaves the list as it was.
    if (format == FileFormat::OutlineFont) return read_outline_font(path, files, outline, font);
    if (format == FileFormat::FntText) return read_fnt(path, files, font, warnings);
    return read_font(path, files, font);
}

void print_warnings(const std::string& path, const std::vector<std::string>& warnings)
{
    // Warnings go to standard error because standard output may be carrying the converted file or
    // the JSON.
    for (const std::string& warning : warnings)
        std::fprintf(stderr, "gamedata: %s: warning: %s\n", path.c_str(), warning.c_str());
}

bool write_fnt(const Font& font, const std::string& path, FileProvider& files)
{
    const FntExport exported = export_fnt(font, path, files);
    // fail runs only when the export was not saved, and its false then becomes the result.
    return exported.saved || fail(path, exported.problem);
}

// Lists the faces without drawing them, so no size or other outline option is needed. description
// is replaced only once the faces have been read.
bool describe_outline_font(const std::string& path, FileProvider& files, nlohmann::json& description)
{
    std::vector<OutlineFace> faces;
    switch (read_outline_faces(path, files, faces)) {
        case OutlineFontImport::Imported: break;
        case OutlineFontImport::NotOpened: return fail(path, "cannot be opened");
        default:
            return fail(
                path, "not a readable outline font: damaged, truncated or of a kind FreeType does not read");
    }
    // Made an array at once: a default json value is null, and a list without faces would be
    // written as null instead of [].
    nlohmann::json list = nlohmann::json::array();
    for (const OutlineFace& face : faces)
        list.push_back({{"family", face.family},
                        {"style", face.style},
                        {"glyph_count", face.glyph_count},
                        {"outlines", face.outlines},
                        {"units_per_em", face.units_per_em},
                        {"strike_sizes", face.strike_sizes}});
    // A braced list whose elements are pairs starting with a string becomes a JSON object, here
    // with the one key "faces".
    description = {{"faces", std::move(list)}};
    return true;
}

bool describe_fnt(const std::string& path, FileProvider& files, nlohmann::json& description)
{
    // The font lives only inside the lambda: it is described and released there, and just the
    // import's result comes out. On failure description is left untouched.
    const FntImport imported = [&] {
        Font font;
        FntImport result = import_fnt(path, files, font);
        if (result.imported) description = describe_font(font);
        return result;
    }();
    if (!imported.imported) return fail(path, imported.problem);
    const FntFacts& facts = imported.facts;
    // Added after describe_font's value was assigned, as that assignment replaces the whole of
    // description and would drop a key set earlier.
    description["descriptor"] = {{"face", facts.face},
                                 {"size", facts.size},
                                 {"line_height", facts.line_height},
                                 {"base", facts.base},
                                 {"page_count", facts.page_count},
                                 {"char_count", facts.char_count},
                                 {"kerning_count", facts.kerning_count}};
    return true;
}
