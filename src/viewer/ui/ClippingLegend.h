#pragma once

#include <QColor>

namespace quorl::ClippingLegend
{

// The clipping colours, in sRGB at full opacity: highlights red, shadows blue. The loupe's clipping
// overlay and legend and the info panel's histogram marks all draw in them.
inline QColor red()
{
    return QColor::fromRgbF(0.95f, 0.24f, 0.19f);
}

inline QColor blue()
{
    return QColor::fromRgbF(0.18f, 0.48f, 1.0f);
}

} // namespace quorl::ClippingLegend
