/*
 * Draws a fixed set of named line symbols with QPainter and wraps them as icons. paint looks a
 * name up in the table and maps the 24 × 24 grid onto the largest square centred in the target
 * rectangle. It then sets a round-capped pen of the requested weight and calls the symbol's
 * drawing function, which only draws on the painter so prepared. icon and drawnIcon render a
 * symbol onto a transparent pixmap at the application's pixel ratio, and iconOf adds a copy faded
 * to 40% for the disabled state. Filled symbols punch their inner marks through cutOut, which
 * erases instead of painting, so they need such a layer of their own.
 */
#include "widgets/Symbols.h"

#include "widgets/TextTone.h"

#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <functional>

namespace quorl::Symbols
{

namespace
{

// Every symbol is drawn on a 24 × 24 grid.
constexpr double kGrid = 24;
const QRectF kCircle(2.5, 2.5, 19, 19);

// A symbol's drawing: the painter comes set on the grid, with the line pen of the weight and no brush; color
// is for what the symbol fills.
using Draw = void (*)(QPainter &painter, const QColor &color, double weight);

// ---- Shapes several symbols share

QPolygonF starPolygon()
{
    QPolygonF star;
    // Ten points, alternating between outer radius 10.5 and inner radius 4.4, 36° apart and
    // starting straight up at -90°. The centre sits at y 12.8, not 12, which puts the top tip at y
    // 2.3 and the two lower tips, at 54° below the horizontal, near y 21.3 (12.8 + 10.5 × 0.809).
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 == 0 ? 10.5 : 4.4;
        const double angle = -M_PI / 2 + i * M_PI / 5;
        star.append(QPointF(12 + radius * std::cos(angle), 12.8 + radius * std::sin(angle)));
    }
    return star;
}

void infoCircle(QPainter &painter, const QColor &color, double weight, bool filled)
{
    // The dot's radius scales with weight so it keeps pace with the stroke width; at weight 1 it
    // is 1.1 units.
    const auto mark = [&painter, weight] {
        painter.drawEllipse(QPointF(12, 7.6), 1.1 * weight, 1.1 * weight);
        painter.drawLine(QPointF(12, 11), QPointF(12, 17));
    };
    // Filled, the disc takes the brush and the dot and bar are erased out of it. Outlined, the
    // ring is drawn while there is still no brush, and the brush is set only afterwards, so the
    // dot comes out solid and the ring stays hollow.
    if (filled) {
        painter.setBrush(color);
        painter.drawEllipse(kCircle);
        cutOut(painter, mark);
    } else {
        painter.drawEllipse(kCircle);
        painter.setBrush(color);
        mark();
    }
}

void filterCircle(QPainter &painter, const QColor &color, bool filled)
{
    // Three centred bars shrinking from 10 to 6 to 2 units wide.
    const auto lines = [&painter] {
        painter.drawLine(QPointF(7, 9), QPointF(17, 9));
        painter.drawLine(QPointF(9, 12.5), QPointF(15, 12.5));
        painter.drawLine(QPointF(11, 16), QPointF(13, 16));
    };
    if (filled) {
        painter.setBrush(color);
        painter.drawEllipse(kCircle);
        cutOut(painter, lines);
    } else {
        painter.drawEllipse(kCircle);
        lines();
    }
}

void cloud(QPainter &painter, const QColor &color, bool filled, bool arrow)
{
    // One closed outline: it starts at the bottom left and runs up over the small left lobe, the
    // large top lobe and the right lobe. closeSubpath then draws the flat base back from x 18.3 to
    // x 7 at y 18.5.
    QPainterPath cloud;
    cloud.moveTo(7, 18.5);
    cloud.cubicTo(4.2, 18.5, 2.5, 16.6, 2.5, 14.3);
    cloud.cubicTo(2.5, 12, 4.3, 10.2, 6.6, 10.1);
    cloud.cubicTo(7.3, 7, 9.8, 5, 12.8, 5);
    cloud.cubicTo(16.3, 5, 19.1, 7.7, 19.3, 11.1);
    cloud.cubicTo(21.1, 11.6, 22, 13.1, 22, 14.8);
    cloud.cubicTo(22, 16.9, 20.4, 18.5, 18.3, 18.5);
    cloud.closeSubpath();
    if (filled)
        painter.setBrush(color);
    painter.drawPath(cloud);
    // The arrow is stroked in the pen colour on top of the cloud: a shaft from y 9.5 to 15.5, with
    // a head whose tip lies at y 15.8.
    if (arrow) {
        painter.drawLine(QPointF(12.3, 9.5), QPointF(12.3, 15.5));
        painter.drawPolyline(QPolygonF({QPointF(9.8, 13.3), QPointF(12.3, 15.8), QPointF(14.8, 13.3)}));
    }
}

void drive(QPainter &painter, const QColor &color, double weight, bool external)
{
    painter.drawRoundedRect(QRectF(3, 7, 18, 10), 2.5, 2.5);
    // The status light's radius scales with weight (0.9 units at weight 1), and the light is
    // filled because the brush is set just before it.
    painter.setBrush(color);
    painter.drawEllipse(QPointF(17, 12), 0.9 * weight, 0.9 * weight);
    if (external)
        painter.drawLine(QPointF(7, 20), QPointF(17, 20));
}

void exclamation(QPainter &painter, double top, double bottom)
{
    // drawPoint with the round-capped pen gives a round dot as wide as the stroke, 3.2 units below
    // the bar's end.
    painter.drawLine(QPointF(12, top), QPointF(12, bottom));
    painter.drawPoint(QPointF(12, bottom + 3.2));
}

// A photo frame with a hill and a sun, inside rect.
void photo(QPainter &painter, const QRectF &rect)
{
    painter.drawRoundedRect(rect, 2, 2);
    // The hill and sun are placed by fractions of rect, so the same drawing fits any frame. For
    // the 15.5 × 12.5 frame at (2.5, 8), the hill's peak lands at x 2.5 + 6.2 = 8.7 and y 20.5 −
    // 6.875 ≈ 13.6.
    painter.drawPolyline(QPolygonF({QPointF(rect.left() + 1.5, rect.bottom() - 2),
        QPointF(rect.left() + rect.width() * 0.4, rect.bottom() - rect.height() * 0.55),
        QPointF(rect.left() + rect.width() * 0.65, rect.bottom() - rect.height() * 0.25),
        QPointF(rect.right() - 1.5, rect.bottom() - rect.height() * 0.5)}));
    painter.drawEllipse(QPointF(rect.right() - rect.width() * 0.25, rect.top() + rect.height() * 0.3), 1.3, 1.3);
}

// An external drive of regular weight with a small round badge at its lower right, the drive's lines cut
// away under the badge and mark cut out of it.
void badgedDrive(QPainter &painter, const QColor &color, const std::function<void()> &mark)
{
    // The drive is drawn through paint onto the full grid. Since this painter is already on the
    // grid, the nested call's 24-unit rectangle gives a scale of 1, and its save and restore leave
    // this painter's pen and brush as they were. No weight is passed on here.
    paint(painter, QStringLiteral("externaldrive"), QRectF(0, 0, kGrid, kGrid), color);
    // The badge: an 11-unit disc centred at (18, 17), reaching x 23.5 and y 22.5.
    const QRectF round(12.5, 11.5, 11, 11);
    // First a disc larger by 1.5 on every side is erased, so the drive's lines stop short of the
    // badge with a clear ring around it.
    cutOut(painter, [&] {
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(round.adjusted(-1.5, -1.5, 1.5, 1.5));
    });
    // The badge is filled without an outline. Then a fixed pen of 1.6, not scaled by weight, is
    // set for mark; cutOut turns it black and draws it as erasure, so the mark shows as a hole in
    // the badge.
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(round);
    QPen pen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    cutOut(painter, mark);
}

// ---- The symbols

void star(QPainter &painter, const QColor &, double)
{
    // Outline only: paint hands over the painter with no brush, so drawPolygon strokes the closed
    // star without filling it.
    painter.drawPolygon(starPolygon());
}

void starFill(QPainter &painter, const QColor &color, double)
{
    painter.setBrush(color);
    painter.drawPolygon(starPolygon());
}

void infoCircleOutline(QPainter &painter, const QColor &color, double weight)
{
    infoCircle(painter, color, weight, false);
}

void infoCircleFill(QPainter &painter, const QColor &color, double weight)
{
    infoCircle(painter, color, weight, true);
}

void squareGrid(QPainter &painter, const QColor &, double)
{
    // Four 8 × 8 tiles at 3 and 13 on each axis, leaving a 2-unit gap between them (11 to 13).
    for (const QPointF origin : {QPointF(3, 3), QPointF(13, 3), QPointF(3, 13), QPointF(13, 13)})
        painter.drawRoundedRect(QRectF(origin, QSizeF(8, 8)), 1.8, 1.8);
}

void arrowsApart(QPainter &painter, const QColor &, double)
{
    // One diagonal from corner to corner, with an open arrowhead at each end that reaches 6 units
    // along each edge.
    painter.drawLine(QPointF(5, 5), QPointF(19, 19));
    painter.drawPolyline(QPolygonF({QPointF(5, 11), QPointF(5, 5), QPointF(11, 5)}));
    painter.drawPolyline(QPolygonF({QPointF(13, 19), QPointF(19, 19), QPointF(19, 13)}));
}

void chevronUp(QPainter &painter, const QColor &, double)
{
    painter.drawPolyline(QPolygonF({QPointF(6, 15), QPointF(12, 9), QPointF(18, 15)}));
}

void sidebarLeft(QPainter &painter, const QColor &, double)
{
    painter.drawRoundedRect(QRectF(3, 5, 18, 14), 3, 3);
    painter.drawLine(QPointF(9.5, 5), QPointF(9.5, 19));
}

// A memory card with its notched corner, and the contacts along its top.
void card(QPainter &painter, const QColor &color, bool filled)
{
    const auto contacts = [&painter] {
        // Three contact lines at x 10.5, 13 and 15.5, each 3 units tall.
        for (double x : {10.5, 13.0, 15.5})
            painter.drawLine(QPointF(x, 5.5), QPointF(x, 8.5));
    };
    if (filled)
        painter.setBrush(color);
    // Five corners: the missing corner between (6, 6.5) and (9.5, 3) is the card's notch.
    painter.drawPolygon(QPolygonF({QPointF(9.5, 3), QPointF(18, 3), QPointF(18, 21), QPointF(6, 21), QPointF(6, 6.5)}));
    // Filled, the contacts are erased from the solid card; otherwise they are stroked over the
    // outline.
    if (filled)
        cutOut(painter, contacts);
    else
        contacts();
}

void sdcard(QPainter &painter, const QColor &color, double)
{
    card(painter, color, false);
}

void sdcardFill(QPainter &painter, const QColor &color, double)
{
    card(painter, color, true);
}

void folder(QPainter &painter, const QColor &, double)
{
    // A closed path whose tab runs from (4.5, 5.5) to (9.5, 5.5) and slopes down to the body's top
    // edge at (11.5, 8.5).
    QPainterPath folder;
    folder.moveTo(3, 7);
    folder.lineTo(3, 18.5);
    folder.lineTo(21, 18.5);
    folder.lineTo(21, 8.5);
    folder.lineTo(11.5, 8.5);
    folder.lineTo(9.5, 5.5);
    folder.lineTo(4.5, 5.5);
    folder.closeSubpath();
    painter.drawPath(folder);
}

void folderBadgePlus(QPainter &painter, const QColor &, double)
{
    // The outline is left open: it starts at (13, 18.5) on the bottom edge and stops at (21, 12)
    // on the right edge, which frees the folder's lower right corner for the plus.
    QPainterPath folder;
    folder.moveTo(13, 18.5);
    folder.lineTo(3, 18.5);
    folder.lineTo(3, 5.5);
    folder.lineTo(9.5, 5.5);
    folder.lineTo(11.5, 8.5);
    folder.lineTo(21, 8.5);
    folder.lineTo(21, 12);
    painter.drawPath(folder);
    // A plus 7.5 units across, centred at (18, 17.75), in the gap the open outline leaves.
    painter.drawLine(QPointF(18, 14), QPointF(18, 21.5));
    painter.drawLine(QPointF(14.25, 17.75), QPointF(21.75, 17.75));
}

void filterCircleOutline(QPainter &painter, const QColor &color, double)
{
    filterCircle(painter, color, false);
}

void filterCircleFill(QPainter &painter, const QColor &color, double)
{
    filterCircle(painter, color, true);
}

void checkmarkCircleFill(QPainter &painter, const QColor &color, double)
{
    // The check is erased from the filled disc: a short stroke down to (10.5, 15.5) and a longer
    // one up to (16.5, 9).
    painter.setBrush(color);
    painter.drawEllipse(kCircle);
    cutOut(painter, [&painter] {
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(QPolygonF({QPointF(7.5, 12.5), QPointF(10.5, 15.5), QPointF(16.5, 9)}));
    });
}

void icloud(QPainter &painter, const QColor &color, double)
{
    cloud(painter, color, false, false);
}

void icloudFill(QPainter &painter, const QColor &color, double)
{
    cloud(painter, color, true, false);
}

void icloudArrowDown(QPainter &painter, const QColor &color, double)
{
    cloud(painter, color, false, true);
}

void docOnDoc(QPainter &painter, const QColor &, double)
{
    painter.drawRoundedRect(QRectF(8, 7, 11, 14), 2, 2);
    // Of the back page only the left and top edges are drawn, joined by a bevel from (5, 5) to
    // (6.5, 3.5), so it seems to lie behind the front page.
    painter.drawPolyline(QPolygonF({QPointF(5, 17), QPointF(5, 5), QPointF(6.5, 3.5), QPointF(15, 3.5)}));
}

void squareArrowUp(QPainter &painter, const QColor &, double)
{
    // The tray is open at the top between x 8.5 and 15.5, the gap through which the shaft rises
    // from y 15 to the arrowhead at y 3.
    painter.drawPolyline(QPolygonF({QPointF(8.5, 9.5),
        QPointF(5.5, 9.5),
        QPointF(5.5, 21),
        QPointF(18.5, 21),
        QPointF(18.5, 9.5),
        QPointF(15.5, 9.5)}));
    painter.drawLine(QPointF(12, 3), QPointF(12, 15));
    painter.drawPolyline(QPolygonF({QPointF(8.5, 6.5), QPointF(12, 3), QPointF(15.5, 6.5)}));
}

void squareArrowDown(QPainter &painter, const QColor &, double)
{
    // A slightly wider tray than the upload symbol, with the arrowhead at the shaft's lower end, y
    // 15, inside the tray.
    painter.drawPolyline(QPolygonF(
        {QPointF(8, 9.5), QPointF(5, 9.5), QPointF(5, 21), QPointF(19, 21), QPointF(19, 9.5), QPointF(16, 9.5)}));
    painter.drawLine(QPointF(12, 2.5), QPointF(12, 15));
    painter.drawPolyline(QPolygonF({QPointF(8.5, 11.5), QPointF(12, 15), QPointF(15.5, 11.5)}));
}

void gearshape(QPainter &painter, const QColor &, double)
{
    painter.drawEllipse(QPointF(12, 12), 3, 3);
    QPainterPath teeth;
    // Eight teeth, one every 45° starting to the right, each a spoke from the ring at radius 6.5
    // out to 9.5; all go into one path and are stroked in one call.
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        teeth.moveTo(12 + 6.5 * std::cos(a), 12 + 6.5 * std::sin(a));
        teeth.lineTo(12 + 9.5 * std::cos(a), 12 + 9.5 * std::sin(a));
    }
    painter.drawPath(teeth);
    painter.drawEllipse(QPointF(12, 12), 6.5, 6.5);
}

