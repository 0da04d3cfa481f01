#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "files/memory_file_provider.h"
#include "tilesets/same_tileset.h"
#include "tilesets/tileset.h"

// The bytes of a file built in a test.
using Bytes = std::vector<std::uint8_t>;

// Appends value as two bytes, low byte first.
inline void put_u16(Bytes& file, std::uint16_t value)
{
    file.push_back(std::uint8_t(value & 0xff));
    file.push_back(std::uint8_t(value >> 8));
}

// A member that reads a named file into a tileset: load, import_vsp or import_column_tile_file.
using TilesetReader = bool (Tileset::*)(const std::string&, FileProvider&);

// What reader answers for file, given to it as a file in memory.
inline bool read_bytes(Tileset& tileset, TilesetReader reader, const Bytes& file)
{
    MemoryFileProvider files;
    files.add("tiles", file);
    return (tileset.*reader)("tiles", files);
}

// reader refuses every proper prefix of file, leaving the tileset as it was, and reads the whole file.
inline void expect_every_truncation_refused(TilesetReader reader, const Bytes& file)
{
    for (std::size_t length = 0; length < file.size(); ++length) {
        Tileset tileset = marked_tileset();
        ASSERT_FALSE(read_bytes(tileset, reader, Bytes(file.begin(), file.begin() + std::ptrdiff_t(length))))
            << "cut to " << length << " bytes";
        expect_same_tileset(tileset, marked_tileset());
    }
    Tileset tileset;
    EXPECT_TRUE(read_bytes(tileset, reader, file));
}
