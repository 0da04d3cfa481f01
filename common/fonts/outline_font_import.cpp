// Fonts made from outline font files with FreeType: import_outline_font and read_outline_faces.

#include "fonts/outline_font_import.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <unordered_map>
#include <utility>

#include "files/byte_reader.h"
#include "files/file_provider.h"
#include "fonts/font.h"
#include "fonts/freetype_library.h"

namespace {

// A character as wide as this at most, as the .rfn file holds them.
constexpr std::int32_t max_character_width = 4096;
// The most code points: the .rfn file counts its characters in 16 bits.
constexpr std::size_t max_code_points = 65535;
// A font file is read whole into memory for the rasteriser; none is near this large.
constexpr std::uint64_t max_font_file_size = std::uint64_t(1) << 30;
// The rasteriser draws a glyph's whole outline before its cell is cut from it, in a bitmap it allocates
// itself: a damaged outline far larger than its cell would take gigabytes and seconds. One glyph's bitmap
// may hold as many pixels as a whole font, and all of them together four times that.
constexpr std::int64_t max_glyph_pixels = max_outline_font_pixels;
constexpr std::int64_t max_drawn_pixels = 4 * max_outline_font_pixels;

// FreeType's functions; only called once open_library has succeeded.
const FreeTypeLibrary& ft()
{
    return *freetype_library();
}

struct LibraryDeleter
{
    void operator()(FT_Library library) const { ft().FT_Done_FreeType(library); }
};
struct FaceDeleter
{
    void operator()(FT_Face face) const { ft().FT_Done_Face(face); }
};
using Library = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryDeleter>;
using Face = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDeleter>;

// The bytes of the file at path, read through the provider (the rasteriser reads from memory, so that
// every file goes through the provider like every other load).
OutlineFontImport read_file(const std::string& path, FileProvider& provider, std::vector<FT_Byte>& bytes)
{
    const std::unique_ptr<FileStream> stream = provider.open(path, OpenMode::Read);
    if (!stream) return OutlineFontImport::NotOpened;
    ByteReader in(*stream);
    if (in.remaining() > max_font_file_size) return OutlineFontImport::NotAFont;
    try {
        bytes.resize(std::size_t(in.remaining()));
    } catch (const std::bad_alloc&) {
        return OutlineFontImport::NotAFont;
    }
    return in.bytes(bytes.data(), bytes.size()) ? OutlineFontImport::Imported : OutlineFontImport::NotAFont;
}

// Null when FreeType cannot be opened (the callers then answer NotAFont) or cannot start.
Library open_library()
{
    if (freetype_library() == nullptr) return nullptr;
    FT_Library library = nullptr;
    if (ft().FT_Init_FreeType(&library) != 0) return nullptr;
    return Library(library);
}

Face open_face(FT_Library library, const std::vector<FT_Byte>& bytes, FT_Long index)
{
    FT_Face face = nullptr;
    if (ft().FT_New_Memory_Face(library, bytes.data(), FT_Long(bytes.size()), index, &face) != 0)
        return nullptr;
    return Face(face);
}

// One coverage value as a pixel: the ink colour with that alpha, or transparent black where there is none.
using CoverageTable = std::array<Rgba, 256>;

CoverageTable coverage_table(Rgba colour)
{
    CoverageTable table;
    table[0] = transparent_black;
    for (std::size_t a = 1; a < table.size(); ++a)
        table[a] = Rgba{colour.red, colour.green, colour.blue, std::uint8_t(a)};
    return table;
}

// Draws the glyph bitmap into image, its left edge at column left and its top at row top, cut to the image.
// An 8-bit grey bitmap is read as it is, a monochrome one as 0 or 255; others (fewer grey levels, from
// embedded bitmaps) are converted to 8 bits first and scaled to 0 to 255.
bool place_bitmap(FT_Library library, const FT_Bitmap& source, std::int32_t left, std::int32_t top,
                  const CoverageTable& table, RgbaImage& image)
{
    const FT_Bitmap* bitmap = &source;
    FT_Bitmap converted;
    ft().FT_Bitmap_Init(&converted);
    struct Release
    {
        FT_Library library;
        FT_Bitmap* bitmap;
        ~Release() { ft().FT_Bitmap_Done(library, bitmap); }
    } release{library, &converted};
    std::uint32_t levels = 256;
    if (source.pixel_mode != FT_PIXEL_MODE_GRAY && source.pixel_mode != FT_PIXEL_MODE_MONO) {
        if (ft().FT_Bitmap_Convert(library, &source, &converted, 1) != 0) return false;
        bitmap = &converted;
        levels = std::max<std::uint32_t>(converted.num_grays, 2);
    }
    const bool mono = bitmap->pixel_mode == FT_PIXEL_MODE_MONO;
    const std::int64_t rows = bitmap->rows;
    const std::int64_t columns = bitmap->width;
    const std::int64_t pitch = bitmap->pitch;
    const std::int64_t x0 = std::max<std::int64_t>(0, -std::int64_t(left));
    const std::int64_t x1 = std::min<std::int64_t>(columns, std::int64_t(image.width()) - left);
    Rgba* pixels = image.pixels();
    for (std::int64_t r = 0; r < rows && pixels != nullptr; ++r) {
        const std::int64_t y = std::int64_t(top) + r;
        if (y < 0 || y >= image.height()) continue;
        // A negative pitch means the rows are stored from the bottom up.
        const unsigned char* row = bitmap->buffer + (pitch >= 0 ? r * pitch : (rows - 1 - r) * -pitch);
        Rgba* out = pixels + y * image.width() + left;
        for (std::int64_t c = x0; c < x1; ++c) {
            std::uint32_t alpha;
            if (mono)
                alpha = (row[c >> 3] >> (7 - (c & 7)) & 1) ? 255 : 0;
            else if (levels == 256)
                alpha = row[c];
            else
                alpha = std::min<std::uint32_t>(row[c], levels - 1) * 255 / (levels - 1);
            out[c] = table[alpha];
        }
    }
    return true;
}

// The whole pixel width of a glyph's advance, rounded to the nearest pixel as the rasteriser rounds it.
std::int32_t advance_width(const FT_GlyphSlot slot)
{
    const FT_Pos advance = std::max<FT_Pos>(slot->advance.x, 0);
    return std::int32_t(std::min<FT_Pos>((advance + 32) >> 6, max_character_width + 1));
}

// The pixels of the bitmap the rasteriser would draw for the outline in slot: its control box rounded out
// to whole pixels, as the rasteriser sizes its bitmap (a pixel or so more or less does not matter here).
std::int64_t outline_pixels(const FT_GlyphSlot slot)
{
    FT_BBox box;
    ft().FT_Outline_Get_CBox(&slot->outline, &box);
    const std::int64_t width = ((std::int64_t(box.xMax) + 63) >> 6) - (std::int64_t(box.xMin) >> 6) + 1;
    const std::int64_t height = ((std::int64_t(box.yMax) + 63) >> 6) - (std::int64_t(box.yMin) >> 6) + 1;
    return width * height;
}

bool is_control(char32_t code_point)
{
    return code_point < 0x20 || (code_point >= 0x7F && code_point <= 0x9F);
}

}  // namespace

