#include "platform/SyncMounts.h"

#include "platform/Dispatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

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

// mountinfo escapes space, tab, newline and backslash as \ and three octal digits.
QString unescape(const QByteArray &field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int value = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out.append(char(value));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    return QFile::decodeName(out);
}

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

// The kernel marks mountinfo with POLLPRI (an exception on a socket notifier) at every change of the mount
// table; the table is then read again on a worker.
void startWatch()
{
    static bool started = false;
    if (started || !QCoreApplication::instance() || !Dispatch::isMainThread())
        return;
    started = true;
    const int fd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    auto *notifier = new QSocketNotifier(fd, QSocketNotifier::Exception, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [fd] {
        // Reading to the end re-arms the notification.
        char buffer[4096];
        ::lseek(fd, 0, SEEK_SET);
        while (::read(fd, buffer, sizeof buffer) > 0) { }
        Dispatch::utility().async([] {
            refresh();
        });
    });
}

} // namespace

QList<SyncMount> parse(const QByteArray &mountInfo)
{
    QList<SyncMount> result;
    for (const QByteArray &line : mountInfo.split('\n')) {
        // id parent major:minor root mount-point options [optional fields] - type source super-options
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype dash = fields.indexOf("-");
        if (dash < 6 || dash + 1 >= fields.size())
            continue;
        const QString mountPoint = unescape(fields[4]);
        const QByteArray type = fields[dash + 1];
        for (const ClientType &client : kClients) {
            if (type == client.fsType)
                result.append({mountPoint,
                    QString::fromLatin1(type),
                    client.provider ? std::optional(QString::fromLatin1(client.provider)) : std::nullopt});
        }
        if (type == kGvfsType) {
            // The shares are folders of the gvfs mount; a drive is only known once it is mounted there, so
            // its folder name is matched, not listed.
            for (const ClientType &share : kGvfsShares)
                result.append({mountPoint + QLatin1Char('/') + QLatin1String(share.fsType),
                    QString::fromLatin1(type),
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
