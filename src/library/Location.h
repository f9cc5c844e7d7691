#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace quorl
{

class VolumeMonitor;

// One fixed place of the sidebar's Locations section: the home folder, the user's Desktop, Documents,
// Downloads and Pictures folders, and the mounted removable or user volumes. The folder of every location is
// also protected from being moved to the Trash.
struct Location {
    QString url; // the folder
    QString title; // shown in the sidebar: the folder's own name
    QString icon; // icon theme name shown before the title

    const QString &id() const { return url; }

    bool operator==(const Location &) const = default;

    // The list in sidebar order with the volumes the monitor lists, built on first use and kept until the
    // volumes or the standard folders change. Main thread only; it never touches a mounted volume.
    static QList<Location> all(const VolumeMonitor &volumes);

    // A fresh list: home first, then Desktop, Documents, Downloads, Pictures, then the volumes of the
    // mount table in its order.
    static QList<Location> build(const QStringList &volumes);

    // A folder's title as the sidebar shows it: its last path component ("/" for the root).
    static QString displayName(const QString &path);
};

} // namespace quorl
