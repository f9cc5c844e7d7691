#pragma once

#include "library/PhotoInfo.h"

#include <QDateTime>
#include <QImage>
#include <QLocale>
#include <QMap>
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

// Everything the info panel shows of the photo except its histogram, as formatted rows: the File,
// Camera and Credits sections, the capture date and the GPS position. A value of the wrong type, one
// that is not a finite number (a zero denominator) or an unparsable date is absent; a file no reader
// opens gives the empty PhotoInfo (not even its name). Nothing is written. Reads metadata only, never
// pixels; never throws; call it off the UI thread (any thread is safe).
PhotoInfo read(const QString &path);

// The histogram of the photo decoded at 320 pixels in display orientation; empty when it cannot be
// decoded. Off the UI thread.
Histogram histogram(const QString &path);
// The histogram of an image (any format; drawn as 8-bit sRGB RGBA with premultiplied alpha first).
Histogram histogram(const QImage &image);

inline constexpr int kHistogramPixels = 320;

// The Exif exposure program and metering mode texts; other values have none.
const QMap<int, QString> &exposurePrograms();
const QMap<int, QString> &meteringModes();

// The capture date as the panel shows it: the locale's abbreviated date and short time.
QString displayDate(const QDateTime &date);

// The locale's short time without seconds: some locales (C/POSIX among them) keep seconds in their short
// format, which a time shown to the minute does not want.
QString shortTime(const QLocale &locale, const QTime &time);

} // namespace quorl::MetadataReader
