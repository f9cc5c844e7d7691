/*
 * Builds the sidebar's fixed location list from path strings alone. Home comes first, then each
 * standard folder that is set and differs from home, then the given volumes in their order. all
 * only passes the monitor's current volumes to build.
 */
#include "library/Location.h"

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
    // cleanPath first drops a trailing slash, so "/media/disk/" gives "disk". A path without a
    // slash is returned whole, because lastIndexOf's -1 plus one is zero.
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
        list.append({folder.path, displayName(folder.path), QString::fromLatin1(folder.icon), true});
    }
    for (const QString &volume : volumes) {
        // The root filesystem is never listed as a volume.
        if (volume != QLatin1String("/"))
            list.append({volume, displayName(volume), QStringLiteral("drive-removable-media")});
    }
    return list;
}

QList<Location> Location::all(const VolumeMonitor &volumes)
{
    return build(volumes.volumes());
}

} // namespace quorl
