#pragma once

#include "browserstate/BrowserTypes.h"

#include <QList>
#include <QRectF>

#include <functional>
#include <optional>

namespace quorl
{

// Where everything of the photo grid goes, for one width: the open folder's subfolders as tiles in
// their own grid, then the photos as cells, in one vertically scrolling content area. Pure arithmetic in
// content coordinates (origin at the top left of the scrolled content). Its constants are the grid's only
// ones: the browser derives the columns the arrow keys move by from them too (Browser::gridColumns /
// tileColumns), so that the keys always move by the columns on screen.
class GridLayout
{
public:
    static constexpr double kPadding = 18; // around everything
    static constexpr double kSectionSpacing = 20; // between the tiles and the cells
    static constexpr double kTileMinWidth = 210;
    static constexpr double kTileMaxWidth = 340;
    static constexpr double kTileSpacing = 10; // between tile columns and between tile rows
    static constexpr double kCellSpacing = 14; // between cell columns
    static constexpr double kCellRowSpacing = 16;
    static constexpr double kCellMaxFactor = 1.45; // a column is at most this many cell widths
    static constexpr double kCaptionGap = 6; // between a cell's square and its caption

    // The height a tile needs at a width (its name may take two lines).
    using TileHeight = std::function<double(int tile, double width)>;

    GridLayout() = default;
    // contentWidth: W (see below); captionHeight: the height of a cell's caption line.
    GridLayout(double contentWidth,
        ThumbSize size,
        int tileCount,
        const TileHeight &tileHeight,
        int photoCount,
        double captionHeight);

    // W, the width the tiles and cells share: the scroll view's width less the padding on both sides (never
    // below 0). This is what the grid reports as the browser's gridWidth.
    double contentWidth() const { return m_contentWidth; }

    static double contentWidth(double viewportWidth);

    // The columns at a content width: photo cells ⌊(W + spacing) ÷ (cell width + spacing)⌋, folder tiles
    // ⌊(W + spacing) ÷ (minimum tile width + spacing)⌋, each at least 1 (also before the width is known).
    static int photoColumnsAt(double width, ThumbSize size);
    static int tileColumnsAt(double width);

    int photoColumns() const { return m_photoColumns; }

    int tileColumns() const { return m_tileColumns; }

    // Width of a photo column (= the cell's width and its square's side) and of a tile.
    double columnWidth() const { return m_columnWidth; }

    double tileWidth() const { return m_tileWidth; }

    double cellHeight() const { return m_columnWidth + kCaptionGap + m_captionHeight; }

    int tileCount() const { return m_tileCount; }

    int photoCount() const { return m_photoCount; }

    // Height of the whole content, padding included.
    double height() const { return m_height; }

    // Top of the first cell row (meaningful while there are photos).
    double photosTop() const { return m_photosTop; }

    QRectF tileRect(int tile) const;
    QRectF cellRect(int photo) const;
    // The square of a cell: its top part, as wide as the column.
    QRectF squareRect(int photo) const;

    // The photos whose cell rows meet the band from top to bottom (content coordinates), as the first and
    // one past the last index; an empty range when none do.
    std::pair<int, int> photosIn(double top, double bottom) const;
    std::pair<int, int> tilesIn(double top, double bottom) const;

    // What lies under a point: a tile or a photo and its index; none in the gaps and padding.
    struct Hit {
        enum class Kind { tile, photo } kind;
        int index;
    };

    std::optional<Hit> hitAt(QPointF point) const;

private:
    double m_contentWidth = 0;
    int m_photoColumns = 1;
    int m_tileColumns = 1;
    double m_columnWidth = 0;
    double m_tileWidth = 0;
    double m_captionHeight = 0;
    int m_tileCount = 0;
    int m_photoCount = 0;
    QList<double> m_tileRowTops; // one per tile row
    QList<double> m_tileRowHeights; // the tallest tile of each row
    double m_photosTop = 0;
    double m_height = 0;
};

} // namespace quorl
