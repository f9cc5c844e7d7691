#pragma once

#include <QSet>
#include <QString>

#include <optional>

namespace quorl
{
class Desktop;
}

namespace quorl::Wallpaper
{

// The extensions copied unchanged, lower case: what the desktop's image loader shows (jpg, jpeg, png, tif,
// tiff). HEIC/HEIF and every other photo format are converted to JPEG: GNOME's loader has no HEIF
// support unless an optional plugin is installed.
const QSet<QString> &direct();

// The folder of the copies: "Quorl/Wallpapers" in the user's data folder. Quorl never deletes a copy a
// desktop setting names: the desktop keeps pointing at the one it shows.
QString folder();

// The copy's name: the photo's name without its extension, "-", the seconds since 1970, ".", and the
// lower-cased extension (direct formats) or "jpg".
QString copyName(const QString &photo, qint64 seconds);

// Makes the photo the desktop picture: a copy (or a JPEG of at most 8192 pixels at quality 92 for formats
// the desktop cannot show) in folder(), then the desktop's setting. The path of the copy, or none with a
// reason. A copy never replaces a file: the same photo twice within one second fails the second time. A
// failure before any desktop setting names the copy removes it again.
std::optional<QString> set(Desktop &desktop, const QString &photo, QString *error = nullptr);

} // namespace quorl::Wallpaper
