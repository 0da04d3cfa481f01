// The image data of a PNG picture: its rows filtered and deflated into one zlib stream, handed on in pieces
// as they are made, so that nothing holds a copy of the whole picture.
//
// The filter of a row is the one of the five whose output bytes, read as signed, have the smallest sum of
// magnitudes (the first of them on a tie). This is the choice most PNG writers make; it costs five passes
// over a row that is in the cache, far less than the compression.
//
// A small picture is filtered whole and deflated in one call by libdeflate at level 7: on drawings like a
// game's artwork that gives files within about 3 % of zlib's default level in two thirds of its time.
//
// A larger one is cut into strips of whole rows (libdeflate cannot be used there: each of its calls ends
// the stream with a final block), each deflated by zlib on a thread of its own into raw
// deflate blocks that end on a byte boundary (a sync flush, the last strip finished instead). Put end to
// end they make one valid deflate stream: each strip starts from the 32 KiB of filtered rows before it as
// its dictionary, which the decoder has in its window at that point, so cutting costs next to nothing in
// size. The Adler-32 of the whole is combined from those of the strips. The strips are handed on in
// order, each as soon as it and those before it are done; a strip that finishes early waits in one of a
// few slots, whose number bounds the memory.
//
// Strips are deflated at zlib's default level (6), the usual writers' choice: on the benchmark's pictures
// (a tile map, noise, game artwork) level 5 makes files 8 to 16 % larger, level 4 14 to 36 %, while level 7
// saves 1 to 2 % for twice the time, so no other level is worth what it costs or buys on such pictures.

#include <libdeflate.h>
#include <zlib.h>

#if defined(__linux__)
#include <sched.h>
#endif

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "codec_internal.h"
#include "system_library.h"

namespace pixora {

namespace {

constexpr int single_piece_level = 7;
constexpr int strip_level = 6;

// The functions of libdeflate that the encoder calls, from the library opened on the first save.
struct DeflateLibrary
{
    decltype(&libdeflate_alloc_compressor) alloc_compressor = nullptr;
    decltype(&libdeflate_free_compressor) free_compressor = nullptr;
    decltype(&libdeflate_zlib_compress_bound) zlib_compress_bound = nullptr;
    decltype(&libdeflate_zlib_compress) zlib_compress = nullptr;
    decltype(&libdeflate_adler32) adler32 = nullptr;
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
            find_function(handle, "libdeflate_adler32", f.adler32) &&
            find_function(handle, "libdeflate_crc32", f.crc32)) {
            return f;
        }
        return std::nullopt;
    }();
    return library ? &*library : nullptr;
}

// The functions of zlib that the encoder calls, from the library opened on the first save in strips.
struct ZlibLibrary
{
    decltype(&deflateInit2_) init = nullptr;
    decltype(&deflateSetDictionary) set_dictionary = nullptr;
    decltype(&deflateReset) reset = nullptr;
    decltype(&deflateBound) bound = nullptr;
    decltype(&::deflate) compress = nullptr;
    decltype(&deflateEnd) end = nullptr;
    decltype(&::adler32_combine) combine_adler32 = nullptr;
};

const ZlibLibrary* zlib_library()
{
    static const std::optional<ZlibLibrary> library = []() -> std::optional<ZlibLibrary> {
        void* handle = open_system_library(PIXORA_ZLIB_SONAME);
        ZlibLibrary f;
        if (handle && find_function(handle, "deflateInit2_", f.init) &&
            find_function(handle, "deflateSetDictionary", f.set_dictionary) &&
            find_function(handle, "deflateReset", f.reset) &&
            find_function(handle, "deflateBound", f.bound) && find_function(handle, "deflate", f.compress) &&
            find_function(handle, "deflateEnd", f.end) &&
            find_function(handle, "adler32_combine", f.combine_adler32)) {
            return f;
        }
        return std::nullopt;
    }();
    return library ? &*library : nullptr;
}

