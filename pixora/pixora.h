#pragma once

// pixora: a small picture codec. It reads PNG, JPEG, GIF (the first image), BMP and TGA, recognised from
// their first bytes, and writes PNG, always through a PixFile that the caller implements, never by opening
// files itself.
//
// Every decoded picture is 8-bit RGBA, rows top to bottom. A corrupt, truncated or unrecognised file gives
// null (or false), never a crash or a message. A file that is no picture the codec knows is refused after
// its first 18 bytes, however long it is. The codec reads a file as its decoder needs the bytes, never the
// whole of it first, and only as far as the picture goes (a run-length TGA up to 127 bytes further, which
// its decoder reads ahead).
//
// A picture wider or higher than 65535, or of more than 2^28 pixels, is refused from its header before any
// pixel memory is allocated, and so is one larger than the rest of the file could hold. The file's size is
// found by seeking to its end; where it cannot be found (a pipe), the bytes that bound is asking for are read
// ahead first, so the refusal is the same, and no more is read than the bound needs: the bound of PNG, JPEG
// and GIF is a small part of the picture's size, that of uncompressed BMP and TGA all of its pixel data.
//
// - PNG: every colour type and bit depth, tRNS, Adam7; values as stored (no gamma or colour correction),
//   16-bit samples rounded to 8 bits.
// - JPEG: Huffman-coded baseline and progressive, grey, RGB, YCbCr, CMYK and YCCK; a file with corrupt
//   data is refused rather than patched up. Arithmetic-coded files are refused.
// - GIF: the first image, placed on the logical screen, whose other pixels are transparent black; the
//   transparent colour gets alpha 0. Only the bytes up to the trailer count for the size bound.
// - BMP: uncompressed and bit fields, 1 to 32 bits per pixel (not run-length), with headers of 12, 40, 56,
//   108 and 124 bytes; the pixel data starts where the header's offset says, whatever lies between.
// - TGA: true-colour, grey and colour-mapped, uncompressed and run-length.
//
// PNG, JPEG and GIF are decoded straight into the picture's memory. The decoder of BMP and TGA allocates a
// picture of its own, which is copied into that memory and released at once: a BMP or TGA load holds two
// copies of the pixels at its peak, the others one.
//
// The system libraries behind the formats (libpng, libjpeg, giflib, and libdeflate and zlib for writing) are opened
// when the first picture that needs one is read or written, not when the program starts. Where one cannot
// be opened, every picture that needs it is refused, and one line naming it goes to standard error: the
// only message the codec prints, about the installation rather than a file.
//
// The codec uses the C++ runtime of the program that loads it (operator new and delete among it), which
// the program links, dynamically or statically.

#include <cstdint>

#if defined(PIXORA_BUILDING)
#define PIXORA_API __attribute__((visibility("default")))
#else
#define PIXORA_API
#endif

// File formats.
inline constexpr std::uint32_t PixFormatDetect = 0x100;  // recognise the format from the file's contents
inline constexpr std::uint32_t PixFormatPng = 0x101;

// Pixel formats.
inline constexpr std::uint32_t PixPixelRgba8 =
    0x201;  // bytes R, G, B, A per pixel, rows top to bottom, no padding

// Limits of a decoded picture.
inline constexpr std::int64_t PixMaxSide = 65535;
inline constexpr std::int64_t PixMaxPixels = std::int64_t(1) << 28;

// The byte source or sink the codec reads and writes. The caller implements read, write, seek and tell.
// Positions and offsets are 64-bit, so files beyond 2 GiB are measured and positioned correctly.
class PIXORA_API PixFile
{
public:
    // Deletes the object through its virtual destructor.
    virtual void destroy();
    // Reads up to count bytes; returns the number read.
    virtual std::int32_t read(void* buffer, std::int32_t count) = 0;
    // Writes count bytes; returns the number written.
    virtual std::int32_t write(const void* buffer, std::int32_t count) = 0;
    // Moves to offset from the start (origin 0), the position (1) or the end (2); true when it got there.
    // False, without moving, for a file that cannot seek or whose end is not known.
    virtual bool seek(std::int64_t offset, std::int32_t origin) = 0;
    // The current position; -1 when it cannot be found.
    virtual std::int64_t tell() = 0;
    virtual ~PixFile();
};

// A picture held by the codec. Release it with destroy().
class PIXORA_API PixImage
{
public:
    // Releases the picture.
    virtual void destroy() = 0;
    virtual std::int32_t width() const = 0;
    virtual std::int32_t height() const = 0;
    // The pixel format of the picture (PixPixelRgba8).
    virtual std::uint32_t pixel_format() const = 0;
    // The first pixel, width * height * 4 bytes for PixPixelRgba8; null for an empty picture.
    virtual std::uint8_t* pixels() = 0;

protected:
    virtual ~PixImage() = default;
};

// Reads a picture from file, whose position is at the picture's first byte. format is PixFormatDetect or
// PixFormatPng (then only PNG is accepted). Null when the file holds no picture the codec can read.
PIXORA_API PixImage* PixOpenImageFromFile(PixFile* file, std::uint32_t format);

// Memory for a picture of width x height (both at least 1) in the pixel format asked for, width * height * 4
// bytes for PixPixelRgba8, or null to refuse the picture. Its contents need not be set: the decoder writes
// every byte before it answers true.
using PixAllocate = std::uint8_t* (*)(void* context, std::int32_t width, std::int32_t height);

// Reads a picture from file as PixOpenImageFromFile does, straight into memory that the caller provides:
// once the header has been read and checked against the limits and the file's size, allocate is called, at
// most once, with context, and the pixels are decoded into what it returns (a BMP or TGA is decoded whole
// first and then copied there). True when the whole picture was read; on false the memory, if allocate was
// called, holds whatever had been decoded. pixel_format must be PixPixelRgba8. Besides that memory the codec
// needs its decoders' row buffers and look-ahead, and for BMP and TGA the decoder's own copy of the picture,
// released before the call returns.
PIXORA_API bool PixReadImageFromFile(PixFile* file, std::uint32_t format, std::uint32_t pixel_format,
                                     PixAllocate allocate, void* context);

// The picture in pixel_format, which takes the place of image: on return image is either the result or has
// been released. Null when image is null or cannot be converted.
PIXORA_API PixImage* PixConvertImage(PixImage* image, std::uint32_t pixel_format);

// A new picture of width x height in pixel_format, its pixels zero; null for a size outside the limits or
// an unknown pixel format. A 0x0 picture has no pixels.
PIXORA_API PixImage* PixCreateImage(std::int32_t width, std::int32_t height, std::uint32_t pixel_format);

// Writes image to file in format (PixFormatPng); true when the whole picture was written. The file is
// written as the pixels are compressed, which are only read, never copied whole: on false it holds what
// was written so far. A picture of more than 256 KiB is compressed on several threads, which end before
// the call returns.
PIXORA_API bool PixSaveImageToFile(PixFile* file, std::uint32_t format, PixImage* image);
