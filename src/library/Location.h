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
//
// The list is made from names alone, never from the disk: a standard folder may lie on a share that sleeps, and the
// list is asked for on the UI thread. Whether a standard folder is there is its folder node's look (FolderTree):
// the sidebar leaves out one that a look found missing (no Desktop on a server, say), rather than listing it as a
// missing drive.
struct Location {
    QString url; // the folder
    QString title; // shown in the sidebar: the folder's own name
    QString icon; // icon theme name shown before the title
    bool standard = false; // one of the user's standard folders, which a user may not have

    const QString &id() const { return url; }

    bool operator==(const Location &) const = default;

    // The list in sidebar order with the volumes the monitor lists. It never touches the disk.
    static QList<Location> all(const VolumeMonitor &volumes);

    // A fresh list: home first, then Desktop, Documents, Downloads, Pictures, then the volumes of the
    // mount table in its order.
    static QList<Location> build(const QStringList &volumes);

    // A folder's title as the sidebar shows it: its last path component ("/" for the root).
    static QString displayName(const QString &path);
};

} // namespace quorl
