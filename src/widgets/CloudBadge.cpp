/*
 * Draws the round cloud badge of an online-only photo, gives its tooltip, and works out the
 * glyph's pulsing opacity from a clock time.
 */
#include "widgets/CloudBadge.h"

#include "widgets/Symbols.h"

#include <QDateTime>
#include <QPainter>

#include <cmath>

namespace quorl::CloudBadge
{

qreal pulse(qint64 milliseconds)
{
    // Once a second from full to faint and back.
    const double phase = double(milliseconds % 1000) / 1000.0;
    // The opacity runs from 1.0 at the start of each second down to 0.4 at 500 ms and back; at 250
    // ms the cosine is 0, giving 0.7.
    return 0.7 + 0.3 * std::cos(phase * 2 * M_PI);
}

void paint(QPainter *painter, const QRectF &rect, bool downloading)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0, 0, 0, 140)); // black at 55 %
    // The glyph box is half the badge plus one point on each side, so an 18-point badge gets an
    // 11-point glyph box.
    painter->drawEllipse(rect);
    // The 9-point glyph centred in the 18-point badge.
    const QRectF glyph(rect.center().x() - rect.width() / 4 - 1,
        rect.center().y() - rect.height() / 4 - 1,
        rect.width() / 2 + 2,
        rect.height() / 2 + 2);
    // The opacity is set after the disc is drawn, so only the glyph pulses.
    if (downloading)
        painter->setOpacity(pulse(QDateTime::currentMSecsSinceEpoch()));
    Symbols::paint(*painter,
        downloading ? QStringLiteral("icloud.and.arrow.down") : QStringLiteral("icloud"),
        glyph,
        Qt::white,
        1.6);
    // Restoring resets opacity, pen, brush and antialiasing for the caller.
    painter->restore();
}

QString toolTip(bool downloading)
{
    return downloading ? QStringLiteral("Downloading…") : QStringLiteral("In the cloud: downloads when you open it");
}

} // namespace quorl::CloudBadge
