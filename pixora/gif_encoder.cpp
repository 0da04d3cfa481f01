// The GIF writer: giflib's encoder, the colours of each frame reduced by libimagequant (both opened on the
// first GIF save). Every frame is the whole canvas with a colour table of its own. A pixel of alpha below
// 128 is written as the frame's one transparent index and every other pixel as an opaque colour of the
// table: the reduction sees only opaque colours and the transparent one, and a pixel that it would give the
// transparent entry although it is opaque takes the nearest opaque entry. When any frame has a transparent
// pixel, every frame has a transparent index (an opaque frame then has at most 255 colours) and is disposed
// of to the background, transparent: a frame leaves nothing behind for the transparent pixels of the next to
// show, and readers that take the first frame's table as the animation's (Pillow does) see the
// transparency of later frames.
// There is no dithering: sprites and tiles are drawings, where a pattern of dots would read as noise.

#include <gif_lib.h>
#include <libimagequant.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "codec_internal.h"
#include "system_library.h"

namespace pixora {

namespace {

constexpr std::uint8_t opaque_threshold = 128;
constexpr int colour_resolution = 8;
constexpr int max_colours = 256;

struct GifWriterLibrary
{
    decltype(&EGifOpen) open = nullptr;
    decltype(&EGifCloseFile) close_file = nullptr;
    decltype(&EGifSetGifVersion) set_gif_version = nullptr;
    decltype(&EGifPutScreenDesc) put_screen_desc = nullptr;
    decltype(&EGifPutExtensionLeader) put_extension_leader = nullptr;
    decltype(&EGifPutExtensionBlock) put_extension_block = nullptr;
    decltype(&EGifPutExtensionTrailer) put_extension_trailer = nullptr;
    decltype(&EGifPutExtension) put_extension = nullptr;
    decltype(&EGifGCBToExtension) gcb_to_extension = nullptr;
    decltype(&EGifPutImageDesc) put_image_desc = nullptr;
    decltype(&EGifPutLine) put_line = nullptr;
};

struct QuantLibrary
{
    decltype(&liq_attr_create) attr_create = nullptr;
    decltype(&liq_attr_destroy) attr_destroy = nullptr;
    decltype(&liq_set_max_colors) set_max_colors = nullptr;
    decltype(&liq_image_create_rgba) image_create_rgba = nullptr;
    decltype(&liq_image_destroy) image_destroy = nullptr;
    decltype(&liq_image_quantize) image_quantize = nullptr;
    decltype(&liq_set_dithering_level) set_dithering_level = nullptr;
    decltype(&liq_write_remapped_image) write_remapped_image = nullptr;
    decltype(&liq_get_palette) get_palette = nullptr;
    decltype(&liq_result_destroy) result_destroy = nullptr;
};

const GifWriterLibrary* gif_writer_library()
{
    static const std::optional<GifWriterLibrary> library = []() -> std::optional<GifWriterLibrary> {
        void* handle = open_system_library(PIXORA_GIF_SONAME);
        GifWriterLibrary f;
        if (handle && find_function(handle, "EGifOpen", f.open) &&
            find_function(handle, "EGifCloseFile", f.close_file) &&
            find_function(handle, "EGifSetGifVersion", f.set_gif_version) &&
            find_function(handle, "EGifPutScreenDesc", f.put_screen_desc) &&
            find_function(handle, "EGifPutExtensionLeader", f.put_extension_leader) &&
            find_function(handle, "EGifPutExtensionBlock", f.put_extension_block) &&
            find_function(handle, "EGifPutExtensionTrailer", f.put_extension_trailer) &&
            find_function(handle, "EGifPutExtension", f.put_extension) &&
            find_function(handle, "EGifGCBToExtension", f.gcb_to_extension) &&
            find_function(handle, "EGifPutImageDesc", f.put_image_desc) &&
            find_function(handle, "EGifPutLine", f.put_line)) {
            return f;
        }
        return std::nullopt;
    }();
    return library ? &*library : nullptr;
}

const QuantLibrary* quant_library()
{
    static const std::optional<QuantLibrary> library = []() -> std::optional<QuantLibrary> {
        void* handle = open_system_library(PIXORA_IMAGEQUANT_SONAME);
        QuantLibrary f;
        if (handle && find_function(handle, "liq_attr_create", f.attr_create) &&
            find_function(handle, "liq_attr_destroy", f.attr_destroy) &&
            find_function(handle, "liq_set_max_colors", f.set_max_colors) &&
            find_function(handle, "liq_image_create_rgba", f.image_create_rgba) &&
            find_function(handle, "liq_image_destroy", f.image_destroy) &&
            find_function(handle, "liq_image_quantize", f.image_quantize) &&
            find_function(handle, "liq_set_dithering_level", f.set_dithering_level) &&
            find_function(handle, "liq_write_remapped_image", f.write_remapped_image) &&
            find_function(handle, "liq_get_palette", f.get_palette) &&
            find_function(handle, "liq_result_destroy", f.result_destroy)) {
            return f;
        }
        return std::nullopt;
    }();
    return library ? &*library : nullptr;
}

int write_gif(GifFileType* gif, const GifByteType* data, int length)
{
    if (length <= 0) return 0;
    return write_fully(*static_cast<PixFile*>(gif->UserData), data, std::size_t(length)) ? length : 0;
}

// One frame reduced to a colour table and an index per pixel.
struct IndexedFrame
{
    std::vector<GifColorType> colours;  // a power of two long, at least 2
    std::vector<GifPixelType> indices;
    int transparent = NO_TRANSPARENT_COLOR;
};

// The opaque entry of colours[0..opaque_count) nearest to the colour at q.
int nearest_opaque(const std::vector<GifColorType>& colours, int opaque_count, const std::uint8_t* q)
{
    int best = 0;
    long best_distance = std::numeric_limits<long>::max();
    for (int k = 0; k < opaque_count; ++k) {
        const GifColorType& c = colours[std::size_t(k)];
        const long dr = long(c.Red) - q[0];
        const long dg = long(c.Green) - q[1];
        const long db = long(c.Blue) - q[2];
        const long distance = dr * dr + dg * dg + db * db;
        if (distance < best_distance) {
            best = k;
            best_distance = distance;
        }
    }
    return best;
}

// Whether any pixel of the frames is written as transparent.
bool any_transparent_pixel(std::int32_t width, std::int32_t height, const PixAnimationFrame* frames,
                           std::int32_t count)
{
    const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
    for (std::int32_t i = 0; i < count; ++i) {
        for (std::size_t at = 3; at < bytes; at += 4) {
            if (frames[i].pixels[at] < opaque_threshold) return true;
        }
    }
    return false;
}

// Reduces one frame; with transparent_index, the frame has a transparent entry whether or not it has a
// transparent pixel.
bool reduce(const QuantLibrary& liq, std::int32_t width, std::int32_t height, const std::uint8_t* pixels,
            bool transparent_index, std::vector<std::uint8_t>& work, IndexedFrame& out)
{
    const std::size_t count = std::size_t(width) * std::size_t(height);
    // What the reduction sees: opaque colours, and transparent black for every transparent pixel.
    work.resize(count * 4);
    bool any_transparent = false;
    const std::uint8_t* first_opaque = nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = pixels + i * 4;
        std::uint8_t* q = work.data() + i * 4;
        if (p[3] < opaque_threshold) {
            std::memset(q, 0, 4);
            any_transparent = true;
        } else {
            q[0] = p[0];
            q[1] = p[1];
            q[2] = p[2];
            q[3] = 255;
            if (!first_opaque) first_opaque = q;
        }
    }
    const auto attr_deleter = [&](liq_attr* a) { liq.attr_destroy(a); };
    const auto image_deleter = [&](liq_image* i) { liq.image_destroy(i); };
    const auto result_deleter = [&](liq_result* r) { liq.result_destroy(r); };
    const std::unique_ptr<liq_attr, decltype(attr_deleter)> attr(liq.attr_create(), attr_deleter);
    // Transparent pixels take an entry of the reduction's own; without them, one is kept free.
    const int colours = transparent_index && !any_transparent ? max_colours - 1 : max_colours;
    if (!attr || liq.set_max_colors(attr.get(), colours) != LIQ_OK) return false;
    const std::unique_ptr<liq_image, decltype(image_deleter)> image(
        liq.image_create_rgba(attr.get(), work.data(), width, height, 0), image_deleter);
    if (!image) return false;
    liq_result* made = nullptr;
    if (liq.image_quantize(image.get(), attr.get(), &made) != LIQ_OK || !made) return false;
    const std::unique_ptr<liq_result, decltype(result_deleter)> result(made, result_deleter);
    if (liq.set_dithering_level(result.get(), 0.0f) != LIQ_OK) return false;
    out.indices.resize(count);
    if (liq.write_remapped_image(result.get(), image.get(), out.indices.data(), count) != LIQ_OK)
        return false;
    const liq_palette* palette = liq.get_palette(result.get());
    if (!palette || palette->count > unsigned(max_colours)) return false;

