#include "widgets/Symbols.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

#include <cmath>
#include <functional>

namespace quorl::Symbols
{

namespace
{

// Every symbol is drawn on a 24 × 24 grid.
constexpr double kGrid = 24;

QPolygonF starPolygon()
{
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 == 0 ? 10.5 : 4.4;
        const double angle = -M_PI / 2 + i * M_PI / 5;
        star.append(QPointF(12 + radius * std::cos(angle), 12.8 + radius * std::sin(angle)));
    }
    return star;
}

} // namespace

void paint(QPainter &painter, const QString &name, const QRectF &rect, const QColor &color, double weight)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(rect.width(), rect.height());
    painter.translate(rect.center().x() - side / 2, rect.center().y() - side / 2);
    painter.scale(side / kGrid, side / kGrid);
    QPen pen(color, 1.7 * weight, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QRectF circle(2.5, 2.5, 19, 19);

    if (name == QLatin1String("star")) {
        painter.drawPolygon(starPolygon());
    } else if (name == QLatin1String("star.fill")) {
        painter.setBrush(color);
        painter.drawPolygon(starPolygon());
    } else if (name == QLatin1String("info.circle") || name == QLatin1String("info.circle.fill")) {
        const auto mark = [&painter, weight] {
            painter.drawEllipse(QPointF(12, 7.6), 1.1 * weight, 1.1 * weight);
            painter.drawLine(QPointF(12, 11), QPointF(12, 17));
        };
        if (name.endsWith(QLatin1String(".fill"))) {
            painter.setBrush(color);
            painter.drawEllipse(circle);
            cutOut(painter, mark);
        } else {
            painter.drawEllipse(circle);
            painter.setBrush(color);
            mark();
        }
    } else if (name == QLatin1String("square.grid.2x2")) {
        for (const QPointF origin : {QPointF(3, 3), QPointF(13, 3), QPointF(3, 13), QPointF(13, 13)})
            painter.drawRoundedRect(QRectF(origin, QSizeF(8, 8)), 1.8, 1.8);
    } else if (name == QLatin1String("arrow.up.left.and.arrow.down.right")) {
        painter.drawLine(QPointF(5, 5), QPointF(19, 19));
        painter.drawPolyline(QPolygonF({QPointF(5, 11), QPointF(5, 5), QPointF(11, 5)}));
        painter.drawPolyline(QPolygonF({QPointF(13, 19), QPointF(19, 19), QPointF(19, 13)}));
    } else if (name == QLatin1String("chevron.up")) {
        painter.drawPolyline(QPolygonF({QPointF(6, 15), QPointF(12, 9), QPointF(18, 15)}));
    } else if (name == QLatin1String("sidebar.left")) {
        painter.drawRoundedRect(QRectF(3, 5, 18, 14), 3, 3);
        painter.drawLine(QPointF(9.5, 5), QPointF(9.5, 19));
    } else if (name == QLatin1String("sdcard")) {
        painter.drawPolygon(
            QPolygonF({QPointF(9.5, 3), QPointF(18, 3), QPointF(18, 21), QPointF(6, 21), QPointF(6, 6.5)}));
        for (double x : {10.5, 13.0, 15.5})
            painter.drawLine(QPointF(x, 5.5), QPointF(x, 8.5));
    } else if (name == QLatin1String("folder")) {
        QPainterPath folder;
        folder.moveTo(3, 7);
        folder.lineTo(3, 18.5);
        folder.lineTo(21, 18.5);
        folder.lineTo(21, 8.5);
        folder.lineTo(11.5, 8.5);
        folder.lineTo(9.5, 5.5);
        folder.lineTo(4.5, 5.5);
        folder.closeSubpath();
        painter.drawPath(folder);
    } else if (name.startsWith(QLatin1String("line.3.horizontal.decrease.circle"))) {
        const auto lines = [&painter] {
            painter.drawLine(QPointF(7, 9), QPointF(17, 9));
            painter.drawLine(QPointF(9, 12.5), QPointF(15, 12.5));
            painter.drawLine(QPointF(11, 16), QPointF(13, 16));
        };
        if (name.endsWith(QLatin1String(".fill"))) {
            painter.setBrush(color);
            painter.drawEllipse(circle);
            cutOut(painter, lines);
        } else {
            painter.drawEllipse(circle);
            lines();
        }
    } else if (name == QLatin1String("checkmark.circle.fill")) {
        painter.setBrush(color);
        painter.drawEllipse(circle);
        cutOut(painter, [&painter] {
            painter.setBrush(Qt::NoBrush);
            painter.drawPolyline(QPolygonF({QPointF(7.5, 12.5), QPointF(10.5, 15.5), QPointF(16.5, 9)}));
        });
    } else if (name.startsWith(QLatin1String("icloud"))) {
        QPainterPath cloud;
        cloud.moveTo(7, 18.5);
        cloud.cubicTo(4.2, 18.5, 2.5, 16.6, 2.5, 14.3);
        cloud.cubicTo(2.5, 12, 4.3, 10.2, 6.6, 10.1);
        cloud.cubicTo(7.3, 7, 9.8, 5, 12.8, 5);
        cloud.cubicTo(16.3, 5, 19.1, 7.7, 19.3, 11.1);
        cloud.cubicTo(21.1, 11.6, 22, 13.1, 22, 14.8);
        cloud.cubicTo(22, 16.9, 20.4, 18.5, 18.3, 18.5);
        cloud.closeSubpath();
        if (name == QLatin1String("icloud.fill")) {
            painter.setBrush(color);
            painter.drawPath(cloud);
        } else {
            painter.drawPath(cloud);
        }
        if (name == QLatin1String("icloud.and.arrow.down")) {
            painter.drawLine(QPointF(12.3, 9.5), QPointF(12.3, 15.5));
            painter.drawPolyline(QPolygonF({QPointF(9.8, 13.3), QPointF(12.3, 15.8), QPointF(14.8, 13.3)}));
        }
    } else if (name == QLatin1String("doc.on.doc")) {
        painter.drawRoundedRect(QRectF(8, 7, 11, 14), 2, 2);
        painter.drawPolyline(QPolygonF({QPointF(5, 17), QPointF(5, 5), QPointF(6.5, 3.5), QPointF(15, 3.5)}));
    } else if (name == QLatin1String("square.and.arrow.up")) {
        painter.drawPolyline(QPolygonF({QPointF(8.5, 9.5),
            QPointF(5.5, 9.5),
            QPointF(5.5, 21),
            QPointF(18.5, 21),
            QPointF(18.5, 9.5),
            QPointF(15.5, 9.5)}));
        painter.drawLine(QPointF(12, 3), QPointF(12, 15));
        painter.drawPolyline(QPolygonF({QPointF(8.5, 6.5), QPointF(12, 3), QPointF(15.5, 6.5)}));
    } else if (name == QLatin1String("gearshape")) {
        painter.drawEllipse(QPointF(12, 12), 3, 3);
        QPainterPath teeth;
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            teeth.moveTo(12 + 6.5 * std::cos(a), 12 + 6.5 * std::sin(a));
            teeth.lineTo(12 + 9.5 * std::cos(a), 12 + 9.5 * std::sin(a));
        }
        painter.drawPath(teeth);
        painter.drawEllipse(QPointF(12, 12), 6.5, 6.5);
    } else if (name == QLatin1String("square.and.pencil")) {
        painter.drawPolyline(QPolygonF(
            {QPointF(12, 4.5), QPointF(4.5, 4.5), QPointF(4.5, 19.5), QPointF(19.5, 19.5), QPointF(19.5, 12)}));
        painter.drawPolygon(
            QPolygonF({QPointF(10, 14), QPointF(10.5, 11), QPointF(18, 3.5), QPointF(20.5, 6), QPointF(13, 13.5)}));
    } else if (name == QLatin1String("xmark")) {
        painter.drawLine(QPointF(6, 6), QPointF(18, 18));
        painter.drawLine(QPointF(18, 6), QPointF(6, 18));
    } else if (name == QLatin1String("arrow.down.circle")) {
        painter.drawEllipse(circle);
        painter.drawLine(QPointF(12, 7), QPointF(12, 16.5));
        painter.drawPolyline(QPolygonF({QPointF(8, 12.5), QPointF(12, 16.5), QPointF(16, 12.5)}));
    } else if (name == QLatin1String("arrow.right")) {
        painter.drawLine(QPointF(4, 12), QPointF(20, 12));
        painter.drawPolyline(QPolygonF({QPointF(14, 6), QPointF(20, 12), QPointF(14, 18)}));
    } else if (name == QLatin1String("internaldrive") || name == QLatin1String("externaldrive")) {
        painter.drawRoundedRect(QRectF(3, 7, 18, 10), 2.5, 2.5);
        painter.setBrush(color);
        painter.drawEllipse(QPointF(17, 12), 0.9 * weight, 0.9 * weight);
        if (name.startsWith(QLatin1String("external")))
            painter.drawLine(QPointF(7, 20), QPointF(17, 20));
    } else if (name == QLatin1String("camera")) {
        QPainterPath body;
        body.addRoundedRect(QRectF(2.5, 7, 19, 13), 2.5, 2.5);
        painter.drawPath(body);
        painter.drawPolyline(QPolygonF({QPointF(8, 7), QPointF(9.5, 4.5), QPointF(14.5, 4.5), QPointF(16, 7)}));
        painter.drawEllipse(QPointF(12, 13.5), 3.8, 3.8);
    } else if (name == QLatin1String("flag.fill")) {
        painter.drawLine(QPointF(5.5, 3), QPointF(5.5, 21.5));
        QPainterPath cloth;
        cloth.moveTo(5.5, 4);
        cloth.cubicTo(10, 2, 13, 6.5, 19.5, 4.5);
        cloth.lineTo(19.5, 13.5);
        cloth.cubicTo(13, 15.5, 10, 11, 5.5, 13);
        cloth.closeSubpath();
        painter.setBrush(color);
        painter.drawPath(cloth);
    } else if (name == QLatin1String("xmark")) {
        painter.drawLine(QPointF(6, 6), QPointF(18, 18));
        painter.drawLine(QPointF(6, 18), QPointF(18, 6));
    } else if (name == QLatin1String("map")) {
        painter.drawPolygon(QPolygonF({QPointF(2.5, 6),
            QPointF(8.5, 3.5),
            QPointF(15.5, 6),
            QPointF(21.5, 3.5),
            QPointF(21.5, 18),
            QPointF(15.5, 20.5),
            QPointF(8.5, 18),
            QPointF(2.5, 20.5)}));
        painter.drawLine(QPointF(8.5, 3.5), QPointF(8.5, 18));
        painter.drawLine(QPointF(15.5, 6), QPointF(15.5, 20.5));
    }
    painter.restore();
}

QIcon icon(const QString &name, const QColor &color, int size, double weight)
{
    return drawnIcon(size, [&](QPainter &painter) {
        paint(painter, name, QRectF(0, 0, size, size), color, weight);
    });
}

QIcon drawnIcon(int size, const std::function<void(QPainter &)> &draw)
{
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        draw(painter);
    }
    return iconOf(pixmap);
}

QIcon iconOf(const QPixmap &pixmap)
{
    QIcon result(pixmap);
    // A disabled control draws its icon in the same colour, faded.
    QPixmap faded(pixmap.size());
    faded.setDevicePixelRatio(pixmap.devicePixelRatio());
    faded.fill(Qt::transparent);
    {
        QPainter painter(&faded);
        painter.setOpacity(0.4);
        painter.drawPixmap(0, 0, pixmap);
    }
    result.addPixmap(faded, QIcon::Disabled);
    return result;
}

QColor secondaryColor(const QPalette &palette)
{
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(0.55);
    return color;
}

void cutOut(QPainter &painter, const std::function<void()> &draw)
{
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    QPen pen = painter.pen();
    pen.setColor(Qt::black);
    painter.setPen(pen);
    painter.setBrush(Qt::black);
    draw();
    painter.restore();
}

} // namespace quorl::Symbols
