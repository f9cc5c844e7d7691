#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class QSocketNotifier;

namespace quorl
{

// One line of /proc/self/mountinfo, with the mount point unescaped.
struct MountEntry {
    QString mountPoint;
    QString fsType;
    QString source;
};

namespace MountTable
{

QList<MountEntry> parse(const QByteArray &mountInfo);

// The mount points of disks and cards a user sees, in table order: file systems of disks and cards mounted
// under /media, /run/media or /mnt; never pseudo, memory, network, squashfs or loop-device mounts, nor
// hidden mount points. When a mount point is mounted over, the topmost mount decides.
QStringList userVolumes(const QList<MountEntry> &entries);

// userVolumes() of the table in the file at path (empty when it cannot be read).
QStringList readUserVolumes(const QString &path);

} // namespace MountTable

// The one watch of mounted volumes, shared by the sidebar's locations and the card watch of the import.
// The kernel marks /proc/self/mountinfo readable with an exception (POLLPRI) on every change of the mount
// table, and udisks2 (where it runs) announces mounts on the system bus; a slow poll covers systems where
// neither is seen. The list is read on a worker, so a slow or hung mount can never stall a window.
class VolumeMonitor : public QObject
{
    Q_OBJECT
public:
    // Gives the current list of volume mount points; called on a worker thread.
    using Reader = std::function<QStringList()>;

    // Watches a mount table file (tests pass a fixture file).
    explicit VolumeMonitor(const QString &mountTable, QObject *parent = nullptr);

    // Reads the list through reader only: no file or bus watch, no poll until setPollInterval(). Tests use it
    // for folders standing in for mounted cards; check() stands for the system's mount notification.
    explicit VolumeMonitor(Reader reader, QObject *parent = nullptr);

    ~VolumeMonitor() override;

    // Watches /proc/self/mountinfo and udisks2; made on first use and never released.
    static VolumeMonitor &shared();

    // The volumes of the last reading (read once, synchronously, on construction).
    const QStringList &volumes() const { return m_volumes; }

    void setPollInterval(int ms);

public Q_SLOTS:
    // Reads the list again in the background; the signals follow when it differs.
    void check();

Q_SIGNALS:
    // One signal per volume that appeared or went, in list order, before volumesChanged.
    void mounted(const QString &mountPoint);
    void unmounted(const QString &mountPoint);
    // The list changed: mounted, unmounted, or moved to another mount point.
    void volumesChanged();
    // The mount table may have changed (every notification or poll), whatever it did to the volumes: for
    // readers of other mounts than disks and cards (the sync clients' FUSE mounts).
    void mountTableChanged();

private:
    void watchFile(const QString &path);
    void watchUDisks();
    void deliver(quint64 generation, const QStringList &volumes);

    Reader m_reader;
    QStringList m_volumes;
    QTimer m_poll;
    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    quint64 m_generation = 0;
};

} // namespace quorl
