#pragma once

// A view of photo cells (the grid, the filmstrip) as screen readers see it over AT-SPI: a list whose items
// are the grid's folder tiles, then the photo cells, in their order on screen. A cell is named with its
// file name, flag and rating, a tile with its folder's name and cloud state; each is selectable and
// pressed as a click would.

#include <QAccessibleWidget>
#include <QHash>
#include <QRect>

#include <memory>
#include <optional>

namespace quorl
{

class Browser;
class GridModel;
enum class FolderCloudState;

// What the list reads of a view of photo cells; the view implements it.
class PhotoCells
{
public:
    virtual ~PhotoCells() = default;
    virtual Browser &browser() const = 0;
    // A photo's cell in the coordinates of cellArea().
    virtual QRect cellRect(int photo) const = 0;
    virtual QWidget *cellArea() const = 0;
    // What a click on the cell does.
    virtual void pressCell(int photo) = 0;

    // The folder tiles a view shows before its cells (the grid's); none for a view without tiles.
    virtual const GridModel *tileModel() const { return nullptr; }

    // A tile in the coordinates of cellArea().
    virtual QRect tileRect(int) const { return {}; }

    // What a click on a folder tile does.
    virtual void pressTile(const QString &) { }
};

class GridAccessible : public QAccessibleWidget
{
public:
    // The list of a view with folder tiles holds them before the cells.
    GridAccessible(QWidget *view, PhotoCells *cells);
    ~GridAccessible() override;

    // Makes every GridView and Filmstrip answer with a GridAccessible (installed once, by the first view).
    static void installFactory();

    // The name a cell is read out with: "IMG_0042.JPG, Pick, 3 stars".
    static QString cellName(const QString &photo, bool picked, bool rejected, int rating);
    // The name a folder tile is read out with: "Trips", or with the meaning of its cloud badge,
    // "Trips, Only in the cloud".
    static QString tileName(const QString &folder, std::optional<FolderCloudState> cloud);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;

    // The item that holds the keys: the focused tile while tiles are selected, else the current photo's
    // cell; -1 for none.
    int focusedChild() const;

    // Cells of photos that are gone are forgotten, so a reader never holds an index into another list.
    void photosChanged();

private:
    int tileCount() const;
    // The same interface for the same item every time: AT-SPI identifies objects by it.
    QAccessibleInterface *item(QHash<int, QAccessible::Id> &items, int index, bool tile) const;
    void tilesChanged();
    // Tells a reader which item took the focus.
    void focusMoved();

    bool showsTiles() const { return m_view->tileModel() != nullptr; }

    PhotoCells *m_view;
    std::unique_ptr<QObject> m_watch; // the context of the browser connections, gone with the list
    bool m_focusQueued = false;
    mutable QHash<int, QAccessible::Id> m_tiles;
    mutable QHash<int, QAccessible::Id> m_cells;
};

} // namespace quorl
