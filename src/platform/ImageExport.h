#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

namespace quorl::ImageExport
{

enum class Type { jpeg, png, tiff, heic };

// The image encoded as a file of type: quality (0…1, JPEG and HEIC only; the encoder's range is 1…100)
// and, when metadataFrom names a photo, that photo's EXIF (with its GPS and TIFF tags) and IPTC data with
// the orientation set to 1 (the pixels are already upright) and without its stale embedded thumbnail; no
// XMP ever, and without metadataFrom no metadata at all (no orientation tag either). None on failure.
// Safe on any thread.
std::optional<QByteArray> encode(const QImage &image, Type type, double quality, const QString &metadataFrom);

// The image as an LZW-compressed TIFF without metadata, the form image editors take from the clipboard.
// None on failure. Safe on any thread.
std::optional<QByteArray> encodeLzwTiff(const QImage &image);

} // namespace quorl::ImageExport
