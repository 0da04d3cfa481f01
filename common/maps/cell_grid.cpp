#include "maps/cell_grid.h"

#include <algorithm>
#include <array>

namespace {

// Cells taken from the file by one read: few reads for a large grid, and a buffer that stays small.
constexpr std::size_t read_cells_at_once = std::size_t(1) << 18;
// Cells converted at a time, in a block that stays in the nearest cache.
constexpr std::size_t block_cells = 4096;

}  // namespace

bool read_cells(ByteReader& in, std::size_t count, std::vector<std::int32_t>& cells)
{
    if (!in.can_read(std::uint64_t(count) * 2)) return false;
    cells.reserve(cells.size() + count);
    std::vector<std::uint8_t> bytes(2 * std::min(count, read_cells_at_once));
    std::array<std::int32_t, block_cells> values;
    for (std::size_t done = 0; done < count;) {
        const std::size_t read = std::min(read_cells_at_once, count - done);
        if (!in.bytes(bytes.data(), 2 * read)) return false;
        for (std::size_t first = 0; first < read; first += block_cells) {
            const std::size_t n = std::min(block_cells, read - first);
            const std::uint8_t* from = bytes.data() + 2 * first;
            for (std::size_t i = 0; i < n; ++i)
                values[i] = std::int32_t(from[2 * i]) | std::int32_t(from[2 * i + 1]) << 8;
            cells.insert(cells.end(), values.begin(), values.begin() + std::ptrdiff_t(n));
        }
        done += read;
    }
    return true;
}

void write_cells(ByteWriter& out, std::span<const std::int32_t> cells)
{
    std::array<std::uint8_t, 2 * block_cells> bytes;
    for (std::size_t done = 0; done < cells.size() && out.ok();) {
        const std::size_t n = std::min(block_cells, cells.size() - done);
        for (std::size_t i = 0; i < n; ++i) {
            bytes[2 * i] = static_cast<std::uint8_t>(cells[done + i]);
            bytes[2 * i + 1] = static_cast<std::uint8_t>(cells[done + i] >> 8);
        }
        out.bytes(bytes.data(), 2 * n);
        done += n;
    }
}