void squareAndPencil(QPainter &painter, const QColor &, double)
{
    // The box's outline stops at (12, 4.5) on top and (19.5, 12) on the right, leaving its upper
    // right corner open for the pencil.
    painter.drawPolyline(
        QPolygonF({QPointF(12, 4.5), QPointF(4.5, 4.5), QPointF(4.5, 19.5), QPointF(19.5, 19.5), QPointF(19.5, 12)}));
    // The pencil is a closed five-point shape from its tip near (10, 14) to its end between (18,
    // 3.5) and (20.5, 6), slanting across the open corner.
    painter.drawPolygon(
        QPolygonF({QPointF(10, 14), QPointF(10.5, 11), QPointF(18, 3.5), QPointF(20.5, 6), QPointF(13, 13.5)}));
}

void xmark(QPainter &painter, const QColor &, double)
{
    painter.drawLine(QPointF(6, 6), QPointF(18, 18));
    painter.drawLine(QPointF(18, 6), QPointF(6, 18));
}

void xmarkOctagon(QPainter &painter, const QColor &, double)
{
    QPolygonF octagon;
    // Eight corners with diagonal cuts of 6 units, spanning 2.5 to 21.5 on both axes.
    for (const auto &[x, y] : {std::pair{8.5, 2.5},
             {15.5, 2.5},
             {21.5, 8.5},
             {21.5, 15.5},
             {15.5, 21.5},
             {8.5, 21.5},
             {2.5, 15.5},
             {2.5, 8.5}})
        octagon.append(QPointF(x, y));
    painter.drawPolygon(octagon);
    // The cross inside spans 6 units each way, half the 12 of the plain xmark.
    painter.drawLine(QPointF(9, 9), QPointF(15, 15));
    painter.drawLine(QPointF(9, 15), QPointF(15, 9));
}

