#pragma once

#include <QHash>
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

// Everything the info panel shows of a photo, on top of ImageProperties. Tags carry the type the file
// stores them with, so that a reader can refuse a value of the wrong type:
//   text (ASCII)                      -> QString, up to the first NUL
//   one integer of any width          -> qint64;   several -> QList<qint64>
//   one rational or float             -> double;   several -> QList<double>
//   repeatable IPTC text              -> QStringList (IPTC and XMP single texts -> QString)
// A rational with a zero denominator (or any value that is not finite) is left out, as is every other
// type (undefined bytes, comments). Keys are exiv2's: "Exif.Photo.ExposureTime", "Exif.GPSInfo.
// GPSLatitude", "Iptc.Application2.Byline", "Xmp.aux.Lens". Only the main image's groups (Image,
// Photo, GPSInfo) are kept; maker notes and preview directories are not.
struct ImageDetails {
    ImageProperties properties;
    QHash<QString, QVariant> tags;
    std::optional<int> depth; // bits per channel of the stored image
    QString profileName; // description of the embedded ICC profile; empty without one
};

namespace ImageMetadata
{

// Reads the properties of a regular file through exiv2. Where exiv2 has nothing, LibRaw (camera raw
// files such as CR3) or libvips (HEIF/AVIF, JPEG XL) fill in the size, and libvips the EXIF data. The
// size of HEIF and AVIF files always comes from libvips: exiv2 takes it from any image of the file,
// thumbnails and grid tiles included. nullopt when no reader can open the file. Never throws; safe
// from any thread.
std::optional<ImageProperties> read(const QString &path);

// read() and, in the same pass, the tags, bit depth and colour profile the info panel shows: depth and
// profile from the file's header through libvips, or a RAW file's depth from LibRaw (preferRaw: the
// extension names a RAW format; LibRaw is then asked first). Pixels are never decoded. nullopt when no
// reader can open the file. Never throws; safe from any thread.
std::optional<ImageDetails> readDetails(const QString &path, bool preferRaw);

} // namespace ImageMetadata
} // namespace quorl
