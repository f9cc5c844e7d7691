#pragma once

// What makes a file a photo, and of which kind: the extension tables every layer reads, and the one reading of
// a file's name that they and every name Quorl builds go by.

#include <QByteArrayView>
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

// A file's name as every layer reads it: where its extension starts, what kind of file it says, how its letters
// compare, what its sidecar is called. The name is the path's last component; its extension is the text after
// the name's last dot, unless that dot leads the name or ends it ("IMG_1." has none); the rest is the base
// name, and both keep their letters as written. A hidden name of one dot has no extension to split off, yet
// says its kind: ".jpg" is a JPEG whose whole name is its base (a copy is ".jpg 2", its sidecar ".jpg.xmp").
// Names compare in lower case, as QString::toLower() lowers them.
class PhotoName
{
public:
    explicit PhotoName(const QString &path);

    const QString &path() const { return m_path; }

    QString name() const; // "/DCIM/IMG_1.CR2" -> "IMG_1.CR2"
    QString base() const; // "IMG_1"
    QString extension() const; // "CR2": without its dot, as written; empty when there is none
    QString dottedExtension() const; // ".CR2"; empty when there is none
    // What makes a file a photo, a RAW or a sidecar: "cr2"; "jpg" for ".jpg".
    QString lowerExtension() const;
    // The file's kind as the views name it: "CR2"; "JPG" for ".jpg".
    QString upperExtension() const;
    // What makes files one shot: IMG_0042.CR2 and img_0042.jpg are one shot. The RAW+JPEG groups of a
    // folder, the sidecar a photo takes along to the Trash and a folder's photo count all go by it.
    QString groupKey() const;
    // A hash of groupKey() made without building the key when the name is ASCII: equal keys hash alike.
    quint64 groupKeyHash() const;
    bool isSidecar() const; // its kind is "xmp", in any letters
    // The path with its extension replaced by "xmp" (always lower case), or ".xmp" appended when it has
    // none: "DSC_0042.NEF" -> "DSC_0042.xmp". The two files of a RAW+JPEG group share one sidecar.
    QString sidecar() const;
    // The path with another base name and the same extension: "/a/IMG_1.JPG" with "IMG_1 2" is
    // "/a/IMG_1 2.JPG".
    QString withBase(QStringView base) const;

    // Where the extension's dot is in a name given as its bytes (a folder listing's visible name before
    // decoding), or -1 when it has none: the same rule.
    static qsizetype extensionDot(QByteArrayView name);

    // The case rule on one byte of an ASCII name, which lowers it as toLower() lowers its letters: a
    // listing lowers a camera's names without decoding them.
    static char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

private:
    QStringView kindLetters() const;

    QString m_path;
    qsizetype m_name = 0; // where the last component starts
    qsizetype m_end = 0; // where the base name ends: the extension's dot, or the end
};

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
    bool shared(const QString &photo) const { return m_count.value(PhotoName(photo).groupKey()) > 1; }

private:
    QHash<QString, int> m_count;
};

// The file's lower-cased extension is one of imageExtensions().
bool hasImageExtension(const QString &path);
// The absolute path without ".", ".." or a trailing slash: how two paths naming one folder compare equal.
QString standardizedPath(const QString &path);
// The path without its last component ("/a/b.jpg" -> "/a", "/a" -> "/", "a" -> ".").
QString withoutLastComponent(const QString &path);

} // namespace quorl
