#pragma once

// What makes a file a photo, and of which kind: the extension tables every layer reads.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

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
// A file name's two parts, split at its last dot: "IMG_1.CR2" is "IMG_1" and ".CR2". A name without a dot,
// or whose only dot leads it (a hidden file), is all base name. Both keep the letters as written.
QString baseName(const QString &path);
QString dottedExtension(const QString &path); // with its dot; empty when there is none
// The extension without its dot, lower-cased: what makes a file a photo, a RAW or a sidecar.
QString lowerExtension(const QString &path);
// What makes files one shot: the base name, lower-cased. IMG_0042.CR2 and img_0042.jpg are one shot; the
// RAW+JPEG groups of a folder, the sidecar a photo takes along to the Trash and a folder's photo count all go
// by it.
QString groupKey(const QString &path);

// Which photos of a list share their shot with another photo of it (pairing off, or two names that differ in
// case only), asked for any number of them at the cost of one pass over the list.
class SharedShots
{
public:
    explicit SharedShots(const QStringList &photos);
    // The same answers, asked only of the photos of asked (a few of a large folder): the folder's other
    // photos make no key of their own unless a cheap hash of their name says it may be one of those.
    SharedShots(const QStringList &photos, const QStringList &asked);

    // Another photo of the list has the photo's group key; such a photo never takes the shot's sidecar along.
    bool shared(const QString &photo) const { return m_count.value(groupKey(photo)) > 1; }

private:
    QHash<QString, int> m_count;
};

bool hasImageExtension(const QString &path);
// The absolute path without ".", ".." or a trailing slash: how two paths naming one folder compare equal.
QString standardizedPath(const QString &path);
// The path without its last component ("/a/b.jpg" -> "/a", "/a" -> "/", "a" -> ".").
QString withoutLastComponent(const QString &path);

} // namespace quorl
