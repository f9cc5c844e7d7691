#pragma once

#include <QList>
#include <QStringList>
#include <QUrl>

namespace quorl::DroppedFiles
{

// The local files among dropped URLs, in the order given, as absolute paths without "." or ".." parts.
// Web addresses and every other URL that names no local file are left out: only files on this computer
// can be opened or copied into a folder.
QStringList localPaths(const QList<QUrl> &urls);

} // namespace quorl::DroppedFiles
