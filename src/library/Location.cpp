#include "library/Location.h"

#include "platform/FileOps.h"
#include "platform/Places.h"
#include "platform/VolumeMonitor.h"

#include <QDir>

namespace quorl
{

QString Location::displayName(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    if (clean == QLatin1String("/"))
        return clean;
    return clean.mid(clean.lastIndexOf(QLatin1Char('/')) + 1);
}

QList<Location> Location::build(const QStringList &volumes)
{
    QList<Location> list;
    const QString home = Places::home();
    list.append({home, displayName(home), QStringLiteral("user-home")});

    const struct {
        QString path;
        const char *icon;
    } standard[] = {
        {Places::desktop(), "user-desktop"},
        {Places::documents(), "folder-documents"},
        {Places::downloads(), "folder-download"},
        {Places::pictures(), "folder-pictures"},
    };

    for (const auto &folder : standard) {
        // The user-dirs convention turns a standard folder off by pointing it at the home folder; the
        // home entry already stands for it.
        if (folder.path.isEmpty() || folder.path == home)
            continue;
        // A standard folder this user never had (no Desktop on a server, say) is left out rather than
        // listed as a missing drive.
        if (!FileOps::isDirectory(folder.path))
            continue;
        list.append({folder.path, displayName(folder.path), QString::fromLatin1(folder.icon)});
    }
    for (const QString &volume : volumes) {
        if (volume != QLatin1String("/"))
            list.append({volume, displayName(volume), QStringLiteral("drive-removable-media")});
    }
    return list;
}

QList<Location> Location::all(const VolumeMonitor &volumes)
{
    static QList<Location> cache;
    static QStringList builtFrom;
    static bool built = false;
    // A standard folder created or removed since counts as a change, like a volume coming or going.
    QStringList key = volumes.volumes();
    for (const QString &folder : {Places::desktop(), Places::documents(), Places::downloads(), Places::pictures()})
        key.append(FileOps::isDirectory(folder) ? folder : QString());
    if (!built || key != builtFrom) {
        cache = build(volumes.volumes());
        builtFrom = key;
        built = true;
    }
    return cache;
}

} // namespace quorl
