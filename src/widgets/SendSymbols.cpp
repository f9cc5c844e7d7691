/*
 * Draws the send panel's own symbols and hands every other name to ImportSymbols. Own symbols are
 * stroked with round caps and joins on a 24-unit grid that setUp scales onto the largest square
 * centred in the target rect, with a pen 1.7 units wide times the weight. icon and paint call each
 * other by direction: icon draws own names through paint into a square pixmap, while paint draws
 * other names by asking icon for a pixmap the size of its square.
 */
#include "widgets/SendSymbols.h"

#include "widgets/Symbols.h"
#include "widgets/ImportSymbols.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

#include <algorithm>

namespace quorl::SendSymbols
{

namespace
{

// The drawing unit: every coordinate in paintOwn lies between 0 and 24.
constexpr double kGrid = 24;

// Strokes only, no fill; a name it does not know draws nothing.
void paintOwn(QPainter &painter, const QString &name)
{
    if (name == QLatin1String("trash")) {
        painter.drawLine(QPointF(3.5, 6), QPointF(20.5, 6));
        painter.drawPolyline(QPolygonF({QPointF(9, 6), QPointF(9, 3.5), QPointF(15, 3.5), QPointF(15, 6)}));
        QPainterPath can;
        can.moveTo(5.5, 6);
        can.lineTo(6.8, 19.5);
        can.quadTo(7, 21, 8.5, 21);
        can.lineTo(15.5, 21);
        can.quadTo(17, 21, 17.2, 19.5);
        can.lineTo(18.5, 6);
        painter.drawPath(can);
        painter.drawLine(QPointF(10, 10), QPointF(10.3, 17));
        painter.drawLine(QPointF(14, 10), QPointF(13.7, 17));
    } else if (name == QLatin1String("arrow.right.doc.on.clipboard")) {
        // A clipboard, and an arrow leaving it towards the right.
        painter.drawPolyline(QPolygonF({QPointF(13, 5), QPointF(15.5, 5), QPointF(15.5, 10)}));
        painter.drawPolyline(
            QPolygonF({QPointF(15.5, 18), QPointF(15.5, 21), QPointF(3.5, 21), QPointF(3.5, 5), QPointF(6, 5)}));
        painter.drawRoundedRect(QRectF(6, 3, 7, 3.5), 1, 1);
        painter.drawLine(QPointF(8, 14), QPointF(21, 14));
        painter.drawPolyline(QPolygonF({QPointF(17.5, 10.5), QPointF(21, 14), QPointF(17.5, 17.5)}));
    }
}

void setUp(QPainter &painter, const QRectF &rect, const QColor &color, double weight)
{
    painter.setRenderHint(QPainter::Antialiasing);
    // For a 48 × 32 rect the side is 32: the grid moves to (8, 0) and scales by 32/24, so the
    // symbol is centred and the pen widens by the same factor.
    const double side = std::min(rect.width(), rect.height());
    painter.translate(rect.center().x() - side / 2, rect.center().y() - side / 2);
    painter.scale(side / kGrid, side / kGrid);
    painter.setPen(QPen(color, 1.7 * weight, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
}

// Must list exactly the names paintOwn draws: a name missing here goes to the import set, one
// missing there draws an empty symbol.
bool isOwn(const QString &name)
{
    return name == QLatin1String("trash") || name == QLatin1String("arrow.right.doc.on.clipboard");
}

} // namespace

QIcon icon(const QString &name, const QColor &color, int size, double weight)
{
    if (!isOwn(name))
        return ImportSymbols::icon(name, color, size, weight);
    return Symbols::drawnIcon(size, [&](QPainter &painter) {
        paint(painter, name, QRectF(0, 0, size, size), color, weight);
    });
}

void paint(QPainter &painter, const QString &name, const QRectF &rect, const QColor &color, double weight)
{
    if (!isOwn(name)) {
        // The side is truncated to whole pixels, so a 20.6 wide rect in a taller one gets a
        // 20-pixel icon centred in it.
        const int side = int(std::min(rect.width(), rect.height()));
        const QRectF square(rect.center().x() - side / 2.0, rect.center().y() - side / 2.0, side, side);
        icon(name, color, side, weight).paint(&painter, square.toAlignedRect());
        return;
    }
    // save and restore keep the transform and pen that setUp sets from reaching the caller's
    // painter.
    painter.save();
    setUp(painter, rect, color, weight);
    paintOwn(painter, name);
    painter.restore();
}

} // namespace quorl::SendSymbols
