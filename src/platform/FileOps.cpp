#include "platform/FileOps.h"

#include "platform/Dispatch.h"
#include "platform/PhotoFiles.h"
#include "platform/Places.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <deque>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <glib.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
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

bool sameDirectory(const QString &a, const QString &b)
{
    struct stat one {
    };

    struct stat two {
    };

    return ::stat(QFile::encodeName(a).constData(), &one) == 0 && ::stat(QFile::encodeName(b).constData(), &two) == 0
        && S_ISDIR(one.st_mode) && S_ISDIR(two.st_mode) && one.st_dev == two.st_dev && one.st_ino == two.st_ino;
}

namespace
{

// An ioctl that fills a value gets a value of the size its request's number declares: that is what the kernel
// copies out, whatever the filesystem behind it keeps.
template <unsigned long Request, typename Value> int ioctlInto(int fd, Value *value)
{
    static_assert(sizeof(Value) == _IOC_SIZE(Request), "the value has the size the request declares");
    return ::ioctl(fd, Request, value);
}

// The identity statx found, with the inode generation read through fd when one is open (-1: none).
FileIdentity identityFrom(const struct statx &st, int fd)
{
    FileIdentity id;
    id.device = (quint64(st.stx_dev_major) << 32) | st.stx_dev_minor;
    id.inode = st.stx_ino;
    if (st.stx_mask & STATX_BTIME) {
        id.bornSeconds = st.stx_btime.tv_sec;
        id.bornNanoseconds = st.stx_btime.tv_nsec;
    }
    GenerationSlot generation = 0;
    if (fd >= 0 && readGeneration(fd, &generation))
        id.generation = quint32(generation); // the generation is 32 bits wide; ext4 fills only those
    return id;
}

} // namespace

std::optional<FileIdentity> identity(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct statx st = {};
    if (::statx(AT_FDCWD, name.constData(), AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_INO | STATX_BTIME, &st) != 0)
        return std::nullopt;
    if (!S_ISREG(st.stx_mode) && !S_ISDIR(st.stx_mode))
        return identityFrom(st, -1);
    // Opening neither reads nor blocks: no placeholder download, no FIFO wait.
    const Fd fd(::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    return identityFrom(st, fd.get());
}

bool readGeneration(int fd, GenerationSlot *slot)
{
    return ioctlInto<FS_IOC_GETVERSION>(fd, slot) == 0;
}

std::optional<FileIdentity> identity(int fd)
{
    struct statx st = {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_TYPE | STATX_INO | STATX_BTIME, &st) != 0)
        return std::nullopt;
    return identityFrom(st, fd);
}

bool renameNoReplace(const QString &from, const QString &to, int *errorCode)
{
    if (isUndecodedName(from)) {
        if (errorCode)
            *errorCode = EILSEQ;
        return false;
    }
    return renameNoReplace(QFile::encodeName(from), QFile::encodeName(to), errorCode);
}

bool renameNoReplace(const QByteArray &src, const QByteArray &dst, int *errorCode)
{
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

std::optional<QByteArray> undecodedEntry(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    const qsizetype slash = clean.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return std::nullopt;
    const QString folder = slash == 0 ? QStringLiteral("/") : clean.left(slash);
    const QString name = clean.mid(slash + 1);
    std::optional<QByteArray> native = isUndecodedName(folder) ? undecodedEntry(folder) : QFile::encodeName(folder);
    if (!native || name.isEmpty())
        return std::nullopt;
    DIR *dir = ::opendir(native->constData());
    if (!dir)
        return std::nullopt;
    std::optional<QByteArray> found;
    bool twice = false;
    while (const struct dirent *entry = ::readdir(dir)) {
        if (QFile::decodeName(entry->d_name) != name)
            continue;
        twice = found.has_value();
        if (twice)
            break;
        found = QByteArray(entry->d_name);
    }
    ::closedir(dir);
    if (!found || twice)
        return std::nullopt;
    return (native->endsWith('/') ? *native : *native + '/') + *found;
}

namespace
{

// The bytes keepNativeNames() was told, by cleaned path, and the order they came in (to forget the oldest).
struct KeptNames {
    QMutex lock;
    QHash<QString, QByteArray> bytes;
    std::deque<QString> order;
};

KeptNames &keptNames()
{
    static KeptNames kept;
    return kept;
}

bool hasUndecoded(const QString &path)
{
    return path.contains(QChar::ReplacementCharacter);
}

} // namespace

void keepNativeNames(const QHash<QString, QByteArray> &names)
{
    KeptNames &kept = keptNames();
    QMutexLocker locker(&kept.lock);
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        const QString path = QDir::cleanPath(it.key());
        if (!kept.bytes.contains(path))
            kept.order.push_back(path);
        kept.bytes.insert(path, it.value());
    }
    while (qsizetype(kept.order.size()) > kMaxKeptNames) {
        kept.bytes.remove(kept.order.front());
        kept.order.pop_front();
    }
}

