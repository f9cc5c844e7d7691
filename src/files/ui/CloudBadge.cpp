#include "files/ui/CloudBadge.h"

#include <QPainter>

namespace quorl::CloudBadge
{

// Drawn by the cloud-storage photo states still to come; until then an online-only photo shows no badge.
void paint(QPainter *painter, const QRectF &rect, bool downloading)
{
    Q_UNUSED(painter);
    Q_UNUSED(rect);
    Q_UNUSED(downloading);
}

QString toolTip(bool downloading)
{
    Q_UNUSED(downloading);
    return {};
}

} // namespace quorl::CloudBadge
