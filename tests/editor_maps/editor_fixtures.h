#pragma once

// Maps written as the editor writes them, for the tests of the reading side: a sheet of four tiles of 2 x 2
// pixels (margin 1, spacing 1) whose every pixel differs, a collection picture, layer data in each encoding;
// and the editor itself, run headless.

#include <gtest/gtest.h>
#include <zlib.h>
#include <zstd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "editor_maps/editor_conversion.h"
#include "files/file_provider.h"
#include "files/whole_file.h"
#include "images/rgba_image.h"

// Runs the editor headless; true when it succeeded.
inline bool run_editor(const std::string& arguments)
{
    const std::string command = "QT_QPA_PLATFORM=offscreen tiled " + arguments + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// What a test that needs the editor says when it is missing: the tests compare with it, so its absence fails
// them rather than passing unseen.
inline constexpr const char* missing_editor =
    "the editor (Debian package tiled, which scripts/setup installs) is not installed";

inline bool have_editor()
{
    return std::system("command -v tiled >/dev/null 2>&1") == 0;
}

// Pixel (x, y) of tile k of the test sheets: no two tiles and no two pixels of a tile alike, so that every
// turn of a tile is told apart.
inline Rgba tile_pixel(std::int32_t k, std::int32_t x, std::int32_t y)
{
    return Rgba{std::uint8_t(40 * k + 10), std::uint8_t(100 * x + 1), std::uint8_t(100 * y + 2), 255};
}

// A sheet of 2 x 2 tiles of 2 x 2 pixels with a margin of 1 and a spacing of 1: 7 x 7 pixels.
inline void add_sheet(FileProvider& files, const std::string& name)
{
    RgbaImage sheet(7, 7, Rgba{255, 0, 255, 255});
    for (std::int32_t k = 0; k < 4; ++k)
        for (std::int32_t y = 0; y < 2; ++y)
            for (std::int32_t x = 0; x < 2; ++x)
                sheet.pixels()[(1 + (k / 2) * 3 + y) * 7 + 1 + (k % 2) * 3 + x] = tile_pixel(k, x, y);
    ASSERT_TRUE(sheet.save(name, files));
}

inline void add_tile_picture(FileProvider& files, const std::string& name, std::int32_t k)
{
    RgbaImage picture(2, 2, Rgba{});
    for (std::int32_t y = 0; y < 2; ++y)
        for (std::int32_t x = 0; x < 2; ++x)
            picture.pixels()[y * 2 + x] = tile_pixel(k, x, y);
    ASSERT_TRUE(picture.save(name, files));
}

inline void add_text(FileProvider& files, const std::string& name, const std::string& text)
{
    ASSERT_EQ(
        write_whole_file(name, files, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}),
        WriteResult::Written);
}

inline std::vector<std::uint8_t> little_endian(const std::vector<std::uint32_t>& gids)
{
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t g : gids)
        for (int b = 0; b < 4; ++b)
            bytes.push_back(std::uint8_t(g >> (8 * b)));
    return bytes;
}

inline std::vector<std::uint8_t> deflated(const std::vector<std::uint8_t>& bytes, bool gzip)
{
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, gzip ? 31 : 15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::vector<std::uint8_t> out(deflateBound(&z, uLong(bytes.size())) + 32);
    z.next_in = const_cast<Bytef*>(bytes.data());
    z.avail_in = uInt(bytes.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

inline std::vector<std::uint8_t> zstd_packed(const std::vector<std::uint8_t>& bytes)
{
    std::vector<std::uint8_t> out(ZSTD_compressBound(bytes.size()));
    out.resize(ZSTD_compress(out.data(), out.size(), bytes.data(), bytes.size(), 19));
    return out;
}

// The data element of ids in an encoding: "csv", "base64", "zlib", "gzip" or "zstd".
inline std::string data_element(const std::vector<std::uint32_t>& gids, const std::string& form)
{
    if (form == "csv") {
        std::string text;
        for (std::uint32_t g : gids)
            text += std::to_string(g) + ",";
        text.pop_back();
        return "<data encoding=\"csv\">" + text + "</data>";
    }
    const std::vector<std::uint8_t> raw = little_endian(gids);
    const std::vector<std::uint8_t> packed = form == "base64" ? raw
                                             : form == "zstd" ? zstd_packed(raw)
                                                              : deflated(raw, form == "gzip");
    const std::string compression = form == "base64" ? "" : " compression=\"" + form + "\"";
    return "<data encoding=\"base64\"" + compression + ">\n   " + encode_base64(packed) + "\n  </data>";
}

// A collection of one picture, single.png beside it, as tile 3: an external tileset.
inline const char* const collection_tileset = R"(<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" name="more" tilewidth="2" tileheight="2" tilecount="1" columns="0">
 <tile id="3"><image width="2" height="2" source="single.png"/></tile>
</tileset>
)";

inline const char* const sheet_tileset =
    R"(<tileset firstgid="1" name="sheet" tilewidth="2" tileheight="2" spacing="1" margin="1" tilecount="4" columns="2">
  <image source="sheet.png" width="7" height="7"/>
  <tile id="1"><animation><frame tileid="1" duration="30"/><frame tileid="2" duration="50"/></animation></tile>
 </tileset>)";

inline std::string map_text(const std::string& body,
                            const std::string& attributes = "width=\"3\" height=\"2\"")
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" orientation="orthogonal" renderorder="right-down" )" +
           attributes + R"( tilewidth="2" tileheight="2" infinite="0">
 )" + sheet_tileset +
           "\n" + body + "\n</map>\n";
}

inline bool same_pixels(const RgbaImage& image, std::int32_t k, std::uint32_t flags)
{
    for (std::int32_t y = 0; y < 2; ++y)
        for (std::int32_t x = 0; x < 2; ++x) {
            std::int32_t sx = x, sy = y;
            if (flags & gid_flip_horizontal) sx = 1 - sx;
            if (flags & gid_flip_vertical) sy = 1 - sy;
            if (flags & gid_flip_diagonal) std::swap(sx, sy);
            const Rgba a = image.pixels()[y * 2 + x], e = tile_pixel(k, sx, sy);
            if (std::memcmp(&a, &e, sizeof a) != 0) return false;
        }
    return true;
}
