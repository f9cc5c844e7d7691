/*
 * Paints the viewers' chevrons. NavButton draws a translucent circle with a small, thick chevron,
 * and EdgeZone a larger, thin white chevron near its outer edge, both through paintChevron.
 */
#include "viewer/ui/NavButtons.h"

#include "widgets/Tip.h"

#include <QPainter>
#include <QPainterPath>

namespace quorl
{

void paintChevron(QPainter &painter, const QRectF &rect, Chevron chevron, qreal size, const QColor &colour, qreal width)
{
    const QPointF c = rect.center();
    const qreal h = size / 2;
    const qreal w = size / 4;
    // dir puts the tip on the pointing side: for left the arms sit at c.x + w and the tip at c.x −
    // w. A size of 13 gives a chevron 6.5 wide and 13 tall.
    const qreal dir = chevron == Chevron::left ? 1 : -1;
    QPainterPath path;
    path.moveTo(c.x() + dir * w, c.y() - h);
    path.lineTo(c.x() - dir * w, c.y());
    path.lineTo(c.x() + dir * w, c.y() + h);
    // save and restore leave the caller's pen, brush and hints as they were.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

NavButton::NavButton(Chevron chevron, const QString &help, QWidget *parent)
    : QAbstractButton(parent)
    , m_chevron(chevron)
{
    setAccessibleName(chevron == Chevron::left ? QStringLiteral("Previous") : QStringLiteral("Next"));
    tip(this, help);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    resize(sizeHint());
}

void NavButton::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor ground = palette().color(QPalette::Window);
    // The window colour at 80 % opacity, 95 % while pressed; the half-point inset keeps the
    // antialiased edge inside the widget.
    ground.setAlphaF(isDown() ? 0.95f : 0.8f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ground);
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    paintChevron(painter, rect(), m_chevron, 13, palette().color(QPalette::WindowText), 2.2);
}

EdgeZone::EdgeZone(Chevron chevron, const QString &name, QWidget *parent)
    : QAbstractButton(parent)
    , m_chevron(chevron)
{
    setAccessibleName(name);
    setFocusPolicy(Qt::NoFocus);
}

void EdgeZone::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    // The chevron sits 28 points from the screen's edge.
    const qreal inset = 28;
    const qreal size = 30;
    // In a 160-wide right zone the glyph box starts at 160 − 28 − 30 = 102, mirroring the left
    // zone's inset of 28.
    const QRectF glyph = m_chevron == Chevron::left ? QRectF(inset, 0, size, height())
                                                    : QRectF(width() - inset - size, 0, size, height());
    paintChevron(painter, glyph, m_chevron, size, Qt::white, 1.5);
}

} // namespace quorl
