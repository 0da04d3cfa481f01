#pragma once

// FreeType, opened when the first outline font is read rather than when the program starts: a run that
// never meets an outline font maps neither FreeType nor the libraries it brings (libpng, zlib, brotli).
// It is opened by the SONAME of the library the build compiled against (the same ABI, found by the dynamic
// loader as a linked library would be) and stays open.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_OUTLINE_H

// The functions of FreeType that the outline import calls.
// clang-format off
#define GLYPH_FREETYPE_FUNCTIONS(F)                                                              \
    F(FT_Init_FreeType) F(FT_Done_FreeType) F(FT_New_Memory_Face) F(FT_Done_Face)                \
    F(FT_Set_Pixel_Sizes) F(FT_Select_Size) F(FT_Get_Char_Index) F(FT_Load_Glyph)                \
    F(FT_Render_Glyph) F(FT_Outline_Get_CBox) F(FT_Bitmap_Init) F(FT_Bitmap_Convert) F(FT_Bitmap_Done)
// clang-format on

struct FreeTypeLibrary
{
#define GLYPH_FREETYPE_POINTER(name) decltype(&::name) name = nullptr;
    GLYPH_FREETYPE_FUNCTIONS(GLYPH_FREETYPE_POINTER)
#undef GLYPH_FREETYPE_POINTER
};

// FreeType's functions, from the library opened on the first call; null when it cannot be opened or lacks
// one of them (an incomplete installation), which the import then answers as a file it cannot read: like
// every failure of the library, a result and no message. Opened, or found missing, once per process; safe
// from any thread.
[[nodiscard]] const FreeTypeLibrary* freetype_library();
