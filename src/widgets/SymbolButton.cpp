#include "widgets/SymbolButton.h"

#include "widgets/Symbols.h"

#include <QEvent>
#include <QStyleOptionToolButton>
#include <QStylePainter>

#include <algorithm>

namespace quorl
{

SymbolButton::SymbolButton(QWidget *parent)
    : QToolButton(parent)
{
    setAutoRaise(true);
}

void SymbolButton::setSymbol(const QString &name)
{
    if (name == m_symbol && !m_ink)
        return;
    m_symbol = name;
    m_ink = nullptr;
    renderIcon();
}

void SymbolButton::setSymbol(const QString &name, Ink ink)
{
    m_symbol = name;
    m_ink = std::move(ink);
    renderIcon();
}

QColor SymbolButton::ink() const
{
    if (m_ink)
        return m_ink(palette());
    // The colour of an enabled button of the window's present state; the icon fades it itself while the
    // button is disabled. The palette's current group follows the button's state, so a symbol drawn in it
    // while the button was disabled would keep the disabled grey once it is enabled.
    const QPalette::ColorGroup group = isActiveWindow() ? QPalette::Active : QPalette::Inactive;
    return palette().color(group, QPalette::ButtonText);
}

void SymbolButton::changeEvent(QEvent *event)
{
    QToolButton::changeEvent(event);
    switch (event->type()) {
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::EnabledChange:
    case QEvent::ActivationChange:
        // What icon() tells (accessibility, size hints) follows too; the painting derives its own.
        renderIcon();
        break;
    default:
        break;
    }
}

void SymbolButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    if (!m_symbol.isEmpty())
        option.icon = drawnIcon();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
}

QIcon SymbolButton::drawnIcon() const
{
    const int size = std::max(iconSize().width(), iconSize().height());
    return Symbols::icon(m_symbol, ink(), size);
}

void SymbolButton::renderIcon()
{
    setIcon(drawnIcon());
}

QString literalMenuText(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace quorl