bool looks_like_outline_font(const std::uint8_t* bytes, std::size_t count)
{
    if (count < 4) return false;
    static constexpr std::array<std::array<std::uint8_t, 4>, 5> tags = {{
        {0x00, 0x01, 0x00, 0x00},  // TrueType outlines
        {'O', 'T', 'T', 'O'},      // OpenType with CFF outlines
        {'t', 'r', 'u', 'e'},      // TrueType of old Apple systems
        {'t', 'y', 'p', '1'},
        {'t', 't', 'c', 'f'},  // a collection of fonts
    }};
    return std::any_of(tags.begin(), tags.end(),
                       [&](const auto& tag) { return std::memcmp(bytes, tag.data(), tag.size()) == 0; });
}

OutlineFontImport read_outline_faces(const std::string& path, FileProvider& provider,
                                     std::vector<OutlineFace>& faces)
{
    std::vector<FT_Byte> bytes;
    if (const OutlineFontImport read = read_file(path, provider, bytes); read != OutlineFontImport::Imported)
        return read;
    const Library library = open_library();
    if (!library) return OutlineFontImport::NotAFont;
    const Face first = open_face(library.get(), bytes, 0);
    if (!first) return OutlineFontImport::NotAFont;

    std::vector<OutlineFace> read_faces;
    // A collection can claim a face for every four bytes, all at one font: opening each would take minutes.
    const FT_Long listed = std::min<FT_Long>(first->num_faces, max_listed_faces);
    for (FT_Long index = 0; index < listed; ++index) {
        const Face face = index == 0 ? nullptr : open_face(library.get(), bytes, index);
        const FT_Face f = index == 0 ? first.get() : face.get();
        if (f == nullptr) return OutlineFontImport::NotAFont;
        OutlineFace facts;
        facts.family = f->family_name ? f->family_name : "";
        facts.style = f->style_name ? f->style_name : "";
        facts.glyph_count = std::int32_t(f->num_glyphs);
        facts.outlines = FT_IS_SCALABLE(f);
        facts.units_per_em = facts.outlines ? f->units_per_EM : 0;
        for (FT_Int i = 0; i < f->num_fixed_sizes; ++i)
            facts.strike_sizes.push_back(std::int32_t((f->available_sizes[i].y_ppem + 32) >> 6));
        read_faces.push_back(std::move(facts));
    }
    faces = std::move(read_faces);
    return OutlineFontImport::Imported;
}

