/*
 * Turns arrow keys, clicks and select-all into changes of the browser's current photo, picks and
 * anchor, and of the folder tiles' selection, focus and anchor. Moves in the grid and among folder
 * tiles share one neighbour rule, with column counts worked out from the grid width on every call,
 * so a resize between two keys is followed. Compare mode sends arrows to the comparison, and the
 * loupe or full screen steps through the list with wrap-around. A double click on a folder opens
 * it through the opener.
 */
#include "browsing/Navigation.h"

#include "browserstate/Browser.h"
#include "browserstate/FolderTiles.h"
#include "browserstate/GridGeometry.h"
#include "browserstate/Toasts.h"
#include "browsing/FolderOpener.h"
#include "library/GridLayout.h"
#include "platform/Counts.h"
#include "platform/SharedNames.h"
#include "viewer/Comparison.h"

#include <algorithm>

namespace quorl
{

namespace
{

// The grid-neighbour rule over count items in columns: left and right run on across row ends; down from a
// row above the last lands on the last item when the cell below is past the end.
std::optional<int> neighbour(int from, Navigation::Direction direction, int columns, int count)
{
    // Starting at from means a move that changes nothing is rejected below, like one off either
    // end.
    int target = from;
    switch (direction) {
    case Navigation::Direction::left:
        target = from - 1;
        break;
    case Navigation::Direction::right:
        target = from + 1;
        break;
    case Navigation::Direction::up:
        target = from - columns;
        break;
    case Navigation::Direction::down:
        target = from + columns;
        // Example with count 10 in 4 columns: down from 6 gives 10, past the end, and row 1 is
        // above the last row 2, so it lands on 9; down from 9 gives 13 and no neighbour.
        if (target >= count && from / columns < (count - 1) / columns)
            target = count - 1;
        break;
    }
    if (target < 0 || target >= count || target == from)
        return std::nullopt;
    return target;
}

} // namespace

Navigation::Navigation(Browser &browser, Comparison &comparison, FolderOpener &opener, QObject *parent)
    : QObject(parent)
    , m_browser(browser)
    , m_tiles(browser.folderTiles())
    , m_comparison(comparison)
    , m_opener(opener)
{
}

int Navigation::gridColumns() const
{
    // Photo columns depend on the thumb size as well as the width; tile columns below depend on
    // the width alone.
    return GridLayout::photoColumnsAt(m_browser.gridGeometry().gridWidth(), m_browser.thumbSize());
}

int Navigation::tileColumns() const
{
    return GridLayout::tileColumnsAt(m_browser.gridGeometry().gridWidth());
}

std::optional<int> Navigation::gridTarget(int from, Direction direction) const
{
    return neighbour(from, direction, gridColumns(), int(m_browser.photos().size()));
}

void Navigation::move(Direction direction)
{
    if (m_browser.photos().isEmpty())
        return;
    const bool fullScreen = m_browser.isFullScreenOpen();
    // In compare mode left and right move the candidate, up promotes it and down does nothing; in
    // full screen compare mode falls through to stepping instead.
    if (m_browser.mode() == ViewMode::compare && !fullScreen) {
        switch (direction) {
        case Direction::left:
            m_comparison.moveCandidate(-1);
            break;
        case Direction::right:
            m_comparison.moveCandidate(+1);
            break;
        case Direction::up:
            m_comparison.promoteCandidate();
            break;
        case Direction::down:
            break;
        }
        return;
    }
    if (m_browser.mode() == ViewMode::grid && !fullScreen) {
        // With no neighbour and a multi-selection, the picks are dropped and the current photo
        // stays.
        if (const std::optional<int> target = gridTarget(m_browser.selection(), direction))
            selectOnly(*target);
        else if (m_browser.pickedCount() >= 2)
            selectOnly(m_browser.selection()); // at an edge an arrow still ends the multi-selection
        return;
    }
    // In the loupe or full screen, right and down step forward and left and up step back, wrapping
    // at both ends.
    if (direction == Direction::right || direction == Direction::down)
        next();
    else
        previous();
}

void Navigation::next()
{
    const int n = int(m_browser.photos().size());
    if (n == 0)
        return;
    // Example with 5 photos: next from 4 gives 0, and previous from 0 gives (0 + 5 - 1) % 5 = 4;
    // adding n keeps the left side non-negative.
    m_browser.setSelection((m_browser.selection() + 1) % n);
    Q_EMIT pointerHidingRequested(m_browser.isFullScreenOpen());
}

void Navigation::previous()
{
    const int n = int(m_browser.photos().size());
    if (n == 0)
        return;
    m_browser.setSelection((m_browser.selection() + n - 1) % n);
    Q_EMIT pointerHidingRequested(m_browser.isFullScreenOpen());
}

void Navigation::selectOnly(int index)
{
    // An out-of-range index is ignored, with picks and anchor left as they were.
    if (index < 0 || index >= m_browser.photos().size())
        return;
    m_browser.setPicked({});
    m_browser.setSelectionAnchor(index);
    m_browser.setSelection(index);
}

void Navigation::toggleSelected(int index)
{
    if (index < 0 || index >= m_browser.photos().size())
        return;
    const QString photo = m_browser.photos().at(index);
    const QString currentPhoto = m_browser.current();
    // Nothing picked: the multi-selection starts from the current photo. The picks are changed as the list they
    // are, so that a click after select all in a whole folder hashes no name.
    const bool seeded = m_browser.pickedCount() == 0 && !currentPhoto.isEmpty();
    // Example: nothing picked and A current, a click on B makes the picks A and B, with B current
    // and the anchor.
    QStringList picked = seeded ? QStringList{currentPhoto} : m_browser.pickedPhotos();
    const bool wasPicked = seeded ? photo == currentPhoto : m_browser.isPickedAt(index);

    if (wasPicked) {
        // Only this photo is picked.
        if (picked.size() < 2) {
            // The photo was picked alone: the multi-selection ends, the current photo and anchor stay.
            m_browser.setPicked({});
            return;
        }
        if (const qsizetype at = SharedNames::indexOf(picked, photo); at >= 0)
            picked.removeAt(at);
        // isPickedAt still reads the picks from before this click, so the clicked index is skipped
        // explicitly.
        if (photo == currentPhoto) {
            // The first shown photo still picked becomes current.
            for (int i = 0; i < m_browser.photos().size(); ++i) {
                if (i != index && m_browser.isPickedAt(i)) {
                    m_browser.setSelection(i);
                    break;
                }
            }
        }
    } else {
        picked.append(photo);
        m_browser.setSelection(index);
    }
    m_browser.setSelectionAnchor(index);
    // A single pick is stored as no picks, which means no multi-selection.
    m_browser.setPickedPhotos(picked.size() == 1 ? QStringList() : picked);
}

void Navigation::selectRange(int to)
{
    if (to < 0 || to >= m_browser.photos().size())
        return;
    // An anchor outside the list falls back to the current photo.
    const int anchor = m_browser.selectionAnchor() >= 0 && m_browser.selectionAnchor() < m_browser.photos().size()
        ? m_browser.selectionAnchor()
        : m_browser.selection();
    const int from = std::min(anchor, to);
    const int until = std::max(anchor, to);
    // The range is a part of the shown list, taken as it is: a range over a whole folder hashes no name.
    m_browser.setPickedPhotos(from != until ? m_browser.photos().mid(from, until - from + 1) : QStringList());
    m_browser.setSelection(to);
}

void Navigation::extendSelection(Direction direction)
{
    if (m_browser.mode() == ViewMode::grid && !m_browser.isFullScreenOpen()) {
        if (m_browser.photos().isEmpty())
            return;
        // Without picks the range starts from the current photo, so the first extending key picks
        // two photos.
        if (m_browser.pickedCount() == 0)
            m_browser.setSelectionAnchor(m_browser.selection());
        if (const std::optional<int> target = gridTarget(m_browser.selection(), direction))
            selectRange(*target);
        return;
    }
    if (direction == Direction::right || direction == Direction::down)
        next();
    else
        previous();
}

void Navigation::selectAll()
{
    // Selecting all of a single photo would not be a multi-selection.
    if (m_browser.photos().size() < 2)
        return;
    m_browser.pickAll();
    m_browser.setSelectionAnchor(0);
    m_browser.toasts().show(
        Counts::number(m_browser.photos().size()) + QStringLiteral(" photos selected"), Toasts::kSeconds);
}

void Navigation::deselectAll()
{
    m_browser.setPicked({});
    m_browser.setSelectionAnchor(m_browser.selection());
}

void Navigation::clickFolder(const QString &folder, Qt::KeyboardModifiers modifiers, int clickCount)
{
    // Folder clicks always end any photo multi-selection.
    m_browser.setPicked({});
    // A control click toggles one tile; after a removal, focus goes to the last folder still
    // selected, or none.
    if (modifiers & Qt::ControlModifier) {
        QSet<QString> tiles = m_tiles.selectedFolderTiles();
        if (tiles.contains(folder)) {
            tiles.remove(folder);
            m_tiles.setSelectedFolderTiles(tiles);
            const QStringList still = m_tiles.selectedFolders();
            m_tiles.setFolderFocus(still.isEmpty() ? QString() : still.last());
        } else {
            tiles.insert(folder);
            m_tiles.setSelectedFolderTiles(tiles);
            m_tiles.setFolderFocus(folder);
        }
        m_tiles.setFolderAnchor(folder);
        return;
    }
    if (modifiers & Qt::ShiftModifier) {
        // A shift click ranges from the anchor, else from the focus; with neither, it acts as a
        // plain click.
        const QString from = !m_tiles.folderAnchor().isEmpty() ? m_tiles.folderAnchor() : m_tiles.folderFocus();
        if (!from.isEmpty()) {
            selectFolderRange(from, folder);
            return;
        }
    }
    selectFolderOnly(folder);
    // A double click opens the folder; goTo skips a folder that is already open unless a load is
    // under way.
    if (clickCount > 1)
        m_opener.goTo(folder);
}

QStringList Navigation::folderTargets(const QString &clicked) const
{
    // A tile inside a multi-selection acts for every selected folder; any other tile acts alone.
    if (m_tiles.selectedFolderTiles().size() > 1 && m_tiles.selectedFolderTiles().contains(clicked))
        return m_tiles.selectedFolders();
    return {clicked};
}

void Navigation::selectFolderOnly(const QString &folder)
{
    m_tiles.setSelectedFolderTiles({folder});
    m_tiles.setFolderAnchor(folder);
    m_tiles.setFolderFocus(folder);
}

void Navigation::selectFolderRange(const QString &from, const QString &to)
{
    const qsizetype a = m_browser.subfolders().indexOf(from);
    const qsizetype b = m_browser.subfolders().indexOf(to);
    // An end that is no longer among the subfolders selects just the target.
    if (a < 0 || b < 0) {
        selectFolderOnly(to);
        return;
    }
    QSet<QString> tiles;
    // The range includes both ends in subfolder order; the anchor is left as it was so the range
    // can be extended again.
    for (qsizetype i = std::min(a, b); i <= std::max(a, b); ++i)
        tiles.insert(m_browser.subfolders().at(i));
    m_tiles.setSelectedFolderTiles(tiles);
    m_tiles.setFolderFocus(to);
}

void Navigation::selectAllFolders()
{
    if (m_browser.subfolders().isEmpty())
        return;
    m_tiles.setSelectedFolderTiles(QSet<QString>(m_browser.subfolders().cbegin(), m_browser.subfolders().cend()));
    m_tiles.setFolderAnchor(m_browser.subfolders().first());
    m_tiles.setFolderFocus(m_browser.subfolders().last());
}

void Navigation::moveFolderFocus(Direction direction, bool extend)
{
    // Without focus, the last selected folder is where the move starts.
    QString start = m_tiles.folderFocus();
    if (start.isEmpty()) {
        const QStringList selected = m_tiles.selectedFolders();
        if (!selected.isEmpty())
            start = selected.last();
    }
    const int from = start.isEmpty() ? -1 : int(m_browser.subfolders().indexOf(start));
    if (from < 0)
        return;
    const int count = int(m_browser.subfolders().size());
    if (const std::optional<int> target = neighbour(from, direction, tileColumns(), count)) {
        const QString tile = m_browser.subfolders().at(*target);
        if (extend) {
            // The first extending move anchors at the tile it starts from.
            if (m_tiles.folderAnchor().isEmpty())
                m_tiles.setFolderAnchor(start);
            selectFolderRange(m_tiles.folderAnchor(), tile);
        } else {
            selectFolderOnly(tile);
        }
        return;
    }
    // Past the last tile the keyboard focus moves on into the photos.
    const bool pastEnd = direction == Direction::right ? from == count - 1
        : direction == Direction::down                 ? from + tileColumns() >= count
                                                       : false;
    // Leaving the tiles only happens on a plain move and only when there are photos to land on.
    if (pastEnd && !extend && !m_browser.photos().isEmpty()) {
        m_tiles.clearFolderSelection();
        selectOnly(0);
    }
}

bool Navigation::moveUpIntoFolders()
{
    // Only a move up from the first row of photos in the grid enters the tiles; false lets the
    // caller handle the key.
    if (m_browser.mode() != ViewMode::grid || m_browser.subfolders().isEmpty()
        || m_browser.selection() >= gridColumns())
        return false;
    const int columns = tileColumns();
    const int count = int(m_browser.subfolders().size());
    // Example with 7 tiles in 3 columns: the last row is 2, and selection 1 targets 2*3+1 = 7,
    // capped to tile 6. A photo column past the last tile column is held to column 2.
    const int lastRow = (count - 1) / columns;
    const int column = std::min(m_browser.selection(), columns - 1);
    const int target = std::min(lastRow * columns + column, count - 1);
    m_browser.setPicked({});
    selectFolderOnly(m_browser.subfolders().at(target));
    return true;
}

} // namespace quorl
