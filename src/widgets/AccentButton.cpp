#include "widgets/AccentButton.h"

#include "widgets/Looks.h"
#include "widgets/Symbols.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionToolButton>
#include <QStylePainter>

#include <cmath>

namespace quorl
{

namespace
{

constexpr qreal kCornerRadius = 6;

qreal channel(qreal value)
{
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

qreal luminance(const QColor &color)
{
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

qreal contrast(const QColor &a, const QColor &b)
{
    const qreal la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

FilledAccentButton::FilledAccentButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
{
}

void FilledAccentButton::setSymbol(const QString &name, int size)
{
    m_symbol = name;
    m_symbolSize = size;
    setIconSize(QSize(size, size));
    // The icon sets the button's size; the one painted is made in the colour of the moment.
    setIcon(Symbols::icon(name, palette().color(QPalette::ButtonText), size));
    update();
}

QColor FilledAccentButton::labelColor(const QColor &fill)
{
    const QColor white(Qt::white), black(Qt::black);
    return contrast(white, fill) >= contrast(black, fill) ? white : black;
}

void FilledAccentButton::paintEvent(QPaintEvent *event)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    if (!isEnabled()) {
        // The style's own disabled button, its symbol faded with the label.
        if (!m_symbol.isEmpty())
            option.icon =
                Symbols::icon(m_symbol, palette().color(QPalette::Disabled, QPalette::ButtonText), m_symbolSize);
        painter.drawControl(QStyle::CE_PushButton, option);
        return;
    }
    Q_UNUSED(event);
    const QColor accent = palette().color(QPalette::Highlight);
    const QColor fill = isDown() ? accent.darker(115) : accent;
    const QColor label = labelColor(fill);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    const QRectF bezel = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.drawRoundedRect(bezel, kCornerRadius, kCornerRadius);
    if (hasFocus()) {
        QColor ring = label;
        ring.setAlphaF(0.6f);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(ring, 1.5));
        painter.drawRoundedRect(bezel.adjusted(2, 2, -2, -2), kCornerRadius - 2, kCornerRadius - 2);
    }
    option.palette.setColor(QPalette::ButtonText, label);
    if (!m_symbol.isEmpty())
        option.icon = Symbols::icon(m_symbol, label, m_symbolSize);
    painter.drawControl(QStyle::CE_PushButtonLabel, option);
}

PlainAccentButton::PlainAccentButton(QWidget *parent)
    : QToolButton(parent)
{
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setCursor(Qt::PointingHandCursor);
}

void PlainAccentButton::setSymbol(const QString &name, int size)
{
    m_symbol = name;
    m_symbolSize = size;
    setIconSize(QSize(size, size));
    setIcon(Symbols::icon(name, Looks::accent(palette()), size));
    update();
}

void PlainAccentButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // The accent as text reads on the window's ground whatever accent the user picked.
    const QColor ink =
        isEnabled() ? Looks::accent(palette()) : palette().color(QPalette::Disabled, QPalette::ButtonText);
    option.palette.setColor(QPalette::ButtonText, ink);
    option.palette.setColor(QPalette::WindowText, ink);
    if (!m_symbol.isEmpty())
        option.icon = Symbols::icon(m_symbol, ink, m_symbolSize);
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
}

} // namespace quorl
