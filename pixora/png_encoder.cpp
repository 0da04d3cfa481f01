// The PNG encoder: 8-bit RGBA, not interlaced, each row under the filter that suits it best, the whole
// filtered image compressed in one piece by libdeflate (opened on the first save) into one IDAT chunk. The
// file is built in memory and written at once: signature, IHDR, IDAT, IEND.
//
// The filter of a row is the one of the five whose output bytes, read as signed, have the smallest sum of
// magnitudes (the first of them on a tie). This is the choice most PNG writers make; it costs five passes
// over a row that is in the cache, far less than the compression.

#include <libdeflate.h>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "codec_internal.h"
#include "system_library.h"

namespace pixora {

namespace {

// On drawings like a game's artwork, libdeflate's level 7 gives files within about 3 % of zlib's default
// level with the same filters, in two thirds of its time; level 6 takes half as long for files 9 % larger,
// level 8 two and a half times as long for 4 % less.
constexpr int compression_level = 7;

// The functions of libdeflate that the encoder calls, from the library opened on the first save.
struct DeflateLibrary
{
    decltype(&libdeflate_alloc_compressor) alloc_compressor = nullptr;
    decltype(&libdeflate_free_compressor) free_compressor = nullptr;
    decltype(&libdeflate_zlib_compress_bound) zlib_compress_bound = nullptr;
    decltype(&libdeflate_zlib_compress) zlib_compress = nullptr;
    decltype(&libdeflate_crc32) crc32 = nullptr;
};

// Null when the library cannot be opened or lacks one of the functions.
const DeflateLibrary* deflate_library()
{
    static const std::optional<DeflateLibrary> library = []() -> std::optional<DeflateLibrary> {
        void* handle = open_system_library(PIXORA_DEFLATE_SONAME);
        DeflateLibrary f;
        if (handle && find_function(handle, "libdeflate_alloc_compressor", f.alloc_compressor) &&
            find_function(handle, "libdeflate_free_compressor", f.free_compressor) &&
            find_function(handle, "libdeflate_zlib_compress_bound", f.zlib_compress_bound) &&
            find_function(handle, "libdeflate_zlib_compress", f.zlib_compress) &&
            find_function(handle, "libdeflate_crc32", f.crc32)) {
            return f;
        }
        return std::nullopt;
    }();
    return library ? &*library : nullptr;
}

constexpr std::size_t bytes_per_pixel = 4;
constexpr std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Length, type, the 13 bytes of the header, CRC.
constexpr std::size_t ihdr_size = 4 + 4 + 13 + 4;
constexpr std::size_t iend_size = 4 + 4 + 4;
constexpr std::size_t chunk_head = 8;
constexpr std::size_t chunk_tail = 4;
// A chunk's length field holds at most 2^31 - 1.
constexpr std::size_t chunk_data_max = 0x7FFFFFFF;

enum Filter : std::uint8_t
{
    None = 0,
    Sub = 1,
    Up = 2,
    Average = 3,
    Paeth = 4
};

void put_be32(std::uint8_t* out, std::uint32_t value)
{
    out[0] = std::uint8_t(value >> 24);
    out[1] = std::uint8_t(value >> 16);
    out[2] = std::uint8_t(value >> 8);
    out[3] = std::uint8_t(value);
}

// Fills in the length, type and CRC of a chunk whose data of length bytes is already at chunk + 8.
void seal_chunk(const DeflateLibrary& lib, std::uint8_t* chunk, const char (&type)[5], std::size_t length)
{
    put_be32(chunk, std::uint32_t(length));
    std::memcpy(chunk + 4, type, 4);
    const std::uint32_t crc = lib.crc32(0, chunk + 4, 4 + length);
    put_be32(chunk + chunk_head + length, crc);
}

// The Paeth predictor of a (left), b (above) and c (above left).
std::uint8_t paeth_predictor(std::uint8_t a, std::uint8_t b, std::uint8_t c)
{
    const int pa = std::abs(int(b) - int(c));
    const int pb = std::abs(int(a) - int(c));
    const int pc = std::abs(int(a) + int(b) - 2 * int(c));
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The Paeth filter of bytes from..count of a row; from is at least bytes_per_pixel. Sixteen bytes at a time
// in 16-bit lanes where SSE2 is there, the same choices as paeth_predictor.
void paeth_filter(const std::uint8_t* row, const std::uint8_t* prior, std::size_t from, std::size_t count,
                  std::uint8_t* out)
{
    std::size_t i = from;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const auto load = [](const std::uint8_t* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    };
    const auto half = [&](__m128i a, __m128i b, __m128i c) {
        const __m128i b_c = _mm_sub_epi16(b, c);
        const __m128i a_c = _mm_sub_epi16(a, c);
        const __m128i both = _mm_add_epi16(b_c, a_c);
        const __m128i pa = _mm_max_epi16(b_c, _mm_sub_epi16(zero, b_c));
        const __m128i pb = _mm_max_epi16(a_c, _mm_sub_epi16(zero, a_c));
        const __m128i pc = _mm_max_epi16(both, _mm_sub_epi16(zero, both));
        const __m128i not_a = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
        const __m128i take_c = _mm_cmpgt_epi16(pb, pc);
        const __m128i b_or_c = _mm_or_si128(_mm_and_si128(take_c, c), _mm_andnot_si128(take_c, b));
        return _mm_or_si128(_mm_and_si128(not_a, b_or_c), _mm_andnot_si128(not_a, a));
    };
    for (; i + 16 <= count; i += 16) {
        const __m128i a = load(row + i - bytes_per_pixel);
        const __m128i b = load(prior + i);
        const __m128i c = load(prior + i - bytes_per_pixel);
        const __m128i low =
            half(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi8(c, zero));
        const __m128i high =
            half(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi8(c, zero));
        const __m128i predicted = _mm_packus_epi16(low, high);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_sub_epi8(load(row + i), predicted));
    }
#endif
    for (; i < count; ++i) {
        out[i] = std::uint8_t(
            row[i] - paeth_predictor(row[i - bytes_per_pixel], prior[i], prior[i - bytes_per_pixel]));
    }
}

// The row under filter into out, from the raw bytes of the row and of the one above it (prior), count bytes
// each. Every filter reads raw bytes only, so the loops have no carried dependency.
void apply_filter(Filter filter, const std::uint8_t* row, const std::uint8_t* prior, std::size_t count,
                  std::uint8_t* out)
{
    const std::size_t n = std::min(count, bytes_per_pixel);
    switch (filter) {
        case Filter::None: std::memcpy(out, row, count); break;
        case Filter::Sub:
            std::memcpy(out, row, n);
            for (std::size_t i = n; i < count; ++i)
                out[i] = std::uint8_t(row[i] - row[i - bytes_per_pixel]);
            break;
        case Filter::Up:
            for (std::size_t i = 0; i < count; ++i)
                out[i] = std::uint8_t(row[i] - prior[i]);
            break;
        case Filter::Average:
            for (std::size_t i = 0; i < n; ++i)
                out[i] = std::uint8_t(row[i] - (prior[i] >> 1));
            for (std::size_t i = n; i < count; ++i)
                out[i] = std::uint8_t(row[i] - ((unsigned(row[i - bytes_per_pixel]) + prior[i]) >> 1));
            break;
        case Filter::Paeth:
            for (std::size_t i = 0; i < n; ++i)
                out[i] = std::uint8_t(row[i] - prior[i]);
            paeth_filter(row, prior, n, count, out);
            break;
    }
}

// The sum of the bytes' magnitudes read as signed values: min(v, 256 - v) each.
std::uint64_t cost(const std::uint8_t* bytes, std::size_t count)
{
    std::uint64_t sum = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    __m128i total = zero;
    for (; i + 16 <= count; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        total = _mm_add_epi64(total, _mm_sad_epu8(_mm_min_epu8(v, _mm_sub_epi8(zero, v)), zero));
    }
    sum = std::uint64_t(_mm_cvtsi128_si64(total)) +
          std::uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(total, total)));
#endif
    for (; i < count; ++i) {
        const unsigned v = bytes[i];
        sum += v < 128 ? v : 256 - v;
    }
    return sum;
}

