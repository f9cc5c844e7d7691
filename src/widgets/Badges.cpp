/*
 * Painting helpers for small badges: a flag disc, a star-rating capsule and a short text label,
 * each white on the same translucent black ground, each with a sizeFor and a toolTip beside its
 * paint. Every paint saves and restores the painter, so the caller's pen, brush and font are left
 * as they were. sizeFor gives the box paint fills, measured with the same font, so callers can lay
 * badges out before painting. Fonts come from badgeFont, the application font at a pixel size.
 */
#include "widgets/Badges.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace quorl
{

namespace
{

// The dark ground of every badge: black at 55 %.
const QColor kBadgeGround(0, 0, 0, 140);

} // namespace

QFont badgeFont(qreal pixels, QFont::Weight weight)
{
    QFont font = QApplication::font();
    // Rounded to whole pixels and kept at least 1, since setPixelSize takes an int above 0: 0.4
    // becomes 1, 12.6 becomes 13.
    font.setPixelSize(std::max(1, qRound(pixels)));
    font.setWeight(weight);
    return font;
}

namespace FlagBadge
{

QSizeF sizeFor(Flag flag, qreal size)
{
    // No flag takes no space, so a row of badges closes up.
    return flag == Flag::none ? QSizeF(0, 0) : QSizeF(size, size);
}

void paint(QPainter *painter, QPointF topLeft, Flag flag, qreal size)
{
    if (flag == Flag::none)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF disc(topLeft, QSizeF(size, size));
    painter->setPen(Qt::NoPen);
    painter->setBrush(kBadgeGround);
    painter->drawEllipse(disc);
    const QPointF c = disc.center();
    if (flag == Flag::pick) {
        // A filled flag on its pole, half the disc high.
        const qreal g = size * 0.5;
        const QRectF box(c.x() - g / 2, c.y() - g / 2, g, g);
        painter->setBrush(Qt::white);
        painter->drawRoundedRect(QRectF(box.left() + g * 0.12, box.top(), g * 0.13, g), g * 0.06, g * 0.06);
        QPainterPath cloth;
        cloth.moveTo(box.left() + g * 0.25, box.top() + g * 0.02);
        cloth.cubicTo(box.left() + g * 0.5,
            box.top() - g * 0.08,
            box.left() + g * 0.65,
            box.top() + g * 0.14,
            box.right() - g * 0.02,
            box.top() + g * 0.04);
        cloth.lineTo(box.right() - g * 0.02, box.top() + g * 0.58);
        cloth.cubicTo(box.left() + g * 0.65,
            box.top() + g * 0.68,
            box.left() + g * 0.5,
            box.top() + g * 0.46,
            box.left() + g * 0.25,
            box.top() + g * 0.56);
        cloth.closeSubpath();
        painter->drawPath(cloth);
    } else {
        // A heavy cross, a little under half the disc.
        const qreal g = size * 0.48;
        const qreal arm = g * 0.36;
        // The stroke stays at least 1.5 pixels so a small badge keeps a visible cross; at size 20,
        // g is 9.6 and 0.22g about 2.1.
        QPen pen(Qt::white, std::max<qreal>(1.5, g * 0.22), Qt::SolidLine, Qt::RoundCap);
        painter->setPen(pen);
        painter->drawLine(QPointF(c.x() - arm, c.y() - arm), QPointF(c.x() + arm, c.y() + arm));
        painter->drawLine(QPointF(c.x() - arm, c.y() + arm), QPointF(c.x() + arm, c.y() - arm));
    }
    painter->restore();
}

QString toolTip(Flag flag, const QString &keyHint)
{
    switch (flag) {
    case Flag::pick:
        return QStringLiteral("Pick ") + keyHint;
    case Flag::reject:
        return QStringLiteral("Rejected ") + keyHint;
    case Flag::none:
        break;
    }
    // No flag has no tip.
    return {};
}

} // namespace FlagBadge

namespace StarsView
{

namespace
{

constexpr qreal kPadX = 5;
constexpr qreal kPadY = 1;

} // namespace

QString text(int rating)
{
    // Clamped to 0 to 5 stars: 7 gives five, a rating of 0 or below an empty string, for which
    // sizeFor is only the padding.
    return QString(std::clamp(rating, 0, 5), QChar(0x2605));
}

QSizeF sizeFor(int rating, qreal size)
{
    const QFontMetricsF metrics(badgeFont(size, QFont::Bold));
    // Measured in the bold font paint() draws with, so the capsule fits the stars it holds.
    return {metrics.horizontalAdvance(text(rating)) + 2 * kPadX, metrics.height() + 2 * kPadY};
}

void paint(QPainter *painter, QPointF topLeft, int rating, qreal size)
{
    const QRectF capsule(topLeft, sizeFor(rating, size));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(kBadgeGround);
    // A radius of half the height rounds the ends into a capsule.
    painter->drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    painter->setFont(badgeFont(size, QFont::Bold));
    painter->setPen(Qt::white);
    painter->drawText(capsule, Qt::AlignCenter | Qt::TextSingleLine, text(rating));
    painter->restore();
}

QString toolTip(int rating)
{
    // Singular only for 1: "1 star", "3 stars".
    return QString::number(rating) + (rating == 1 ? QStringLiteral(" star") : QStringLiteral(" stars"));
}

} // namespace StarsView

namespace PairBadge
{

namespace
{

constexpr qreal kPadX = 4;
constexpr qreal kPadY = 2;
constexpr qreal kFontPixels = 8;

} // namespace

QSizeF sizeFor(const QString &text)
{
    // The black weight at 8 pixels, the same font paint() draws with.
    const QFontMetricsF metrics(badgeFont(kFontPixels, QFont::Black));
    return {metrics.horizontalAdvance(text) + 2 * kPadX, metrics.height() + 2 * kPadY};
}

void paint(QPainter *painter, QPointF topLeft, const QString &text)
{
    const QRectF label(topLeft, sizeFor(text));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(kBadgeGround);
    // A fixed 3-pixel radius: a small rounded rectangle, unlike the stars' capsule.
    painter->drawRoundedRect(label, 3, 3);
    painter->setFont(badgeFont(kFontPixels, QFont::Black));
    painter->setPen(Qt::white);
    painter->drawText(label, Qt::AlignCenter | Qt::TextSingleLine, text);
    painter->restore();
}

QString toolTip()
{
    return QStringLiteral("RAW and JPEG shown as one photo");
}

} // namespace PairBadge

} // namespace quorl