void arrowDownCircle(QPainter &painter, const QColor &, double)
{
    painter.drawEllipse(kCircle);
    painter.drawLine(QPointF(12, 7), QPointF(12, 16.5));
    painter.drawPolyline(QPolygonF({QPointF(8, 12.5), QPointF(12, 16.5), QPointF(16, 12.5)}));
}

void arrowRight(QPainter &painter, const QColor &, double)
{
    painter.drawLine(QPointF(4, 12), QPointF(20, 12));
    painter.drawPolyline(QPolygonF({QPointF(14, 6), QPointF(20, 12), QPointF(14, 18)}));
}

void arrowUturnRight(QPainter &painter, const QColor &, double)
{
    // A stem up from (5, 20), a curve into the horizontal and a run to (19, 7.5), where the
    // arrowhead points right.
    QPainterPath turn;
    turn.moveTo(5, 20);
    turn.lineTo(5, 12);
    turn.cubicTo(5, 9, 7, 7.5, 10, 7.5);
    turn.lineTo(19, 7.5);
    painter.drawPath(turn);
    painter.drawPolyline(QPolygonF({QPointF(15, 3.5), QPointF(19, 7.5), QPointF(15, 11.5)}));
}

void internalDrive(QPainter &painter, const QColor &color, double weight)
{
    drive(painter, color, weight, false);
}

