#include "widgets/ElidedLabel.h"

#include <QPainter>

namespace quorl
{

ElidedLabel::ElidedLabel(Qt::TextElideMode mode, QWidget *parent)
    : QFrame(parent)
    , m_mode(mode)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void ElidedLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    // Screen readers get the whole text, not the cut one drawn: a frame has no text of its own for them.
    setAccessibleDescription(text);
    updateGeometry();
    update();
}

void ElidedLabel::setYieldsRoom(bool yields)
{
    m_yields = yields;
    setSizePolicy(yields ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Preferred);
    updateGeometry();
    update();
}

QString ElidedLabel::shownText() const
{
    return fontMetrics().elidedText(m_text, m_mode, contentsRect().width());
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // A little more than a line, so that underscores and descenders are never cut off.
    return {m_yields ? 0 : metrics.horizontalAdvance(m_text) + 1, metrics.height() + 4};
}

QSize ElidedLabel::minimumSizeHint() const
{
    // Room for an ellipsis and a character on either side.
    const QFontMetrics metrics = fontMetrics();
    return {m_yields ? 0 : std::min(sizeHint().width(), metrics.horizontalAdvance(QStringLiteral("m\u2026m"))),
        metrics.height()};
}

void ElidedLabel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(contentsRect(), (m_yields ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, shownText());
}

} // namespace quorl
