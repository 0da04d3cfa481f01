#include "maps/cell_grid.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <exception>
#include <semaphore>
#include <system_error>
#include <thread>

#include "images/pixel_storage.h"

namespace {

// Cells taken from the file by one read: a request several times the stream's buffer goes for the most
// part straight from the system into the block, and the block stays within the second-level cache.
constexpr std::size_t read_cells_at_once = std::size_t(1) << 17;
// Cells decoded at a time on a big-endian machine: the grid grows by that many (cleared in the nearest
// cache) and they are decoded into it at once.
constexpr std::size_t block_cells = 4096;
// Cells encoded for one write: a write that large goes for the most part straight from the block to the
// system, instead of through the stream's buffer in many writes of its size.
constexpr std::size_t write_cells_at_once = std::size_t(1) << 18;

// The cells of a block as 16-bit numbers. On a little-endian machine they are the file's bytes as they
// are, and the conversions, from one integer type to another that cannot share its memory, run in vector
// registers (a loop over the bytes may not, as bytes may alias the cells).
constexpr bool file_order = std::endian::native == std::endian::little;

// The cells of a block in the file's byte order, on a machine of the other order.
void widen_bytes(const std::uint16_t* from, std::size_t count, std::int32_t* to)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(from);
    for (std::size_t i = 0; i < count; ++i)
        to[i] = std::int32_t(bytes[2 * i]) | std::int32_t(bytes[2 * i + 1]) << 8;
}

void narrow(const std::int32_t* from, std::size_t count, std::uint16_t* to)
{
    if constexpr (file_order) {
        for (std::size_t i = 0; i < count; ++i)
            to[i] = static_cast<std::uint16_t>(from[i]);
    } else {
        auto* bytes = reinterpret_cast<std::uint8_t*>(to);
        for (std::size_t i = 0; i < count; ++i)
            put_u16_at(bytes, 2 * i, static_cast<std::uint16_t>(from[i]));
    }
}

}  // namespace

bool read_cells(ByteReader& in, std::size_t count, std::vector<std::int32_t>& cells)
{
    if (!in.can_read(std::uint64_t(count) * 2)) return false;
    cells.reserve(cells.size() + count);
    // The grid of a large layer takes huge pages: a page fault for every 4 KiB takes longer than widening.
    pixel_storage::advise_huge_pages(cells.data() + cells.size(),
                                     (cells.capacity() - cells.size()) * sizeof(std::int32_t));
    std::vector<std::uint16_t> block(std::min(count, read_cells_at_once));
    for (std::size_t done = 0; done < count;) {
        const std::size_t read = std::min(read_cells_at_once, count - done);
        if (!in.bytes(block.data(), 2 * read)) return false;
        if constexpr (file_order) {
            // Widened as they are appended: the grid's new memory is written once.
            cells.insert(cells.end(), block.begin(), block.begin() + std::ptrdiff_t(read));
        } else {
            for (std::size_t first = 0; first < read; first += block_cells) {
                const std::size_t n = std::min(block_cells, read - first);
                cells.resize(cells.size() + n);
                widen_bytes(block.data() + first, n, cells.data() + cells.size() - n);
            }
        }
        done += read;
    }
    return true;
}

void write_cells(ByteWriter& out, std::span<const std::int32_t> cells)
{
    const std::size_t pieces = (cells.size() + write_cells_at_once - 1) / write_cells_at_once;
    if (pieces < 2) {
        std::vector<std::uint16_t> block(cells.size());
        narrow(cells.data(), cells.size(), block.data());
        out.bytes(block.data(), 2 * cells.size());
        return;
    }
    // Two blocks in turn: while one is written, a second thread encodes the next piece into the other, so
    // that the encoding, bound by reading the grid's memory, hides behind the system's writes.
    std::array<std::vector<std::uint16_t>, 2> blocks{std::vector<std::uint16_t>(write_cells_at_once),
                                                     std::vector<std::uint16_t>(write_cells_at_once)};
    const auto piece_of = [&](std::size_t k) {
        return cells.subspan(k * write_cells_at_once,
                             std::min(write_cells_at_once, cells.size() - k * write_cells_at_once));
    };
    // Block 0 starts as this thread's, which encodes the first piece itself: the helper, however early it
    // runs, cannot take it before that piece is written.
    std::array<std::binary_semaphore, 2> free{std::binary_semaphore(0), std::binary_semaphore(1)};
    std::array<std::binary_semaphore, 2> ready{std::binary_semaphore(0), std::binary_semaphore(0)};
    std::atomic<bool> stop = false;
    const auto encode = [&](std::size_t first, std::size_t step) {
        for (std::size_t k = first; k < pieces; k += step) {
            free[k % 2].acquire();
            const std::span<const std::int32_t> piece = piece_of(k);
            if (!stop.load(std::memory_order_relaxed))
                narrow(piece.data(), piece.size(), blocks[k % 2].data());
            ready[k % 2].release();
        }
    };
    std::thread helper;
    try {
        helper = std::thread(encode, 1, 1);
    } catch (const std::system_error&) {
        // Without a second thread every piece is encoded here, just before it is written.
    }
    std::exception_ptr failure;
    for (std::size_t k = 0; k < pieces; ++k) {
        const std::span<const std::int32_t> piece = piece_of(k);
        if (k == 0 || !helper.joinable()) {
            if (k > 0) free[k % 2].acquire();
            narrow(piece.data(), piece.size(), blocks[k % 2].data());
        } else {
            ready[k % 2].acquire();
        }
        // A write that throws (memory for a file held in memory ran out) ends the writing, but the pieces
        // still take their turns, so that the helper finishes before the exception goes on.
        if (!failure && out.ok()) {
            try {
                out.bytes(blocks[k % 2].data(), 2 * piece.size());
            } catch (...) {
                failure = std::current_exception();
            }
        }
        if (failure || !out.ok()) stop.store(true, std::memory_order_relaxed);
        free[k % 2].release();
    }
    if (helper.joinable()) helper.join();
    if (failure) std::rethrow_exception(failure);
}
