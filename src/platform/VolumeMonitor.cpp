#include "platform/VolumeMonitor.h"

#include "platform/Lanes.h"

#include <QDBusConnection>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

namespace quorl
{

namespace
{

constexpr const char *kMountInfo = "/proc/self/mountinfo";
constexpr int kPollMs = 3000;

// The file systems of disks, cards, sticks and optical media. Everything else in the table is the
// system's own plumbing (proc, sysfs, tmpfs, cgroup, overlay, …), a network share that can hang, or a
// squashfs image (snaps, live systems).
const QSet<QString> &diskFileSystems()
{
    static const QSet<QString> s = {
        QStringLiteral("vfat"),
        QStringLiteral("msdos"),
        QStringLiteral("exfat"),
        QStringLiteral("ntfs"),
        QStringLiteral("ntfs3"),
        QStringLiteral("fuseblk"), // ntfs-3g, exfat-fuse
        QStringLiteral("ext2"),
        QStringLiteral("ext3"),
        QStringLiteral("ext4"),
        QStringLiteral("btrfs"),
        QStringLiteral("xfs"),
        QStringLiteral("f2fs"),
        QStringLiteral("jfs"),
        QStringLiteral("reiserfs"),
        QStringLiteral("nilfs2"),
        QStringLiteral("bcachefs"),
        QStringLiteral("zfs"),
        QStringLiteral("hfs"),
        QStringLiteral("hfsplus"),
        QStringLiteral("apfs"),
        QStringLiteral("udf"),
        QStringLiteral("iso9660"),
    };
    return s;
}

bool isUnderUserMountRoot(const QString &path)
{
    for (const char *root : {"/media", "/run/media", "/mnt"}) {
        const QLatin1String r(root);
        if (path == r || (path.startsWith(r) && path.at(r.size()) == QLatin1Char('/')))
            return true;
    }
    return false;
}

// The kernel writes space, tab, newline and backslash in paths as a backslash and three octal digits.
QByteArray unescape(const QByteArray &field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field.at(i);
        if (c == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = digits.size() == 3;
            for (char d : digits)
                ok = ok && d >= '0' && d <= '7';
            if (ok) {
                out.append(char(digits.toInt(nullptr, 8)));
                i += 3;
                continue;
            }
        }
        out.append(c);
    }
    return out;
}

QByteArray readMountTable(const QString &source)
{
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll(); // procfs files report size 0: readAll reads until the end
}

} // namespace

namespace MountTable
{

QList<MountEntry> parse(const QByteArray &mountInfo)
{
    QList<MountEntry> entries;
    for (const QByteArray &line : mountInfo.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // id parent major:minor root mount-point options [optional fields…] - fstype source super-options
        if (fields.size() < 10)
            continue;
        const qsizetype dash = fields.indexOf(QByteArrayLiteral("-"), 6);
        if (dash < 0 || dash + 2 >= fields.size())
            continue;
        MountEntry entry;
        entry.mountPoint = QFile::decodeName(unescape(fields.at(4)));
        entry.fsType = QString::fromUtf8(unescape(fields.at(dash + 1)));
        entry.source = QFile::decodeName(unescape(fields.at(dash + 2)));
        entries.append(entry);
    }
    return entries;
}

QStringList userVolumes(const QList<MountEntry> &entries)
{
    QStringList order;
    QHash<QString, MountEntry> topmost;
    for (const MountEntry &entry : entries) {
        if (!topmost.contains(entry.mountPoint))
            order.append(entry.mountPoint);
        topmost.insert(entry.mountPoint, entry);
    }
    QStringList volumes;
    for (const QString &mountPoint : std::as_const(order)) {
        const MountEntry &entry = topmost[mountPoint];
        if (!isUnderUserMountRoot(mountPoint))
            continue;
        if (!diskFileSystems().contains(entry.fsType))
            continue;
        if (entry.source.startsWith(QLatin1String("/dev/loop")))
            continue;
        if (QFileInfo(mountPoint).fileName().startsWith(QLatin1Char('.')))
            continue;
        volumes.append(mountPoint);
    }
    return volumes;
}

QStringList readUserVolumes(const QString &path)
{
    return userVolumes(parse(readMountTable(path)));
}

} // namespace MountTable

VolumeMonitor::VolumeMonitor(const QString &mountTable, QObject *parent)
    : VolumeMonitor(Reader([mountTable] {
        return MountTable::readUserVolumes(mountTable);
    }),
        parent)
{
    watchFile(mountTable);
    setPollInterval(kPollMs);
}

VolumeMonitor::VolumeMonitor(Reader reader, QObject *parent)
    : QObject(parent)
    , m_reader(std::move(reader))
    , m_volumes(m_reader())
{
    connect(&m_poll, &QTimer::timeout, this, &VolumeMonitor::check);
}

VolumeMonitor::~VolumeMonitor()
{
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

VolumeMonitor &VolumeMonitor::shared()
{
    static auto *s = [] {
        auto *monitor = new VolumeMonitor(QString::fromLatin1(kMountInfo));
        monitor->watchUDisks();
        return monitor;
    }();
    return *s;
}

void VolumeMonitor::setPollInterval(int ms)
{
    m_poll.setInterval(ms);
    if (!m_poll.isActive())
        m_poll.start();
}

void VolumeMonitor::watchFile(const QString &path)
{
    // The kernel signals a changed mount table as an exceptional condition on an open mountinfo file.
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (m_fd >= 0) {
        m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Exception, this);
        // The poll that reports a change also acknowledges it: nothing needs to be read here.
        connect(m_notifier, &QSocketNotifier::activated, this, &VolumeMonitor::check);
    }
}

void VolumeMonitor::watchUDisks()
{
    // A mount by udisks2 also changes the mount table; its signal only makes the change seen where the
    // table's exception is not delivered (some containers). Without a system bus nothing is connected.
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return;
    const QString service = QStringLiteral("org.freedesktop.UDisks2");
    bus.connect(service,
        QString(),
        QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("PropertiesChanged"),
        this,
        SLOT(check()));
    for (const char *name : {"InterfacesAdded", "InterfacesRemoved"}) {
        bus.connect(service,
            QStringLiteral("/org/freedesktop/UDisks2"),
            QStringLiteral("org.freedesktop.DBus.ObjectManager"),
            QLatin1String(name),
            this,
            SLOT(check()));
    }
}

void VolumeMonitor::check()
{
    Q_EMIT mountTableChanged();
    const quint64 generation = ++m_generation;
    // One watch serves the whole process (shared()), before and apart from any context: it takes the
    // background lane's queue itself.
    Lanes::ofProcess()
        .queue(Lane::background)
        .async(Lanes::thenBack(
            this,
            [reader = m_reader] {
                return reader();
            },
            [generation](VolumeMonitor &self, const QStringList &volumes) {
                self.deliver(generation, volumes);
            }));
}

void VolumeMonitor::deliver(quint64 generation, const QStringList &volumes)
{
    // An older reading that arrives after a newer one is out of date.
    if (generation != m_generation || volumes == m_volumes)
        return;
    const QStringList before = std::exchange(m_volumes, volumes);
    for (const QString &volume : volumes) {
        if (!before.contains(volume))
            Q_EMIT mounted(volume);
    }
    for (const QString &volume : before) {
        if (!volumes.contains(volume))
            Q_EMIT unmounted(volume);
    }
    Q_EMIT volumesChanged();
}

} // namespace quorl
