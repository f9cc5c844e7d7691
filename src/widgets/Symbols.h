#pragma once

#include <functional>

// The small line symbols of the windows and panels (toolbar, status bar, sidebar, import window, send panel),
// drawn by hand on one 24 × 24 grid so that they look the same on every desktop, icon theme or none.

#include <QColor>
#include <QIcon>
#include <QPalette>
#include <QPixmap>
#include <QRectF>
#include <QString>

class QPainter;

namespace quorl::Symbols
{

// Names: "arrow.down.circle", "arrow.right", "arrow.right.doc.on.clipboard",
// "arrow.up.left.and.arrow.down.right", "arrow.uturn.right", "camera", "checkmark.circle.fill", "chevron.up",
// "circle", "doc.on.doc", "eject", "exclamationmark.circle", "exclamationmark.triangle.fill", "externaldrive",
// "externaldrive.badge.checkmark", "externaldrive.badge.exclamationmark", "externaldrive.badge.xmark",
// "flag.fill", "folder", "folder.badge.plus", "gearshape", "icloud", "icloud.and.arrow.down", "icloud.fill",
// "info.circle", "info.circle.fill", "internaldrive", "largecircle.fill.circle",
// "line.3.horizontal.decrease.circle", "line.3.horizontal.decrease.circle.fill", "map", "minus.circle.fill",
// "photo.on.rectangle", "photo.on.rectangle.angled", "plus", "sdcard", "sdcard.fill", "sidebar.left",
// "square.and.arrow.down", "square.and.arrow.up", "square.and.pencil", "square.grid.2x2", "star", "star.fill",
// "stop.circle.fill", "trash", "xmark", "xmark.octagon".
// An unknown name draws nothing. weight scales the line width (1 regular, 1.25 medium). Filled symbols cut
// their inner marks out of what lies below, so paint onto a transparent layer (icon() does).
void paint(QPainter &painter, const QString &name, const QRectF &rect, const QColor &color, double weight = 1.0);

// The symbol as an icon of size × size device-independent pixels.
QIcon icon(const QString &name, const QColor &color, int size = 16, double weight = 1.0);

// A drawn symbol as an icon, with the faded look a disabled control shows.
QIcon iconOf(const QPixmap &pixmap);

// An icon of size × size device-independent pixels, drawn by draw onto a transparent layer at the screen's
// pixel ratio, so symbols stay sharp on high-density screens.
QIcon drawnIcon(int size, const std::function<void(QPainter &)> &draw);

// Secondary text and symbols: the window text, faded, so that they follow the light or dark palette.
QColor secondaryColor(const QPalette &palette);

// Lines drawn on a filled shape are cut out of it, so the background shows through as in a stencil.
void cutOut(QPainter &painter, const std::function<void()> &draw);

} // namespace quorl::Symbols
