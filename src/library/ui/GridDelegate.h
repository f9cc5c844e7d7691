#pragma once

#include <QAbstractItemDelegate>

namespace quorl
{

class GridView;

// Draws the rows of the grid's model: a folder tile for a tile row, a thumbnail cell (with the thumbnail
// the view holds for it) for a photo row.
class GridDelegate : public QAbstractItemDelegate
{
    Q_OBJECT
public:
    explicit GridDelegate(GridView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    GridView *m_view;
};

} // namespace quorl
