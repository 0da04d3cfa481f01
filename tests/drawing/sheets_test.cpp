// Sheets of tiles and characters, and the columns that let a sheet fit.

#include <gtest/gtest.h>

#include "drawing/sheets.h"
#include "fonts/font.h"
#include "images/rgba_image.h"
#include "pixel_at.h"
#include "spritesets/spriteset.h"
#include "tilesets/tileset.h"

namespace {

TEST(SheetsTest, ColumnsAreChosenSoThatTheSheetFits)
{
    // 65521 tiles in 16 columns need 4096 rows, or 65536 px, one too many; 17 columns need 3855
    // rows, or 61680 px. A side of 65535 holds 4095 cells of 16 px, so 4095 * 4095 tiles are the
    // limit. Cells of height 0 never run out of rows and keep the wanted 4.
    const struct
    {
        const char* name;
        std::int32_t count, wanted, cell_width, cell_height;
        std::int64_t max_side;
        std::int32_t columns;
    } cases[] = {
        {"the wanted number fits", 100, 16, 16, 16, 65535, 16},
        {"cut to the count", 5, 16, 16, 16, 65535, 5},
        {"65521 tiles of 16 need 17 columns", 65521, 16, 16, 16, 65535, 17},
        {"the most tiles of 16 a sheet holds", 4095 * 4095, 16, 16, 16, 65535, 4095},
        {"one tile more than that", 4095 * 4095 + 1, 16, 16, 16, 65535, 0},
        {"too many columns for the width come down", 10, 10, 20, 5, 100, 5},
        {"a cell wider than a side", 3, 1, 101, 1, 100, 0},
        {"cells without height", 50, 4, 2, 0, 100, 4},
        {"nothing to lay out", 0, 4, 2, 2, 100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int32_t columns = fitting_columns(c.count, c.wanted, c.cell_width, c.cell_height, c.max_side);
        EXPECT_EQ(columns, c.columns);
        // A result of 0 means that no layout fits, so there is no sheet to measure. For the
        // others, sheet_size confirms the limit independently of the expected column.
        if (columns > 0) {
            const SheetSize size = sheet_size(c.count, columns, c.cell_width, c.cell_height);
            EXPECT_LE(size.width, c.max_side);
            EXPECT_LE(size.height, c.max_side);
        }
    }
}

TEST(SheetsTest, TilesAreCopiedIntoTheirCellsAndEmptyModelsAreRefused)
{
    Tileset tileset;
    tileset.set_tile_size(2, 1, false);
    tileset.append_tiles(3);
    // The last colour is blue with alpha 0. A copy keeps the blue, while compositing would turn it
    // into transparent black, so the check at (0, 1) tells the two apart.
    const Rgba colours[] = {{255, 0, 0, 255}, {0, 255, 0, 40}, {0, 0, 255, 0}};
    for (std::int32_t i = 0; i < 3; ++i) tileset.get_tile(i).get_image() = RgbaImage(2, 1, colours[i]);
    RgbaImage sheet;
    ASSERT_TRUE(draw_tileset_sheet(tileset, 2, sheet));
    ASSERT_EQ(sheet.width(), 4);
    ASSERT_EQ(sheet.height(), 2);
    EXPECT_EQ(at(sheet, 1, 0), colours[0]);
    EXPECT_EQ(at(sheet, 2, 0), colours[1]);
    EXPECT_EQ(at(sheet, 0, 1), colours[2]);
    // Three tiles in two columns leave the fourth cell unused; it must be clear.
    EXPECT_EQ(at(sheet, 3, 1), transparent_black);
    EXPECT_EQ(sheet.blend_mode(), BlendMode::Blend);

    const RgbaImage kept(1, 1, colours[0]);
    // All four refusals share this picture, and the one comparison at the end covers them
    // together.
    RgbaImage picture = kept;
    EXPECT_FALSE(draw_tileset_sheet(Tileset(), 4, picture));
    EXPECT_FALSE(draw_tileset_sheet(tileset, 0, picture));
    EXPECT_FALSE(draw_font_sheet(Font(), 4, picture));
    EXPECT_FALSE(draw_spriteset_sheet(Spriteset(), picture));
    EXPECT_TRUE(picture.equals(kept));
}

}  // namespace
