#include "platform/FileOps.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace quorl::FileOps
{

bool entryExists(const QString &path)
{
    struct stat st {
    };

    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool isUndecodedName(const QString &path)
{
    return path.contains(QChar::ReplacementCharacter) && !entryExists(path);
}

bool isDirectory(const QString &path)
{
    struct stat st {
    };

    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isRegularFile(const QString &path)
{
    struct stat st {
    };

    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<FileIdentity> identity(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct statx st = {};
    if (::statx(AT_FDCWD, name.constData(), AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_INO | STATX_BTIME, &st) != 0)
        return std::nullopt;
    FileIdentity id;
    id.device = (quint64(st.stx_dev_major) << 32) | st.stx_dev_minor;
    id.inode = st.stx_ino;
    if (st.stx_mask & STATX_BTIME) {
        id.bornSeconds = st.stx_btime.tv_sec;
        id.bornNanoseconds = st.stx_btime.tv_nsec;
    }
    if (S_ISREG(st.stx_mode) || S_ISDIR(st.stx_mode)) {
        // Opening neither reads nor blocks: no placeholder download, no FIFO wait.
        const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd >= 0) {
            int generation = 0;
            if (::ioctl(fd, FS_IOC_GETVERSION, &generation) == 0)
                id.generation = quint32(generation);
            ::close(fd);
        }
    }
    return id;
}

bool renameNoReplace(const QString &from, const QString &to, int *errorCode)
{
    if (isUndecodedName(from)) {
        if (errorCode)
            *errorCode = EILSEQ;
        return false;
    }
    const QByteArray src = QFile::encodeName(from);
    const QByteArray dst = QFile::encodeName(to);
    int rc = ::renameat2(AT_FDCWD, src.constData(), AT_FDCWD, dst.constData(), RENAME_NOREPLACE);
    if (rc != 0 && errno == EINVAL) {
        // Some filesystems (older FUSE, network mounts) reject the flag itself. Fall back to a checked
        // rename: the window between the check and the rename is the best such a filesystem offers.
        struct stat st {
        };

        if (::lstat(dst.constData(), &st) == 0) {
            errno = EEXIST;
            rc = -1;
        } else {
            rc = ::rename(src.constData(), dst.constData());
        }
    }
    if (rc != 0 && errorCode)
        *errorCode = errno;
    return rc == 0;
}

QString boundedName(const QString &prefix, const QString &name, const QString &suffix)
{
    const QByteArray head = QFile::encodeName(prefix);
    const QByteArray body = QFile::encodeName(name);
    const QByteArray tail = QFile::encodeName(suffix);
    const qsizetype room = kMaxNameBytes - head.size() - tail.size();
    if (body.size() <= room)
        return prefix + name + suffix;
    const QByteArray hash = QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex().left(16);
    qsizetype keep = std::max<qsizetype>(0, room - 1 - hash.size());
    // Never cut inside a UTF-8 character: the kept part is whole characters.
    while (keep > 0 && (quint8(body.at(keep)) & 0xC0) == 0x80)
        --keep;
    return QFile::decodeName(head + body.left(keep) + '~' + hash + tail);
}

QString hiddenTempPath(const QString &folder, const QString &stem, const QString &suffix)
{
    QString path;
    do {
        const QString unique = QLatin1Char('-') + QUuid::createUuid().toString(QUuid::WithoutBraces) + suffix;
        path = folder + QLatin1Char('/') + boundedName(QStringLiteral("."), stem, unique);
    } while (entryExists(path));
    return path;
}

int createExclusive(const QString &path, unsigned mode, int *errorCode)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode_t(mode));
    if (fd < 0 && errorCode)
        *errorCode = errno;
    return fd;
}

std::optional<qint64> regularFileSize(const QString &path)
{
    struct stat st {
    };

    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return qint64(st.st_size);
}

void copyExtendedAttributes(int fromFd, int toFd, bool userOnly)
{
    const ssize_t size = ::flistxattr(fromFd, nullptr, 0);
    if (size <= 0)
        return;
    QByteArray names(size, Qt::Uninitialized);
    const ssize_t got = ::flistxattr(fromFd, names.data(), size_t(names.size()));
    if (got <= 0)
        return;
    names.truncate(got);
    for (const QByteArray &name : names.split('\0')) {
        if (name.isEmpty() || (userOnly && !name.startsWith("user.")))
            continue;
        const ssize_t length = ::fgetxattr(fromFd, name.constData(), nullptr, 0);
        if (length < 0)
            continue;
        QByteArray value(length, Qt::Uninitialized);
        const ssize_t read = ::fgetxattr(fromFd, name.constData(), value.data(), size_t(value.size()));
        if (read < 0)
            continue;
        if (::fsetxattr(toFd, name.constData(), value.constData(), size_t(read), 0) != 0
            && (errno == ENOTSUP || errno == EOPNOTSUPP))
            return;
    }
}

bool syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

Fd::~Fd()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool Fd::close()
{
    const int fd = m_fd;
    m_fd = -1;
    return ::close(fd) == 0;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

bool readAll(int fd, qint64 size, QByteArray *bytes)
{
    bytes->resize(qsizetype(size));
    qsizetype done = 0;
    while (done < bytes->size()) {
        const ssize_t n = ::read(fd, bytes->data() + done, size_t(bytes->size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

TempFileGuard::~TempFileGuard()
{
    if (!m_path.isEmpty())
        ::unlink(QFile::encodeName(m_path).constData());
}

bool atomicWrite(const QString &path, const QByteArray &bytes)
{
    const QFileInfo info(path);
    const QString temp = hiddenTempPath(info.absolutePath(), info.fileName(), QStringLiteral(".tmp"));
    mode_t mode = 0644;

    struct stat st {
    };

    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        mode = st.st_mode & 07777;
    const int fd = createExclusive(temp, mode);
    if (fd < 0)
        return false;
    TempFileGuard guard(temp);
    if (!writeAll(fd, bytes)) {
        ::close(fd);
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!synced || !closed)
        return false;
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(info.absoluteFilePath()).constData()) != 0)
        return false;
    guard.release();
    return true;
}

} // namespace quorl::FileOps