    // The opaque entries in their order, then the transparent index when the frame needs one.
    std::array<int, max_colours> remap{};
    out.colours.clear();
    for (unsigned i = 0; i < palette->count; ++i) {
        const liq_color& c = palette->entries[i];
        remap[i] = c.a >= opaque_threshold ? int(out.colours.size()) : -1;
        if (c.a >= opaque_threshold) out.colours.push_back(GifColorType{c.r, c.g, c.b});
    }
    // Not seen from libimagequant, but should it give no opaque entry, the first opaque colour stands in.
    if (out.colours.empty() && first_opaque)
        out.colours.push_back(GifColorType{first_opaque[0], first_opaque[1], first_opaque[2]});
    const int opaque_count = int(out.colours.size());
    out.transparent = NO_TRANSPARENT_COLOR;
    if (any_transparent || transparent_index) {
        if (opaque_count == max_colours) return false;
        out.transparent = opaque_count;
        out.colours.push_back(GifColorType{0, 0, 0});
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* q = work.data() + i * 4;
        const unsigned entry = out.indices[i];
        if (q[3] == 0)
            out.indices[i] = GifPixelType(out.transparent);
        else if (entry < palette->count && remap[entry] >= 0)
            out.indices[i] = GifPixelType(remap[entry]);
        else
            out.indices[i] = GifPixelType(nearest_opaque(out.colours, opaque_count, q));
    }
    while (out.colours.size() < 2 || (out.colours.size() & (out.colours.size() - 1)) != 0)
        out.colours.push_back(GifColorType{0, 0, 0});
    return true;
}

int bits_for(std::size_t colours)
{
    int bits = 1;
    while ((std::size_t(1) << bits) < colours)
        ++bits;
    return bits;
}

struct GifCloser
{
    decltype(&EGifCloseFile) close_file;
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        close_file(gif, &error);
    }
};

