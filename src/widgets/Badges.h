#pragma once

// The small marks that show a photo's culling state wherever it is drawn: the flag badge, the star
// capsule and the RAW+JPEG label. Each is a pair of functions, one that measures and one that paints at a
// given top-left point, plus its tooltip; all take plain values and keep nothing.

#include "browserstate/BrowserTypes.h"

#include <QFont>
#include <QPointF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace quorl
{

// A font of the application's family at a size in pixels (points of the design), so that badges keep
// their proportions whatever the desktop's font size.
QFont badgeFont(qreal pixels, QFont::Weight weight);

namespace FlagBadge
{

// A pick is a white flag, a reject a white cross, on a dark disc of diameter size; an unflagged photo
// shows nothing and takes no space.
QSizeF sizeFor(Flag flag, qreal size);
void paint(QPainter *painter, QPointF topLeft, Flag flag, qreal size);
// "Pick (P)", "Rejected (X)" with the flag command's key hint (CommandSet::flagKeyHint), or empty.
QString toolTip(Flag flag, const QString &keyHint);

} // namespace FlagBadge

namespace StarsView
{

// "★" repeated rating times (clamped to 0…5) in bold white on a dark capsule; size is the font size.
QString text(int rating);
QSizeF sizeFor(int rating, qreal size);
void paint(QPainter *painter, QPointF topLeft, int rating, qreal size);
QString toolTip(int rating); // "1 star", "3 stars": the rating as given, not clamped

} // namespace StarsView

namespace PairBadge
{

// The text in small heavy white letters on a dark rounded label.
QSizeF sizeFor(const QString &text);
void paint(QPainter *painter, QPointF topLeft, const QString &text);
QString toolTip();

} // namespace PairBadge

} // namespace quorl
