#pragma once

#include "chrome/ThemeSettings.h"

#include <QRectF>

class QPainter;

namespace quorl::AccentTint
{

// Lays the accent tint of the area over rect: the accent colour (or the system's, with
// "useSystemAccent") at the "tintAmount" opacity when the area's switch ("tintSidebar", "tintPhotos") is
// on. Called before the content is painted (overlay false) or after it (true); it is only paint, so
// clicks and hovering are not affected. Reads the settings anew on every call.
void paint(QPainter *painter, const QRectF &rect, TintArea area, bool overlay);

// The colour paint() lays over an area, from these settings.
QColor colorOf(const ThemeSettings &settings, TintArea area);

} // namespace quorl::AccentTint
