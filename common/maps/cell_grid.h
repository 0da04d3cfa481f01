#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "files/byte_reader.h"

// Grids of 2-byte little-endian cells, row by row, as the map files store them. Both work through a small
// block, so that no buffer of the grid's size is needed besides the cells themselves.

// Appends count cells read from in to cells, each widened without sign. False when the file ends first (the
// cells read so far stay appended).
[[nodiscard]] bool read_cells(ByteReader& in, std::size_t count, std::vector<std::int32_t>& cells);

// Writes the low 16 bits of every cell. A grid of several blocks is encoded on a second thread, a block ahead
// of the writes; an exception from a write comes out once that thread has ended.
void write_cells(ByteWriter& out, std::span<const std::int32_t> cells);
