#pragma once

// The photo grid as screen readers see it over AT-SPI: a list whose items are the photo cells, each named
// with its file name, flag and rating, selectable and activated as a click would.

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

namespace quorl
{

class GridView;

class GridAccessible : public QAccessibleWidget
{
public:
    explicit GridAccessible(GridView *view);
    ~GridAccessible() override;

    // Makes every GridView answer with a GridAccessible (installed once, by the first grid).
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
    GridView *view() const;
    mutable QHash<int, QAccessible::Id> m_cells;
};

} // namespace quorl