void externalDrive(QPainter &painter, const QColor &color, double weight)
{
    drive(painter, color, weight, true);
}

void externalDriveChecked(QPainter &painter, const QColor &color, double)
{
    badgedDrive(painter, color, [&painter] {
        // Badge marks are in grid units around the badge's centre at (18, 17); this tick runs down
        // to (17.3, 19.2) and up to (20.7, 15.2).
        painter.drawPolyline(QPolygonF({QPointF(15.3, 17.2), QPointF(17.3, 19.2), QPointF(20.7, 15.2)}));
    });
}

void externalDriveCrossed(QPainter &painter, const QColor &color, double)
{
    badgedDrive(painter, color, [&painter] {
        painter.drawLine(QPointF(15.8, 14.8), QPointF(20.2, 19.2));
        painter.drawLine(QPointF(15.8, 19.2), QPointF(20.2, 14.8));
    });
}

void externalDriveWarned(QPainter &painter, const QColor &color, double)
{
    badgedDrive(painter, color, [&painter] {
        // The bar runs from 14.2 to 17.4 and its point sits 2.4 below it, against the 3.2 that
        // exclamation uses.
        painter.drawLine(QPointF(18, 14.2), QPointF(18, 17.4));
        painter.drawPoint(QPointF(18, 19.8));
    });
}

