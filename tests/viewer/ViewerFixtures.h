#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace quorl::test
{

// A gray picture of width × height with a red block in its stored top-left corner, so that a decode
// shows where that corner ended up.
QImage markedPicture(int width, int height);

// Writes the marked picture as a JPEG and, when orientation is given, stores it as EXIF Orientation.
bool writeMarkedJpeg(const QString &path, int width, int height, std::optional<int> orientation);

// Sets the EXIF Orientation of an existing JPEG or TIFF-based file (raw value, not checked).
bool setExifOrientation(const QString &path, int orientation);

// Writes a small DNG of the marked picture (an RGGB mosaic, a full-size JPEG preview and an RGB
// thumbnail, as cameras lay it out) with the given orientation, through the mkdng.py script.
bool writeMarkedDng(const QString &path, int width, int height, int orientation);

enum class Corner { none, topLeft, topRight, bottomLeft, bottomRight };
const char *toString(Corner corner);

// Which corner of the image holds the red block; none when no corner or more than one is red.
Corner markedCorner(const QImage &image);

// Sets a file's modification time (and access time) exactly.
bool setModified(const QString &path, qint64 seconds, long nanoseconds = 0);

} // namespace quorl::test
