/*
 * Turns launch arguments into absolute paths and picks the one item a launch opens: a folder
 * first, else the photo whose name sorts first, else the first item.
 */
#include "shell/OpenItems.h"

#include "platform/NameOrder.h"
#include "platform/PhotoFiles.h"

#include <QDir>
#include <QFileInfo>

namespace quorl::OpenItems
{

bool isLoginItemLaunch(const QStringList &arguments)
{
    return arguments.contains(QLatin1String(kLoginItemOption));
}

QStringList fromArguments(const QStringList &arguments)
{
    QStringList items;
    for (const QString &argument : arguments) {
        // Empty arguments and any starting with a dash are skipped, so options such as the
        // login-item flag never become items.
        if (argument.isEmpty() || argument.startsWith(QLatin1Char('-')))
            continue;
        items.append(QDir::cleanPath(QFileInfo(argument).absoluteFilePath()));
    }
    return items;
}

QString choose(const QStringList &paths, const std::function<bool(const QString &path)> &isFolder)
{
    for (const QString &path : paths) {
        if (isFolder(path))
            return path;
    }
    QString photo;
    for (const QString &path : paths) {
        if (!hasImageExtension(path))
            continue;
        if (photo.isEmpty() || NameOrder::compare(QFileInfo(path).fileName(), QFileInfo(photo).fileName()) < 0)
            photo = path;
    }
    if (!photo.isEmpty())
        return photo;
    // value(0) returns an empty string for an empty list.
    return paths.value(0);
}

} // namespace quorl::OpenItems