constexpr std::size_t bytes_per_pixel = 4;
// The window of deflate, and so the most of the rows before a strip that its matches can reach.
constexpr std::size_t window = 32768;
// Pictures of at most this many bytes of pixels are deflated in one piece.
constexpr std::size_t single_piece_max = std::size_t(256) << 10;
// Besides the pixels, a save in strips holds at most about this part of their size, or this many bytes
// for a smaller picture, in its strips and compressors.
constexpr std::size_t memory_share = 5;
constexpr std::size_t memory_floor = std::size_t(2) << 20;
// zlib's compressor at memory level 8 and a window of 32 KiB, with room to spare.
constexpr std::size_t zlib_state_size = std::size_t(330) << 10;
constexpr std::size_t max_threads = 8;

enum Filter : std::uint8_t
{
    None = 0,
    Sub = 1,
    Up = 2,
    Average = 3,
    Paeth = 4
};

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

// The rows of a picture as the filters see them: row y of pixels + y * stride, and a row of zeros above the
// first.
class Rows
{
public:
    Rows(std::int32_t width, std::int32_t height, const std::uint8_t* pixels, std::size_t stride)
        : pixels_(pixels),
          stride_(stride),
          bytes_(std::size_t(width) * bytes_per_pixel),
          height_(height),
          zeros_(std::make_unique<std::uint8_t[]>(bytes_))
    {
    }

    // Bytes of pixels per row, without the filter byte.
    [[nodiscard]] std::size_t bytes() const { return bytes_; }
    [[nodiscard]] std::int32_t height() const { return height_; }
    [[nodiscard]] const std::uint8_t* row(std::int32_t y) const { return pixels_ + std::size_t(y) * stride_; }
    [[nodiscard]] const std::uint8_t* prior(std::int32_t y) const
    {
        return y == 0 ? zeros_.get() : row(y - 1);
    }

private:
    const std::uint8_t* pixels_;
    std::size_t stride_;
    std::size_t bytes_;
    std::int32_t height_;
    std::unique_ptr<std::uint8_t[]> zeros_;
};

// Filters rows one at a time: each of the five filters into a line of its own that starts with its filter
// byte, so that the best line goes on as it is.
class RowFilter
{
public:
    explicit RowFilter(const Rows& rows) : rows_(rows)
    {
        for (std::size_t f = 0; f < lines_.size(); ++f) {
            lines_[f] = std::make_unique_for_overwrite<std::uint8_t[]>(1 + rows.bytes());
            lines_[f][0] = std::uint8_t(f);
        }
    }

    // Row y with its filter byte, 1 + rows.bytes() bytes, valid until the next call.
    [[nodiscard]] const std::uint8_t* filter(std::int32_t y)
    {
        const std::uint8_t* row = rows_.row(y);
        const std::uint8_t* prior = rows_.prior(y);
        std::size_t best = 0;
        std::uint64_t best_cost = UINT64_MAX;
        for (std::size_t f = 0; f < lines_.size(); ++f) {
            apply_filter(Filter(f), row, prior, rows_.bytes(), lines_[f].get() + 1);
            const std::uint64_t c = cost(lines_[f].get() + 1, rows_.bytes());
            if (c < best_cost) {
                best = f;
                best_cost = c;
            }
        }
        return lines_[best].get();
    }

private:
    const Rows& rows_;
    std::array<std::unique_ptr<std::uint8_t[]>, 5> lines_;
};

struct CompressorDeleter
{
    decltype(&libdeflate_free_compressor) free_compressor;

    void operator()(libdeflate_compressor* compressor) const { free_compressor(compressor); }
};

bool compress_single_piece(const DeflateLibrary& lib, const Rows& rows, ImageDataSink& sink)
{
    const std::size_t line = 1 + rows.bytes();
    const std::size_t filtered_size = std::size_t(rows.height()) * line;
    const auto filtered = std::make_unique_for_overwrite<std::uint8_t[]>(filtered_size);
    RowFilter filter(rows);
    for (std::int32_t y = 0; y < rows.height(); ++y)
        std::memcpy(filtered.get() + std::size_t(y) * line, filter.filter(y), line);

    const std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(
        lib.alloc_compressor(single_piece_level), CompressorDeleter{lib.free_compressor});
    if (!compressor) return false;
    const std::size_t bound = lib.zlib_compress_bound(compressor.get(), filtered_size);
    const auto out = std::make_unique_for_overwrite<std::uint8_t[]>(bound);
    const std::size_t compressed =
        lib.zlib_compress(compressor.get(), filtered.get(), filtered_size, out.get(), bound);
    return compressed > 0 && sink.put(out.get(), compressed);
}

