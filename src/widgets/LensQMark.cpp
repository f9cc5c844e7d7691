#include "widgets/LensQMark.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace quorl
{

LensQMark::LensQMark(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void LensQMark::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void LensQMark::paint(QPainter &painter, const QRectF &frame, const QColor &color)
{
    // The drawing is laid out on a 100 × 100 grid.
    const double u = std::min(frame.width(), frame.height()) / 100.0;
    const QPointF o = frame.topLeft();
    const auto at = [&](double x, double y, double w, double h) {
        return QRectF(o.x() + x * u, o.y() + y * u, w * u, h * u);
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // The stem overlaps the ring's right side and runs from its top to well below its bottom.
    painter.drawRoundedRect(at(58.5, 28.5, 9, 53), 4.5 * u, 4.5 * u);
    // The ring: a circle stroked along its edge, so half the line lies inside the circle.
    QPen ring(color, 9 * u);
    painter.setPen(ring);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(at(30, 32, 32, 32));
    // The glint, up and to the left of the opening's centre.
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(at(38, 40, 8, 8));
    painter.restore();
}

void LensQMark::paintWithWord(QPainter &painter,
    const QRectF &rect,
    int side,
    int spacing,
    const QFont &font,
    const QString &word,
    const QColor &color)
{
    paint(painter, QRectF(rect.left(), rect.top() + (rect.height() - side) / 2.0, side, side), color);
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(
        rect.adjusted(side + spacing, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, word);
    painter.restore();
}

QSize LensQMark::sizeWithWord(int side, int spacing, const QFont &font, const QString &word)
{
    const QFontMetrics metrics(font);
    return {side + spacing + metrics.horizontalAdvance(word) + 1, std::max(side, metrics.height())};
}

QImage LensQMark::render(int side, const QColor &color)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter, QRectF(0, 0, side, side), color);
    return image;
}

void LensQMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), m_color.isValid() ? m_color : palette().color(QPalette::WindowText));
}

} // namespace quorl
