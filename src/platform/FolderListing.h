#pragma once

#include "platform/PhotoFiles.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace quorl::FolderListing
{

enum class Kind {
    other, // ignored
    directory, // a folder, or a symlink to one (as a file manager shows it)
    sidecar, // extension "xmp", any case
    photo, // an extension of imageExtensions(), any case
};

struct Entry {
    QString name;
    Kind kind = Kind::other;
    QString key; // sidecars and photos: the name without its last extension, lower-cased
    bool raw = false; // photos: a RAW extension
    bool rendered = false; // photos: a rendered (JPEG/HEIF) extension
    QDateTime modified; // photos with details: invalid when unknown
    QStringList tags; // photos with details
};

// The folder's visible entries (names beginning with "." are hidden), sorted by the bytes of their names:
// a fixed order that is the same on every run, in every locale and after a copy, whatever order the
// filesystem returns. With photoDetails the modification date and the file manager's tags of each photo
// are read too. An entry whose status cannot be read counts as a file without details. A folder that
// cannot be listed gives an empty listing.
std::vector<Entry> list(const QString &folder, bool photoDetails);

// The folder's visible subfolders in name order; empty when it cannot be listed.
QStringList subdirectories(const QString &folder);

} // namespace quorl::FolderListing
