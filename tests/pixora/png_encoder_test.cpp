// PNG writing: the filter chosen for each row, and files that read back to the same pixels through every
// filter, at widths that end inside and outside a 16-byte block.

#include <libdeflate.h>

#include <random>

#include "pixora/codec_test_support.h"

namespace {

std::uint32_t be32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// The image data of a PNG file inflated: every row with its filter byte; empty when it does not inflate
// to exactly size bytes.
Bytes inflated_image_data(const Bytes& png, std::size_t size)
{
    Bytes compressed;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::size_t length = be32(&png[at]);
        if (std::memcmp(&png[at + 4], "IDAT", 4) == 0)
            compressed.insert(compressed.end(), png.begin() + std::ptrdiff_t(at + 8),
                              png.begin() + std::ptrdiff_t(at + 8 + length));
        at += 12 + length;
    }
    Bytes data(size);
    libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
    const auto result = libdeflate_zlib_decompress(inflater, compressed.data(), compressed.size(),
                                                   data.data(), size, nullptr);
    libdeflate_free_decompressor(inflater);
    return result == LIBDEFLATE_SUCCESS ? data : Bytes{};
}

TEST(PngEncoder, ChoosesTheFilterThatSuitsEachRowAndReadsBackEqual)
{
    // Each pair of rows: random bytes, then a row that one filter turns into zeros or ones while the others
    // leave it looking random. On a tie the first filter wins: None on a row of zeros, Up over Paeth on a
    // copy of the row above. Paeth, which no such row singles out, wins on the rows of diagonal bands that
    // end the picture (below the first of them, which follows unrelated bytes): their bytes grow as squares
    // along a diagonal, so that the pixel above left, its prediction, is exact while the neighbours' mean
    // is one off.
    struct Row
    {
        const char* what;
        std::uint8_t filter;
        std::uint8_t (*make)(std::uint8_t left, std::uint8_t above, std::uint8_t above_left);
    };
    const Row rows[] = {
        {"zeros", 0, [](std::uint8_t, std::uint8_t, std::uint8_t) { return std::uint8_t(0); }},
        {"left plus one", 1, [](std::uint8_t a, std::uint8_t, std::uint8_t) { return std::uint8_t(a + 1); }},
        {"the row above", 2, [](std::uint8_t, std::uint8_t b, std::uint8_t) { return b; }},
        {"average", 3,
         [](std::uint8_t a, std::uint8_t b, std::uint8_t) { return std::uint8_t((a + b) >> 1); }},
    };
    std::mt19937 random(11);
    // 4 bytes per pixel: 5 and 37 pixels end inside a 16-byte block, 300 after many whole ones.
    for (const std::int32_t width : {5, 37, 300}) {
        const std::size_t stride = std::size_t(width) * 4;
        constexpr std::int32_t band_rows = 8;
        const auto height = std::int32_t(2 * std::size(rows)) + band_rows;
        Bytes pixels(stride * std::size_t(height));
        for (std::size_t r = 0; r < std::size(rows); ++r) {
            std::uint8_t* noise = &pixels[2 * r * stride];
            for (std::size_t i = 0; i < stride; ++i)
                noise[i] = std::uint8_t(random());
            std::uint8_t* row = noise + stride;
            for (std::size_t i = 0; i < stride; ++i) {
                const std::uint8_t a = i >= 4 ? row[i - 4] : 0;
                const std::uint8_t c = i >= 4 ? noise[i - 4] : 0;
                row[i] = rows[r].make(a, noise[i], c);
            }
        }
        for (std::int32_t y = height - band_rows; y < height; ++y) {
            for (std::int32_t x = 0; x < width; ++x) {
                for (std::int32_t channel = 0; channel < 4; ++channel) {
                    const std::int32_t k = (x - y + 64 + channel * 5) % 16;
                    pixels[std::size_t(y) * stride + std::size_t(x) * 4 + std::size_t(channel)] =
                        std::uint8_t(k * k);
                }
            }
        }
        PixImage* image = PixCreateImage(width, height, PixPixelRgba8);
        ASSERT_NE(image, nullptr);
        std::memcpy(image->pixels(), pixels.data(), pixels.size());
        BytesFile file;
        const bool saved = PixSaveImageToFile(&file, PixFormatPng, image);
        image->destroy();
        ASSERT_TRUE(saved) << width;

        const Bytes data = inflated_image_data(file.bytes(), std::size_t(height) * (1 + stride));
        ASSERT_FALSE(data.empty()) << width;
        for (std::size_t r = 0; r < std::size(rows); ++r)
            EXPECT_EQ(data[(2 * r + 1) * (1 + stride)], rows[r].filter)
                << rows[r].what << ", width " << width;
        std::string band_filters;
        for (std::int32_t y = height - band_rows; y < height; ++y)
            band_filters += char('0' + data[std::size_t(y) * (1 + stride)]);
        EXPECT_EQ(band_filters.substr(1), std::string(band_rows - 1, '4')) << "width " << width;

        const auto decoded = decode(file.bytes());
        ASSERT_TRUE(decoded) << width;
        ASSERT_EQ(decoded->width, width);
        ASSERT_EQ(decoded->height, height);
        EXPECT_EQ(std::memcmp(decoded->pixels.data(), pixels.data(), pixels.size()), 0) << width;
    }
}

