/*
 * Draws named symbols on a 24-unit grid, scaled to the requested pixel size, into a transparent
 * pixmap at the screen's pixel ratio. paintOwn recognises the names it draws; for any other name
 * it returns false and icon falls back to Symbols::icon. Filled shapes draw their inner marks
 * through cutOut, which the badge comment describes as cutting lines away, so the marks show in
 * the background. The drive badges combine the chrome's external-drive symbol with a round badge
 * drawn here.
 */
#include "widgets/ImportSymbols.h"

#include "widgets/Symbols.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <functional>

namespace quorl::ImportSymbols
{

namespace
{

// icon scales the painter by size / kGrid, so every coordinate below is in grid units. At 16
// pixels one unit is two thirds of a pixel.
constexpr double kGrid = 24;
// The circle is 19 units across and centred on (12, 12).
const QRectF kCircle(2.5, 2.5, 19, 19);

using Symbols::cutOut;

// With the round cap the pen leaves on the painter, the point becomes a dot 3.2 units below the
// end of the stroke.
void exclamation(QPainter &painter, double top, double bottom)
{
    painter.drawLine(QPointF(12, top), QPointF(12, bottom));
    painter.drawPoint(QPointF(12, bottom + 3.2));
}

// A photo frame with a hill and a sun, inside rect.
void photo(QPainter &painter, const QRectF &rect)
{
    painter.drawRoundedRect(rect, 2, 2);
    // The hill runs from the lower left up to 55 % of the height at 40 % across, down to 25 % at
    // 65 %, and up to half the height at the right edge.
    painter.drawPolyline(QPolygonF({QPointF(rect.left() + 1.5, rect.bottom() - 2),
        QPointF(rect.left() + rect.width() * 0.4, rect.bottom() - rect.height() * 0.55),
        QPointF(rect.left() + rect.width() * 0.65, rect.bottom() - rect.height() * 0.25),
        QPointF(rect.right() - 1.5, rect.bottom() - rect.height() * 0.5)}));
    painter.drawEllipse(QPointF(rect.right() - rect.width() * 0.25, rect.top() + rect.height() * 0.3), 1.3, 1.3);
}

// The small round badge at the lower right of a drive, the drive's lines cut away under it.
void badge(QPainter &painter, const QColor &color, const std::function<void()> &mark)
{
    // The badge is centred at (18, 17). The area cut away reaches 1.5 units beyond it on every
    // side, leaving a gap between the badge and the drive.
    const QRectF round(12.5, 11.5, 11, 11);
    cutOut(painter, [&] {
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(round.adjusted(-1.5, -1.5, 1.5, 1.5));
    });
    // The disc is filled in the colour, and the mark, drawn with a 1.6 pen, is then cut out of it.
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(round);
    QPen pen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    cutOut(painter, mark);
}

// Returns true only for a name drawn here. The painter arrives with the pen icon set and Qt's
// default empty brush, so outline shapes stay hollow unless a branch sets the brush.
bool paintOwn(QPainter &painter, const QString &name, const QColor &color)
{
    if (name == QLatin1String("sdcard.fill")) {
        painter.setBrush(color);
        painter.drawPolygon(
            QPolygonF({QPointF(9.5, 3), QPointF(18, 3), QPointF(18, 21), QPointF(6, 21), QPointF(6, 6.5)}));
        // Three short notches across the top of the card.
        cutOut(painter, [&painter] {
            for (double x : {10.5, 13.0, 15.5})
                painter.drawLine(QPointF(x, 5.5), QPointF(x, 8.5));
        });
    } else if (name == QLatin1String("circle")) {
        painter.drawEllipse(kCircle);
    } else if (name == QLatin1String("largecircle.fill.circle")) {
        painter.drawEllipse(kCircle);
        painter.setBrush(color);
        painter.drawEllipse(QPointF(12, 12), 4.8, 4.8);
    } else if (name == QLatin1String("plus")) {
        painter.drawLine(QPointF(12, 5), QPointF(12, 19));
        painter.drawLine(QPointF(5, 12), QPointF(19, 12));
    } else if (name == QLatin1String("minus.circle.fill")) {
        painter.setBrush(color);
        painter.drawEllipse(kCircle);
        cutOut(painter, [&painter] {
            painter.drawLine(QPointF(7.5, 12), QPointF(16.5, 12));
        });
    } else if (name == QLatin1String("folder.badge.plus")) {
        QPainterPath folder;
        folder.moveTo(13, 18.5);
        folder.lineTo(3, 18.5);
        folder.lineTo(3, 5.5);
        folder.lineTo(9.5, 5.5);
        folder.lineTo(11.5, 8.5);
        folder.lineTo(21, 8.5);
        folder.lineTo(21, 12);
        painter.drawPath(folder);
        painter.drawLine(QPointF(18, 14), QPointF(18, 21.5));
        painter.drawLine(QPointF(14.25, 17.75), QPointF(21.75, 17.75));
    } else if (name == QLatin1String("photo.on.rectangle")) {
        painter.drawPolyline(QPolygonF({QPointF(6, 5), QPointF(21, 5), QPointF(21, 16)}));
        photo(painter, QRectF(2.5, 8, 15.5, 12.5));
    } else if (name == QLatin1String("photo.on.rectangle.angled")) {
        painter.save();
        // Rotates 8 degrees anticlockwise about the grid's centre: move the centre to the origin,
        // rotate, and move back. restore keeps the front photo upright.
        painter.translate(12, 12);
        painter.rotate(-8);
        painter.translate(-12, -12);
        painter.drawRect(QRectF(6.5, 3, 15, 12));
        painter.restore();
        photo(painter, QRectF(2.5, 8.5, 15.5, 12.5));
    } else if (name == QLatin1String("exclamationmark.circle")) {
        painter.drawEllipse(kCircle);
        exclamation(painter, 7.5, 13);
    } else if (name == QLatin1String("square.and.arrow.down")) {
        painter.drawPolyline(QPolygonF(
            {QPointF(8, 9.5), QPointF(5, 9.5), QPointF(5, 21), QPointF(19, 21), QPointF(19, 9.5), QPointF(16, 9.5)}));
        painter.drawLine(QPointF(12, 2.5), QPointF(12, 15));
        painter.drawPolyline(QPolygonF({QPointF(8.5, 11.5), QPointF(12, 15), QPointF(15.5, 11.5)}));
    } else if (name == QLatin1String("stop.circle.fill")) {
        painter.setBrush(color);
        painter.drawEllipse(kCircle);
        cutOut(painter, [&painter] {
            painter.drawRoundedRect(QRectF(8.5, 8.5, 7, 7), 1, 1);
        });
    } else if (name == QLatin1String("exclamationmark.triangle.fill")) {
        painter.setBrush(color);
        painter.drawPolygon(QPolygonF({QPointF(12, 3), QPointF(22, 20.5), QPointF(2, 20.5)}));
        cutOut(painter, [&painter] {
            exclamation(painter, 9, 14);
        });
    } else if (name == QLatin1String("arrow.uturn.right")) {
        QPainterPath turn;
        turn.moveTo(5, 20);
        turn.lineTo(5, 12);
        turn.cubicTo(5, 9, 7, 7.5, 10, 7.5);
        turn.lineTo(19, 7.5);
        painter.drawPath(turn);
        painter.drawPolyline(QPolygonF({QPointF(15, 3.5), QPointF(19, 7.5), QPointF(15, 11.5)}));
    } else if (name == QLatin1String("xmark.octagon")) {
        QPolygonF octagon;
        // Corners at 2.5, 8.5, 15.5 and 21.5 make every side 7 units long, the diagonal ones
        // measured along each axis.
        for (const auto &[x, y] : {std::pair{8.5, 2.5},
                 {15.5, 2.5},
                 {21.5, 8.5},
                 {21.5, 15.5},
                 {15.5, 21.5},
                 {8.5, 21.5},
                 {2.5, 15.5},
                 {2.5, 8.5}})
            octagon.append(QPointF(x, y));
        painter.drawPolygon(octagon);
        painter.drawLine(QPointF(9, 9), QPointF(15, 15));
        painter.drawLine(QPointF(9, 15), QPointF(15, 9));
    } else if (name == QLatin1String("eject")) {
        painter.drawPolygon(QPolygonF({QPointF(12, 4), QPointF(20, 14), QPointF(4, 14)}));
        painter.drawLine(QPointF(4, 19), QPointF(20, 19));
    } else if (name.startsWith(QLatin1String("externaldrive.badge."))) {
        // The painter is already scaled, so the grid's own rect fills the icon.
        Symbols::paint(painter, QStringLiteral("externaldrive"), QRectF(0, 0, kGrid, kGrid), color);
        // The suffix after the prefix chooses the mark. Any suffix other than checkmark or xmark
        // draws an exclamation mark.
        const QString mark = name.mid(int(qstrlen("externaldrive.badge.")));
        badge(painter, color, [&painter, mark] {
            if (mark == QLatin1String("checkmark")) {
                painter.drawPolyline(QPolygonF({QPointF(15.3, 17.2), QPointF(17.3, 19.2), QPointF(20.7, 15.2)}));
            } else if (mark == QLatin1String("xmark")) {
                painter.drawLine(QPointF(15.8, 14.8), QPointF(20.2, 19.2));
                painter.drawLine(QPointF(15.8, 19.2), QPointF(20.2, 14.8));
            } else {
                painter.drawLine(QPointF(18, 14.2), QPointF(18, 17.4));
                painter.drawPoint(QPointF(18, 19.8));
            }
        });
    } else {
        return false;
    }
    return true;
}

} // namespace

QIcon icon(const QString &name, const QColor &color, int size, double weight)
{
    // With no application object the ratio is 1. At ratio 2 a 16-pixel icon is painted on 32 × 32
    // pixels and keeps a logical size of 16.
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size / kGrid, size / kGrid);
        // A line is 1.7 units × weight; at 16 pixels and weight 1 that is about 1.13 pixels.
        painter.setPen(QPen(color, 1.7 * weight, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        if (!paintOwn(painter, name, color)) {
            painter.end();
            return Symbols::icon(name, color, size, weight);
        }
    }
    // The braces end the painter before the pixmap becomes an icon.
    return Symbols::iconOf(pixmap);
}

void show(QLabel *label, const QString &name, const QColor &color, int size, int width)
{
    // A width of 0 or less than size falls back to size.
    label->setPixmap(icon(name, color, size).pixmap(QSize(size, size)));
    label->setFixedWidth(std::max(width, size));
    label->setAlignment(Qt::AlignCenter);
}

} // namespace quorl::ImportSymbols