OutlineFontImport import_outline_font(const std::string& path, const OutlineFontOptions& options,
                                      FileProvider& provider, Font& font)
{
    // FreeType reads the bits of a face number above the lowest 16 as a named instance of a variable font.
    if (options.pixel_size < 1 || options.pixel_size > max_outline_pixel_size || options.face < 0 ||
        options.face > 0xFFFF || options.code_points.empty() ||
        options.code_points.size() > max_code_points ||
        (options.line_height && (*options.line_height < 1 || *options.line_height > max_outline_line_height)))
        return OutlineFontImport::BadOptions;

    std::vector<FT_Byte> bytes;
    if (const OutlineFontImport read = read_file(path, provider, bytes); read != OutlineFontImport::Imported)
        return read;
    const Library library = open_library();
    if (!library) return OutlineFontImport::NotAFont;
    const Face face = open_face(library.get(), bytes, options.face);
    if (!face) {
        // Index -1 opens only as much as tells the number of faces: a face beyond them, or a bad file.
        const Face probe = open_face(library.get(), bytes, -1);
        return probe && options.face >= probe->num_faces ? OutlineFontImport::NoSuchFace
                                                         : OutlineFontImport::NotAFont;
    }
    if (FT_IS_SCALABLE(face.get())) {
        if (ft().FT_Set_Pixel_Sizes(face.get(), 0, FT_UInt(options.pixel_size)) != 0)
            return OutlineFontImport::GlyphFailed;
    } else {
        // Bitmap strikes only (pixel fonts): the strike nearest the size, the smaller of two as near.
        if (face->num_fixed_sizes < 1) return OutlineFontImport::NoOutlines;
        FT_Int nearest = 0;
        const auto distance = [&](FT_Int i) {
            return std::abs(std::int64_t((face->available_sizes[i].y_ppem + 32) >> 6) - options.pixel_size);
        };
        for (FT_Int i = 1; i < face->num_fixed_sizes; ++i) {
            const bool nearer = distance(i) < distance(nearest) ||
                                (distance(i) == distance(nearest) &&
                                 face->available_sizes[i].y_ppem < face->available_sizes[nearest].y_ppem);
            if (nearer) nearest = i;
        }
        if (ft().FT_Select_Size(face.get(), nearest) != 0) return OutlineFontImport::GlyphFailed;
    }

    // Whole pixels: the rasteriser rounds the scaled ascender up and the descender down.
    const std::int64_t ascender = face->size->metrics.ascender >> 6;
    const std::int64_t descender = face->size->metrics.descender >> 6;
    const std::int64_t natural_height = ascender - descender;
    if (!options.line_height && (natural_height < 1 || natural_height > max_outline_line_height))
        return OutlineFontImport::TooLarge;
    const std::int32_t height = options.line_height.value_or(std::int32_t(natural_height));
    const std::int32_t baseline = std::int32_t(std::clamp<std::int64_t>(ascender, -65536, 65536));

    FT_Int32 load_flags = FT_LOAD_DEFAULT;
    if (options.monochrome) load_flags |= FT_LOAD_TARGET_MONO;
    if (!options.hinting) load_flags |= FT_LOAD_NO_HINTING;
    const FT_Render_Mode render_mode = options.monochrome ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL;
    const CoverageTable table = coverage_table(options.colour);

    std::vector<RgbaImage> characters;
    characters.reserve(options.code_points.size());
    std::int64_t total_pixels = 0;
    std::int64_t drawn_pixels = 0;
    // A glyph drawn for several codes (the missing-glyph box, above all) is drawn once.
    std::unordered_map<FT_UInt, std::size_t> drawn;
    std::int32_t space_width = -1;

    // A character of no advance is an empty 0x0 image (all its ink lies beyond its cell): a .rfn file of
    // zero-wide characters of some height could not be read into a new font.
    const auto add = [&](RgbaImage image) {
        if (image.width() == 0) image = RgbaImage();
        total_pixels += std::int64_t(image.width()) * image.height();
        characters.push_back(std::move(image));
        return total_pixels <= max_outline_font_pixels;
    };
    try {
        for (const char32_t code_point : options.code_points) {
            if (is_control(code_point)) {
                if (space_width < 0) {
                    if (ft().FT_Load_Glyph(face.get(), ft().FT_Get_Char_Index(face.get(), ' '), load_flags) !=
                        0)
                        return OutlineFontImport::GlyphFailed;
                    space_width = advance_width(face->glyph);
                    if (space_width > max_character_width) return OutlineFontImport::TooLarge;
                }
                if (!add(RgbaImage(space_width, height, transparent_black)))
                    return OutlineFontImport::TooLarge;
                continue;
            }
            const FT_UInt glyph = ft().FT_Get_Char_Index(face.get(), FT_ULong(code_point));
            if (const auto found = drawn.find(glyph); found != drawn.end()) {
                if (!add(characters[found->second])) return OutlineFontImport::TooLarge;
                continue;
            }
            if (ft().FT_Load_Glyph(face.get(), glyph, load_flags) != 0) return OutlineFontImport::GlyphFailed;
            const FT_GlyphSlot slot = face->glyph;
            const std::int32_t width = advance_width(slot);
            if (width > max_character_width) return OutlineFontImport::TooLarge;
            if (total_pixels + std::int64_t(width) * height > max_outline_font_pixels)
                return OutlineFontImport::TooLarge;
            if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
                const std::int64_t pixels = outline_pixels(slot);
                drawn_pixels += pixels;
                if (pixels > max_glyph_pixels) return OutlineFontImport::GlyphFailed;
                if (drawn_pixels > max_drawn_pixels) return OutlineFontImport::TooLarge;
            }
            if (slot->format != FT_GLYPH_FORMAT_BITMAP && ft().FT_Render_Glyph(slot, render_mode) != 0)
                return OutlineFontImport::GlyphFailed;
            RgbaImage image(width, height, transparent_black);
            if (!place_bitmap(library.get(), slot->bitmap, slot->bitmap_left, baseline - slot->bitmap_top,
                              table, image))
                return OutlineFontImport::GlyphFailed;
            drawn.emplace(glyph, characters.size());
            if (!add(std::move(image))) return OutlineFontImport::TooLarge;
        }
    } catch (const std::bad_alloc&) {
        return OutlineFontImport::TooLarge;
    }
    // The images are new, so they have the blend mode of every new image; a font has nothing else to keep.
    Font made(std::move(characters));
    if (options.gradient) {
        made.apply_gradient(options.gradient->first, options.gradient->second);
        // The gradient colours every pixel, those without ink too, which a .fnt page would then hold whole.
        for (std::int32_t code = 0; code < made.character_count(); ++code) {
            RgbaImage& image = made.character(code);
            const std::int64_t count = std::int64_t(image.width()) * image.height();
            Rgba* pixels = image.pixels();
            for (std::int64_t i = 0; pixels != nullptr && i < count; ++i)
                if (pixels[i].alpha == 0) pixels[i] = transparent_black;
        }
    }
    font = std::move(made);
    return OutlineFontImport::Imported;
}
