// GIF through giflib, read record by record: the first image as a picture, or every image as the frames of
// an animation. The picture has the size of the
// logical screen; pixels outside the first image's rectangle are transparent black (0, 0, 0, 0), and
// pixels of the transparent colour of its graphic control extension keep their palette colour with alpha 0.
// An index beyond the colour map is opaque black.

#include <gif_lib.h>

#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "codec_internal.h"
#include "system_library.h"

namespace pixora {

namespace {

// An LZW code (3 to 12 bits) stands for at most 4096 pixels, about 2730 per byte at 12 bits; a screen may
// be larger than its first image, but not beyond what the file's bytes up to its trailer could fill at that
// rate. Bytes after the trailer are no part of the picture and do not count.
constexpr std::uint64_t pixels_per_byte = 4096;
constexpr std::uint64_t always_allowed_pixels = std::uint64_t(1) << 20;
constexpr std::uint8_t extension_introducer = 0x21;
constexpr std::uint8_t image_separator = 0x2C;

int read_gif(GifFileType* gif, GifByteType* data, int length)
{
    if (length <= 0) return 0;
    return static_cast<int>(static_cast<Input*>(gif->UserData)->read(data, std::size_t(length)));
}

// The functions of giflib that the decoder calls, from the library opened on the first GIF file.
struct GifLibrary
{
    decltype(&DGifOpen) open = nullptr;
    decltype(&DGifCloseFile) close_file = nullptr;
    decltype(&DGifGetRecordType) get_record_type = nullptr;
    decltype(&DGifGetImageDesc) get_image_desc = nullptr;
    decltype(&DGifGetExtension) get_extension = nullptr;
    decltype(&DGifGetExtensionNext) get_extension_next = nullptr;
    decltype(&DGifExtensionToGCB) extension_to_gcb = nullptr;
    decltype(&DGifGetLine) get_line = nullptr;
    decltype(&GifFreeSavedImages) free_saved_images = nullptr;
};

// Null when the library cannot be opened or lacks one of the functions.
const GifLibrary* gif_library()
{
    static const std::optional<GifLibrary> library = []() -> std::optional<GifLibrary> {
        void* handle = open_system_library(PIXORA_GIF_SONAME);
        GifLibrary f;
        if (handle && find_function(handle, "DGifOpen", f.open) &&
            find_function(handle, "DGifCloseFile", f.close_file) &&
            find_function(handle, "DGifGetRecordType", f.get_record_type) &&
            find_function(handle, "DGifGetImageDesc", f.get_image_desc) &&
            find_function(handle, "DGifGetExtension", f.get_extension) &&
            find_function(handle, "DGifGetExtensionNext", f.get_extension_next) &&
            find_function(handle, "DGifExtensionToGCB", f.extension_to_gcb) &&
            find_function(handle, "DGifGetLine", f.get_line) &&
            find_function(handle, "GifFreeSavedImages", f.free_saved_images)) {
            return f;
        }
        return std::nullopt;
    }();
    return library ? &*library : nullptr;
}

struct GifCloser
{
    decltype(&DGifCloseFile) close_file;