void eject(QPainter &painter, const QColor &, double)
{
    // With no brush set, the triangle is only stroked; the bar below spans the same width, x 4 to
    // 20.
    painter.drawPolygon(QPolygonF({QPointF(12, 4), QPointF(20, 14), QPointF(4, 14)}));
    painter.drawLine(QPointF(4, 19), QPointF(20, 19));
}

void camera(QPainter &painter, const QColor &, double)
{
    QPainterPath body;
    body.addRoundedRect(QRectF(2.5, 7, 19, 13), 2.5, 2.5);
    painter.drawPath(body);
    // The viewfinder hump sits on the body's top edge between x 8 and 16, above a lens of radius
    // 3.8.
    painter.drawPolyline(QPolygonF({QPointF(8, 7), QPointF(9.5, 4.5), QPointF(14.5, 4.5), QPointF(16, 7)}));
    painter.drawEllipse(QPointF(12, 13.5), 3.8, 3.8);
}

void photoOnRectangle(QPainter &painter, const QColor &, double)
{
    // Only the back rectangle's top and right edges are drawn, up and to the right of the photo,
    // so it reads as lying behind it.
    painter.drawPolyline(QPolygonF({QPointF(6, 5), QPointF(21, 5), QPointF(21, 16)}));
    photo(painter, QRectF(2.5, 8, 15.5, 12.5));
}

