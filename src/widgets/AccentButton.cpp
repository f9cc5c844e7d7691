#include "widgets/AccentButton.h"

#include "widgets/Looks.h"
#include "widgets/Symbols.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace quorl
{

namespace
{

constexpr qreal kCornerRadius = 6;

// The accent as text and symbol on the window's ground: its hue, darkened or lightened only as far as it
// takes to read there (a yellow accent on a light window would not).
QColor accentInk(const QPalette &palette)
{
    return Looks::accentText(palette);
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
    const QColor accent = Looks::accent(palette());
    const QColor fill = isDown() ? accent.darker(115) : accent;
    const QColor label = Looks::chosenLabel(fill);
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
    setIcon(Symbols::icon(name, accentInk(palette()), size));
    update();
}

void PlainAccentButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    const QColor ink = isEnabled() ? accentInk(palette()) : palette().color(QPalette::Disabled, QPalette::ButtonText);
    option.palette.setColor(QPalette::ButtonText, ink);
    option.palette.setColor(QPalette::WindowText, ink);
    if (!m_symbol.isEmpty())
        option.icon = Symbols::icon(m_symbol, ink, m_symbolSize);
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
}

} // namespace quorl
