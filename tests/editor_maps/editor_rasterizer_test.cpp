// The editor's own renderer draws our files as the library draws the maps: exactly where the tiles are
// opaque, within the rounding of its premultiplied 8-bit canvas where translucent tiles lie over others, and
// at a time into the animations as the library does (off the frames' boundaries, where the editor still
// shows the frame that ends and the library the next one).

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "drawing/map_drawing.h"
#include "drawing/tile_animation.h"
#include "editor_maps/editor_files.h"
#include "editor_maps/generated_maps.h"
#include "files/stdio_file_provider.h"
#include "images/rgba_image.h"
#include "test_folder.h"

namespace {

bool have_rasterizer()
{
    return std::system("command -v tmxrasterizer >/dev/null 2>&1") == 0;
}

// A time near wanted at which no tile changes frame, so that the editor and the library agree on it.
std::int64_t time_off_boundaries(const Tileset& tileset, std::int64_t wanted)
{
    const TileAnimation animation(tileset);
    for (std::int64_t t = wanted;; ++t) {
        bool changes = false;
        for (std::int32_t i = 0; i < animation.size() && !changes; ++i)
            changes = animation.frame_at(i, t) != animation.frame_at(i, t - 1);
        if (!changes) return t;
    }
}

}  // namespace

TEST(EditorRasterizer, DrawsOurFilesAsTheLibraryDrawsTheMap)
{
    if (!have_rasterizer())
        GTEST_SKIP() << "the editor's tmxrasterizer (Debian package tiled) is not installed";
    TestFolder folder;
    int compared = 0;
    std::int64_t drawn = 0, moved = 0;  // pixels drawn, and drawn otherwise than at time 0
    for (std::uint32_t seed = 200; seed < 212; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        MapGenerator generator(seed);
        const Map map = generator.map();
        const MapPixelSize size = map_pixel_size(map, {});
        const std::string tmx = (folder.path() / "ours.tmx").string();
        ASSERT_TRUE(save_tmx(map, tmx, default_file_provider));
        RgbaImage at_zero;
        for (const std::int64_t wanted :
             {std::int64_t(0), std::int64_t(1), std::int64_t(40000), std::int64_t(123457)}) {
            const std::int64_t t = wanted == 0 ? 0 : time_off_boundaries(map.get_tileset(), wanted);
            SCOPED_TRACE(testing::Message() << "time " << t);
            const std::string png = (folder.path() / "theirs.png").string();
            std::filesystem::remove(png);
            const std::string advance = t == 0 ? "" : " --advance-animations " + std::to_string(t);
            const std::string command = "QT_QPA_PLATFORM=offscreen tmxrasterizer --no-smoothing" + advance +
                                        " " + tmx + " " + png + " >/dev/null 2>&1";
            ASSERT_EQ(std::system(command.c_str()), 0);
            RgbaImage theirs;
            ASSERT_TRUE(theirs.load(png, default_file_provider));
            RgbaImage ours;
            MapDrawOptions options;
            options.time = t;
            ASSERT_TRUE(
                draw_map(map, {0, 0, std::int32_t(size.width), std::int32_t(size.height)}, options, ours));
            ASSERT_EQ(theirs.width(), ours.width());
            ASSERT_EQ(theirs.height(), ours.height());
            int worst = 0;
            for (std::int64_t i = 0; i < std::int64_t(ours.width()) * ours.height(); ++i) {
                const Rgba a = ours.pixels()[i], b = theirs.pixels()[i];
                if (a.alpha == 0 && b.alpha == 0) continue;
                ++drawn;
                if (t > 0 && std::memcmp(&a, &at_zero.pixels()[i], sizeof a) != 0) ++moved;
                if (a.alpha == 255) {
                    // Opaque: exact where a single opaque tile decides it, near where translucent ones mix
                    // in.
                    worst = std::max({worst, std::abs(a.red - b.red), std::abs(a.green - b.green),
                                      std::abs(a.blue - b.blue)});
                    ASSERT_EQ(b.alpha, 255) << "pixel " << i;
                } else {
                    // Translucent: the editor's canvas holds colours premultiplied by alpha, in 8 bits.
                    ASSERT_LE(std::abs(a.alpha - b.alpha), 1) << "pixel " << i;
                    for (auto [x, y] :
                         {std::pair{a.red, b.red}, std::pair{a.green, b.green}, std::pair{a.blue, b.blue}})
                        ASSERT_LE(std::abs(x * a.alpha - y * b.alpha), 2 * 255) << "pixel " << i;
                }
            }
            EXPECT_LE(worst, 2);
            if (t == 0) at_zero = ours;
            ++compared;
        }
    }
    EXPECT_EQ(compared, 48);
    EXPECT_GT(drawn, 1000);
    EXPECT_GT(moved, 10);
}
