#pragma once

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace quorl
{

// Decides the library folder of a scanned file and the "{TYPE}" token; stored by these names.
enum class MediaKind { photo, video };

QString toString(MediaKind kind);

// One photo or video found on a card or in a chosen folder.
struct MediaFile {
    QString url; // the file on the source; also its identity
    MediaKind kind = MediaKind::photo;
    // A photo's capture date where one can be read, otherwise (and always for a video) the file's creation
    // date, else its modification date, else the moment of the scan.
    QDateTime date;
    qint64 size = 0; // 0 when it cannot be read

    bool operator==(const MediaFile &) const = default;
};

// An entry a scan found and cannot import, so that no file on a card is passed over without a word: a photo
// or video whose name is not valid text (every write refuses such a name, FileOps::isUndecodedName()) or that
// lies below a folder of such a name, or a chosen folder of such a name, which cannot be listed at all and
// stands for the files in it.
struct NotImportable {
    QString url; // as decoded: U+FFFD stands where the bytes were no text
    bool folder = false;
    QString reason;

    // The name and the reason, as the import's summary lists a file it could not copy.
    QString text() const;

    bool operator==(const NotImportable &) const = default;
};

namespace ImportScan
{

// mov, mp4, m4v, avi, mts, m2ts, mxf, 3gp, mpg, mpeg, mkv, hevc, insv.
const QSet<QString> &videoExtensions();

// The capture date of an image file: the first of EXIF DateTimeOriginal, EXIF DateTimeDigitized and TIFF
// DateTime that is stored as text, read as "yyyy:MM:dd HH:mm:ss" in the local time zone. A text that does
// not parse gives no date: the later tags are not tried then. Safe from any thread.
std::optional<QDateTime> captureDate(const QString &path);

// The folders searched on a card, in this order and where they are folders: "DCIM", "PRIVATE", "AVCHD".
// A chosen folder is searched as a whole.
QStringList roots(const QString &source, bool isCard);

// The photos and videos below the roots, sorted by date, then by path. Hidden files and folders and
// symbolic links are passed over, so nothing outside the source is ever listed. progress(n) is called each
// time the count reaches a multiple of 40, found(file) for each file as it is listed (before the sort).
// The photos and videos whose names are not valid text or that lie below a folder of such a name, and a chosen
// folder of such a name, go to notImportable, each folder's in the order of their paths. Runs on a worker:
// reads only the file system.
QList<MediaFile> collect(const QString &source,
    bool isCard,
    const std::function<void(int)> &progress = {},
    const std::function<void(const MediaFile &)> &found = {},
    QList<NotImportable> *notImportable = nullptr);

} // namespace ImportScan

} // namespace quorl
