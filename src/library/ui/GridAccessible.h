#pragma once

// A view of photo cells (the grid, the filmstrip) as screen readers see it over AT-SPI: a list whose items
// are the photo cells, each named with its file name, flag and rating, selectable and activated as a click
// would.

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QRect>

namespace quorl
{

class Browser;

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
};

class GridAccessible : public QAccessibleWidget
{
public:
    GridAccessible(QWidget *view, PhotoCells *cells);
    ~GridAccessible() override;

    // Makes every GridView and Filmstrip answer with a GridAccessible (installed once, by the first view).
    static void installFactory();

    // The name a cell is read out with: "IMG_0042.JPG, Pick, 3 stars".
    static QString cellName(const QString &photo, bool picked, bool rejected, int rating);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;

    // Cells of photos that are gone are forgotten, so a reader never holds an index into another list.
    void photosChanged();

private:
    PhotoCells *m_view;
    mutable QHash<int, QAccessible::Id> m_cells;
};

} // namespace quorl