void photoOnRectangleAngled(QPainter &painter, const QColor &, double)
{
    // The back rectangle is turned 8° anticlockwise around the grid centre (12, 12); save and
    // restore keep the rotation off the photo drawn next.
    painter.save();
    painter.translate(12, 12);
    painter.rotate(-8);
    painter.translate(-12, -12);
    painter.drawRect(QRectF(6.5, 3, 15, 12));
    painter.restore();
    photo(painter, QRectF(2.5, 8.5, 15.5, 12.5));
}

void flagFill(QPainter &painter, const QColor &color, double)
{
    // The pole is stroked first. The cloth, with wavy top and bottom edges, is then filled and
    // stroked over the pole's top in the same colour.
    painter.drawLine(QPointF(5.5, 3), QPointF(5.5, 21.5));
    QPainterPath cloth;
    cloth.moveTo(5.5, 4);
    cloth.cubicTo(10, 2, 13, 6.5, 19.5, 4.5);
    cloth.lineTo(19.5, 13.5);
    cloth.cubicTo(13, 15.5, 10, 11, 5.5, 13);
    cloth.closeSubpath();
    painter.setBrush(color);
    painter.drawPath(cloth);
}

void map(QPainter &painter, const QColor &, double)
{
    // Three panels folded along x 8.5 and 15.5, the outline zig-zagging between heights 3.5 and 6
    // along the top and 18 and 20.5 along the bottom.
    painter.drawPolygon(QPolygonF({QPointF(2.5, 6),
        QPointF(8.5, 3.5),
        QPointF(15.5, 6),
        QPointF(21.5, 3.5),
        QPointF(21.5, 18),
        QPointF(15.5, 20.5),
        QPointF(8.5, 18),
        QPointF(2.5, 20.5)}));
    painter.drawLine(QPointF(8.5, 3.5), QPointF(8.5, 18));
    painter.drawLine(QPointF(15.5, 6), QPointF(15.5, 20.5));
}

void circle(QPainter &painter, const QColor &, double)
{
    painter.drawEllipse(kCircle);
}

void largeCircleFillCircle(QPainter &painter, const QColor &color, double)
{
    // The outer ring stays hollow because the brush is set only after it; the inner dot of radius
    // 4.8 is filled.
    painter.drawEllipse(kCircle);
    painter.setBrush(color);
    painter.drawEllipse(QPointF(12, 12), 4.8, 4.8);
}

void plus(QPainter &painter, const QColor &, double)
{
    painter.drawLine(QPointF(12, 5), QPointF(12, 19));
    painter.drawLine(QPointF(5, 12), QPointF(19, 12));
}

void minusCircleFill(QPainter &painter, const QColor &color, double)
{
    painter.setBrush(color);
    painter.drawEllipse(kCircle);
    cutOut(painter, [&painter] {
        // The bar is erased out of the filled disc: a hole 9 units long plus its round caps.
        painter.drawLine(QPointF(7.5, 12), QPointF(16.5, 12));
    });
}

void stopCircleFill(QPainter &painter, const QColor &color, double)
{
    painter.setBrush(color);
    painter.drawEllipse(kCircle);
    cutOut(painter, [&painter] {
        // cutOut also sets a black brush, so the inner square is erased as a solid block and not
        // only along its outline.
        painter.drawRoundedRect(QRectF(8.5, 8.5, 7, 7), 1, 1);
    });
}

void exclamationCircle(QPainter &painter, const QColor &, double)
{
    painter.drawEllipse(kCircle);
    // The bar runs from 7.5 to 13, so the dot lands at 16.2.
    exclamation(painter, 7.5, 13);
}

void exclamationTriangleFill(QPainter &painter, const QColor &color, double)
{
    painter.setBrush(color);
    painter.drawPolygon(QPolygonF({QPointF(12, 3), QPointF(22, 20.5), QPointF(2, 20.5)}));
    cutOut(painter, [&painter] {
        // Here the bar runs from 9 to 14 and its dot lands at 17.2, all erased from the filled
        // triangle.
        exclamation(painter, 9, 14);
    });
}

