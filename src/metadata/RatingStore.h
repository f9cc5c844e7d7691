#pragma once

// Star ratings (xmp:Rating) and orientation overrides (tiff:Orientation) in XMP sidecar files next to the
// photos. One XML reader finds the properties and the namespace declarations in scope, and edits change only
// the characters at the offsets it reports, so everything other tools keep in a sidecar survives byte for
// byte. Every call is safe from any thread; the app writes through SidecarWriter, one write at a time.

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorl::RatingStore
{

// Real sidecars are a few KB. A larger file is read as holding nothing and never rewritten, so that memory
// never grows with what some other tool (or a hostile file) left next to a photo.
inline constexpr qint64 kMaxSidecarBytes = 16 * 1024 * 1024;

// The photo's sidecar as PhotoName::sidecar() names it: the path with its extension replaced by "xmp"
// ("DSC_0042.NEF" -> "DSC_0042.xmp"), or ".xmp" appended to a name without one. Both files of a RAW+JPEG
// group share one sidecar.
QString sidecarPath(const QString &photo);

// A stored xmp:Rating value as the display shows it: XMP makes it a real number, so "3.0" is 3; values are
// rounded and clamped to 0…5 ("-1", the rejected mark of other tools, shows as unrated); none for junk.
std::optional<int> ratingValue(QStringView stored);

// The rating in a sidecar's text (its last xmp:Rating in document order, as attribute or element, by
// namespace, not by prefix: the one other tools read), 0…5, or none when it holds none.
std::optional<int> readRating(const QString &text);

// The same for a sidecar's bytes: none when they are not UTF-8.
std::optional<int> readRatingBytes(QByteArrayView bytes);

// The rating of a sidecar file; none when the file cannot be read as UTF-8, is too large or holds no rating.
std::optional<int> read(const QString &sidecar);
// The same for a sidecar a folder listing found as a regular file, by its name in the folder open as the
// directory descriptor folder: a folder's load reads thousands of them with three system calls each.
std::optional<int> readAt(int folder, const char *name);

// The text with the rating replaced in place (in every occurrence, so that every tool reads the new value),
// or inserted into the first rdf:Description. When there is
// no place for it (not well-formed XML, no rdf:Description, a rating element with child elements) the text
// comes back unchanged and placed (when given) is set to false.
QString updating(const QString &text, int rating, bool *placed = nullptr);

// What one rating write changed, so that undo puts back exactly what was there: the same text, no
// attribute, or no sidecar file.
struct Edit {
    bool created = false; // there was no sidecar
    QString before; // the property's text as it was (attribute with its leading white space, or element)
    QStringList earlier; // the same for occurrences before the last one, in document order
    QString declaredPrefix; // a namespace declaration the write added for it
};

// Stores the rating in the photo's sidecar: a fresh minimal packet when there is none, else the existing
// one edited in place. Gives what changed only when a re-read of the new text gives the rating; a sidecar
// with no place for it, or one that is not UTF-8 text, is left exactly as it was. The write is atomic.
std::optional<Edit> write(int rating, const QString &photo);

// Undoes a write: puts the rating's previous text back (or removes what the write added, or the sidecar it
// created when nothing else was stored in it since). False, and nothing written, when it cannot.
bool restore(const Edit &edit, const QString &photo);

// One change of many: a new rating, or (restore set) an earlier write taken back.
struct Change {
    QString photo;
    int rating = 0;
    std::optional<Edit> restore;
};

// What became of one change: whether it stuck, and for a new rating what it changed, for its undo.
struct Changed {
    bool done = false;
    std::optional<Edit> edit;
    // Done, and every reader finds it, but the disk did not confirm it (its folder's flush failed): a crash may
    // still bring the old sidecar back.
    bool unconfirmed = false;
};

// Makes the changes in order, each as write() or restore() would, and gives each one's outcome in the same
// order; the new sidecars share their flushes a few hundred at a time (FileOps::AtomicWriteBatch), so that
// rating a whole folder costs the disk a flush per batch, not per photo. A sidecar is whole at a crash,
// and what is reported done and confirmed is on the disk.
QList<Changed> writeAll(const QList<Change> &changes);

// The text with the orientation replaced or inserted, as updating() does for the rating.
QString updatingOrientation(const QString &text, int orientation, bool *placed = nullptr);

// The orientation text forms, with exactly one digit 1…8; none otherwise.
std::optional<int> readOrientationText(const QString &text);
std::optional<int> readOrientation(const QString &sidecar);

// Stores the orientation 1…8 in the photo's sidecar (fresh base packet when there is none). False, and
// nothing written, when there is no place for it.
bool writeOrientation(int orientation, const QString &photo);

// The orientation the sidecar imposes on the decoder, or none: only when the sidecar exists and is not an
// online-only placeholder (decoding must never start a download), only for RAW photos or files whose
// own orientation is 1, and only when it differs from the file's own orientation.
std::optional<int> sidecarOrientation(const QString &photo, int fileOrientation);

// The exact text of a new sidecar holding only this rating.
QString freshRatingPacket(int rating);

} // namespace quorl::RatingStore
