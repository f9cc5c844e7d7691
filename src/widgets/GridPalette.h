#pragma once

// The colours the grid's cells and tiles draw with, read from the widget's palette: the accent colour
// (the application's theme puts it in the highlight), the primary label colour and its secondary shade.

#include <QColor>
#include <QPalette>

namespace quorl::GridPalette
{

inline QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(color.alphaF() * alpha);
    return color;
}

inline QColor accent(const QPalette &palette)
{
    return palette.color(QPalette::Active, QPalette::Highlight);
}

inline QColor primary(const QPalette &palette)
{
    return palette.color(QPalette::Active, QPalette::WindowText);
}

inline QColor secondary(const QPalette &palette)
{
    return withAlpha(primary(palette), 0.6);
}

} // namespace quorl::GridPalette
