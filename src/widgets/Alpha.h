#pragma once

// Translucent shades of a palette colour, as the views paint them: made when painting, from the palette of
// the moment.

#include <QColor>

namespace quorl
{

// The colour with its alpha set to alpha (0 to 1).
inline QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// The colour with its own alpha scaled by factor: a shade of a colour that may be translucent already.
inline QColor scaledAlpha(const QColor &color, qreal factor)
{
    return withAlpha(color, color.alphaF() * factor);
}

} // namespace quorl
