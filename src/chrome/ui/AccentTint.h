#pragma once

#include <QRectF>

class QPainter;

namespace quorl
{

// The parts of a window that may take a tint of the accent colour.
enum class TintArea { sidebar, photos };

namespace AccentTint
{

// Lays the accent tint of the area over rect, behind the content (overlay false) or over it (true); it
// never takes clicks.
void paint(QPainter *painter, const QRectF &rect, TintArea area, bool overlay);

} // namespace AccentTint

} // namespace quorl
