#pragma once

#include "library/GridModel.h"
#include "viewer/ui/ThumbnailImage.h"

#include <QFont>
#include <QRectF>

class QPainter;
class QPalette;

namespace quorl
{

// One photo of the grid: a square with the thumbnail and the photo's badges (flag top left, RAW+JPEG label
// top right, stars bottom centre, cloud bottom right), the selection look, and the file name below. It
// draws plain values (ThumbnailCellInputs) and the cell's thumbnail; the grid handles every gesture.
namespace ThumbnailCell
{

inline constexpr qreal kCornerRadius = 8;
inline constexpr qreal kImageInset = 8;
inline constexpr qreal kImageCornerRadius = 3;
inline constexpr qreal kRejectedOpacity = 0.4;
inline constexpr qreal kFlagSize = 20;
inline constexpr qreal kStarsSize = 9;

// Where each part of a cell lies for a cell rectangle (as wide as its column); empty rectangles for the
// parts the inputs leave out.
struct Geometry {
    QRectF square;
    QRectF image; // the thumbnail's area inside the square
    QRectF flag;
    QRectF pair;
    QRectF stars;
    QRectF cloud;
    QRectF caption;
};

Geometry geometry(const QRectF &cell, const ThumbnailCellInputs &in);

// How paint() draws the thumbnail of a cell of that rectangle, on a device of that pixel ratio.
ThumbnailImage::Shape imageShape(const QRectF &cell, qreal dpr);

// The file name's font and the height of its line, which the grid adds below each square.
QFont captionFont();
qreal captionHeight();

// The name as the caption shows it in a width: one line, shortened in the middle so that the extension
// stays visible.
QString captionText(const QString &path, qreal width);

// image may be null (nothing is drawn in the square then).
void paint(QPainter *painter,
    const QRectF &cell,
    const ThumbnailCellInputs &in,
    const ThumbnailImage *image,
    const QPalette &palette);

// The tooltip of the badge or ring under pos; empty where there is none.
QString toolTipAt(const QRectF &cell, const ThumbnailCellInputs &in, QPointF pos);

} // namespace ThumbnailCell

} // namespace quorl
