#include "maps/cell_grid.h"

#include <algorithm>

namespace {

// Cells taken from the file by one read: a request several times the stream's buffer goes for the most
// part straight from the system into the block, and the block stays within the second-level cache.
constexpr std::size_t read_cells_at_once = std::size_t(1) << 17;
// Cells decoded at a time: the grid grows by that many (cleared in the nearest cache) and they are
// decoded into it at once.
constexpr std::size_t block_cells = 4096;

}  // namespace

bool read_cells(ByteReader& in, std::size_t count, std::vector<std::int32_t>& cells)
{
    if (!in.can_read(std::uint64_t(count) * 2)) return false;
    cells.reserve(cells.size() + count);
    std::vector<std::uint8_t> bytes(2 * std::min(count, read_cells_at_once));
    for (std::size_t done = 0; done < count;) {
        const std::size_t read = std::min(read_cells_at_once, count - done);
        if (!in.bytes(bytes.data(), 2 * read)) return false;
        for (std::size_t first = 0; first < read; first += block_cells) {
            const std::size_t n = std::min(block_cells, read - first);
            const std::uint8_t* from = bytes.data() + 2 * first;
            cells.resize(cells.size() + n);
            std::int32_t* to = cells.data() + cells.size() - n;
            for (std::size_t i = 0; i < n; ++i)
                to[i] = std::int32_t(from[2 * i]) | std::int32_t(from[2 * i + 1]) << 8;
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
