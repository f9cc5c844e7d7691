#pragma once

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSizeF>

namespace quorl::ImagePlacement
{

// Where an image of imageSize lies in a view of viewSize: fitted keeping its aspect ratio, magnified by zoom
// about the view's centre and moved by pan (points, x to the right, y downwards). The photo and its clipping
// mask are placed by this one rule, so that their pixels coincide.
inline QRectF placed(QSizeF imageSize, QSizeF viewSize, double zoom, QSizeF pan)
{
    if (imageSize.isEmpty() || viewSize.isEmpty())
        return {};
    const QSizeF size = imageSize.scaled(viewSize, Qt::KeepAspectRatio) * zoom;
    const QPointF centre(viewSize.width() / 2 + pan.width(), viewSize.height() / 2 + pan.height());
    return {centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height()};
}

// Draws only the part of image that falls inside clip, from the matching part of the source: a photo
// magnified sixteen times is never scaled whole.
inline void drawVisible(QPainter &painter, const QRectF &target, const QImage &image, const QRectF &clip)
{
    const QRectF shown = target.intersected(clip);
    if (shown.isEmpty() || image.isNull())
        return;
    const double sx = image.width() / target.width();
    const double sy = image.height() / target.height();
    const QRectF source(
        (shown.x() - target.x()) * sx, (shown.y() - target.y()) * sy, shown.width() * sx, shown.height() * sy);
    painter.drawImage(shown, image, source);
}

} // namespace quorl::ImagePlacement