TEST(PngEncoder, WritesOneChunkOfEachKindInOrder)
{
    std::mt19937 random(5);
    for (const auto& [width, height] : {std::pair{1, 1}, {1, 9}, {9, 1}, {64, 64}}) {
        std::vector<Rgba> pixels(std::size_t(width) * std::size_t(height));
        for (Rgba& p : pixels)
            p = Rgba{std::uint8_t(random()), std::uint8_t(random()), 7, 255};
        PixImage* image = PixCreateImage(width, height, PixPixelRgba8);
        ASSERT_NE(image, nullptr);
        std::memcpy(image->pixels(), pixels.data(), pixels.size() * 4);
        BytesFile file;
        const bool saved = PixSaveImageToFile(&file, PixFormatPng, image);
        image->destroy();
        ASSERT_TRUE(saved);
        const Bytes& png = file.bytes();
        std::string types;
        std::size_t at = 8;
        while (at + 12 <= png.size()) {
            types += std::string(reinterpret_cast<const char*>(&png[at + 4]), 4) + " ";
            at += 12 + be32(&png[at]);
        }
        EXPECT_EQ(types, "IHDR IDAT IEND ") << width << "x" << height;
        EXPECT_EQ(at, png.size());
        EXPECT_EQ(be32(&png[16]), std::uint32_t(width));
        EXPECT_EQ(be32(&png[20]), std::uint32_t(height));
        const auto decoded = decode(png);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->pixels, pixels) << width << "x" << height;
    }
}

// The types of a PNG file's chunks in order, IDAT runs counted: "IHDR IDATx3 IEND".
std::string chunk_types(const Bytes& png)
{
    std::string types;
    std::string last;
    int run = 0;
    const auto flush = [&] {
        if (run == 0) return;
        types += last;
        if (run > 1) {
            types += 'x';
            types += std::to_string(run);
        }
        types += ' ';
    };
    for (std::size_t at = 8; at + 12 <= png.size(); at += 12 + be32(&png[at])) {
        const std::string type(reinterpret_cast<const char*>(&png[at + 4]), 4);
        if (type != last) {
            flush();
            last = type;
            run = 0;
        }
        ++run;
    }
    flush();
    return types;
}

Bytes saved_png(std::int32_t width, std::int32_t height, const Bytes& pixels)
{
    PixImage* image = PixCreateImage(width, height, PixPixelRgba8);
    if (!image) return {};
    std::memcpy(image->pixels(), pixels.data(), pixels.size());
    BytesFile file;
    const bool saved = PixSaveImageToFile(&file, PixFormatPng, image);
    image->destroy();
    return saved ? file.bytes() : Bytes{};
}

TEST(PngEncoder, ALargePictureGoesOutInStripsThatMakeOneStream)
{
    // Strips of many narrow rows (the 32 KiB that each strip starts from spans thousands of them), of one
    // row each (a row longer than a strip), of noise that does not compress, and of a smooth picture.
    struct Case
    {
        std::int32_t width;
        std::int32_t height;
        std::uint32_t noise_mask;
    };
    const Case cases[] = {{2, 65535, 0x03}, {65535, 3, 0x0F}, {700, 500, 0xFF}, {1024, 1024, 0x01}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const std::size_t stride = std::size_t(c.width) * 4;
        Bytes pixels(stride * std::size_t(c.height));
        std::uint32_t state = 9;
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            state = state * 1103515245u + 12345u;
            const std::size_t x = i % stride / 4;
            const std::size_t y = i / stride;
            pixels[i] = std::uint8_t((x + 3 * y + i % 4 * 40) / 4 + ((state >> 16) & c.noise_mask));
        }
        const Bytes png = saved_png(c.width, c.height, pixels);
        ASSERT_FALSE(png.empty());
        const std::string types = chunk_types(png);
        EXPECT_TRUE(types.starts_with("IHDR IDATx") && types.ends_with(" IEND ")) << types;
        // Inflated with the Adler-32 of the whole checked: one stream.
        const Bytes data = inflated_image_data(png, std::size_t(c.height) * (1 + stride));
        ASSERT_FALSE(data.empty());
        const auto decoded = decode(png);
        ASSERT_TRUE(decoded);
        EXPECT_TRUE(decoded->width == c.width && decoded->height == c.height);
        EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(),
                               reinterpret_cast<const std::uint8_t*>(decoded->pixels.data())));

        // Each row is filtered as it is in a small picture of the rows down to it, deflated in one piece.
        const std::int32_t top = std::min<std::int32_t>(c.height, std::int32_t(65536 / stride) + 1);
        const Bytes top_pixels(pixels.begin(), pixels.begin() + std::ptrdiff_t(stride * std::size_t(top)));
        const Bytes top_png = saved_png(c.width, top, top_pixels);
        EXPECT_EQ(chunk_types(top_png), "IHDR IDAT IEND ");
        const Bytes top_data = inflated_image_data(top_png, std::size_t(top) * (1 + stride));
        ASSERT_FALSE(top_data.empty());
        EXPECT_TRUE(std::equal(top_data.begin(), top_data.end(), data.begin()));
    }
}

TEST(PngEncoder, AWriteThatFailsAnywhereFailsTheSave)
{
    Bytes pixels(std::size_t(800) * 600 * 4);
    std::mt19937 random(3);
    for (std::uint8_t& byte : pixels)
        byte = std::uint8_t(random() & 0x3F);
    const Bytes png = saved_png(800, 600, pixels);
    ASSERT_FALSE(png.empty());
    // In the signature, in the header, in the first, a middle and the last strip, in IEND.
    for (const std::int64_t limit :
         {std::int64_t(3), std::int64_t(20), std::int64_t(40), std::int64_t(png.size() / 2),
          std::int64_t(png.size()) - 20, std::int64_t(png.size()) - 1}) {
        PixImage* image = PixCreateImage(800, 600, PixPixelRgba8);
        ASSERT_NE(image, nullptr);
        std::memcpy(image->pixels(), pixels.data(), pixels.size());
        BytesFile file({}, true, limit);
        EXPECT_FALSE(PixSaveImageToFile(&file, PixFormatPng, image)) << limit;
        image->destroy();
    }
}

}  // namespace