// Every row with its filter byte into out, height * (1 + stride) bytes.
void filter_image(const std::uint8_t* pixels, std::size_t stride, std::int32_t height, std::uint8_t* out)
{
    const std::vector<std::uint8_t> zero_row(stride, 0);
    std::array<std::vector<std::uint8_t>, 5> trials;
    for (auto& trial : trials)
        trial.resize(stride);
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* row = pixels + std::size_t(y) * stride;
        const std::uint8_t* prior = y == 0 ? zero_row.data() : row - stride;
        std::size_t best = 0;
        std::uint64_t best_cost = UINT64_MAX;
        for (std::size_t f = 0; f < trials.size(); ++f) {
            apply_filter(Filter(f), row, prior, stride, trials[f].data());
            const std::uint64_t c = cost(trials[f].data(), stride);
            if (c < best_cost) {
                best = f;
                best_cost = c;
            }
        }
        std::uint8_t* line = out + std::size_t(y) * (1 + stride);
        line[0] = std::uint8_t(best);
        std::memcpy(line + 1, trials[best].data(), stride);
    }
}

struct FreeDeleter
{
    void operator()(std::uint8_t* bytes) const { std::free(bytes); }
};
using Buffer = std::unique_ptr<std::uint8_t[], FreeDeleter>;

