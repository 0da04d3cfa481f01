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

}  // namespace
