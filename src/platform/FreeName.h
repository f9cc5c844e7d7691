#pragma once

// Copies, moves, backups, exports, drops and imports never overwrite anything: files that arrive where their
// names are taken get a number before the extension, one number for a whole group of files that belong
// together (a photo, its companions and its sidecar), so that the group stays paired by its base name.

#include <QString>
#include <QStringList>

#include <functional>

namespace quorl::FreeName
{

// The name with suffix before its extension: "IMG_1.JPG" + " 2" is "IMG_1 2.JPG", "README" + " 2" is
// "README 2". Works on paths too, in their last component: "2024.03/IMG" + " 2" is "2024.03/IMG 2". Only
// the last extension counts ("a.tar.gz" gives "a.tar 2.gz"); a leading dot starts a hidden name, not an
// extension, and a trailing dot leaves none.
QString withSuffix(const QString &name, const QString &suffix);

// The first suffix of "", " 2", " 3"... for which no name of the group, with that suffix, is taken. The
// names are asked in order until the first taken one; an empty group takes "". Pure but for taken; any
// thread.
QString freeSuffix(const QStringList &names, const std::function<bool(const QString &)> &taken);

// The same in a folder: a name is free only when no entry of any kind has it there (lstat: a dangling
// symlink takes its name, so nothing is ever written through it). The answer holds for that moment only:
// callers create their files right after asking, without replacing anything.
QString freeSuffix(const QStringList &names, const QString &folder);

} // namespace quorl::FreeName
