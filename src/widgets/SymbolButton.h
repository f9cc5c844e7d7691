#pragma once

#include <QToolButton>

namespace quorl
{

// A toolbar button whose icon is one of the chrome's symbols, drawn in the button's text colour and drawn
// again when the palette or the style changes (a switch between light and dark), when the button is enabled
// or disabled and when its window becomes active or inactive.
class SymbolButton : public QToolButton
{
    Q_OBJECT
    Q_PROPERTY(QString symbol READ symbol)
public:
    explicit SymbolButton(QWidget *parent = nullptr);

    const QString &symbol() const { return m_symbol; }

    void setSymbol(const QString &name);

protected:
    void changeEvent(QEvent *event) override;

private:
    void renderIcon();

    QString m_symbol;
};

// A text shown on a menu or button as it is: "&" is not a shortcut marker there.
QString literalMenuText(QString text);

} // namespace quorl
