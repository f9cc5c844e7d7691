#include "library/Location.h"

#include "platform/Dispatch.h"
#include "platform/FileOps.h"
#include "platform/Places.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QPointer>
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
        if (Location::displayName(mountPoint).startsWith(QLatin1Char('.')))
            continue;
        volumes.append(mountPoint);
    }
    return volumes;
}

} // namespace MountTable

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

QList<Location> Location::all()
{
    static QList<Location> cache;
    static QStringList builtFrom;
    static bool built = false;
    // A standard folder created or removed since counts as a change, like a volume coming or going.
    QStringList key = VolumeWatcher::shared().volumes();
    for (const QString &folder : {Places::desktop(), Places::documents(), Places::downloads(), Places::pictures()})
        key.append(FileOps::isDirectory(folder) ? folder : QString());
    if (!built || key != builtFrom) {
        cache = build(VolumeWatcher::shared().volumes());
        builtFrom = key;
        built = true;
    }
    return cache;
}

VolumeWatcher::VolumeWatcher(const QString &source, QObject *parent)
    : QObject(parent)
    , m_source(source)
    , m_volumes(MountTable::userVolumes(MountTable::parse(readMountTable(source))))
{
    // The kernel signals a changed mount table as an exceptional condition on an open mountinfo file.
    m_fd = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (m_fd >= 0) {
        m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Exception, this);
        // The poll that reports a change also acknowledges it: nothing needs to be read here.
        connect(m_notifier, &QSocketNotifier::activated, this, &VolumeWatcher::check);
    }
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &VolumeWatcher::check);
    m_poll.start();
}

VolumeWatcher::~VolumeWatcher()
{
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

VolumeWatcher &VolumeWatcher::shared()
{
    static auto *s = new VolumeWatcher(QString::fromLatin1(kMountInfo));
    return *s;
}

void VolumeWatcher::check()
{
    const quint64 generation = ++m_generation;
    const QPointer<VolumeWatcher> self(this);
    const QString source = m_source;
    Dispatch::utility().async([self, source, generation] {
        QStringList volumes = MountTable::userVolumes(MountTable::parse(readMountTable(source)));
        Dispatch::toMain([self, generation, volumes = std::move(volumes)] {
            if (self)
                self->deliver(generation, volumes);
        });
    });
}

void VolumeWatcher::deliver(quint64 generation, const QStringList &volumes)
{
    // An older reading that arrives after a newer one is out of date.
    if (generation != m_generation || volumes == m_volumes)
        return;
    m_volumes = volumes;
    Q_EMIT volumesChanged();
}

} // namespace quorl