    void operator()(GifFileType* gif) const
    {
        int error = 0;
        close_file(gif, &error);
    }
};
using OpenGif = std::unique_ptr<GifFileType, GifCloser>;

// The GIF of input opened, when its logical screen has a size the codec allows; null otherwise.
OpenGif open_gif(const GifLibrary& lib, Input& input)
{
    int error = 0;
    OpenGif gif(lib.open(&input, read_gif, &error), GifCloser{lib.close_file});
    if (!gif || gif->SWidth <= 0 || gif->SHeight <= 0 || !size_allowed(gif->SWidth, gif->SHeight))
        return nullptr;
    return gif;
}

// Reads the records before the first image; false when there is none. transparent becomes the
// transparent colour of the last graphic control extension, or NO_TRANSPARENT_COLOR.
bool find_first_image(const GifLibrary& lib, GifFileType* gif, int& transparent)
{
    transparent = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (lib.get_record_type(gif, &type) == GIF_ERROR) return false;
        if (type == IMAGE_DESC_RECORD_TYPE) return lib.get_image_desc(gif) == GIF_OK;
        if (type != EXTENSION_RECORD_TYPE) return false;
        int code = 0;
        GifByteType* block = nullptr;
        if (lib.get_extension(gif, &code, &block) == GIF_ERROR) return false;
        if (code == GRAPHICS_EXT_FUNC_CODE && block) {
            GraphicsControlBlock control{};
            if (lib.extension_to_gcb(block[0], block + 1, &control) == GIF_OK)
                transparent = control.TransparentColor;
        }
        while (block) {
            if (lib.get_extension_next(gif, &block) == GIF_ERROR) return false;
        }
    }
}

// Whether at least count bytes follow the position before the GIF's trailer, or before the end of what
// reads as a GIF's records, the position lying at the first data sub-block of an image. Looks ahead by
// count bytes at most, and consumes nothing.
bool holds_before_trailer(Input& input, std::uint64_t count)
{
    if (count == 0) return true;
    if (!input.holds(count)) return false;
    const std::uint8_t* bytes = nullptr;
    const std::size_t size = input.peek(std::size_t(count), &bytes);
    // at: the next byte to read, always below size while the walk goes on.
    std::size_t at = 0;
    // Moves past a run of sub-blocks; false once count bytes are behind.
    const auto sub_blocks = [&] {
        while (at < size) {
            const std::size_t length = bytes[at];
            at += 1 + length;
            if (length == 0) return true;
        }
        return false;
    };
    if (!sub_blocks()) return true;
    while (at < size) {
        const std::uint8_t record = bytes[at];
        if (record == extension_introducer) {
            at += 2;  // the introducer and the label
        } else if (record == image_separator) {
            if (at + 9 >= size) return true;
            const std::uint8_t flags = bytes[at + 9];
            at += 10 + ((flags & 0x80) ? 3 * (std::size_t(2) << (flags & 7)) : 0);
            at += 1;  // the LZW code size
        } else {
            return false;  // the trailer, or whatever is no record
        }
        if (at >= size || !sub_blocks()) return true;
    }
    return true;
}

// Whether the file can fill a screen of screen_pixels, the position lying at the first data sub-block of
// the first image (where DGifGetImageDesc leaves it); what came before counts too.
bool screen_within_file(Input& input, std::uint64_t screen_pixels)
{
    const std::uint64_t least_bytes = screen_pixels / pixels_per_byte;
    const std::uint64_t behind = input.consumed();
    return screen_pixels <= always_allowed_pixels || least_bytes <= behind ||
           holds_before_trailer(input, least_bytes - behind);
}

// Calls read_row with the number of each row of image in the order of the file: top to bottom, or in the
// four passes of an interlaced image. False as soon as read_row answers false.
template <typename ReadRow>
bool read_rows(const GifImageDesc& image, const ReadRow& read_row)
{
    if (!image.Interlace) {
        for (std::int32_t y = 0; y < image.Height; ++y) {
            if (!read_row(y)) return false;
        }
        return true;
    }
    static constexpr int start[4] = {0, 4, 2, 1};
    static constexpr int step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        for (std::int32_t y = start[pass]; y < image.Height; y += step[pass]) {
            if (!read_row(y)) return false;
        }
    }
    return true;
}

}  // namespace

bool decode_gif(Input& input, Destination& destination)
{
    const GifLibrary* lib = gif_library();
    if (!lib) return false;
    const OpenGif gif = open_gif(*lib, input);
    if (!gif) return false;
    const std::int64_t width = gif->SWidth;
    const std::int64_t height = gif->SHeight;
    const auto screen_pixels = std::uint64_t(width) * std::uint64_t(height);

    int transparent = NO_TRANSPARENT_COLOR;
    if (!find_first_image(*lib, gif.get(), transparent)) return false;
    const GifImageDesc& image = gif->Image;
    if (image.Width <= 0 || image.Height <= 0 || image.Left < 0 || image.Top < 0 ||
        image.Left + image.Width > width || image.Top + image.Height > height) {
        return false;
    }
    if (!screen_within_file(input, screen_pixels)) return false;
    const ColorMapObject* map = image.ColorMap ? image.ColorMap : gif->SColorMap;
    if (!map || !map->Colors) return false;

    std::array<std::array<std::uint8_t, 4>, 256> palette{};
    for (auto& entry : palette)
        entry = {0, 0, 0, 255};
    for (int i = 0; i < map->ColorCount && i < 256; ++i) {
        palette[std::size_t(i)] = {map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue, 255};
    }
    if (transparent >= 0 && transparent < 256) palette[std::size_t(transparent)][3] = 0;

    if (!destination.allocate(width, height)) return false;
    // The screen outside the first image is transparent black.
    for (std::int32_t y = 0; y < destination.height(); ++y)
        std::memset(destination.row(y), 0, destination.stride());
    std::vector<GifPixelType> line(std::size_t(image.Width));
    const auto read_row = [&](std::int32_t y) {
        if (lib->get_line(gif.get(), line.data(), image.Width) == GIF_ERROR) return false;
        std::uint8_t* out = destination.row(image.Top + y) + std::size_t(image.Left) * 4;
        for (const GifPixelType index : line) {
            const auto& colour = palette[index];
            out[0] = colour[0];
            out[1] = colour[1];
            out[2] = colour[2];
            out[3] = colour[3];
            out += 4;
        }
        return true;
    };
    if (!read_rows(image, read_row)) return false;
    return true;
}

