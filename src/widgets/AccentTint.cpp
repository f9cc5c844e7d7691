#include "widgets/AccentTint.h"

#include "platform/Defaults.h"
#include "widgets/QuorlAccent.h"

#include <QPainter>

namespace quorl::AccentTint
{

QColor colorOf(const ThemeSettings &settings, TintArea area)
{
    return settings.tint(area, QuorlAccent::systemAccent());
}

void paint(QPainter *painter, const QRectF &rect, TintArea area, bool overlay)
{
    // Behind or over the content makes no difference to the wash itself: the caller decides the order.
    Q_UNUSED(overlay);
    if (!painter)
        return;
    const QColor color = colorOf(QuorlAccent::settings(), area);
    if (color.alpha() == 0)
        return;
    painter->save();
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter->fillRect(rect, color);
    painter->restore();
}

} // namespace quorl::AccentTint
