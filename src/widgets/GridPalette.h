#pragma once

// The colours the grid's cells and tiles draw with, read from the widget's palette: the primary label colour
// and its secondary shade. The accent they draw with is Looks::accent.

#include "widgets/Alpha.h"

#include <QColor>
#include <QPalette>

namespace quorl::GridPalette
{

inline QColor primary(const QPalette &palette)
{
    return palette.color(QPalette::Active, QPalette::WindowText);
}

inline QColor secondary(const QPalette &palette)
{
    return scaledAlpha(primary(palette), 0.6);
}

} // namespace quorl::GridPalette
