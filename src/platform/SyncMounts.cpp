#include "platform/SyncMounts.h"

#include "platform/Dispatch.h"
#include "platform/Lanes.h"
#include "platform/VolumeMonitor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>

namespace quorl::SyncMounts
{

namespace
{

// Sync clients that mount their drive as a FUSE file system, with the provider their type names.
struct ClientType {
    const char *fsType;
    const char *provider; // null: the mount is named after its folder
};

constexpr ClientType kClients[] = {
    {"fuse.rclone", nullptr},
    {"fuse.onedriver", "OneDrive"},
    {"fuse.google-drive-ocamlfuse", "Google Drive"},
};

// gvfs mounts every share of the session under one FUSE mount; only its cloud drives count.
constexpr const char *kGvfsType = "fuse.gvfsd-fuse";

constexpr ClientType kGvfsShares[] = {
    {"google-drive:", "Google Drive"},
    {"onedrive:", "OneDrive"},
};

struct Table {
    QMutex mutex;
    QString source; // empty: /proc/self/mountinfo
    bool loaded = false;
    QList<SyncMount> mounts;
};

Table &table()
{
    static auto *t = new Table;
    return *t;
}

QString sourcePath(const Table &t)
{
    return t.source.isEmpty() ? QStringLiteral("/proc/self/mountinfo") : t.source;
}

QList<SyncMount> readTable(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parse(file.readAll());
}

// The volume monitor hears every change of the mount table; the table is then read again on a worker.
void startWatch()
{
    static bool started = false;
    if (started || !QCoreApplication::instance() || !Dispatch::isMainThread())
        return;
    started = true;
    QObject::connect(&VolumeMonitor::shared(), &VolumeMonitor::mountTableChanged, QCoreApplication::instance(), [] {
        Lanes::ofProcess().queue(Lane::background).async([] {
            refresh();
        });
    });
}

} // namespace

QList<SyncMount> parse(const QByteArray &mountInfo)
{
    QList<SyncMount> result;
    for (const MountEntry &entry : MountTable::parse(mountInfo)) {
        for (const ClientType &client : kClients) {
            if (entry.fsType == QLatin1String(client.fsType))
                result.append({entry.mountPoint,
                    entry.fsType,
                    client.provider ? std::optional(QString::fromLatin1(client.provider)) : std::nullopt});
        }
        if (entry.fsType == QLatin1String(kGvfsType)) {
            // The shares are folders of the gvfs mount; a drive is only known once it is mounted there, so
            // its folder name is matched, not listed.
            for (const ClientType &share : kGvfsShares)
                result.append({entry.mountPoint + QLatin1Char('/') + QLatin1String(share.fsType),
                    entry.fsType,
                    QString::fromLatin1(share.provider)});
        }
    }
    return result;
}

QList<SyncMount> current()
{
    Table &t = table();
    QMutexLocker lock(&t.mutex);
    if (!t.loaded) {
        t.mounts = readTable(sourcePath(t));
        t.loaded = true;
    }
    const QList<SyncMount> mounts = t.mounts;
    lock.unlock();
    startWatch();
    return mounts;
}

std::optional<SyncMount> containing(const QString &path)
{
    std::optional<SyncMount> best;
    for (const SyncMount &mount : current()) {
        const bool gvfsShare = mount.fsType == QLatin1String(kGvfsType);
        // A gvfs share's folder is "google-drive:host=…,user=…": its recorded point ends in the prefix.
        const bool inside = gvfsShare
            ? path.startsWith(mount.mountPoint)
            : (path == mount.mountPoint || path.startsWith(mount.mountPoint + QLatin1Char('/')));
        if (inside && (!best || mount.mountPoint.size() > best->mountPoint.size()))
            best = mount;
    }
    return best;
}

void setSource(const QString &path)
{
    Table &t = table();
    QMutexLocker lock(&t.mutex);
    t.source = path;
    t.mounts = readTable(sourcePath(t));
    t.loaded = true;
}

void refresh()
{
    Table &t = table();
    QString path;
    {
        QMutexLocker lock(&t.mutex);
        path = sourcePath(t);
    }
    QList<SyncMount> mounts = readTable(path);
    QMutexLocker lock(&t.mutex);
    t.mounts = std::move(mounts);
    t.loaded = true;
}

} // namespace quorl::SyncMounts