void trash(QPainter &painter, const QColor &, double)
{
    // A lid line across the top and a handle above it. Below them is a can narrowing from x
    // 5.5–18.5 at the lid to 6.8–17.2 near the foot, with rounded bottom corners, and two ribs
    // inside.
    painter.drawLine(QPointF(3.5, 6), QPointF(20.5, 6));
    painter.drawPolyline(QPolygonF({QPointF(9, 6), QPointF(9, 3.5), QPointF(15, 3.5), QPointF(15, 6)}));
    QPainterPath can;
    can.moveTo(5.5, 6);
    can.lineTo(6.8, 19.5);
    can.quadTo(7, 21, 8.5, 21);
    can.lineTo(15.5, 21);
    can.quadTo(17, 21, 17.2, 19.5);
    can.lineTo(18.5, 6);
    painter.drawPath(can);
    painter.drawLine(QPointF(10, 10), QPointF(10.3, 17));
    painter.drawLine(QPointF(14, 10), QPointF(13.7, 17));
}

// A clipboard, and an arrow leaving it towards the right.
void clipboardArrowRight(QPainter &painter, const QColor &, double)
{
    // The board's right edge is broken between y 10 and 18, where the arrow along y 14 leaves it.
    // The clip is a small rounded rectangle bridging the two top ends at x 6 and 13.
    painter.drawPolyline(QPolygonF({QPointF(13, 5), QPointF(15.5, 5), QPointF(15.5, 10)}));
    painter.drawPolyline(
        QPolygonF({QPointF(15.5, 18), QPointF(15.5, 21), QPointF(3.5, 21), QPointF(3.5, 5), QPointF(6, 5)}));
    painter.drawRoundedRect(QRectF(6, 3, 7, 3.5), 1, 1);
    painter.drawLine(QPointF(8, 14), QPointF(21, 14));
    painter.drawPolyline(QPolygonF({QPointF(17.5, 10.5), QPointF(21, 14), QPointF(17.5, 17.5)}));
}

const QHash<QString, Draw> &table()
{
    // Built once on the first call, as a function-local static. Keys are the exact names callers
    // pass; for any other name value() yields a null Draw, and paint then draws nothing.
    static const QHash<QString, Draw> symbols{
        {QStringLiteral("arrow.down.circle"), arrowDownCircle},
        {QStringLiteral("arrow.right"), arrowRight},
        {QStringLiteral("arrow.right.doc.on.clipboard"), clipboardArrowRight},
        {QStringLiteral("arrow.up.left.and.arrow.down.right"), arrowsApart},
        {QStringLiteral("arrow.uturn.right"), arrowUturnRight},
        {QStringLiteral("camera"), camera},
        {QStringLiteral("checkmark.circle.fill"), checkmarkCircleFill},
        {QStringLiteral("chevron.up"), chevronUp},
        {QStringLiteral("circle"), circle},
        {QStringLiteral("doc.on.doc"), docOnDoc},
        {QStringLiteral("eject"), eject},
        {QStringLiteral("exclamationmark.circle"), exclamationCircle},
        {QStringLiteral("exclamationmark.triangle.fill"), exclamationTriangleFill},
        {QStringLiteral("externaldrive"), externalDrive},
        {QStringLiteral("externaldrive.badge.checkmark"), externalDriveChecked},
        {QStringLiteral("externaldrive.badge.exclamationmark"), externalDriveWarned},
        {QStringLiteral("externaldrive.badge.xmark"), externalDriveCrossed},
        {QStringLiteral("flag.fill"), flagFill},
        {QStringLiteral("folder"), folder},
        {QStringLiteral("folder.badge.plus"), folderBadgePlus},
        {QStringLiteral("gearshape"), gearshape},
        {QStringLiteral("icloud"), icloud},
        {QStringLiteral("icloud.and.arrow.down"), icloudArrowDown},
        {QStringLiteral("icloud.fill"), icloudFill},
        {QStringLiteral("info.circle"), infoCircleOutline},
        {QStringLiteral("info.circle.fill"), infoCircleFill},
        {QStringLiteral("internaldrive"), internalDrive},
        {QStringLiteral("largecircle.fill.circle"), largeCircleFillCircle},
        {QStringLiteral("line.3.horizontal.decrease.circle"), filterCircleOutline},
        {QStringLiteral("line.3.horizontal.decrease.circle.fill"), filterCircleFill},
        {QStringLiteral("map"), map},
        {QStringLiteral("minus.circle.fill"), minusCircleFill},
        {QStringLiteral("photo.on.rectangle"), photoOnRectangle},
        {QStringLiteral("photo.on.rectangle.angled"), photoOnRectangleAngled},
        {QStringLiteral("plus"), plus},
        {QStringLiteral("sdcard"), sdcard},
        {QStringLiteral("sdcard.fill"), sdcardFill},
        {QStringLiteral("sidebar.left"), sidebarLeft},
        {QStringLiteral("square.and.arrow.down"), squareArrowDown},
        {QStringLiteral("square.and.arrow.up"), squareArrowUp},
        {QStringLiteral("square.and.pencil"), squareAndPencil},
        {QStringLiteral("square.grid.2x2"), squareGrid},
        {QStringLiteral("star"), star},
        {QStringLiteral("star.fill"), starFill},
        {QStringLiteral("stop.circle.fill"), stopCircleFill},
        {QStringLiteral("trash"), trash},
        {QStringLiteral("xmark"), xmark},
        {QStringLiteral("xmark.octagon"), xmarkOctagon},
    };
    return symbols;
}

} // namespace