// size bytes, null when they cannot be had. A large buffer is aligned to 2 MiB and, on Linux, asks for huge
// pages: the filtered rows of a 2048 x 2048 picture are touched for the first time on every save, and 4 KiB
// pages cost about as much to fault in as filtering the rows does.
Buffer allocate_buffer(std::size_t size)
{
    constexpr std::size_t huge_page = std::size_t(1) << 21;
    if (size < huge_page) return Buffer(static_cast<std::uint8_t*>(std::malloc(size)));
    const std::size_t rounded = (size + huge_page - 1) / huge_page * huge_page;
    Buffer buffer(static_cast<std::uint8_t*>(std::aligned_alloc(huge_page, rounded)));
#if defined(MADV_HUGEPAGE)
    if (buffer) madvise(buffer.get(), rounded, MADV_HUGEPAGE);
#endif
    return buffer;
}

struct CompressorDeleter
{
    decltype(&libdeflate_free_compressor) free_compressor;

    void operator()(libdeflate_compressor* compressor) const { free_compressor(compressor); }
};

bool write_all(PixFile& file, const std::uint8_t* data, std::size_t length)
{
    while (length > 0) {
        const auto count = static_cast<std::int32_t>(std::min<std::size_t>(length, std::size_t(1) << 30));
        if (file.write(data, count) != count) return false;
        data += count;
        length -= std::size_t(count);
    }
    return true;
}

bool encode(const DeflateLibrary& lib, PixFile& file, std::int32_t width, std::int32_t height,
            const std::uint8_t* pixels)
{
    const std::size_t stride = std::size_t(width) * bytes_per_pixel;
    const std::size_t filtered_size = std::size_t(height) * (1 + stride);
    const Buffer filtered = allocate_buffer(filtered_size);
    if (!filtered) return false;
    filter_image(pixels, stride, height, filtered.get());

    const std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(
        lib.alloc_compressor(compression_level), CompressorDeleter{lib.free_compressor});
    if (!compressor) return false;
    const std::size_t bound = lib.zlib_compress_bound(compressor.get(), filtered_size);
    const std::size_t idat = sizeof signature + ihdr_size;
    const std::size_t file_size_max = idat + chunk_head + bound + chunk_tail + iend_size;
    const auto png = std::make_unique_for_overwrite<std::uint8_t[]>(file_size_max);
    const std::size_t compressed = lib.zlib_compress(compressor.get(), filtered.get(), filtered_size,
                                                     png.get() + idat + chunk_head, bound);
    if (compressed == 0 || compressed > chunk_data_max) return false;

    std::uint8_t* out = png.get();
    std::memcpy(out, signature, sizeof signature);
    std::uint8_t* header = out + sizeof signature + chunk_head;
    put_be32(header, std::uint32_t(width));
    put_be32(header + 4, std::uint32_t(height));
    header[8] = 8;   // bits per sample
    header[9] = 6;   // RGBA
    header[10] = 0;  // deflate
    header[11] = 0;  // the five filters
    header[12] = 0;  // not interlaced
    seal_chunk(lib, out + sizeof signature, "IHDR", 13);
    seal_chunk(lib, out + idat, "IDAT", compressed);
    std::uint8_t* end = out + idat + chunk_head + compressed + chunk_tail;
    seal_chunk(lib, end, "IEND", 0);
    return write_all(file, out, std::size_t(end + iend_size - out));
}

}  // namespace

bool encode_png(PixFile& file, std::int32_t width, std::int32_t height, const std::uint8_t* pixels)
{
    try {
        const DeflateLibrary* lib = deflate_library();
        return lib && encode(*lib, file, width, height, pixels);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace pixora
