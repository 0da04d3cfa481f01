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
    ASSERT_TRUE(have_rasterizer()) << "the editor's tmxrasterizer (Debian package tiled, which scripts/setup "
                                      "installs) is not installed";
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

TEST(EditorRasterizer, TheEditorChangesFrameOnlyOnceADurationIsExceeded)
{
    ASSERT_TRUE(have_rasterizer()) << "the editor's tmxrasterizer (Debian package tiled, which scripts/setup "
                                      "installs) is not installed";
    TestFolder folder;
    // Tiles 0 and 1, a cycle of 100 delay units each, on one cell.
    Map map(1, 1, 1);
    Tileset& tileset = map.get_tileset();
    tileset.set_tile_size(2, 2, false);
    tileset.append_tiles(2);
    for (std::int32_t t = 0; t < 2; ++t) {
        Tile& tile = tileset.get_tile(t);
        std::fill(tile.get_image().pixels(), tile.get_image().pixels() + 4,
                  Rgba{std::uint8_t(100 * t), 0, 0, 255});
        tile.set_animated(true);
        tile.set_next_tile(1 - t);
        tile.set_delay(100);
    }
    const std::string tmx = (folder.path() / "cycle.tmx").string();
    ASSERT_TRUE(save_tmx(map, tmx, default_file_provider));
    const TileAnimation animation(tileset);
    // At exactly 100 the library has moved on to tile 1; the editor still shows tile 0. One later, both
    // agree.
    for (const auto& [t, editor_tile] :
         {std::pair{99, 0}, std::pair{100, 0}, std::pair{101, 1}, std::pair{200, 1}}) {
        SCOPED_TRACE(t);
        const std::string png = (folder.path() / "frame.png").string();
        const std::string command = "QT_QPA_PLATFORM=offscreen tmxrasterizer --advance-animations " +
                                    std::to_string(t) + " " + tmx + " " + png + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0);
        RgbaImage theirs;
        ASSERT_TRUE(theirs.load(png, default_file_provider));
        EXPECT_EQ(theirs.pixels()[0].red, 100 * editor_tile);
        EXPECT_EQ(animation.frame_at(0, t), t < 100 ? 0 : t < 200 ? 1 : 0);
    }
}
