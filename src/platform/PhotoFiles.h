#pragma once

// What makes a file a photo, and of which kind: the extension tables every layer reads.

#include <QSet>
#include <QString>

namespace quorl
{

// The file-kind tables. Extensions are compared in lower case.
namespace PhotoKind
{

const QSet<QString> &raw(); // dng cr2 cr3 nef arw raf orf rw2 pef srw
const QSet<QString> &rendered(); // jpg jpeg heic heif
// jpg jpeg png tif tiff: the long-established formats, which every desktop's image loader shows and exiv2
// writes tags into. HEIC and HEIF are not among them: exiv2 0.27 only reads that container, and GNOME's
// loader shows it only with an optional plugin.
const QSet<QString> &classic();
bool isRaw(const QString &path);
bool isRendered(const QString &path);
// png, webp, avif, gif, tif, tiff, psd or jxl: formats whose thumbnails may need an alpha channel.
bool mayHaveTransparency(const QString &path);

} // namespace PhotoKind

// The 23 extensions that make a file a photo.
const QSet<QString> &imageExtensions();
// The lower-cased text after the last dot of the file name; empty when there is none.
QString lowerExtension(const QString &path);
bool hasImageExtension(const QString &path);
// The absolute path without ".", ".." or a trailing slash: how two paths naming one folder compare equal.
QString standardizedPath(const QString &path);
// The path without its last component ("/a/b.jpg" -> "/a", "/a" -> "/", "a" -> ".").
QString withoutLastComponent(const QString &path);

} // namespace quorl
