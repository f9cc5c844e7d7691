#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace quorl::FolderListing
{

struct Entry {
    QString name;
    bool isDirectory = false; // a folder, or a symlink to one (as a file manager shows it)
    QDateTime modified; // photo files only; invalid when unknown
    QStringList tags; // photo files only
};

// The folder's visible entries (names beginning with "." are hidden), sorted by the bytes of their names:
// a fixed order that is the same on every run, in every locale and after a copy, whatever order the
// filesystem returns. With photoDetails the modification date and the file manager's tags of each file
// with a photo extension are read too. An entry whose status cannot be read counts as a file without
// details. A folder that cannot be listed gives an empty listing.
std::vector<Entry> list(const QString &folder, bool photoDetails);

} // namespace quorl::FolderListing
