#pragma once

// The text colours of the windows and panels, derived from the palette in force: primary text is the
// window text; secondary and tertiary text are that colour faded, but never so far that they fall below
// 4.5:1 against the window or a faint card on it. A colour fixed into a widget when it is made goes stale
// when the appearance switches (light, dark, the system's) or the accent changes, so widgets take their
// text colour through paintText(), which derives it again whenever the palette they inherit changes.

#include <QColor>
#include <QList>
#include <QPalette>

#include <functional>

class QWidget;

namespace quorl
{

enum class TextTone { primary, secondary, tertiary };

namespace TextTones
{

// The WCAG contrast ratio of two opaque colours (1 to 21).
double contrast(const QColor &a, const QColor &b);
// A colour with alpha as it comes out over an opaque one.
QColor over(const QColor &top, const QColor &bottom);

// The ink, or the nearest colour to it that reads at 4.5:1 on the palette's window and on a faint card there:
// more opaque first, then lighter on a dark window or darker on a light one.
QColor readable(QColor ink, const QPalette &palette);
// The tone's colour in a palette.
QColor color(const QPalette &palette, TextTone tone);

// The ink, opaque and moved away from the grounds' lightness (lighter over dark grounds, darker over light
// ones) only as far as it takes to stand ratio:1 apart from every one of them, keeping its hue: the edges,
// marks and fills of controls, which need 3:1 where text needs 4.5:1.
QColor apart(QColor ink, const QList<QColor> &grounds, double ratio);

// Draws the widget's text (window text, text and button text) in the colour derived from the palette the
// widget inherits from its parent (the application's for a window), now and again after every change of
// that palette; made readable there (readable()). A later call replaces the earlier colour.
void paintText(QWidget *widget, std::function<QColor(const QPalette &)> derive);
void paintText(QWidget *widget, TextTone tone);
// The same for what is faint on purpose (separators, hairlines drawn in the window text colour): derived
// again on every change, without the floor of readable().
void paintLines(QWidget *widget, std::function<QColor(const QPalette &)> derive);

} // namespace TextTones

} // namespace quorl
