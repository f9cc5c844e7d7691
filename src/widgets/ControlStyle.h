#pragma once

// The application's style: the desktop's or Fusion, with the marks that tell a control's state made plain
// in every palette. Fusion draws the edge of an empty check box, a switch or a radio mark in a shade of the
// window colour, and a checked button a shade darker than the others; in the dark palette neither can be
// told from its ground. Here the edge of an empty mark stands 3:1 apart from it (Looks::controlEdge), and a
// checked push or tool button, the chosen segment of a segmented control, is filled with the accent at
// 3:1 from the other segments (Looks::chosenFill), its label in white or black; a chosen row of a list that
// the style draws is filled the same way, 3:1 from the list. The colours are taken from the palette of the
// widget at each paint, so they follow every switch of appearance and accent.

#include <QProxyStyle>

namespace quorl
{

class ControlStyle : public QProxyStyle
{
    Q_OBJECT
public:
    // Takes the base style over.
    explicit ControlStyle(QStyle *base);

    // The name of the style drawn under the marks ("Fusion", the desktop's).
    QString baseName() const;

    void drawPrimitive(
        PrimitiveElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const override;
    void drawControl(
        ControlElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const override;

    // The grounds of the segments that are not chosen: what the chosen one stands apart from.
    static QList<QColor> unchosenGrounds(const QPalette &palette);

private:
    // The marks are drawn over Fusion's own, whose geometry they follow; the desktop's styles draw theirs.
    bool overFusion() const;
};

} // namespace quorl
