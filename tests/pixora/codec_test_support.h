#pragma once

// Helpers of the codec tests: a PixFile over bytes in memory, the fixtures, decoding into plain pixels,
// PNG chunks built in a test, and the largest allocation the process made (allocation_probe.h, whose
// operator new pixora_test.cpp puts in place).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "allocation_probe.h"
#include "images/rgba.h"
#include "pixora.h"

using Bytes = std::vector<std::uint8_t>;

inline void PrintTo(const Rgba& c, std::ostream* out)
{
    *out << '(' << int(c.red) << ',' << int(c.green) << ',' << int(c.blue) << ',' << int(c.alpha) << ')';
}

// A PixFile over bytes in memory. One that cannot seek fails every seek without moving and reports no
// position; one with a write limit accepts that many bytes and then writes nothing.
class BytesFile final : public PixFile
{
public:
    explicit BytesFile(Bytes bytes = {}, bool seekable = true, std::int64_t write_limit = -1)
        : bytes_(std::move(bytes)), seekable_(seekable), write_limit_(write_limit)
    {
    }

    std::int32_t read(void* buffer, std::int32_t count) override
    {
        const std::size_t n =
            std::min<std::size_t>(count < 0 ? 0 : std::size_t(count), bytes_.size() - position_);
        if (n > 0) std::memcpy(buffer, bytes_.data() + position_, n);
        position_ += n;
        return std::int32_t(n);
    }
    std::int32_t write(const void* buffer, std::int32_t count) override
    {
        if (count <= 0) return 0;
        std::size_t n = std::size_t(count);
        if (write_limit_ >= 0) {
            const auto limit = std::size_t(write_limit_);
            n = std::min(n, position_ < limit ? limit - position_ : 0);
        }
        if (position_ + n > bytes_.size()) bytes_.resize(position_ + n);
        if (n > 0) std::memcpy(bytes_.data() + position_, buffer, n);
        position_ += n;
        return std::int32_t(n);
    }
    bool seek(std::int64_t offset, std::int32_t origin) override
    {
        if (!seekable_) return false;
        const std::int64_t base = origin == 0   ? 0
                                  : origin == 1 ? std::int64_t(position_)
                                                : std::int64_t(bytes_.size());
        if (origin < 0 || origin > 2 || base + offset < 0) return false;
        position_ = std::size_t(base + offset);
        return true;
    }
    std::int64_t tell() override { return seekable_ ? std::int64_t(position_) : -1; }

    const Bytes& bytes() const { return bytes_; }
    std::size_t position() const { return position_; }
    void set_position(std::size_t position) { position_ = position; }

private:
    Bytes bytes_;
    std::size_t position_ = 0;
    bool seekable_;
    std::int64_t write_limit_;
};

// A decoded picture as plain values.
struct Decoded
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<Rgba> pixels;

    const Rgba& at(std::int32_t x, std::int32_t y) const
    {
        return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    }
};

// Opens file with PixOpenImageFromFile and converts the result to RGBA; nothing when either gives null.
inline std::optional<Decoded> decode_file(PixFile& file, std::uint32_t format = PixFormatDetect)
{
    PixImage* image = PixConvertImage(PixOpenImageFromFile(&file, format), PixPixelRgba8);
    if (!image) return std::nullopt;
    Decoded decoded{image->width(), image->height(), {}};
    decoded.pixels.resize(std::size_t(decoded.width) * std::size_t(decoded.height));
    if (!decoded.pixels.empty())
        std::memcpy(decoded.pixels.data(), image->pixels(), decoded.pixels.size() * 4);
    image->destroy();
    return decoded;
}

inline std::optional<Decoded> decode(const Bytes& bytes, std::uint32_t format = PixFormatDetect,
                                     bool seekable = true)
{
    BytesFile file(bytes, seekable);
    return decode_file(file, format);
}

// The bytes of tests/fixtures/name; an empty vector, and a failed test, when it cannot be read.
inline Bytes fixture(const std::string& name)
{
    std::ifstream in(std::string(GLYPH_FIXTURES) + "/" + name, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "missing fixture " << name;
        return {};
    }
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The fixture name decodes to width x height pixels.
inline void expect_fixture_pixels(const char* name, std::int32_t width, std::int32_t height,
                                  const std::vector<Rgba>& pixels)
{
    const auto decoded = decode(fixture(name));
    ASSERT_TRUE(decoded) << name;
    EXPECT_EQ(decoded->width, width) << name;
    EXPECT_EQ(decoded->height, height) << name;
    EXPECT_EQ(decoded->pixels, pixels) << name;
}

inline Bytes prefix(const Bytes& bytes, std::size_t length)
{
    return Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(length));
}

