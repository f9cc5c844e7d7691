#pragma once

#include "platform/PhotoFiles.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <limits>
#include <memory>
#include <vector>

#include <dirent.h>

namespace quorl::FolderListing
{

enum class Kind : quint8 {
    other, // ignored
    directory, // a folder, or a symlink to one (as a file manager shows it)
    sidecar, // extension "xmp", any case
    photo, // an extension of imageExtensions(), any case
};

// A modification time that could not be read.
inline constexpr qint64 kUnknownTime = std::numeric_limits<qint64>::min();

// One visible entry. Its name and key are kept in the listing that holds it: a folder of a hundred thousand
// files is listed without a string per name.
struct Entry {
    Kind kind = Kind::other;
    bool raw = false; // photos: a RAW extension
    bool rendered = false; // photos: a rendered (JPEG/HEIF) extension
    bool regular = false; // a regular file, or a symlink to one
    bool ascii = false; // an ASCII name (as cameras write them): it converts to text without decoding
    quint32 name = 0, nameSize = 0;
    quint32 key = 0, keySize = 0; // sidecars and photos
    qint32 tags = -1; // photos with details that have tags: their place in the listing's tag lists
    qint64 modified = kUnknownTime; // photos with details: milliseconds since the epoch
};

class Listing
{
public:
    // The folder's visible entries, sorted by the bytes of their names.
    std::vector<Entry> entries;

    // The name as the filesystem has it, followed by a NUL (for the calls that take a name in folder()).
    QByteArrayView name(const Entry &entry) const
    {
        return QByteArrayView(m_text.constData() + entry.name, qsizetype(entry.nameSize));
    }

    // Sidecars and photos: the name without its last extension, lower-cased, in UTF-8; equal keys are equal
    // lower-cased names.
    QByteArrayView key(const Entry &entry) const
    {
        return QByteArrayView(m_keys.constData() + entry.key, qsizetype(entry.keySize));
    }

    // Photos with details: the file manager's tags, in stored order.
    const QStringList &tags(const Entry &entry) const;
    // The path of the entry below folderPrefix (the folder's path ending in '/'), as one string that holds
    // no more than it needs.
    QString path(const QString &folderPrefix, const Entry &entry) const;

    // The folder, open while the listing lives, so that its files can be read by name; -1 when it could
    // not be listed.
    int folder() const;

    // Lets go of the entries and names (the folder stays open).
    void clear();

private:
    struct DirCloser {
        void operator()(DIR *dir) const { ::closedir(dir); }
    };

    friend Listing list(const QString &folder, bool photoDetails);
    std::unique_ptr<DIR, DirCloser> m_dir;
    QByteArray m_text; // every name with its NUL
    QByteArray m_keys;
    std::vector<QStringList> m_tags; // of the few photos that have tags
};

// The folder's visible entries (names beginning with "." are hidden), sorted by the bytes of their names:
// a fixed order that is the same on every run, in every locale and after a copy, whatever order the
// filesystem returns. With photoDetails the modification date and the file manager's tags of each photo
// are read too. An entry whose status cannot be read counts as a file without details. A folder that
// cannot be listed gives an empty listing.
Listing list(const QString &folder, bool photoDetails);

// The folder's visible subfolders in name order; empty when it cannot be listed.
QStringList subdirectories(const QString &folder);

} // namespace quorl::FolderListing