void paint(QPainter &painter, const QString &name, const QRectF &rect, const QColor &color, double weight)
{
    const Draw draw = table().value(name);
    if (!draw)
        return;
    // Everything set from here on is undone by restore, so the caller's painter comes back
    // unchanged.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The grid maps onto the largest square centred in rect. For rect (0, 0, 32, 16): side is 16,
    // the square's corner moves to (8, 0) and the scale is 16 / 24 ≈ 0.67.
    const double side = std::min(rect.width(), rect.height());
    painter.translate(rect.center().x() - side / 2, rect.center().y() - side / 2);
    painter.scale(side / kGrid, side / kGrid);
    // The pen width is in grid units, so it scales with the symbol: 1.7 × weight, which at weight
    // 1 on a 16-pixel icon is about 1.13 pixels. The round caps also make drawPoint give round
    // dots.
    painter.setPen(QPen(color, 1.7 * weight, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    draw(painter, color, weight);
    painter.restore();
}

QIcon icon(const QString &name, const QColor &color, int size, double weight)
{
    // The lambda captures by reference, which holds because drawnIcon calls it before returning.
    return drawnIcon(size, [&](QPainter &painter) {
        paint(painter, name, QRectF(0, 0, size, size), color, weight);
    });
}

QIcon drawnIcon(int size, const std::function<void(QPainter &)> &draw)
{
    // Drawn at the application's device pixel ratio, or 1 before a QGuiApplication exists: size 16
    // at ratio 2 gives a 32 × 32 pixmap that still counts as 16 × 16.
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // The transparent start is what cutOut's erasures reveal, so the holes in a filled symbol show
    // whatever the icon is later drawn over.
    pixmap.fill(Qt::transparent);
    {
        // The painter lives in its own block, so it has ended before iconOf reads the pixmap.
        QPainter painter(&pixmap);
        draw(painter);
    }
    return iconOf(pixmap);
}

QIcon iconOf(const QPixmap &pixmap)
{
    QIcon result(pixmap);
    // A disabled control draws its icon in the same colour, faded.
    QPixmap faded(pixmap.size());
    // The faded copy keeps the source's size and pixel ratio, so both states have the same logical
    // size; opacity 0.4 scales every pixel's alpha, antialiased edges included.
    faded.setDevicePixelRatio(pixmap.devicePixelRatio());
    faded.fill(Qt::transparent);
    {
        QPainter painter(&faded);
        painter.setOpacity(0.4);
        painter.drawPixmap(0, 0, pixmap);
    }
    // Because an explicit Disabled pixmap is present, QIcon uses it instead of deriving its own
    // disabled look.
    result.addPixmap(faded, QIcon::Disabled);
    return result;
}

QColor secondaryColor(const QPalette &palette)
{
    // The secondary symbol colour is the palette's secondary text tone.
    return TextTones::color(palette, TextTone::secondary);
}

void cutOut(QPainter &painter, const std::function<void()> &draw)
{
    painter.save();
    // DestinationOut removes from what is already painted as much alpha as the new drawing has,
    // and adds no colour of its own. On a painter over other content it erases that content too.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    QPen pen = painter.pen();
    // Pen and brush become opaque black so each mark removes fully; the pen keeps the caller's
    // width, caps and joins.
    pen.setColor(Qt::black);
    painter.setPen(pen);
    painter.setBrush(Qt::black);
    draw();
    // restore brings back the composition mode, pen and brush, so drawing after the call paints
    // normally again.
    painter.restore();
}

} // namespace quorl::Symbols
