#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

class QSocketNotifier;

namespace quorl
{

// One fixed place of the sidebar's Locations section: the home folder, the user's Desktop, Documents,
// Downloads and Pictures folders, and the mounted removable or user volumes. The folder of every location is
// also protected from being moved to the Trash.
struct Location {
    QString url; // the folder
    QString title; // shown in the sidebar: the folder's own name
    QString icon; // icon theme name shown before the title

    const QString &id() const { return url; }

    bool operator==(const Location &) const = default;

    // The list in sidebar order, built on first use and kept until the volumes change (VolumeWatcher).
    // Main thread only; it never touches a mounted volume.
    static QList<Location> all();

    // A fresh list: home first, then Desktop, Documents, Downloads, Pictures, then the volumes of the
    // mount table in its order.
    static QList<Location> build(const QStringList &volumes);

    // A folder's title as the sidebar shows it: its last path component ("/" for the root).
    static QString displayName(const QString &path);
};

// One line of /proc/self/mountinfo, with the mount point unescaped.
struct MountEntry {
    QString mountPoint;
    QString fsType;
    QString source;
};

namespace MountTable
{

QList<MountEntry> parse(const QByteArray &mountInfo);

// The mount points the sidebar lists, in table order: file systems of disks and cards mounted under
// /media, /run/media or /mnt; never pseudo, memory, network, squashfs or loop-device mounts, nor hidden
// mount points. When a mount point is mounted over, the topmost mount decides.
QStringList userVolumes(const QList<MountEntry> &entries);

} // namespace MountTable

// Keeps the volume list current. The kernel marks /proc/self/mountinfo readable with an exception
// (POLLPRI) on every change of the mount table; a slow poll covers systems where that is not seen. The
// table is read on a worker, so a slow or hung mount can never stall the window.
class VolumeWatcher : public QObject
{
    Q_OBJECT
public:
    // source: the mount table to watch (tests pass a fixture file).
    explicit VolumeWatcher(const QString &source, QObject *parent = nullptr);
    ~VolumeWatcher() override;

    // Watches /proc/self/mountinfo; started by the first Location::all().
    static VolumeWatcher &shared();

    // The volumes of the last reading (read once, synchronously, on construction).
    const QStringList &volumes() const { return m_volumes; }

    // Reads the table again in the background; volumesChanged follows when the list differs.
    void check();

    void setPollInterval(int ms) { m_poll.setInterval(ms); }

Q_SIGNALS:
    // The list of user volumes changed: mounted, unmounted, or moved to another mount point.
    void volumesChanged();

private:
    void deliver(quint64 generation, const QStringList &volumes);

    QString m_source;
    QStringList m_volumes;
    QTimer m_poll;
    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    quint64 m_generation = 0;
};

} // namespace quorl