// What run wrote to standard output and standard error.
inline std::string output_of(const std::function<void()>& run)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    run();
    std::string out = testing::internal::GetCapturedStdout();
    out += testing::internal::GetCapturedStderr();
    return out;
}

// Every strict prefix of bytes from length from on decodes to null, without a word on stdout or stderr.
inline void expect_every_prefix_refused(const Bytes& bytes, const std::string& name, std::size_t from = 0)
{
    const std::string output = output_of([&] {
        for (std::size_t length = from; length < bytes.size(); ++length) {
            EXPECT_FALSE(decode(prefix(bytes, length))) << name << " cut to " << length << " bytes";
        }
    });
    EXPECT_EQ(output, "") << name;
}

// bytes decode to null, silently, without any allocation of a megabyte or more; what names the case.
inline void expect_refused_small(const Bytes& bytes, const std::string& what)
{
    reset_largest_allocation();
    const std::string output = output_of([&] { EXPECT_FALSE(decode(bytes)) << what; });
    EXPECT_EQ(output, "") << what;
    EXPECT_LT(largest_allocation(), std::size_t(1) << 20) << what;
}

// Little-endian fields of BMP and TGA files built in a test.
inline void put_u16(Bytes& out, std::uint32_t v)
{
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

inline void put_u32(Bytes& out, std::uint32_t v)
{
    put_u16(out, v & 0xFFFF);
    put_u16(out, v >> 16);
}

// The fixtures' base picture, 5x3, with its translucent last row.
inline const std::vector<Rgba> base_alpha = {
    {255, 0, 0, 255},     {0, 255, 0, 255},  {0, 0, 255, 255},    {255, 255, 255, 255}, {0, 0, 0, 255},
    {128, 128, 128, 255}, {12, 34, 56, 255}, {200, 100, 50, 255}, {60, 120, 180, 255},  {250, 251, 252, 255},
    {90, 80, 70, 128},    {255, 255, 0, 64}, {0, 255, 255, 0},    {255, 0, 255, 200},   {17, 34, 51, 1}};

inline constexpr Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255},
    white{255, 255, 255, 255};

// pixels with every alpha 255.
inline std::vector<Rgba> opaque(std::vector<Rgba> pixels)
{
    for (Rgba& c : pixels)
        c.alpha = 255;
    return pixels;
}

// PNG pieces for files built in a test.
// Appends bytes (a loop of push_back: GCC 12 warns wrongly about insert with a brace list).
inline void append(Bytes& out, std::initializer_list<std::uint8_t> bytes)
{
    for (const std::uint8_t byte : bytes)
        out.push_back(byte);
}

inline std::uint32_t crc32(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
    }
    return ~crc;
}

inline void put_u32_be(Bytes& out, std::uint32_t v)
{
    append(out, {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)});
}

inline void put_png_chunk(Bytes& out, const char* type, const Bytes& data)
{
    put_u32_be(out, std::uint32_t(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    put_u32_be(out, crc32(body.data(), body.size()));
}

// A zlib stream holding data in stored (uncompressed) deflate blocks.
inline Bytes zlib_stored(const Bytes& data)
{
    Bytes out{0x78, 0x01};
    std::size_t position = 0;
    do {
        const std::size_t n = std::min<std::size_t>(65535, data.size() - position);
        const bool last = position + n == data.size();
        append(out, {std::uint8_t(last), std::uint8_t(n), std::uint8_t(n >> 8), std::uint8_t(~n),
                     std::uint8_t(~n >> 8)});
        out.insert(out.end(), data.begin() + std::ptrdiff_t(position),
                   data.begin() + std::ptrdiff_t(position + n));
        position += n;
    } while (position < data.size());
    std::uint32_t a = 1, b = 0;
    for (const std::uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    put_u32_be(out, b << 16 | a);
    return out;
}

inline const Bytes png_signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// A PNG of one IHDR (8-bit, the colour type given), the IDAT given and IEND.
inline Bytes png_file(std::uint32_t width, std::uint32_t height, std::uint8_t colour_type, const Bytes& idat,
                      std::uint8_t interlace = 0)
{
    Bytes ihdr;
    put_u32_be(ihdr, width);
    put_u32_be(ihdr, height);
    append(ihdr, {8, colour_type, 0, 0, interlace});
    Bytes out = png_signature;
    put_png_chunk(out, "IHDR", ihdr);
    put_png_chunk(out, "IDAT", idat);
    put_png_chunk(out, "IEND", {});
    return out;
}
