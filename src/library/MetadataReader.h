#pragma once

#include <QDateTime>
#include <QSize>
#include <QString>

#include <optional>

namespace quorl::MetadataReader
{

// The photo's capture date: its EXIF DateTimeOriginal, or DateTimeDigitized when the original is
// absent, read as local time in the current time zone. nullopt when the file has neither, when the
// chosen value is not text, or when the text is not "yyyy:MM:dd HH:mm:ss". Safe from any thread.
std::optional<QDateTime> captureDate(const QString &path);

// The photo's pixel size as shown: width and height swapped for orientations 5 to 8, which turn the
// image a quarter. A zero size when it cannot be read. Safe from any thread.
QSize pixelSize(const QString &path);

// The EXIF date form "yyyy:MM:dd HH:mm:ss" read with fixed digits (no locale) in the current time
// zone; nullopt for any other text.
std::optional<QDateTime> parseExifDate(const QString &text);

} // namespace quorl::MetadataReader
