#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace quorl
{

// What a photo file says about itself, as far as Quorl's readers need it; read without decoding pixels.
struct ImageProperties {
    // Size of the stored image before its orientation is applied; 0 when no reader could tell.
    int pixelWidth = 0;
    int pixelHeight = 0;
    // The orientation (1...8) that goes with that size, when stored as an integer.
    std::optional<int> orientation;
    // EXIF date texts exactly as stored ("yyyy:MM:dd HH:mm:ss" when well formed): an invalid QVariant
    // when the tag is absent, a QString when it holds text, a QByteArray when it holds another type.
    QVariant dateTimeOriginal;
    QVariant dateTimeDigitized;
    QVariant dateTime;
};

namespace ImageMetadata
{

// Reads the properties of a regular file through exiv2. Where exiv2 has nothing, LibRaw (camera raw
// files such as CR3) or libvips (HEIF/AVIF, JPEG XL) fill in the size, and libvips the EXIF data. The
// size of HEIF and AVIF files always comes from libvips: exiv2 takes it from any image of the file,
// thumbnails and grid tiles included. nullopt when no reader can open the file. Never throws; safe
// from any thread.
std::optional<ImageProperties> read(const QString &path);

} // namespace ImageMetadata
} // namespace quorl
