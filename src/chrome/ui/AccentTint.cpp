#include "chrome/ui/AccentTint.h"

#include <QPainter>

namespace quorl::AccentTint
{

// Comes with the accent colour and tint settings; until then no area is tinted.
void paint(QPainter *painter, const QRectF &rect, TintArea area, bool overlay)
{
    Q_UNUSED(painter);
    Q_UNUSED(rect);
    Q_UNUSED(area);
    Q_UNUSED(overlay);
}

} // namespace quorl::AccentTint
