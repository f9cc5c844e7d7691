#pragma once

#include <QImage>

#include <optional>

namespace quorl
{

class ImageSource;

// EXIF orientations 1 to 8; 5 to 8 are the quarter-turned ones, whose displayed width and height swap.
namespace Orientation
{

inline bool isQuarterTurned(int orientation)
{
    return orientation >= 5 && orientation <= 8;
}

// The source's EXIF orientation, 1 to 8 (1 when it has none or an invalid value).
int value(const ImageSource &source);

// The image redrawn in display orientation. Orientation 1 and values outside 2 to 8 give the very image
// back; nothing when the redraw fails (no memory), and callers then use the image as it is.
std::optional<QImage> apply(int orientation, const QImage &image);

// A thumbnail of source turned into display orientation when the decoder left it unturned: only for a
// quarter-turned orientation, a stored image that is not square, and a thumbnail whose shape disagrees
// with the turned shape (a landscape file that gave a landscape thumbnail). Otherwise the thumbnail itself.
QImage corrected(const QImage &thumbnail, const ImageSource &source);

} // namespace Orientation

} // namespace quorl
