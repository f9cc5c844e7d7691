#pragma once

// The one rule for free names: a copy that would meet a file of the same name gets " 2", " 3", … before its
// extension, and the files of one group (a RAW, its JPEG and their sidecar) share one suffix. Safe on any
// thread.

#include <QString>
#include <QStringList>

namespace quorl::FreeName
{

// The first suffix of "", " 2", " 3"… that makes every name free in folder at once; a name is free when no
// entry of any kind has it (lstat: a dangling symlink takes its name).
QString suffix(const QStringList &names, const QString &folder);
// fileName with suffix before its extension: "IMG_1.JPG" + " 2" is "IMG_1 2.JPG".
QString withSuffix(const QString &fileName, const QString &suffix);

} // namespace quorl::FreeName
