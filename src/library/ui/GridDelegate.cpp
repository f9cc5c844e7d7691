/*
 * Paints each row of the grid's model by its KindRole: a tile row through FolderTile::paint, any
 * other row through ThumbnailCell::paint with the thumbnail the view holds for the cell's url.
 * Size hints come from the view's own layout, not from the delegate.
 */
#include "library/ui/GridDelegate.h"

#include "library/GridModel.h"
#include "library/ui/FolderTile.h"
#include "library/ui/GridView.h"
#include "library/ui/ThumbnailCell.h"

namespace quorl
{

GridDelegate::GridDelegate(GridView *view)
    : QAbstractItemDelegate(view)
    , m_view(view)
{
}

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (GridModel::Kind(index.data(GridModel::KindRole).toInt()) == GridModel::Kind::tile) {
        const auto in = index.data(GridModel::TileRole).value<FolderTileInputs>();
        // A tile with an empty url is never highlighted, even when the view's drop target is also
        // empty.
        FolderTile::paint(
            painter, option.rect, in, !in.url.isEmpty() && m_view->dropTarget() == in.url, option.palette);
        return;
    }
    const auto in = index.data(GridModel::CellRole).value<ThumbnailCellInputs>();
    ThumbnailCell::paint(painter, option.rect, in, m_view->thumbnail(in.url), option.palette);
}

QSize GridDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    Q_UNUSED(option);
    // The view's layout alone decides a row's size; the option is not consulted.
    return m_view->visualRect(index).size();
}

} // namespace quorl
