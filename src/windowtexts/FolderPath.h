#pragma once

// The folders that enclose the open folder, as the folder path menu lists them.

#include <QString>
#include <QStringList>

namespace quorl::FolderPath
{

inline constexpr int kMaxAncestors = 40;

// The enclosing folders of folder, nearest first: up to and including home for a folder inside the home
// folder, up to and including "/" for one outside it, nothing for the home folder, "/" or no folder
// (empty text). At most kMaxAncestors, the nearest ones. Paths are compared as text once "." and ".."
// are gone; symbolic links are not resolved.
QStringList ancestors(const QString &folder, const QString &home);
// The same with the user's home folder.
QStringList ancestors(const QString &folder);

} // namespace quorl::FolderPath