namespace
{

std::optional<QByteArray> keptNativePath(const QString &path)
{
    if (!hasUndecoded(path))
        return std::nullopt;
    KeptNames &kept = keptNames();
    QMutexLocker locker(&kept.lock);
    const auto found = kept.bytes.constFind(QDir::cleanPath(path));
    if (found == kept.bytes.cend() || found->isEmpty())
        return std::nullopt;
    return *found;
}

} // namespace

QByteArray nativePath(const QString &path)
{
    return keptNativePath(path).value_or(QFile::encodeName(path));
}

QByteArray resolvedNativePath(const QString &path)
{
    if (std::optional<QByteArray> kept = keptNativePath(path))
        return *kept;
    if (hasUndecoded(path) && isUndecodedName(path)) {
        if (std::optional<QByteArray> found = undecodedEntry(path))
            return *found;
    }
    return QFile::encodeName(path);
}

QByteArray fileUri(const QString &path)
{
    // GLib's escaping, byte for byte: the thumbnails other programs filed are found by the hash of this text.
    gchar *text = g_filename_to_uri(nativePath(QDir::cleanPath(path)).constData(), nullptr, nullptr);
    if (!text)
        return {};
    QByteArray uri(text);
    g_free(text);
    return uri;
}

QString lastComponent(const QString &path)
{
    return QFileInfo(QDir::cleanPath(path)).fileName();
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

QString temporaryPath(const QString &target, const QString &kind)
{
    const QFileInfo info(target);
    return info.absolutePath() + QLatin1Char('/')
        + boundedName(QStringLiteral("."), info.fileName(), QStringLiteral(".quorl-") + kind);
}

namespace
{

// The statics the writers use are never destroyed: when the windowing system goes, Qt calls exit() from inside,
// and exit() destroys every static first made after its wait for the queued writes was registered before it
// runs that wait, under the writes still running.
const QStringList &temporaryKinds()
{
    static const QStringList &kinds = *new QStringList{QStringLiteral(".quorl-tmp"),
        QStringLiteral(".quorl-copy"),
        QStringLiteral(".quorl-import"),
        QStringLiteral(".quorl-rotate")};
    return kinds;
}

// "-" and a UUID in its text form, as QUuid writes it without braces.
bool endsWithUuid(QStringView text)
{
    constexpr qsizetype kLength = 37;
    if (text.size() < kLength || text.at(text.size() - kLength) != QLatin1Char('-'))
        return false;
    const QStringView uuid = text.right(kLength - 1);
    for (qsizetype i = 0; i < uuid.size(); ++i) {
        const QChar c = uuid.at(i);
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != QLatin1Char('-') : c.unicode() > 0x7f || !std::isxdigit(c.unicode()))
            return false;
    }
    return true;
}

// The names earlier versions wrote whole through a random temporary (".<name>-<uuid>.tmp"): sidecars, the
// settings file and the login item. Earlier copies and exports used that form for any photo's name, which
// another program may use as well: those are left alone.
bool isOldWholeFileName(QStringView name)
{
    static const QString loginItem = QLatin1String(Places::kAppId) + QStringLiteral(".desktop");
    return (name.endsWith(QLatin1String(".xmp")) && name.size() > 4) || name == QLatin1String("settings.json")
        || name == loginItem;
}

// Earlier versions' temporaries: ".<name>-<uuid>.tmp" of a file written whole (isOldWholeFileName()),
// ".quorl-rotate-<UUID>.<ext>" of turns.
bool isOldTemporaryName(QStringView name)
{
    if (name.startsWith(QLatin1String(".quorl-rotate-"))) {
        const QString base = PhotoName(name.toString()).base();
        return base.size() == 14 + 36 && base.size() < name.size() && endsWithUuid(base);
    }
    if (name.size() <= 1 + 37 + 4 || !name.startsWith(QLatin1Char('.')) || !name.endsWith(QLatin1String(".tmp"))
        || !endsWithUuid(name.chopped(4)))
        return false;
    return isOldWholeFileName(name.sliced(1, name.size() - 1 - 37 - 4));
}

// Another open file holds a lock on fd's file: flock(2), or a POSIX record lock (fcntl, lockf), which other
// programs and network file systems take instead. fd keeps the flock it took, so that no writer of Quorl's
// takes the file while it is removed.
bool heldElsewhere(int fd)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && (errno == EWOULDBLOCK || errno == EINTR))
        return true;
    struct flock probe = {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    // An open file description's query sees every process's record locks, this one's included.
    return ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

bool sameEntry(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

bool isTemporaryName(QStringView name)
{
    if (isOldTemporaryName(name))
        return true;
    if (!name.startsWith(QLatin1Char('.')))
        return false;
    for (const QString &kind : temporaryKinds()) {
        if (name.endsWith(kind) && name.size() > 1 + kind.size())
            return true;
    }
    return false;
}

bool removeUnlessHeld(int dirFd, const QByteArray &name)
{
    const int fd = ::openat(dirFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return errno == ENOENT;
    Fd held(fd);

    struct stat opened {
    };

    struct stat named {
    };

    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode))
        return false;
    if (heldElsewhere(fd))
        return false;
    // Earlier versions took no lock: a minute is far longer than any of their writes took.
    if (isOldTemporaryName(QFile::decodeName(name)) && opened.st_mtim.tv_sec > ::time(nullptr) - 60)
        return false;
    // Still the file that was checked: a writer may have replaced a leftover meanwhile.
    if (::fstatat(dirFd, name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !sameEntry(opened, named))
        return errno == ENOENT;
    return ::unlinkat(dirFd, name.constData(), 0) == 0 || errno == ENOENT;
}

int createTemporary(int dirFd, const QByteArray &path, unsigned mode, int *errorCode)
{
    const auto failed = [errorCode](int code) {
        if (errorCode)
            *errorCode = code;
        return -1;
    };
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd =
            ::openat(dirFd, path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode_t(mode));
        if (fd < 0) {
            if (errno != EEXIST)
                return failed(errno);
            if (!removeUnlessHeld(dirFd, path))
                return failed(EBUSY);
            continue;
        }
        // A filesystem without locks (some network mounts) gets none: its temporaries are still removed by
        // the next write of their target, only a sweep may then take one that is being written.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            ::close(fd);
            return failed(EBUSY);
        }

        struct stat opened {
        };

        struct stat named {
        };

        // A sweep may have taken the new file for a leftover between its creation and the lock.
        if (::fstat(fd, &opened) == 0 && ::fstatat(dirFd, path.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
            && sameEntry(opened, named))
            return fd;
        ::close(fd);
    }
    return failed(EBUSY);
}

int createTemporary(const QString &path, unsigned mode, int *errorCode)
{
    // Every writer sweeps: a rotation, copy or export cut short leaves no temporary once this process writes
    // into its folder again, whatever it writes there.
    removeLeftoversOnce(QFileInfo(path).absolutePath());
    return createTemporary(AT_FDCWD, QFile::encodeName(path), mode, errorCode);
}

int createTemporaryOrFresh(QString *path, unsigned mode, int *errorCode)
{
    int code = 0;
    const int fd = createTemporary(*path, mode, &code);
    if (fd >= 0 || code != EBUSY) {
        if (fd < 0 && errorCode)
            *errorCode = code;
        return fd;
    }
    const QFileInfo info(*path);
    const QString name = info.fileName();
    const qsizetype kind = name.lastIndexOf(QLatin1String(".quorl-"));
    const QString stem = kind > 1 ? name.mid(1, kind - 1) : name.mid(1);
    *path = hiddenTempPath(info.absolutePath(), stem, kind > 1 ? name.mid(kind) : QStringLiteral(".quorl-tmp"));
    return createTemporary(*path, mode, errorCode);
}

int removeLeftovers(const QString &folder)
{
    const int dirFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return 0;
    DIR *dir = ::fdopendir(::dup(dirFd));
    if (!dir) {
        ::close(dirFd);
        return 0;
    }
    QList<QByteArray> found;
    while (const struct dirent *entry = ::readdir(dir)) {
        // Only hidden names can be ours: most entries are passed over without decoding them.
        if (entry->d_name[0] != '.' || (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN))
            continue;
        const QByteArray name(entry->d_name);
        if (isTemporaryName(QFile::decodeName(name)))
            found.append(name);
    }
    ::closedir(dir);
    int removed = 0;
    for (const QByteArray &name : std::as_const(found)) {
        if (removeUnlessHeld(dirFd, name))
            ++removed;
    }
    ::close(dirFd);
    return removed;
}

void removeLeftoversOnce(const QString &folder)
{
    // Never destroyed, as temporaryKinds() says.
    static QMutex &lock = *new QMutex;
    static QSet<QString> &swept = *new QSet<QString>;
    {
        const QMutexLocker locked(&lock);
        if (swept.contains(folder))
            return;
        swept.insert(folder);
    }
    removeLeftovers(folder);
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

namespace
{

// The permissions a file that replaces path gets: path's own.
mode_t replacementMode(const QString &path)
{
    struct stat st {
    };

    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0644;
}

// The temporary of path, made with path's permissions and locked. One temporary per target: another write of
// the same file (another thread, another Quorl) is let finish first, for waitMs at most. -1 when none can be
// had, with errorCode EBUSY when another writer kept it.
int lockedTemporary(const QString &path, const QString &temp, int waitMs, int *errorCode)
{
    const mode_t mode = replacementMode(path);
    int fd = -1;
    int code = 0;
    for (int waited = 0; (fd = createTemporary(temp, mode, &code)) < 0 && code == EBUSY && waited < waitMs; waited += 5)
        ::usleep(5000);
    if (fd < 0 && errorCode)
        *errorCode = code;
    return fd;
}

// Fills a temporary taken for path, flushes it and renames it into place; the temporary goes on failure.
bool writeThrough(int fd, const QString &temp, const QString &path, const QByteArray &bytes, int *errorCode)
{
    // The descriptor outlives the guard: a temporary removed on failure is removed while its lock holds, so
    // that it is never a waiting writer's new one.
    Fd out(fd);
    TempFileGuard guard(temp);
    // Renamed while still open, for the same reason; the flush has reported any write error.
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0
        || ::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
        if (errorCode)
            *errorCode = errno != 0 ? errno : EIO; // a write that took nothing sets none
        return false;
    }
    guard.release();
    return true;
}

} // namespace

bool atomicWrite(const QString &path, const QByteArray &bytes, int *errorCode, int waitMs)
{
    const QString temp = temporaryPath(path, QStringLiteral("tmp"));
    const int fd = lockedTemporary(path, temp, waitMs, errorCode);
    return fd >= 0 && writeThrough(fd, temp, QFileInfo(path).absoluteFilePath(), bytes, errorCode);
}

bool atomicWriteLast(const QString &path, const QByteArray &bytes, int waitMs, int *errorCode)
{
    QString temp = temporaryPath(path, QStringLiteral("tmp"));
    int code = 0;
    int fd = lockedTemporary(path, temp, waitMs, &code);
    if (fd < 0 && code == EBUSY)
        fd = createTemporaryOrFresh(&temp, replacementMode(path), &code);
    if (fd < 0) {
        if (errorCode)
            *errorCode = code;
        return false;
    }
    return writeThrough(fd, temp, QFileInfo(path).absoluteFilePath(), bytes, errorCode);
}

namespace
{

// Filesystems on a local disk, whose syncfs() writes every dirty file of theirs to the disk and reports a
// failure: a network or FUSE mount may answer without flushing what its server holds.
bool flushesAsAWhole(int fd)
{
    struct statfs fs {
    };

    if (::fstatfs(fd, &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case EXT4_SUPER_MAGIC: // ext2, ext3 and ext4 share it
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case TMPFS_MAGIC:
        return true;
    default:
        return false;
    }
}

// How many flushes of single temporaries run side by side. On FUSE mounts of a local disk (bench_batch_flush)
// four took three quarters of the time of one after another where the daemon serves several requests at once,
// and as long where it serves one at a time.
constexpr size_t kFlushThreads = 4;

} // namespace

AtomicWriteBatch::~AtomicWriteBatch()
{
    discard();
}

void AtomicWriteBatch::discard()
{
    // Unlinked while still locked, so that no other writer takes the name in between.
    for (const Staged &staged : std::as_const(m_staged)) {
        ::unlink(QFile::encodeName(staged.temp).constData());
        ::close(staged.fd);
    }
    m_staged.clear();
    m_paths.clear();
}

bool AtomicWriteBatch::holds(const QString &path) const
{
    return m_paths.contains(path);
}

bool AtomicWriteBatch::stage(const QString &path, const QByteArray &bytes)
{
    const QString temp = temporaryPath(path, QStringLiteral("tmp"));
    const int fd = lockedTemporary(path, temp, kHeldWaitMs, nullptr);
    if (fd < 0)
        return false;
    if (!writeAll(fd, bytes)) {
        ::unlink(QFile::encodeName(temp).constData());
        ::close(fd);
        return false;
    }
    const QFileInfo target(path);
    m_staged.append({target.absoluteFilePath(), target.absolutePath(), temp, fd});
    m_paths.insert(path);
    return true;
}

int AtomicWriteBatch::flush(int fd) const
{
    return m_flush ? m_flush(fd) : ::fsync(fd);
}

QList<AtomicWriteBatch::Committed> AtomicWriteBatch::commit()
{
    // Plain bools, one per write: the flushing threads each set their own.
    std::vector<char> written(size_t(m_staged.size()), 1);

    // One flush per folder the temporaries are in (a batch is nearly always one folder); each temporary on
    // its own where a flush of the whole promises nothing.
    struct Folder {
        int fd = -1;
        bool flushed = false;
        bool renamedInto = false;
    };

    QHash<QString, Folder> folders;
    std::vector<qsizetype> single; // the writes whose temporaries are flushed one by one
    for (qsizetype i = 0; i < m_staged.size(); ++i) {
        auto folder = folders.find(m_staged[i].folder);
        if (folder == folders.end()) {
            Folder opened;
            opened.fd = ::open(QFile::encodeName(m_staged[i].folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            opened.flushed = opened.fd >= 0 && flushesAsAWhole(opened.fd) && ::syncfs(opened.fd) == 0;
            folder = folders.insert(m_staged[i].folder, opened);
        }
        if (!folder->flushed)
            single.push_back(i);
    }
    // Where each flush is a round trip (FUSE, a network share), one after another they add up to a minute for
    // a large folder; side by side they overlap.
    std::atomic<size_t> next = 0;
    const auto flushSome = [&] {
        for (size_t n; (n = next++) < single.size();)
            written[size_t(single[n])] = flush(m_staged[single[n]].fd) == 0;
    };
    // A helper that cannot start leaves its share to the others: they take the flushes one by one.
    JoinedThreads helpers;
    for (size_t t = 1; t < std::min(kFlushThreads, single.size()); ++t)
        helpers.start(flushSome);
    flushSome();
    helpers.join();

    for (qsizetype i = 0; i < m_staged.size(); ++i) {
        const Staged &staged = m_staged[i];
        const QByteArray temp = QFile::encodeName(staged.temp);
        // Renamed while still open and locked, as atomicWrite() does.
        if (written[size_t(i)] && ::rename(temp.constData(), QFile::encodeName(staged.path).constData()) != 0)
            written[size_t(i)] = false;
        if (written[size_t(i)])
            folders[staged.folder].renamedInto = true;
        else
            ::unlink(temp.constData());
        ::close(staged.fd);
    }
    // The new names reach the disk too: what the window shows survives a crash. A name that may not is in place
    // all the same, and every reader finds it: it is told apart, not called unwritten.
    QSet<QString> unflushed;
    for (auto folder = folders.cbegin(); folder != folders.cend(); ++folder) {
        if (folder->renamedInto && (folder->fd < 0 || flush(folder->fd) != 0))
            unflushed.insert(folder.key());
        if (folder->fd >= 0)
            ::close(folder->fd);
    }
    QList<Committed> outcome;
    outcome.reserve(m_staged.size());
    for (qsizetype i = 0; i < m_staged.size(); ++i) {
        outcome.append(!written[size_t(i)]               ? Committed::failed
                : unflushed.contains(m_staged[i].folder) ? Committed::unconfirmed
                                                         : Committed::flushed);
    }
    m_staged.clear();
    m_paths.clear();
    return outcome;
}

} // namespace quorl::FileOps
