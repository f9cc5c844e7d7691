#pragma once

// The colours, fonts and small controls the import's views share, so that the window, its summary, the
// backup editor and the Import settings page look alike.

#include <QColor>
#include <QFont>
#include <QPalette>

class QCheckBox;
class QLabel;
class QWidget;

namespace quorl::Looks
{

QColor accent(const QPalette &palette);
QColor primary(const QPalette &palette);
QColor secondary(const QPalette &palette);
QColor tertiary(const QPalette &palette);
// Warnings: failures and a failed eject.
QColor orange(const QPalette &palette);

QFont callout(QFont::Weight weight = QFont::Normal);
QFont caption();
QFont monospacedCallout();

using Ink = QColor (*)(const QPalette &);

// Draws the widget's text in the colour the ink gives for the palette it inherits, derived again when that
// palette changes (another appearance or accent).
void paintText(QWidget *widget, Ink ink);

// A settings switch: a box without a text of its own, named by its row.
QCheckBox *makeSwitch();

} // namespace quorl::Looks
