#pragma once

// The colours, fonts and small controls the import's views share, so that the window, its summary, the
// backup editor and the Import settings page look alike.

#include <QColor>
#include <QFont>
#include <QList>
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
// What destroys: the red of a row that moves photos to the Trash, as far as it reads as text on the window.
QColor destructive(const QPalette &palette);

// The accent (the user's, any of them) as text on the window: its hue, lightened or darkened only as far as
// it takes to read there at 4.5:1.
QColor accentText(const QPalette &palette);
// The accent as a symbol or a line: its hue, moved only as far as it takes to stand 3:1 apart from the
// window and from the grounds given (a faint accent fill under it, a selected row).
QColor accentMark(const QPalette &palette, const QList<QColor> &grounds = {});
// Any colour as a symbol or a line: its hue, moved only as far as it takes to stand 3:1 apart from every ground
// given (the faded end of a bar's fill).
QColor markApart(const QColor &ink, const QList<QColor> &grounds);

// The edge of a control's off state (an empty check box, a radio mark, a switch): the window text, faded
// only so far that the edge stands 3:1 apart from the window, the base and the button colours it meets.
QColor controlEdge(const QPalette &palette);
// The fill of the chosen segment of a segmented control: the accent, lightened or darkened as far as it
// takes to stand 3:1 apart from the grounds of the other segments and to carry a white or black label.
QColor chosenFill(const QPalette &palette, const QList<QColor> &others);
// The label on a chosen fill: white or black, whichever reads better.
QColor chosenLabel(const QColor &fill);
// The fill of a control whose label and symbol are white on the accent (the send panel's tiles, a flag
// toggle switched on): the accent deepened, its hue kept, only as far as it takes for white to read on it.
QColor accentFill(const QPalette &palette);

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
