/*
 * Tests the grid geometry. From a content width, a thumbnail size, a tile count, a tile height
 * function, a photo count and a caption height, the layout gives the column counts, the rects of
 * folder tiles placed above photo cells, hit testing and the rows a vertical band covers. The
 * traced numbers show 18 of padding around the content and 14 between cell columns. They also show
 * 10 between tiles and between tile rows, 16 between cell rows, 20 between the tile and photo
 * sections, and 6 between a square and its caption. One test checks that the same width and size
 * give the columns keyboard navigation moves by.
 */
#include "library/GridLayout.h"

#include "TestContext.h"
#include "browserstate/Browser.h"
#include "browserstate/GridGeometry.h"
#include "browsing/Navigation.h"

#include <gtest/gtest.h>

using namespace quorl;

namespace
{

// Tiles of one line (42 points) unless a test says otherwise.
const GridLayout::TileHeight kOneLineTiles = [](int, double) {
    return 42.0;
};

// Caption height added below the square of each cell.
constexpr double kCaption = 14;

} // namespace

TEST(GridLayout, ColumnsAreTheOnesKeyboardNavigationMovesBy)
{
    test::OwnContext app;
    Browser &browser = app.context().browser();
    Navigation &navigation = app.context().navigation();

    const struct {
        const char *rule;
        double width;
        ThumbSize size;
        int photoColumns;
        int tileColumns;
    } rows[] = {
        {"medium cells at 600", 600, ThumbSize::medium, 3, 2},
        {"small cells at 1000", 1000, ThumbSize::small, 7, 4},
        {"large cells at 1000", 1000, ThumbSize::large, 4, 4},
        {"no width yet: one column of each", 0, ThumbSize::medium, 1, 1},
        {"a width below one cell still has one column", 50, ThumbSize::large, 1, 1},
        {"two tiles fit in 430", 430, ThumbSize::medium, 2, 2},
        {"one point short of a fourth medium column", 172 * 4 + 14 * 3 - 1, ThumbSize::medium, 3, 3},
        {"a fourth medium column exactly", 172 * 4 + 14 * 3, ThumbSize::medium, 4, 3},
        {"one point short of a third tile column", 649, ThumbSize::medium, 3, 2},
        {"a third tile column exactly", 650, ThumbSize::medium, 3, 3},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        // A medium cell is 172 wide with 14 between columns, so the count is the most cells that
        // fit: 4 × 172 + 3 × 14 = 730 gives four columns, and one point less gives three. Tiles
        // are at least 210 wide with 10 between them, so 650 = 3 × 210 + 2 × 10 gives three tile
        // columns and 649 gives two.
        const GridLayout layout(row.width, row.size, 5, kOneLineTiles, 40, kCaption);
        EXPECT_EQ(layout.photoColumns(), row.photoColumns);
        EXPECT_EQ(layout.tileColumns(), row.tileColumns);
        // Feeding the same width and size to the browser's geometry checks that navigation's
        // column counts follow the same rule as the layout's.
        browser.setThumbSize(row.size);
        browser.gridGeometry().setGridWidth(row.width);
        EXPECT_EQ(layout.photoColumns(), navigation.gridColumns());
        EXPECT_EQ(layout.tileColumns(), navigation.tileColumns());
    }
}

TEST(GridLayout, ColumnsStayWithinTheirMinimumAndMaximumAndFitTheWidth)
{
    for (ThumbSize size : kAllThumbSizes) {
        const double cell = cellWidth(size);
        // Widths step by 7 from 0 to 2400 for every size. This covers widths below one cell, where
        // a single column is still kept.
        for (double width = 0; width <= 2400; width += 7) {
            SCOPED_TRACE(QStringLiteral("cell %1 at %2").arg(cell).arg(width).toStdString());
            const GridLayout layout(width, size, 9, kOneLineTiles, 100, kCaption);
            EXPECT_GE(layout.columnWidth(), cell);
            // A column stretches to fill the width but never beyond 1.45 cells, and tiles stay
            // between 210 and 340 points. The 1e-9 absorbs floating-point rounding.
            EXPECT_LE(layout.columnWidth(), 1.45 * cell + 1e-9);
            EXPECT_GE(layout.tileWidth(), 210);
            EXPECT_LE(layout.tileWidth(), 340);
            if (width >= cell) {
                // The last cell and the last tile of a row end inside the content area.
                EXPECT_LE(layout.cellRect(layout.photoColumns() - 1).right(), 18 + width + 1e-9);
                if (width >= 210) {
                    EXPECT_LE(layout.tileRect(layout.tileColumns() - 1).right(), 18 + width + 1e-9);
                }
            }
        }
    }
}

