#pragma once

#include <QToolButton>

#include <functional>

namespace quorl
{

// A button whose icon is one of the chrome's symbols: in the toolbar, drawn in the button's text colour, or
// in a colour of its own (the secondary tone of a row's remove button). The colour is derived from the
// palette in force each time the button paints, so the symbol follows a switch between light and dark, a
// change of accent, the button being enabled or disabled and its window becoming active or inactive,
// whenever the button was made.
class SymbolButton : public QToolButton
{
    Q_OBJECT
    Q_PROPERTY(QString symbol READ symbol)
public:
    using Ink = std::function<QColor(const QPalette &)>;

    explicit SymbolButton(QWidget *parent = nullptr);

    const QString &symbol() const { return m_symbol; }

    void setSymbol(const QString &name);
    // The symbol in the colour ink derives from the button's palette.
    void setSymbol(const QString &name, Ink ink);

    // The colour the symbol is drawn in with the present palette and window state.
    QColor ink() const;

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QIcon drawnIcon() const;
    void renderIcon();

    QString m_symbol;
    Ink m_ink;
};

// A text shown on a menu or button as it is: "&" is not a shortcut marker there.
QString literalMenuText(QString text);

} // namespace quorl
