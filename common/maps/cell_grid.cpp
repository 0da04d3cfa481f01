#include "maps/cell_grid.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::size_t block_cells = 8192;

}  // namespace

bool read_cells(ByteReader& in, std::size_t count, std::vector<std::int32_t>& cells)
{
    if (!in.can_read(std::uint64_t(count) * 2)) return false;
    cells.reserve(cells.size() + count);
    std::array<std::uint8_t, 2 * block_cells> bytes;
    std::array<std::int32_t, block_cells> values;
    for (std::size_t done = 0; done < count;) {
        const std::size_t n = std::min(block_cells, count - done);
        if (!in.bytes(bytes.data(), 2 * n)) return false;
        for (std::size_t i = 0; i < n; ++i)
            values[i] = std::int32_t(bytes[2 * i]) | std::int32_t(bytes[2 * i + 1]) << 8;
        cells.insert(cells.end(), values.begin(), values.begin() + std::ptrdiff_t(n));
        done += n;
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
