#pragma once

// Buttons in the window's accent colour. The colours are taken from the palette when the button paints, so
// a change of accent in Settings recolours an open window at once.

#include <QPushButton>
#include <QToolButton>

namespace quorl
{

// The prominent button: filled with the accent, its label and symbol in white or black, whichever reads
// better on the fill (at least 4.5:1). Disabled, it is a plain disabled button, so that it cannot be taken
// for one that acts.
class FilledAccentButton : public QPushButton
{
public:
    explicit FilledAccentButton(const QString &text = {}, QWidget *parent = nullptr);

    // The symbol beside the label, drawn in the label's colour.
    void setSymbol(const QString &name, int size);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    int m_symbolSize = 16;
};

// A plain, borderless button whose label and symbol are in the accent colour, as far as it reads on the window.
class PlainAccentButton : public QToolButton
{
public:
    explicit PlainAccentButton(QWidget *parent = nullptr);

    void setSymbol(const QString &name, int size);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    int m_symbolSize = 16;
};

} // namespace quorl
