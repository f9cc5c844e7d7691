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
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        renderIcon();
}

void SymbolButton::renderIcon()
{
    const int size = std::max(iconSize().width(), iconSize().height());
    setIcon(Symbols::icon(m_symbol, palette().color(QPalette::ButtonText), size));
}

QString literalMenuText(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace quorl