TEST(GridLayout, PlacesTilesAboveCellsWithTheSectionGapOnlyWhenBothExist)
{
    // 600 points of medium cells: three columns of (600 − 2 × 14) / 3 = 190.67 points.
    const GridLayout both(600, ThumbSize::medium, 3, kOneLineTiles, 7, kCaption);
    const double column = (600 - 28) / 3.0;
    EXPECT_DOUBLE_EQ(both.columnWidth(), column);
    // Two tile columns each get (600 − 10) / 2 = 295, and three tiles make two tile rows.
    EXPECT_EQ(both.tileRect(0), QRectF(18, 18, 295, 42));
    EXPECT_EQ(both.tileRect(1), QRectF(18 + 295 + 10, 18, 295, 42));
    EXPECT_EQ(both.tileRect(2), QRectF(18, 18 + 42 + 10, 295, 42)); // the second tile row
    // Below the second tile row comes the 20-point section gap: 18 + 42 + 10 + 42 + 20 = 132.
    const double photosTop = 18 + 42 + 10 + 42 + 20;
    EXPECT_DOUBLE_EQ(both.photosTop(), photosTop);
    EXPECT_EQ(both.cellRect(0), QRectF(18, photosTop, column, column + 6 + kCaption));
    // Cell 4 sits in the second column of the second row. It is one column plus 14 to the right,
    // and one cell height plus the 16-point row gap down.
    EXPECT_EQ(both.cellRect(4).topLeft(), QPointF(18 + column + 14, photosTop + column + 6 + kCaption + 16));
    // Squares are as wide and as tall as a column. Seven photos in three columns make three rows,
    // so the height adds three cell heights, two row gaps and the bottom padding.
    EXPECT_EQ(both.squareRect(4).size(), QSizeF(column, column));
    // Three rows of cells, then the padding.
    EXPECT_DOUBLE_EQ(both.height(), photosTop + 3 * (column + 6 + kCaption) + 2 * 16 + 18);

    const GridLayout photosOnly(600, ThumbSize::medium, 0, kOneLineTiles, 7, kCaption);
    // With no tiles, the photos start right at the top padding, with no section gap.
    EXPECT_DOUBLE_EQ(photosOnly.photosTop(), 18);

    const GridLayout tilesOnly(600, ThumbSize::medium, 3, kOneLineTiles, 0, kCaption);
    // With no photos, the height ends after the last tile row and the bottom padding, with no
    // section gap.
    EXPECT_DOUBLE_EQ(tilesOnly.height(), 18 + 42 + 10 + 42 + 18);

    const GridLayout empty(600, ThumbSize::medium, 0, kOneLineTiles, 0, kCaption);
    // With neither tiles nor photos, only the two paddings remain: 2 × 18.
    EXPECT_DOUBLE_EQ(empty.height(), 36);
}

TEST(GridLayout, TileRowsAreAsTallAsTheirTallestTile)
{
    const GridLayout layout(
        600,
        ThumbSize::medium,
        4,
        [](int tile, double) {
            // Tile 1 is taller, so the first row of two tiles takes its 56. The next row starts 56
            // + 10 below, and tile 3 in that row keeps 42.
            return tile == 1 ? 56.0 : 42.0;
        },
        0,
        kCaption);
    EXPECT_DOUBLE_EQ(layout.tileRect(0).height(), 56);
    EXPECT_DOUBLE_EQ(layout.tileRect(2).top(), 18 + 56 + 10);
    EXPECT_DOUBLE_EQ(layout.tileRect(3).height(), 42);
}

TEST(GridLayout, HitsAndBandsFollowTheRects)
{
    // Three tiles in two columns give tile rows from 18 to 60 and from 70 to 112. Ten photos in
    // three columns give four rows, the last holding only photo 9. Shifting cell 9 one column
    // right lands where a tenth photo would be, and there is none.
    const GridLayout layout(600, ThumbSize::medium, 3, kOneLineTiles, 10, kCaption);

    const struct {
        const char *rule;
        QPointF point;
        std::optional<GridLayout::Hit::Kind> kind;
        int index;
    } rows[] = {
        {"top padding", {100, 10}, std::nullopt, 0},
        {"first tile", {30, 30}, GridLayout::Hit::Kind::tile, 0},
        {"gap between tiles", {18 + 295 + 5, 30}, std::nullopt, 0},
        {"third tile, second row", {30, 18 + 52 + 20}, GridLayout::Hit::Kind::tile, 2},
        {"beside the third tile", {400, 18 + 52 + 20}, std::nullopt, 0},
        {"first cell", layout.cellRect(0).center(), GridLayout::Hit::Kind::photo, 0},
        {"a caption belongs to its cell",
            layout.cellRect(5).bottomLeft() + QPointF(2, -2),
            GridLayout::Hit::Kind::photo,
            5},
        {"gap between cell rows", layout.cellRect(0).bottomLeft() + QPointF(2, 8), std::nullopt, 0},
        {"place of a cell past the last",
            layout.cellRect(9).center() + QPointF(layout.columnWidth() + 14, 0),
            std::nullopt,
            0},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        const auto hit = layout.hitAt(row.point);
        ASSERT_EQ(hit.has_value(), row.kind.has_value());
        if (hit) {
            EXPECT_EQ(hit->kind, *row.kind);
            EXPECT_EQ(hit->index, row.index);
        }
    }

    // Bands name whole rows.
    const double pitch = layout.cellHeight() + 16;
    // photosIn and tilesIn return a half-open range covering every row the band touches. A band
    // over parts of rows 1 and 2 returns photos 3 to 8 as (3, 9), and the last row returns only
    // photo 9.
    EXPECT_EQ(layout.photosIn(0, layout.photosTop() - 1), std::make_pair(0, 0));
    EXPECT_EQ(layout.photosIn(layout.photosTop(), layout.photosTop() + 1), std::make_pair(0, 3));
    EXPECT_EQ(
        layout.photosIn(layout.photosTop() + pitch + 1, layout.photosTop() + 2 * pitch + 1), std::make_pair(3, 9));
    EXPECT_EQ(layout.photosIn(layout.photosTop() + 3 * pitch, 1e6), std::make_pair(9, 10));
    EXPECT_EQ(layout.tilesIn(0, 30), std::make_pair(0, 2));
    // A band below the tile section holds no tile.
    EXPECT_EQ(layout.tilesIn(layout.photosTop(), 1e6), std::make_pair(0, 0));
}
