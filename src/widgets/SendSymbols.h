#pragma once

// The symbols of the send panel that the chrome's and the import's sets lack, drawn on the same 24 × 24 grid;
// every other name is handed on to those sets.

#include <QColor>
#include <QIcon>
#include <QString>

class QPainter;
class QRectF;

namespace quorl::SendSymbols
{

// Names of their own: "trash", "arrow.right.doc.on.clipboard".
QIcon icon(const QString &name, const QColor &color, int size = 16, double weight = 1.0);

// Draws the symbol centred in rect.
void paint(QPainter &painter, const QString &name, const QRectF &rect, const QColor &color, double weight = 1.0);

} // namespace quorl::SendSymbols
