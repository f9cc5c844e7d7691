#pragma once

// The EXIF orientation of JPEG, TIFF and PNG files, read and rewritten through exiv2 without touching the
// image data: only the metadata segments change, the compressed pixels stay byte for byte.

#include <QByteArray>

#include <optional>

namespace quorl::OrientationTag
{

// The orientation the file's first image states: its EXIF value, or 1 when it has none or one that is not
// a whole number. None when exiv2 cannot read the bytes as an image.
std::optional<int> read(const QByteArray &file);

// The file's bytes with the EXIF orientation set to value (and its XMP tiff:Orientation, where the file
// carries one, so that no reader sees two answers). None when exiv2 cannot write this type or the result
// does not read back the value. Never throws.
std::optional<QByteArray> written(const QByteArray &file, int value);

} // namespace quorl::OrientationTag