bool encode(const GifWriterLibrary& gif_lib, const QuantLibrary& liq, PixFile& file, std::int32_t width,
            std::int32_t height, const PixAnimationFrame* frames, std::int32_t count, std::int32_t loops)
{
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(gif_lib.open(&file, write_gif, &error),
                                                GifCloser{gif_lib.close_file});
    if (!gif) return false;
    gif_lib.set_gif_version(gif.get(), true);
    if (gif_lib.put_screen_desc(gif.get(), width, height, colour_resolution, 0, nullptr) == GIF_ERROR)
        return false;
    // The application extension that repeats the animation, for ever (0) or loops - 1 times more; a GIF
    // without it plays once.
    static constexpr GifByteType netscape[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    const int repeats = loops == 0 ? 0 : loops - 1;
    const GifByteType repeat[] = {1, GifByteType(repeats & 0xFF), GifByteType((repeats >> 8) & 0xFF)};
    if (loops != 1 && (gif_lib.put_extension_leader(gif.get(), APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
                       gif_lib.put_extension_block(gif.get(), sizeof netscape, netscape) == GIF_ERROR ||
                       gif_lib.put_extension_block(gif.get(), sizeof repeat, repeat) == GIF_ERROR ||
                       gif_lib.put_extension_trailer(gif.get()) == GIF_ERROR))
        return false;

    const bool transparent_index = any_transparent_pixel(width, height, frames, count);
    std::vector<std::uint8_t> work;
    IndexedFrame indexed;
    for (std::int32_t i = 0; i < count; ++i) {
        if (!reduce(liq, width, height, frames[i].pixels, transparent_index, work, indexed)) return false;
        GraphicsControlBlock control{};
        control.DisposalMode =
            indexed.transparent == NO_TRANSPARENT_COLOR ? DISPOSE_DO_NOT : DISPOSE_BACKGROUND;
        control.UserInputFlag = false;
        const std::int64_t hundredths = (std::max<std::int64_t>(frames[i].milliseconds, 0) + 5) / 10;
        control.DelayTime = int(std::min<std::int64_t>(hundredths, 0xFFFF));
        control.TransparentColor = indexed.transparent;
        GifByteType extension[4];
        const std::size_t length = gif_lib.gcb_to_extension(&control, extension);
        if (gif_lib.put_extension(gif.get(), GRAPHICS_EXT_FUNC_CODE, int(length), extension) == GIF_ERROR)
            return false;
        ColorMapObject map{};
        map.ColorCount = int(indexed.colours.size());
        map.BitsPerPixel = bits_for(indexed.colours.size());
        map.SortFlag = false;
        map.Colors = indexed.colours.data();
        if (gif_lib.put_image_desc(gif.get(), 0, 0, width, height, false, &map) == GIF_ERROR) return false;
        for (std::int32_t y = 0; y < height; ++y) {
            if (gif_lib.put_line(gif.get(), indexed.indices.data() + std::size_t(y) * std::size_t(width),
                                 width) == GIF_ERROR)
                return false;
        }
    }
    // Closing writes the trailer.
    GifFileType* open = gif.release();
    return gif_lib.close_file(open, &error) == GIF_OK;
}

}  // namespace

bool encode_gif(PixFile& file, std::int32_t width, std::int32_t height, const PixAnimationFrame* frames,
                std::int32_t count, std::int32_t loops)
{
    const GifWriterLibrary* gif_lib = gif_writer_library();
    const QuantLibrary* liq = quant_library();
    if (!gif_lib || !liq) return false;
    try {
        return encode(*gif_lib, *liq, file, width, height, frames, count, loops);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace pixora
