#pragma once

// Selection and keyboard navigation: the current photo, the multi-selection and its anchor, and the folder
// tiles' own selection, moved by arrow keys and clicks.

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorl
{

class Browser;
class Comparison;
class FolderOpener;
class FolderTiles;

class Navigation : public QObject
{
    Q_OBJECT
public:
    enum class Direction { left, right, up, down };

    Navigation(Browser &browser, Comparison &comparison, FolderOpener &opener, QObject *parent = nullptr);

    // Photo and folder-tile columns of the grid at its reported width, by the grid's own constants; 1 until
    // the width is known.
    int gridColumns() const;
    int tileColumns() const;
    // The index one cell or one row away, or none.
    std::optional<int> gridTarget(int from, Direction direction) const;
    // An arrow key without modifiers.
    void move(Direction direction);
    void next();
    void previous();
    void selectOnly(int index);
    // Ctrl-click on a photo.
    void toggleSelected(int index);
    // Shift-click on a photo.
    void selectRange(int to);
    // Shift with an arrow key.
    void extendSelection(Direction direction);
    void selectAll();
    void deselectAll();

    // A click on a folder tile with the event's modifiers and click count (2 opens the folder).
    void clickFolder(const QString &folder, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int clickCount = 1);
    // What a context click on a folder tile acts on.
    QStringList folderTargets(const QString &clicked) const;
    void selectFolderOnly(const QString &folder);
    void selectFolderRange(const QString &from, const QString &to);
    void selectAllFolders();
    // An arrow key among the folder tiles; past the last tile the focus goes to the first photo.
    void moveFolderFocus(Direction direction, bool extend);
    // The up arrow from the first photo row into the tiles; false when it does not apply.
    bool moveUpIntoFolders();

Q_SIGNALS:
    // Stepping through photos hides the mouse pointer until it moves while full screen is open, and shows
    // it otherwise; the window layer does it.
    void pointerHidingRequested(bool hidden);

private:
    Browser &m_browser;
    FolderTiles &m_tiles;
    Comparison &m_comparison;
    FolderOpener &m_opener;
};

} // namespace quorl