namespace {

struct AnimationState
{
    int transparent = NO_TRANSPARENT_COLOR;
    int delay = 0;  // hundredths of a second
    int disposal = DISPOSAL_UNSPECIFIED;
};

// Reads one extension record: a graphic control goes to state, the repetition of the application
// extension "NETSCAPE2.0" to loops.
bool read_extension(const GifLibrary& lib, GifFileType* gif, AnimationState& state, std::int32_t& loops)
{
    int code = 0;
    GifByteType* block = nullptr;
    if (lib.get_extension(gif, &code, &block) == GIF_ERROR) return false;
    bool netscape = false;
    if (code == GRAPHICS_EXT_FUNC_CODE && block) {
        GraphicsControlBlock control{};
        if (lib.extension_to_gcb(block[0], block + 1, &control) == GIF_OK) {
            state.transparent = control.TransparentColor;
            state.delay = control.DelayTime;
            state.disposal = control.DisposalMode;
        }
    } else if (code == APPLICATION_EXT_FUNC_CODE && block && block[0] == 11 &&
               std::memcmp(block + 1, "NETSCAPE2.0", 11) == 0) {
        netscape = true;
    }
    while (block) {
        if (lib.get_extension_next(gif, &block) == GIF_ERROR) return false;
        if (netscape && block && block[0] >= 3 && block[1] == 1) {
            const int repeats = block[2] | block[3] << 8;
            loops = repeats == 0 ? 0 : repeats + 1;
            netscape = false;
        }
    }
    return true;
}

}  // namespace

bool decode_gif_animation(Input& input, PixFrameSink sink, void* context, std::int32_t& loops)
{
    const GifLibrary* lib = gif_library();
    if (!lib) return false;
    const OpenGif gif = open_gif(*lib, input);
    if (!gif) return false;
    const std::int64_t width = gif->SWidth;
    const std::int64_t height = gif->SHeight;
    const auto screen_pixels = std::uint64_t(width) * std::uint64_t(height);

    loops = 1;
    AnimationState state;
    std::vector<std::uint8_t> canvas;
    std::vector<std::uint8_t> saved;
    std::vector<GifPixelType> line;
    bool any_frame = false;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (lib->get_record_type(gif.get(), &type) == GIF_ERROR) return false;
        if (type == TERMINATE_RECORD_TYPE) return any_frame;
        if (type == EXTENSION_RECORD_TYPE) {
            if (!read_extension(*lib, gif.get(), state, loops)) return false;
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE || lib->get_image_desc(gif.get()) != GIF_OK) return false;
        const GifImageDesc& image = gif->Image;
        if (image.Width <= 0 || image.Height <= 0 || image.Left < 0 || image.Top < 0 ||
            image.Left + image.Width > width || image.Top + image.Height > height) {
            return false;
        }
        if (!any_frame) {
            if (!screen_within_file(input, screen_pixels)) return false;
            canvas.assign(screen_pixels * 4, 0);
        }
        any_frame = true;
        const ColorMapObject* map = image.ColorMap ? image.ColorMap : gif->SColorMap;
        if (!map || !map->Colors) return false;
        std::array<std::array<std::uint8_t, 3>, 256> palette{};
        for (int i = 0; i < map->ColorCount && i < 256; ++i)
            palette[std::size_t(i)] = {map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue};

        const std::size_t canvas_stride = std::size_t(width) * 4;
        const std::size_t rect_stride = std::size_t(image.Width) * 4;
        const auto rect_row = [&](std::int32_t y) {
            return canvas.data() + std::size_t(image.Top + y) * canvas_stride + std::size_t(image.Left) * 4;
        };
        if (state.disposal == DISPOSE_PREVIOUS) {
            saved.resize(rect_stride * std::size_t(image.Height));
            for (std::int32_t y = 0; y < image.Height; ++y)
                std::memcpy(saved.data() + std::size_t(y) * rect_stride, rect_row(y), rect_stride);
        }
        line.resize(std::size_t(image.Width));
        const auto read_row = [&](std::int32_t y) {
            if (lib->get_line(gif.get(), line.data(), image.Width) == GIF_ERROR) return false;
            std::uint8_t* out = rect_row(y);
            for (const GifPixelType index : line) {
                if (int(index) != state.transparent) {
                    const auto& colour = palette[index];
                    out[0] = colour[0];
                    out[1] = colour[1];
                    out[2] = colour[2];
                    out[3] = 255;
                }
                out += 4;
            }
            return true;
        };
        if (!read_rows(image, read_row)) return false;
        if (!sink(context, canvas.data(), std::int32_t(width), std::int32_t(height), state.delay * 10))
            return false;
        // giflib keeps a record of every image it has read, grown by one (and copied) per image: dropped
        // after each, so that memory and time stay those of one frame however many there are.
        lib->free_saved_images(gif.get());
        gif->ImageCount = 0;
        if (state.disposal == DISPOSE_BACKGROUND) {
            for (std::int32_t y = 0; y < image.Height; ++y)
                std::memset(rect_row(y), 0, rect_stride);
        } else if (state.disposal == DISPOSE_PREVIOUS) {
            for (std::int32_t y = 0; y < image.Height; ++y)
                std::memcpy(rect_row(y), saved.data() + std::size_t(y) * rect_stride, rect_stride);
        }
        state = AnimationState{};
    }
}

}  // namespace pixora
