#include "files/ui/FolderCloudBadge.h"

#include <QPainter>

namespace quorl::FolderCloudBadge
{

void paint(QPainter *painter, const QRectF &iconRect, std::optional<FolderCloudState> state, qreal size)
{
    // Drawn by the cloud-storage folder states still to come; until then no folder shows a badge.
    Q_UNUSED(painter);
    Q_UNUSED(iconRect);
    Q_UNUSED(state);
    Q_UNUSED(size);
}

} // namespace quorl::FolderCloudBadge