// zlib's memory, from the program's operator new like the rest of the codec's.
void* zlib_allocate(void*, unsigned items, unsigned size)
{
    return ::operator new(std::size_t(items) * size, std::nothrow);
}

void zlib_release(void*, void* memory)
{
    ::operator delete(memory);
}

// How the picture is cut: strips of rows_per_strip rows (the last one shorter), each deflated into a slot
// of slot_size bytes.
struct StripPlan
{
    std::int32_t rows_per_strip;
    std::int32_t strips;
    std::size_t threads;
    std::size_t slots;
    std::size_t slot_size;
};

// The finished output of one strip, waiting to be handed on.
struct Slot
{
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;
    std::uint32_t adler = 1;
    std::size_t raw_size = 0;
    bool done = false;
    bool ok = false;
};

// One thread's compressor: a zlib stream reset for every strip, and the filter's lines.
class StripCompressor
{
public:
    StripCompressor(const ZlibLibrary& zlib, const DeflateLibrary& deflate, const Rows& rows, int level)
        : zlib_(zlib), deflate_(deflate), rows_(rows), filter_(rows)
    {
        stream_.zalloc = zlib_allocate;
        stream_.zfree = zlib_release;
        ready_ = zlib_.init(&stream_, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY, ZLIB_VERSION,
                            int(sizeof stream_)) == Z_OK;
    }
    ~StripCompressor()
    {
        if (ready_) zlib_.end(&stream_);
    }
    StripCompressor(const StripCompressor&) = delete;
    StripCompressor& operator=(const StripCompressor&) = delete;

    // Deflates rows first..first + count into slot.bytes from offset at; the last strip of the picture
    // finishes the stream.
    [[nodiscard]] bool compress(std::int32_t first, std::int32_t count, bool last, std::size_t at,
                                std::size_t capacity, Slot& slot)
    {
        if (!ready_ || zlib_.reset(&stream_) != Z_OK) return false;
        if (first > 0 && !prime(first)) return false;
        stream_.next_out = slot.bytes.get() + at;
        stream_.avail_out = uInt(capacity - at);
        const std::size_t line = 1 + rows_.bytes();
        std::uint32_t adler = 1;
        for (std::int32_t y = first; y < first + count; ++y) {
            const std::uint8_t* filtered = filter_.filter(y);
            adler = deflate_.adler32(adler, filtered, line);
            stream_.next_in = const_cast<std::uint8_t*>(filtered);
            stream_.avail_in = uInt(line);
            if (zlib_.compress(&stream_, Z_NO_FLUSH) != Z_OK || stream_.avail_in != 0) return false;
        }
        const int result = zlib_.compress(&stream_, last ? Z_FINISH : Z_SYNC_FLUSH);
        // A flush that filled the output may not be complete.
        if (last ? result != Z_STREAM_END : (result != Z_OK || stream_.avail_out == 0)) return false;
        slot.size = capacity - stream_.avail_out;
        slot.adler = adler;
        slot.raw_size = std::size_t(count) * line;
        return true;
    }

private:
    // The last window bytes of the filtered rows above row first, as the dictionary of its strip: the same
    // bytes the strip above compressed, so its matches may reach them.
    [[nodiscard]] bool prime(std::int32_t first)
    {
        const std::size_t line = 1 + rows_.bytes();
        const auto above =
            std::int32_t(std::min<std::size_t>(std::size_t(first), (window + line - 1) / line));
        if (!dictionary_) dictionary_ = std::make_unique_for_overwrite<std::uint8_t[]>(window + line);
        std::size_t size = 0;
        for (std::int32_t y = first - above; y < first; ++y) {
            std::memcpy(dictionary_.get() + size, filter_.filter(y), line);
            size += line;
        }
        const std::size_t keep = std::min(size, window);
        return zlib_.set_dictionary(&stream_, dictionary_.get() + size - keep, uInt(keep)) == Z_OK;
    }

