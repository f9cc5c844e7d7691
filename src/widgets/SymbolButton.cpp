#include "widgets/SymbolButton.h"

#include "widgets/Symbols.h"

#include <QEvent>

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
    if (name == m_symbol)
        return;
    m_symbol = name;
    renderIcon();
}

void SymbolButton::changeEvent(QEvent *event)
{
    QToolButton::changeEvent(event);
    switch (event->type()) {
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::EnabledChange:
    case QEvent::ActivationChange:
        renderIcon();
        break;
    default:
        break;
    }
}

void SymbolButton::renderIcon()
{
    // The symbol is drawn in the colour of an enabled button of the window's present state; the icon fades
    // it itself while the button is disabled. The palette's current group follows the button's state, so a
    // symbol drawn while the button was disabled would keep the disabled grey once it is enabled.
    const QPalette::ColorGroup group = isActiveWindow() ? QPalette::Active : QPalette::Inactive;
    const int size = std::max(iconSize().width(), iconSize().height());
    setIcon(Symbols::icon(m_symbol, palette().color(group, QPalette::ButtonText), size));
}

QString literalMenuText(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace quorl
