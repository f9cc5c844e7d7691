/*
 * Walks up from the cleaned folder path one slash at a time, collecting each parent. It stops at
 * "/", at the home folder or at kMaxAncestors entries.
 */
#include "windowtexts/FolderPath.h"

#include "platform/Places.h"

#include <QDir>

namespace quorl::FolderPath
{

namespace
{

QString parentOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // A slash at index 0 ("/photos") or none gives "/"; "/home/a/b" gives "/home/a".
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

} // namespace

QStringList ancestors(const QString &folder, const QString &home)
{
    QStringList list;
    if (folder.isEmpty())
        return list;
    // Cleaning drops a trailing slash, so "/home/u/" still matches "/home/u".
    const QString homePath = QDir::cleanPath(home);
    QString current = QDir::cleanPath(folder);
    // The test comes before each step, so home itself gives nothing and home ends the list:
    // "/home/u/P/x" gives "/home/u/P", "/home/u".
    while (current != QLatin1String("/") && current != homePath && list.size() < kMaxAncestors) {
        current = parentOf(current);
        list.append(current);
    }
    return list;
}

QStringList ancestors(const QString &folder)
{
    return ancestors(folder, Places::home());
}

} // namespace quorl::FolderPath