    const ZlibLibrary& zlib_;
    const DeflateLibrary& deflate_;
    const Rows& rows_;
    RowFilter filter_;
    z_stream stream_{};
    bool ready_ = false;
    std::unique_ptr<std::uint8_t[]> dictionary_;
};

// The processors this thread may run on.
std::size_t available_processors()
{
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::size_t(std::max(1, CPU_COUNT(&set)));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

StripPlan plan_strips(const ZlibLibrary& zlib, const Rows& rows)
{
    const std::size_t line = 1 + rows.bytes();
    const std::size_t picture = rows.bytes() * std::size_t(rows.height());
    // Strips of 128 KiB to 1 MiB: large enough that the dictionary and the flush cost little, small enough
    // that a few of them fit the memory bound.
    const std::size_t strip_target = std::clamp(picture / 128, std::size_t(128) << 10, std::size_t(1) << 20);
    StripPlan plan;
    plan.rows_per_strip =
        std::int32_t(std::clamp<std::size_t>(strip_target / line, 1, std::size_t(rows.height())));
    plan.strips = (rows.height() + plan.rows_per_strip - 1) / plan.rows_per_strip;
    z_stream probe{};
    // The zlib header before the first strip, the Adler-32 after the last, and room for the flush.
    plan.slot_size = zlib.bound(&probe, uLong(std::size_t(plan.rows_per_strip) * line)) + 2 + 4 + 16;
    const std::size_t budget = std::max(picture / memory_share, memory_floor);
    const std::size_t per_thread = zlib_state_size + 6 * line + window + line + plan.slot_size;
    std::size_t threads = std::min({available_processors(), max_threads, std::size_t(plan.strips)});
    while (threads > 1 && threads * per_thread + plan.slot_size > budget)
        --threads;
    plan.threads = threads;
    // One slot more than threads lets a thread that finished early go on with the next strip.
    plan.slots = threads == 1 ? 1 : threads + 1;
    return plan;
}

// Hands on the strips in order, each with the zlib header before the first and the Adler-32 after the last.
class StripWriter
{
public:
    StripWriter(const ZlibLibrary& zlib, ImageDataSink& sink, std::int32_t strips)
        : zlib_(zlib), sink_(sink), strips_(strips)
    {
    }

    [[nodiscard]] bool put(std::int32_t strip, Slot& slot)
    {
        total_adler_ = std::uint32_t(zlib_.combine_adler32(total_adler_, slot.adler, z_off_t(slot.raw_size)));
        if (strip == 0) {
            // Deflate with a 32 KiB window, the default level; the check bits make the pair a multiple of 31.
            slot.bytes[0] = 0x78;
            slot.bytes[1] = 0x9C;
        }
        if (strip == strips_ - 1) {
            put_be32(slot.bytes.get() + slot.size, total_adler_);
            slot.size += 4;
        }
        return sink_.put(slot.bytes.get(), slot.size);
    }

private:
    const ZlibLibrary& zlib_;
    ImageDataSink& sink_;
    std::int32_t strips_;
    std::uint32_t total_adler_ = 1;
};

// The strips' work shared between the threads: which strip is next, which have been handed on, and the
// slots between them.
class StripQueue
{
public:
    StripQueue(const Rows& rows, const StripPlan& plan) : rows_(rows), plan_(plan), slots_(plan.slots)
    {
        for (Slot& slot : slots_)
            slot.bytes = std::make_unique_for_overwrite<std::uint8_t[]>(plan.slot_size);
    }

    // A thread's work: strips until there are none left or the save stops.
    void work(StripCompressor& compressor)
    {
        std::unique_lock lock(mutex_);
        while (true) {
            free_slot_.wait(lock, [&] {
                return stopped_ || next_ >= plan_.strips || std::size_t(next_) < handed_on_ + plan_.slots;
            });
            if (stopped_ || next_ >= plan_.strips) return;
            const std::int32_t strip = next_++;
            Slot& slot = slots_[std::size_t(strip) % plan_.slots];
            lock.unlock();
            bool ok = false;
            try {
                ok = compress(compressor, strip, slot);
            } catch (...) {
                // Memory for the dictionary ran out.
            }
            lock.lock();
            slot.ok = ok;
            slot.done = true;
            strip_done_.notify_all();
        }
    }

    // Waits for each strip in order and hands it to writer; false as soon as one fails.
    [[nodiscard]] bool hand_on(StripWriter& writer)
    {
        for (std::int32_t strip = 0; strip < plan_.strips; ++strip) {
            Slot& slot = slots_[std::size_t(strip) % plan_.slots];
            {
                std::unique_lock lock(mutex_);
                strip_done_.wait(lock, [&] { return slot.done; });
            }
            if (!slot.ok || !writer.put(strip, slot)) return false;
            const std::lock_guard lock(mutex_);
            slot.done = false;
            ++handed_on_;
            free_slot_.notify_all();
        }
        return true;
    }

    void stop()
    {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
        free_slot_.notify_all();
    }

    // Compresses and hands on every strip on the calling thread alone.
    [[nodiscard]] bool run_alone(StripCompressor& compressor, StripWriter& writer)
    {
        for (std::int32_t strip = 0; strip < plan_.strips; ++strip) {
            if (!compress(compressor, strip, slots_[0]) || !writer.put(strip, slots_[0])) return false;
        }
        return true;
    }

private:
    [[nodiscard]] bool compress(StripCompressor& compressor, std::int32_t strip, Slot& slot)
    {
        const std::int32_t first = strip * plan_.rows_per_strip;
        const std::int32_t count = std::min(plan_.rows_per_strip, rows_.height() - first);
        // Room for the zlib header before the first strip and the Adler-32 after the last.
        const std::size_t at = strip == 0 ? 2 : 0;
        const bool last = strip == plan_.strips - 1;
        return compressor.compress(first, count, last, at, plan_.slot_size - (last ? 4 : 0), slot);
    }

    const Rows& rows_;
    const StripPlan& plan_;
    std::vector<Slot> slots_;
    std::mutex mutex_;
    std::condition_variable free_slot_;
    std::condition_variable strip_done_;
    std::int32_t next_ = 0;
    std::size_t handed_on_ = 0;
    bool stopped_ = false;
};

bool compress_in_strips(const ZlibLibrary& zlib, const DeflateLibrary& deflate, const Rows& rows,
                        ImageDataSink& sink)
{
    const StripPlan plan = plan_strips(zlib, rows);
    StripQueue queue(rows, plan);
    StripWriter writer(zlib, sink, plan.strips);
    if (plan.threads == 1) {
        StripCompressor compressor(zlib, deflate, rows, strip_level);
        return queue.run_alone(compressor, writer);
    }
    std::vector<std::unique_ptr<StripCompressor>> compressors;
    for (std::size_t t = 0; t < plan.threads; ++t)
        compressors.push_back(std::make_unique<StripCompressor>(zlib, deflate, rows, strip_level));
    std::vector<std::thread> threads;
    // Reserved first, so that nothing but starting a thread can fail once one runs.
    threads.reserve(plan.threads);
    try {
        for (auto& compressor : compressors)
            threads.emplace_back([&queue, &compressor] { queue.work(*compressor); });
    } catch (const std::system_error&) {
        // Fewer threads than planned: those that started do the work.
    }
    bool ok = false;
    try {
        ok = threads.empty() ? queue.run_alone(*compressors[0], writer) : queue.hand_on(writer);
    } catch (...) {
        // The file's write threw (memory for a file held in memory ran out): the threads must still end.
    }
    queue.stop();
    for (std::thread& thread : threads)
        thread.join();
    return ok;
}

}  // namespace

Crc32 png_crc32()
{
    const DeflateLibrary* lib = deflate_library();
    return lib ? lib->crc32 : nullptr;
}

bool compress_image_data(std::int32_t width, std::int32_t height, const std::uint8_t* pixels,
                         std::size_t stride, ImageDataSink& sink)
{
    if (width < 1 || height < 1 || !size_allowed(width, height) || !pixels) return false;
    try {
        const DeflateLibrary* deflate = deflate_library();
        if (!deflate) return false;
        const Rows rows(width, height, pixels, stride);
        if (rows.bytes() * std::size_t(height) <= single_piece_max)
            return compress_single_piece(*deflate, rows, sink);
        const ZlibLibrary* zlib = zlib_library();
        return zlib && compress_in_strips(*zlib, *deflate, rows, sink);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace pixora
