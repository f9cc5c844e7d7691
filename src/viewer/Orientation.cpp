/*
 * Reads a photo's EXIF orientation and redraws images into display orientation; corrected()
 * compares the stored pixel shape with the thumbnail's shape to tell whether the decoder already
 * applied a quarter turn.
 */
#include "viewer/Orientation.h"

#include "platform/ImageSource.h"

namespace quorl::Orientation
{

int value(const ImageSource &source)
{
    const int orientation = source.orientation();
    return orientation >= 1 && orientation <= 8 ? orientation : 1;
}

std::optional<QImage> apply(int orientation, const QImage &image)
{
    if (orientation < 2 || orientation > 8)
        return image;
    QImage turned = orientedImage(image, orientation);
    if (turned.isNull())
        return std::nullopt;
    return turned;
}

QImage corrected(const QImage &thumbnail, const ImageSource &source)
{
    const int orientation = value(source);
    if (!isQuarterTurned(orientation))
        return thumbnail;
    const QSize stored = source.pixelSize();
    if (stored.width() <= 0 || stored.height() <= 0 || stored.width() == stored.height())
        return thumbnail;
    const bool storedLandscape = stored.height() < stored.width();
    const bool thumbnailPortrait = thumbnail.width() < thumbnail.height();
    // Example: stored 4000x3000 with orientation 6; a turned 150x200 thumbnail gives true == true
    // and is kept, while an unturned 200x150 one goes on to be turned.
    if (storedLandscape == thumbnailPortrait || thumbnail.width() == thumbnail.height())
        return thumbnail; // the decoder did turn it (or a square thumbnail cannot tell)
    // A failed redraw leaves the thumbnail unturned rather than losing it.
    return apply(orientation, thumbnail).value_or(thumbnail);
}

} // namespace quorl::Orientation
