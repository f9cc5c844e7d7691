// Selection and keyboard navigation: the current photo, the multi-selection and its anchor, the photos a
// command acts on, and the folder tiles' own selection, moved by arrow keys and clicks.
#include "model/Browser.h"

#include <algorithm>

namespace quorl
{

namespace
{

// The grid-neighbour rule over count items in columns: left and right run on across row ends; down from a
// row above the last lands on the last item when the cell below is past the end.
std::optional<int> neighbour(int from, Browser::Direction direction, int columns, int count)
{
    // Example: 10 items in 4 columns fill rows 0–3, 4–7 and 8–9. Down from 6 gives 10, past the
    // end, but row 1 lies above the last row, so the target becomes 9. Down from 9 gives 13, and
    // row 2 is the last row, so it stays out of range and there is no move.
    int target = from;
    switch (direction) {
    case Browser::Direction::left:
        target = from - 1;
        break;
    case Browser::Direction::right:
        target = from + 1;
        break;
    case Browser::Direction::up:
        target = from - columns;
        break;
    case Browser::Direction::down:
        target = from + columns;
        if (target >= count && from / columns < (count - 1) / columns)
            target = count - 1;
        break;
    }
    // Any step off either end, or one that lands on the starting cell, gives no target. The
    // callers read that as being at an edge.
    if (target < 0 || target >= count || target == from)
        return std::nullopt;
    return target;
}

} // namespace

std::optional<int> Browser::gridTarget(int from, Direction direction) const
{
    // Only the shown photos count here, laid out in the photo grid's columns. Folder tiles use
    // their own column count through neighbour directly.
    return neighbour(from, direction, gridColumns(), int(m_photos.size()));
}

// Arrows do different things by mode. In compare, left and right step the candidate, up promotes
// it, and down does nothing. In the grid they move by cell. Everywhere else, and in full screen,
// they step forward or back through the list with wrap-around.
void Browser::move(Direction direction)
{
    if (m_photos.isEmpty())
        return;
    const bool fullScreen = isFullScreenOpen();
    if (m_mode == ViewMode::compare && !fullScreen) {
        switch (direction) {
        case Direction::left:
            moveCandidate(-1);
            break;
        case Direction::right:
            moveCandidate(+1);
            break;
        case Direction::up:
            promoteCandidate();
            break;
        case Direction::down:
            break;
        }
        return;
    }
    if (m_mode == ViewMode::grid && !fullScreen) {
        if (const std::optional<int> target = gridTarget(m_selection, direction))
            selectOnly(*target);
        else if (m_picked.size() >= 2)
            selectOnly(m_selection); // at an edge an arrow still ends the multi-selection
        return;
    }
    if (direction == Direction::right || direction == Direction::down)
        next();
    else
        previous();
}

void Browser::next()
{
    const int n = int(m_photos.size());
    if (n == 0)
        return;
    // Wraps past the end. With 5 photos, selection 4 becomes 0.
    setSelection((m_selection + 1) % n);
    Q_EMIT pointerHidingRequested(isFullScreenOpen());
}

void Browser::previous()
{
    const int n = int(m_photos.size());
    if (n == 0)
        return;
    // Adding n keeps the operand non-negative before the modulo. With 5 photos, selection 0
    // becomes (0+5-1)%5 = 4.
    setSelection((m_selection + n - 1) % n);
    Q_EMIT pointerHidingRequested(isFullScreenOpen());
}

void Browser::selectOnly(int index)
{
    // An out-of-range index changes nothing, so the picks and anchor stay as they were.
    if (index < 0 || index >= m_photos.size())
        return;
    // Clearing the picks and moving the anchor here make the next shift-step start a range from
    // this photo.
    setPicked({});
    m_selectionAnchor = index;
    setSelection(index);
}

void Browser::toggleSelected(int index)
{
    if (index < 0 || index >= m_photos.size())
        return;
    // A single photo is a selection without picks. The first toggle seeds the set with the current
    // photo, so ctrl-clicking B while A is current picks {A, B}.
    const QString photo = m_photos.at(index);
    QSet<QString> picked = m_picked;
    const QString currentPhoto = current();
    if (picked.isEmpty() && !currentPhoto.isEmpty())
        picked.insert(currentPhoto);

    if (picked.contains(photo)) {
        if (picked.size() < 2) {
            // The photo was picked alone: the multi-selection ends, the current photo and anchor stay.
            setPicked({});
            return;
        }
        picked.remove(photo);
        // Removing the current photo would leave the selection on an unpicked photo, so it moves
        // to the first still-picked photo in shown order. Example: picks {A, B}, current B, toggle
        // B: the set becomes {A}, the selection moves to A, and the picks are cleared below.
        if (photo == currentPhoto) {
            const auto first = std::find_if(m_photos.cbegin(), m_photos.cend(), [&picked](const QString &p) {
                return picked.contains(p);
            });
            if (first != m_photos.cend())
                setSelection(int(first - m_photos.cbegin()));
        }
    } else {
        picked.insert(photo);
        setSelection(index);
    }
    m_selectionAnchor = index;
    // A set of one is stored as empty, so an empty pick set means one selected photo.
    setPicked(picked.size() == 1 ? QSet<QString>() : picked);
}

void Browser::selectRange(int to)
{
    if (to < 0 || to >= m_photos.size())
        return;
    // The anchor falls back to the current photo when it is unset or no longer indexes a shown
    // photo.
    const int anchor = m_selectionAnchor >= 0 && m_selectionAnchor < m_photos.size() ? m_selectionAnchor : m_selection;
    const int from = std::min(anchor, to);
    const int until = std::max(anchor, to);
    QSet<QString> picked;
    // The range is inclusive. Anchor 2 to 5 picks four photos and selects 5, while the anchor
    // stays at 2 so further shift-steps grow or shrink from it. A range of one photo leaves the
    // picks empty.
    if (from != until) {
        for (int i = from; i <= until; ++i)
            picked.insert(m_photos.at(i));
    }
    setPicked(picked);
    setSelection(to);
}

void Browser::extendSelection(Direction direction)
{
    if (m_mode == ViewMode::grid && !isFullScreenOpen()) {
        if (m_photos.isEmpty())
            return;
        // With no multi-selection yet, the range starts from the current photo, not from a stale
        // anchor.
        if (m_picked.isEmpty())
            m_selectionAnchor = m_selection;
        // At a grid edge there is no target, and the existing range is kept unchanged.
        if (const std::optional<int> target = gridTarget(m_selection, direction))
            selectRange(*target);
        return;
    }
    if (direction == Direction::right || direction == Direction::down)
        next();
    else
        previous();
}

void Browser::selectAll()
{
    // One photo needs no picks, since the current photo already stands for it.
    if (m_photos.size() < 2)
        return;
    setPicked(QSet<QString>(m_photos.cbegin(), m_photos.cend()));
    m_selectionAnchor = 0;
    showToast(QString::number(m_photos.size()) + QStringLiteral(" photos selected"), kToastSeconds);
}

void Browser::deselectAll()
{
    setPicked({});
    m_selectionAnchor = m_selection;
}

bool Browser::hasMultipleSelected() const
{
    return m_picked.size() > 1;
}

// Results follow the shown order rather than the set's order. Picked photos that the filter no
// longer shows are left out.
QStringList Browser::selectedPhotos() const
{
    if (m_picked.size() < 2) {
        const QString photo = current();
        return photo.isEmpty() ? QStringList() : QStringList{photo};
    }
    QStringList selected;
    for (const QString &photo : m_photos) {
        if (m_picked.contains(photo))
            selected.append(photo);
    }
    return selected;
}

QStringList Browser::actionTargets() const
{
    // A multi-selection drives commands only in the grid outside full screen. Elsewhere a command
    // acts on the single photo being culled.
    if (m_mode == ViewMode::grid && !isFullScreenOpen() && m_picked.size() > 1)
        return selectedPhotos();
    const QString photo = culledPhoto();
    return photo.isEmpty() ? QStringList() : QStringList{photo};
}

QString Browser::culledPhoto() const
{
    // In compare, the right pane holds the candidate, so commands act on it instead of the
    // selected photo.
    if (m_mode == ViewMode::compare && !isFullScreenOpen() && m_activeComparePane == ComparePane::right)
        return compareCandidate();
    return current();
}

bool Browser::isSelected(const QString &photo) const
{
    return photo == current() || m_picked.contains(photo);
}

QStringList Browser::targets(const QString &clicked) const
{
    // Clicking a picked photo acts on the whole selection. Clicking any other photo acts on that
    // photo alone.
    if (m_picked.size() > 1 && m_picked.contains(clicked))
        return selectedPhotos();
    return {clicked};
}

QStringList Browser::selectedFolders() const
{
    QStringList selected;
    // Walking m_subfolders returns the tiles in their displayed order, whatever the set's order
    // is.
    for (const QString &folder : m_subfolders) {
        if (m_selectedFolderTiles.contains(folder))
            selected.append(folder);
    }
    return selected;
}

bool Browser::hasFolderSelection() const
{
    return !m_selectedFolderTiles.isEmpty();
}

void Browser::clickFolder(const QString &folder, Qt::KeyboardModifiers modifiers, int clickCount)
{
    // Folder tiles and picked photos never stay selected together, so every folder click clears
    // the photo picks first.
    setPicked({});
    if (modifiers & Qt::ControlModifier) {
        QSet<QString> tiles = m_selectedFolderTiles;
        if (tiles.contains(folder)) {
            tiles.remove(folder);
            setSelectedFolderTiles(tiles);
            const QStringList still = selectedFolders();
            // After a ctrl-click removes a tile, focus goes to the last tile still selected in
            // folder order, or to none.
            m_folderFocus = still.isEmpty() ? QString() : still.last();
        } else {
            tiles.insert(folder);
            setSelectedFolderTiles(tiles);
            m_folderFocus = folder;
        }
        // The anchor takes the clicked tile even when it was just deselected, so a following
        // shift-click ranges from it.
        m_folderAnchor = folder;
        return;
    }
    if (modifiers & Qt::ShiftModifier) {
        // A shift-click with neither an anchor nor a focus falls through to a plain single
        // selection.
        const QString from = !m_folderAnchor.isEmpty() ? m_folderAnchor : m_folderFocus;
        if (!from.isEmpty()) {
            selectFolderRange(from, folder);
            return;
        }
    }
    selectFolderOnly(folder);
    // A double-click both selects the tile and enters the folder.
    if (clickCount > 1)
        goTo(folder);
}

QStringList Browser::folderTargets(const QString &clicked) const
{
    if (m_selectedFolderTiles.size() > 1 && m_selectedFolderTiles.contains(clicked))
        return selectedFolders();
    return {clicked};
}

void Browser::selectFolderOnly(const QString &folder)
{
    setSelectedFolderTiles({folder});
    m_folderAnchor = folder;
    m_folderFocus = folder;
}

void Browser::selectFolderRange(const QString &from, const QString &to)
{
    const qsizetype a = m_subfolders.indexOf(from);
    const qsizetype b = m_subfolders.indexOf(to);
    // If either end is not a current subfolder, only the target tile is selected.
    if (a < 0 || b < 0) {
        selectFolderOnly(to);
        return;
    }
    QSet<QString> tiles;
    for (qsizetype i = std::min(a, b); i <= std::max(a, b); ++i)
        tiles.insert(m_subfolders.at(i));
    setSelectedFolderTiles(tiles);
    // The anchor is left in place, so repeated shift-steps pivot around the same tile.
    m_folderFocus = to;
}

void Browser::selectAllFolders()
{
    if (m_subfolders.isEmpty())
        return;
    setSelectedFolderTiles(QSet<QString>(m_subfolders.cbegin(), m_subfolders.cend()));
    // The anchor and focus span the whole row of tiles, so a shift-arrow afterwards shrinks the
    // range from its end.
    m_folderAnchor = m_subfolders.first();
    m_folderFocus = m_subfolders.last();
}

void Browser::moveFolderFocus(Direction direction, bool extend)
{
    // With no remembered focus, keyboard movement starts from the last selected tile. With neither
    // a focus nor a selection, arrows do nothing.
    QString start = m_folderFocus;
    if (start.isEmpty()) {
        const QStringList selected = selectedFolders();
        if (!selected.isEmpty())
            start = selected.last();
    }
    const int from = start.isEmpty() ? -1 : int(m_subfolders.indexOf(start));
    if (from < 0)
        return;
    const int count = int(m_subfolders.size());
    if (const std::optional<int> target = neighbour(from, direction, tileColumns(), count)) {
        const QString tile = m_subfolders.at(*target);
        if (extend) {
            if (m_folderAnchor.isEmpty())
                m_folderAnchor = start;
            selectFolderRange(m_folderAnchor, tile);
        } else {
            selectFolderOnly(tile);
        }
        return;
    }
    // Past the last tile the keyboard focus moves on into the photos.
    const bool pastEnd = direction == Direction::right ? from == count - 1
        : direction == Direction::down                 ? from + tileColumns() >= count
                                                       : false;
    // Past the end means right from the last tile, or down from the last tile row. Example: 10
    // tiles in 4 columns, down from 8 gives 8+4 ≥ 10, so focus moves to photo 0. Down from 5 never
    // gets here, because neighbour lands it on 9.
    if (pastEnd && !extend && !m_photos.isEmpty()) {
        clearFolderSelection();
        selectOnly(0);
    }
}

bool Browser::moveUpIntoFolders()
{
    // Only an up arrow from the top row of the photo grid reaches the tiles. A false result leaves
    // the arrow to other handling.
    if (m_mode != ViewMode::grid || m_subfolders.isEmpty() || m_selection >= gridColumns())
        return false;
    const int columns = tileColumns();
    const int count = int(m_subfolders.size());
    const int lastRow = (count - 1) / columns;
    const int column = std::min(m_selection, columns - 1);
    // The photo's column is clamped to the tile columns and to the last tile. With 10 tiles in 4
    // columns, photo column 3 gives 8+3 = 11, clamped to tile 9. Photo column 0 gives tile 8.
    const int target = std::min(lastRow * columns + column, count - 1);
    setPicked({});
    selectFolderOnly(m_subfolders.at(target));
    return true;
}

} // namespace quorl
