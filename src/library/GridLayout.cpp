/*
 * Turns one content width into positions for the whole grid. The constructor does all the work: it
 * derives the photo and tile column counts from the width, spreads the width over those columns
 * within each column's limits, then stacks the tile rows (each as tall as its tallest tile), a
 * section gap, and the equal-height photo rows, with padding at top and bottom. The queries only
 * read the stored results. tileRect and cellRect turn an index into its row and column. photosIn
 * and tilesIn turn a vertical band into an index range. hitAt combines both kinds of query.
 */
#include "library/GridLayout.h"

#include <algorithm>
#include <cmath>

namespace quorl
{

double GridLayout::contentWidth(double viewportWidth)
{
    // A viewport of 500 gives 500 − 36 = 464; a viewport narrower than 36 gives 0, never a
    // negative width.
    return std::max(0.0, viewportWidth - 2 * kPadding);
}

GridLayout::GridLayout(double contentWidth,
    ThumbSize size,
    int tileCount,
    const TileHeight &tileHeight,
    int photoCount,
    double captionHeight)
    : m_contentWidth(std::max(0.0, contentWidth))
    , m_photoColumns(photoColumnsAt(m_contentWidth, size))
    , m_tileColumns(tileColumnsAt(m_contentWidth))
    , m_captionHeight(captionHeight)
    , m_tileCount(std::max(0, tileCount))
    , m_photoCount(std::max(0, photoCount))
{
    // Columns share the width evenly; a column never gets narrower than its minimum (a width too small for
    // one column overflows instead) nor wider than its maximum (the grid then stays at the leading edge).
    const double cell = cellWidth(size);
    const double columns = m_photoColumns;
    m_columnWidth = std::clamp((m_contentWidth - (columns - 1) * kCellSpacing) / columns, cell, kCellMaxFactor * cell);
    const double tileColumns = m_tileColumns;
    m_tileWidth =
        std::clamp((m_contentWidth - (tileColumns - 1) * kTileSpacing) / tileColumns, kTileMinWidth, kTileMaxWidth);

    double y = kPadding;
    if (m_tileCount > 0) {
        for (int first = 0; first < m_tileCount; first += m_tileColumns) {
            double rowHeight = 0;
            // An empty tileHeight function counts every tile as height 0. The row's tiles are
            // grouped by m_tileColumns, the same grouping tileRect uses to find a tile's row.
            for (int tile = first; tile < std::min(m_tileCount, first + m_tileColumns); ++tile)
                rowHeight = std::max(rowHeight, tileHeight ? tileHeight(tile, m_tileWidth) : 0.0);
            // Spacing goes only between tile rows, so the first row starts right at the top
            // padding.
            if (first > 0)
                y += kTileSpacing;
            m_tileRowTops.append(y);
            m_tileRowHeights.append(rowHeight);
            y += rowHeight;
        }
        // The section gap is added only when there are both tiles and photos.
        if (m_photoCount > 0)
            y += kSectionSpacing;
    }
    m_photosTop = y;
    if (m_photoCount > 0) {
        const int rows = (m_photoCount + m_photoColumns - 1) / m_photoColumns;
        // Adds one spacing fewer than rows, so there is no gap below the last cell row before the
        // bottom padding.
        y += rows * cellHeight() + (rows - 1) * kCellRowSpacing;
    }
    m_height = y + kPadding;
}

QRectF GridLayout::tileRect(int tile) const
{
    if (tile < 0 || tile >= m_tileCount)
        return {};
    // With 3 tile columns, tile 7 lands in row 2, column 1; its top and height come from that
    // row's stored values, not from a fixed pitch.
    const int row = tile / m_tileColumns;
    const int column = tile % m_tileColumns;
    return {
        kPadding + column * (m_tileWidth + kTileSpacing), m_tileRowTops.at(row), m_tileWidth, m_tileRowHeights.at(row)};
}

QRectF GridLayout::cellRect(int photo) const
{
    if (photo < 0 || photo >= m_photoCount)
        return {};
    const int row = photo / m_photoColumns;
    const int column = photo % m_photoColumns;
    return {kPadding + column * (m_columnWidth + kCellSpacing),
        m_photosTop + row * (cellHeight() + kCellRowSpacing),
        m_columnWidth,
        cellHeight()};
}

QRectF GridLayout::squareRect(int photo) const
{
    const QRectF cell = cellRect(photo);
    // An out-of-range photo gets the null rectangle from cellRect and passes it on unchanged.
    return cell.isNull() ? cell : QRectF(cell.topLeft(), QSizeF(m_columnWidth, m_columnWidth));
}

std::pair<int, int> GridLayout::photosIn(double top, double bottom) const
{
    // A band wholly above the photos, or one with bottom above top, yields the empty range.
    if (m_photoCount == 0 || bottom < m_photosTop || bottom < top)
        return {0, 0};
    const double pitch = cellHeight() + kCellRowSpacing;
    const int rows = (m_photoCount + m_photoColumns - 1) / m_photoColumns;
    // With photosTop 18, pitch 200 and a band from 300 to 500, first is ⌊282 ÷ 200⌋ = 1 and last
    // is ⌊482 ÷ 200⌋ = 2. A band starting above the photos clamps first to 0.
    const int first = std::clamp(int(std::floor((top - m_photosTop) / pitch)), 0, rows);
    const int last = std::clamp(int(std::floor((bottom - m_photosTop) / pitch)), 0, rows - 1);
    // first exceeds last only when the band starts below the last row; then the range is empty.
    if (first > last)
        return {0, 0};
    return {first * m_photoColumns, std::min(m_photoCount, (last + 1) * m_photoColumns)};
}

std::pair<int, int> GridLayout::tilesIn(double top, double bottom) const
{
    int first = -1;
    int last = -1;
    // Tile rows differ in height, so every row is checked against the band rather than computed by
    // division.
    for (int row = 0; row < m_tileRowTops.size(); ++row) {
        if (m_tileRowTops.at(row) + m_tileRowHeights.at(row) < top || m_tileRowTops.at(row) > bottom)
            continue;
        if (first < 0)
            first = row;
        last = row;
    }
    if (first < 0)
        return {0, 0};
    return {first * m_tileColumns, std::min(m_tileCount, (last + 1) * m_tileColumns)};
}

std::optional<GridLayout::Hit> GridLayout::hitAt(QPointF point) const
{
    // A zero-height band at the point's row narrows the candidates to one row. The containment
    // test then rejects the gaps between columns, and for photos also the row spacing that floor()
    // counts into the row above.
    const auto [firstTile, endTile] = tilesIn(point.y(), point.y());
    for (int tile = firstTile; tile < endTile; ++tile) {
        if (tileRect(tile).contains(point))
            return Hit{Hit::Kind::tile, tile};
    }
    const auto [firstPhoto, endPhoto] = photosIn(point.y(), point.y());
    for (int photo = firstPhoto; photo < endPhoto; ++photo) {
        if (cellRect(photo).contains(point))
            return Hit{Hit::Kind::photo, photo};
    }
    return std::nullopt;
}

int GridLayout::photoColumnsAt(double width, ThumbSize size)
{
    if (!(width > 0))
        return 1;
    // A width below one cell still gives 1 column; the constructor then lets that column overflow
    // the width.
    return std::max(1, int((width + kCellSpacing) / (cellWidth(size) + kCellSpacing)));
}

int GridLayout::tileColumnsAt(double width)
{
    if (!(width > 0))
        return 1;
    return std::max(1, int((width + kTileSpacing) / (kTileMinWidth + kTileSpacing)));
}

} // namespace quorl
