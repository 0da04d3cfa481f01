#pragma once

// The bitmap-font text descriptor (.fnt) and its PNG pages, which most 2D engines read: a font goes to it
// and comes from it. The descriptor is lines of a tag and key=value pairs:
//
//   info face="Name" size=16 ...                 (read for its account only)
//   common lineHeight=18 base=14 scaleW=256 scaleH=128 pages=1 packed=0
//   page id=0 file="name_0.png"
//   chars count=95
//   char id=65 x=10 y=0 width=9 height=12 xoffset=0 yoffset=2 xadvance=10 page=0 chnl=15
//   kernings count=1
//   kerning first=65 second=86 amount=-1
//
// Values are numbers, comma-separated numbers or text (in double quotes when it holds spaces); lines may
// come in any order; unknown tags and keys are passed over.

#include <cstdint>
#include <string>
#include <vector>

class FileProvider;
class Font;

// What a descriptor says about the font beyond its characters, for an account of the file.
struct FntFacts
{
    std::string face;       // info face, empty when not given
    std::int32_t size = 0;  // info size
    std::int32_t line_height = 0;
    std::int32_t base = 0;
    std::int32_t page_count = 0;  // page lines
    std::int32_t char_count = 0;  // char lines with an id of 0 to 255
    std::int32_t kerning_count = 0;
};

// How an import ended: the problem when it failed, one sentence that names the line or page at fault, and
// the warnings of an import that went through.
struct FntImport
{
    bool imported = false;
    std::string problem;
    std::vector<std::string> warnings;
    FntFacts facts;
};

// The most pixels of all characters together (256 MiB of RGBA): a descriptor that asks for more is
// refused before anything is made.
inline constexpr std::int64_t max_fnt_font_pixels = std::int64_t(1) << 26;

// Reads the descriptor at path and its pages (named relative to the descriptor's folder) through provider
// into font, which holds highest char id + 1 characters. Each character is (its xadvance) x lineHeight:
// its rectangle x, y, width, height is cut from its page and copied at (xoffset, yoffset) into transparent
// black, cut to the character (so negative offsets, and ink beyond the advance or below the line, are cut
// off); a character with an xadvance of 0 is an empty 0x0 image, and so is every code no char line names.
//
// Refused, with font unchanged and the reason in problem: a file that cannot be opened or is the binary or
// XML form of the format; a line that cannot be read (an unterminated quote, a number that is not one); no
// common line; a lineHeight outside 1 to 4096, an xadvance outside 0 to 4096, a negative rectangle side;
// a channel-packed font (packed=1, or a char whose chnl is other than 15, all channels, or 0); a char on
// a page that no page line names, or whose page cannot be read as a picture; a rectangle outside its page;
// characters of more than max_fnt_font_pixels in all. Kerning pairs are dropped (a Font has no kerning)
// and chars with ids beyond 255 skipped, each with a warning; of two char lines of one id the last counts.
[[nodiscard]] FntImport import_fnt(const std::string& path, FileProvider& provider, Font& font);

// Reads only what the descriptor at path says (no page is read, no character made) into facts; false, with
// the reason in problem, as import_fnt refuses a descriptor that it cannot read as text.
[[nodiscard]] bool read_fnt_facts(const std::string& path, FileProvider& provider, FntFacts& facts,
                                  std::string& problem);

// How an export ended.
struct FntExport
{
    bool saved = false;
    std::string problem;
};

// Writes font as the descriptor at path and its pages beside it, <name>_0.png, <name>_1.png, ... (name
// being the descriptor's file name without its last extension), each as the page line names it.
//
// Each character is trimmed to the rectangle of its pixels that are not transparent black (0, 0, 0, 0),
// which goes on a page with its offset within the character (so import_fnt gives back every character
// whose height is the line height exactly); xadvance is the character's width, lineHeight and base the
// tallest character's height. Characters are packed in shelves, tallest first, with a gap of one pixel
// around each (spacing=1,1). Every page is scaleW x scaleH: scaleW the least power of two that holds the
// widest character and is at least the square root of the characters' area; scaleH the least power of
// two that holds the fullest page's shelves, pages filling to 4096 rows before another starts.
//
// Refused before anything is written, with the reason in problem: a font without characters, or with a
// character wider or higher than 4096. Otherwise the pages are written first, then the descriptor; saved
// is false when any could not be written (a page written before the failure stays).
[[nodiscard]] FntExport export_fnt(const Font& font, const std::string& path, FileProvider& provider);
