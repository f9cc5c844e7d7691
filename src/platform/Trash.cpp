#include "platform/Trash.h"

#include "platform/FileOps.h"
#include "platform/PhotoFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorl::Trash
{

namespace
{

dev_t deviceOf(const QString &path, bool *ok)
{
    struct stat st {
    };

    *ok = ::lstat(QFile::encodeName(path).constData(), &st) == 0;
    return st.st_dev;
}

// The top folder of the filesystem that holds path: the highest ancestor on the same device.
QString topDirectory(const QString &path)
{
    bool ok = false;
    const dev_t device = deviceOf(path, &ok);
    QString dir = QFileInfo(path).absolutePath();
    while (dir != QLatin1String("/")) {
        const QString parent = QFileInfo(dir).absolutePath();
        bool parentOk = false;
        if (deviceOf(parent, &parentOk) != device || !parentOk)
            break;
        dir = parent;
    }
    return dir;
}

bool makePrivateDir(const QString &path)
{
    if (::mkdir(QFile::encodeName(path).constData(), 0700) == 0)
        return true;

    struct stat st {
    };

    // An existing entry must be a real folder: a symlink here could send trashed files elsewhere.
    return errno == EEXIST && ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ensureTrashFolders(const QString &trash)
{
    return makePrivateDir(trash) && makePrivateDir(trash + QStringLiteral("/files"))
        && makePrivateDir(trash + QStringLiteral("/info"));
}

QString homeTrash()
{
    // QStandardPaths falls back to ~/.local/share when XDG_DATA_HOME is unset; create the chain so the
    // trash never ends up relative to the working folder.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QDir().mkpath(data);
    return data + QStringLiteral("/Trash");
}

// The trash for a file of another disk than the home's: the admin's $topdir/.Trash/$uid when .Trash is a
// sticky folder, else $topdir/.Trash-$uid. Empty when neither can be used.
std::pair<QString, QString> volumeTrash(const QString &path)
{
    const QString top = topDirectory(path);
    const QString uid = QString::number(::getuid());
    const QString admin = top + QStringLiteral("/.Trash");

    struct stat st {
    };

    if (::lstat(QFile::encodeName(admin).constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
        const QString trash = admin + QLatin1Char('/') + uid;
        if (ensureTrashFolders(trash))
            return {trash, top};
    }
    const QString own = top + QStringLiteral("/.Trash-") + uid;
    if (ensureTrashFolders(own))
        return {own, top};
    return {};
}

// The local time, to the second, as the trash records it.
QByteArray dateText(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1();
}

QByteArray infoRecord(const QString &pathInInfo, const QByteArray &deletionDate)
{
    // Percent-encode the path as a URL path would be, keeping "/" so other file managers can read it.
    const QByteArray encoded = QUrl::toPercentEncoding(pathInInfo, "/");
    return QByteArrayLiteral("[Trash Info]\nPath=") + encoded + QByteArrayLiteral("\nDeletionDate=") + deletionDate
        + '\n';
}

QString setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return text;
}

} // namespace

QByteArray infoText(const QString &pathInInfo, const QDateTime &deletion)
{
    return infoRecord(pathInInfo, dateText(deletion));
}

std::optional<Item> moveToTrash(const QString &path, QString *error)
{
    return Mover().move(path, error);
}

QByteArray Mover::deletionDate()
{
    const QDateTime now = QDateTime::currentDateTime();
    const qint64 second = now.toSecsSinceEpoch();
    if (second != m_dateSecond) {
        m_dateSecond = second;
        m_date = dateText(now);
    }
    return m_date;
}

std::optional<Mover::Target> Mover::targetFor(dev_t device, const QString &path)
{
    if (const auto known = m_targets.constFind(device); known != m_targets.cend())
        return *known;
    if (!m_homeDevice) {
        m_homeTrash = homeTrash();
        bool ok = false;
        const dev_t home = deviceOf(QFileInfo(m_homeTrash).absolutePath(), &ok);
        if (ok)
            m_homeDevice = home;
    }
    Target target;
    if (m_homeDevice && device == *m_homeDevice) {
        if (!ensureTrashFolders(m_homeTrash))
            return std::nullopt;
        target = {m_homeTrash, QString()};
    } else {
        const auto [trash, topdir] = volumeTrash(path);
        if (trash.isEmpty())
            return std::nullopt;
        target = {trash, topdir};
    }
    m_targets.insert(device, target);
    return target;
}

std::optional<Item> Mover::move(const QString &path, QString *error)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (FileOps::isUndecodedName(absolute)) {
        setError(error, QStringLiteral("The name isn’t valid text"));
        return std::nullopt;
    }
    bool exists = false;
    const dev_t device = deviceOf(absolute, &exists);
    if (!exists) {
        setError(error, QStringLiteral("No such file"));
        return std::nullopt;
    }
    const auto target = targetFor(device, absolute);
    if (!target) {
        setError(error, QStringLiteral("No trash folder can be used on this volume"));
        return std::nullopt;
    }
    const QString name = QFileInfo(absolute).fileName();
    const QString pathInInfo = target->topdir.isEmpty() ? absolute : QDir(target->topdir).relativeFilePath(absolute);
    const QByteArray info = infoRecord(pathInInfo, deletionDate());

    // Claim a name by creating its .trashinfo exclusively: the freedesktop Trash way to avoid races between
    // programs trashing files of the same name.
    bool foldersChecked = false;
    for (int n = 1; n < 10000; ++n) {
        QString candidate = name;
        if (n > 1) {
            const PhotoName taken(name);
            candidate = taken.withBase(taken.base() + QStringLiteral(".%1").arg(n));
        }
        // The record's name adds ".trashinfo": a long name is shortened to leave room for it.
        static const QString kInfo = QStringLiteral(".trashinfo");
        candidate = FileOps::boundedName(QString(), candidate, kInfo).chopped(kInfo.size());
        const QString infoPath = target->trash + QStringLiteral("/info/") + candidate + kInfo;
        const QString filesPath = target->trash + QStringLiteral("/files/") + candidate;
        const int fd =
            ::open(QFile::encodeName(infoPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == ENOENT && !foldersChecked) {
            // The trash was emptied away since this mover found it (a file manager removes the folders too):
            // made again, once.
            foldersChecked = true;
            if (ensureTrashFolders(target->trash)) {
                --n;
                continue;
            }
        }
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            setError(error, QString::fromLocal8Bit(std::strerror(errno)));
            return std::nullopt;
        }
        const bool written = ::write(fd, info.constData(), size_t(info.size())) == info.size();
        ::close(fd);
        if (!written) {
            ::unlink(QFile::encodeName(infoPath).constData());
            setError(error, QStringLiteral("Cannot write the trash record"));
            return std::nullopt;
        }
        int code = 0;
        if (FileOps::renameNoReplace(absolute, filesPath, &code))
            return Item{filesPath, infoPath, absolute};
        ::unlink(QFile::encodeName(infoPath).constData());
        if (code == EEXIST)
            continue; // a stray file without a record holds the name
        setError(error, QString::fromLocal8Bit(std::strerror(code)));
        return std::nullopt;
    }
    setError(error, QStringLiteral("Too many items of this name in the trash"));
    return std::nullopt;
}

bool restore(const Item &item, QString *error)
{
    if (!FileOps::entryExists(item.trashedPath)) {
        setError(error, QStringLiteral("The item is no longer in the trash"));
        return false;
    }
    QDir().mkpath(QFileInfo(item.originalPath).absolutePath());
    int code = 0;
    if (!FileOps::renameNoReplace(item.trashedPath, item.originalPath, &code)) {
        setError(error, QString::fromLocal8Bit(std::strerror(code)));
        return false;
    }
    ::unlink(QFile::encodeName(item.infoPath).constData());
    return true;
}

} // namespace quorl::Trash
