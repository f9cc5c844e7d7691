#pragma once

#include <QRectF>
#include <QString>

class QPainter;

namespace quorl::CloudBadge
{

// The cloud mark of an online-only photo: an 18-point round badge, in its downloading form once the
// download was requested. rect is the badge's square.
void paint(QPainter *painter, const QRectF &rect, bool downloading);
// The badge's tooltip; empty for none.
QString toolTip(bool downloading);

inline constexpr qreal kSize = 18;

// The downloading glyph's opacity at a moment: a pulse that repeats every second. Views that show a
// downloading badge repaint it while any download is pending (kPulseFrameMs).
qreal pulse(qint64 milliseconds);
inline constexpr int kPulseFrameMs = 50;

} // namespace quorl::CloudBadge
