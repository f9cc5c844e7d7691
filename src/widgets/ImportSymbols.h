#pragma once

// The symbols of the import window, its summary and backup rows that the chrome's own set lacks, drawn on
// the same 24 × 24 grid; every other name is handed on to the chrome's symbols.

#include <QColor>
#include <QIcon>
#include <QString>

class QLabel;

namespace quorl::ImportSymbols
{

// Names of their own: "sdcard.fill", "circle", "largecircle.fill.circle", "plus", "minus.circle.fill",
// "folder.badge.plus", "photo.on.rectangle", "photo.on.rectangle.angled", "exclamationmark.circle",
// "square.and.arrow.down", "stop.circle.fill", "exclamationmark.triangle.fill", "arrow.uturn.right", "xmark.octagon",
// "eject", "externaldrive.badge.checkmark", "externaldrive.badge.xmark", "externaldrive.badge.exclamationmark".
QIcon icon(const QString &name, const QColor &color, int size = 16, double weight = 1.0);

// Shows the symbol in a label of the given width (the symbol's size when 0).
void show(QLabel *label, const QString &name, const QColor &color, int size = 16, int width = 0);

} // namespace quorl::ImportSymbols
