#include "platform/Trash.h"

#include "platform/FileOps.h"
#include "platform/PhotoFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <QUuid>

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorl::Trash
{

namespace
{

dev_t deviceOf(const QByteArray &path, bool *ok)
{
    struct stat st {
    };

    *ok = ::lstat(path.constData(), &st) == 0;
    return st.st_dev;
}

// The top folder of the filesystem that holds path: the highest ancestor on the same device.
QString topDirectory(const QString &path)
{
    bool ok = false;
    const dev_t device = deviceOf(QFile::encodeName(path), &ok);
    QString dir = QFileInfo(path).absolutePath();
    while (dir != QLatin1String("/")) {
        const QString parent = QFileInfo(dir).absolutePath();
        bool parentOk = false;
        if (deviceOf(QFile::encodeName(parent), &parentOk) != device || !parentOk)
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

// A batch's journal in a Trash's info/: ".quorl-trash-" and a UUID. Before a record takes its name, the
// journal names it with the file it is (FileOps::identity()); held (flock) while the batch runs, and removed
// as it ends.
constexpr QByteArrayView kJournalPrefix(".quorl-trash-");
// What a record's name adds to the name of its file in files/.
constexpr QByteArrayView kInfoSuffix(".trashinfo");

QByteArray journalEntry(const FileOps::FileIdentity &id, const QByteArray &name)
{
    QByteArray entry;
    for (const quint64 number :
        {id.device, id.inode, quint64(id.bornSeconds), quint64(id.bornNanoseconds), quint64(id.generation)})
        entry += QByteArray::number(number) + ' ';
    // A name never holds a NUL.
    return entry + name + '\0';
}

std::optional<std::pair<FileOps::FileIdentity, QByteArray>> parseEntry(QByteArrayView entry)
{
    quint64 numbers[5] = {};
    for (quint64 &number : numbers) {
        const qsizetype space = entry.indexOf(' ');
        bool ok = false;
        number = space > 0 ? entry.first(space).toULongLong(&ok) : 0;
        if (!ok)
            return std::nullopt;
        entry = entry.sliced(space + 1);
    }
    if (entry.isEmpty())
        return std::nullopt;
    FileOps::FileIdentity id;
    id.device = numbers[0];
    id.inode = numbers[1];
    id.bornSeconds = qint64(numbers[2]);
    id.bornNanoseconds = quint32(numbers[3]);
    id.generation = numbers[4];
    return std::make_pair(id, entry.toByteArray());
}

// A batch cut short (killed, the power gone) between a record taking its name and its file moving leaves the
// record beside a file still in its folder. Such a record of Quorl's own, named in a journal that no running
// batch holds and still the very file the journal names, whose file never reached files/, is removed; then
// the journal. Every other record, another program's above all, is left as it is.
// On a disk that makes no file without a name, a batch cut short between a record taking its name and the
// journal naming it by its identity leaves the journal's last entry naming the record by name alone. That
// record is Quorl's when it is still empty, its file never reached files/, and it was made no earlier than
// that entry was written (give or take the disk's two-second clock): another program's record of the same name
// would have been there before it, which is why the batch moved on to the next name.
void clearUnfinished(const QString &trash)
{
    const QByteArray folder = QFile::encodeName(trash + QStringLiteral("/info/"));
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;
    QList<QByteArray> journals;
    while (const struct dirent *entry = ::readdir(dir)) {
        if (QByteArrayView(entry->d_name).startsWith(kJournalPrefix))
            journals.append(folder + entry->d_name);
    }
    ::closedir(dir);
    const QByteArray files = QFile::encodeName(trash + QStringLiteral("/files/"));
    for (const QByteArray &journal : std::as_const(journals)) {
        const FileOps::Fd fd(::open(journal.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        // A batch that still runs holds its journal; this lock, once taken, keeps it from any other sweep.
        if (fd.get() < 0 || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
            continue;

        struct stat written {
        };

        QFile read;
        if (::fstat(fd.get(), &written) != 0 || !read.open(fd.get(), QIODevice::ReadOnly))
            continue;
        QList<QByteArray> lines = read.readAll().split('\0');
        // The journal ends with a NUL: what follows the last one is a line cut short, and never names a record.
        lines.removeLast();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const auto entry = parseEntry(lines.at(i));
            if (!entry || !entry->second.endsWith(kInfoSuffix) || entry->second.contains('/'))
                continue;
            const QByteArray record = folder + entry->second;

            struct stat moved {
            };

            if (::lstat((files + entry->second.chopped(kInfoSuffix.size())).constData(), &moved) == 0
                || errno != ENOENT)
                continue;
            if (entry->first.inode != 0) {
                if (FileOps::identity(QFile::decodeName(record)) == entry->first)
                    ::unlink(record.constData());
                continue;
            }

            struct stat made {
            };

            if (i == lines.size() - 1 && ::lstat(record.constData(), &made) == 0 && S_ISREG(made.st_mode)
                && made.st_size == 0 && made.st_mtim.tv_sec >= written.st_mtim.tv_sec - 2)
                ::unlink(record.constData());
        }
        ::unlink(journal.constData());
    }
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

Mover::Journal::Journal(const QString &trash)
    : m_folder(trash + QStringLiteral("/info/"))
{
}

Mover::Journal::~Journal()
{
    if (m_fd < 0)
        return;
    ::unlink(m_path.constData());
    ::close(m_fd);
}

bool Mover::Journal::note(const FileOps::FileIdentity &id, const QByteArray &recordName, int *errorCode)
{
    // Another process's sweep may take a journal for a leftover between its making and its lock: then a new
    // one is made.
    for (int attempt = 0; m_fd < 0 && attempt < 3; ++attempt) {
        m_path = QFile::encodeName(m_folder) + kJournalPrefix.toByteArray()
            + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1();
        m_fd = ::open(m_path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (m_fd < 0) {
            *errorCode = errno;
            return false;
        }
        if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    if (m_fd < 0) {
        *errorCode = EBUSY;
        return false;
    }
    if (FileOps::writeAll(m_fd, journalEntry(id, recordName)))
        return true;
    *errorCode = errno;
    return false;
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

Mover::Target *Mover::targetFor(dev_t device, const QString &path)
{
    if (const auto known = m_targets.find(device); known != m_targets.end())
        return &*known;
    if (!m_homeDevice) {
        m_homeTrash = homeTrash();
        bool ok = false;
        const dev_t home = deviceOf(QFile::encodeName(QFileInfo(m_homeTrash).absolutePath()), &ok);
        if (ok)
            m_homeDevice = home;
    }
    Target target;
    if (m_homeDevice && device == *m_homeDevice) {
        if (!ensureTrashFolders(m_homeTrash))
            return nullptr;
        target = {m_homeTrash, QString(), nullptr};
    } else {
        const auto [trash, topdir] = volumeTrash(path);
        if (trash.isEmpty())
            return nullptr;
        target = {trash, topdir, nullptr};
    }
    // The first file of a batch on this disk: what a batch cut short left of Quorl's own goes first.
    clearUnfinished(target.trash);
    target.journal = std::make_shared<Journal>(target.trash);
    return &*m_targets.insert(device, target);
}

std::optional<Item> Mover::move(const QString &path, QString *error)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (FileOps::isUndecodedName(absolute)) {
        setError(error, QStringLiteral("The name isn’t valid text"));
        return std::nullopt;
    }
    // Encoded once: looked at and renamed by these bytes, the name already checked above.
    const QByteArray source = QFile::encodeName(absolute);
    bool exists = false;
    const dev_t device = deviceOf(source, &exists);
    if (!exists) {
        setError(error, QStringLiteral("No such file"));
        return std::nullopt;
    }
    Target *const target = targetFor(device, absolute);
    if (!target) {
        setError(error, QStringLiteral("No trash folder can be used on this volume"));
        return std::nullopt;
    }
    const QString name = QFileInfo(absolute).fileName();
    const QString pathInInfo = target->topdir.isEmpty() ? absolute : QDir(target->topdir).relativeFilePath(absolute);
    const QByteArray info = infoRecord(pathInInfo, deletionDate());

    // A name is claimed by its .trashinfo, which no other program may have: the freedesktop Trash way to avoid
    // races between programs trashing files of the same name. The record is written first as a file of no
    // name and then linked to its name whole, so that it is never seen empty; the batch's journal names it
    // first, so that a batch cut short before the file moved leaves a record the next one knows for its own
    // (clearUnfinished()). A disk that cannot make a file of no name (FAT, FUSE, network shares) has the
    // record's name journaled, then the record made under it and journaled by its identity, then written.
    const QString infoFolder = target->trash + QStringLiteral("/info");
    bool foldersChecked = false;
    const auto madeAgain = [&] {
        // The trash was emptied away since this mover found it (a file manager removes the folders too): made
        // again, once.
        if (foldersChecked)
            return false;
        foldersChecked = true;
        return ensureTrashFolders(target->trash);
    };
    std::optional<FileOps::Fd> unnamed;
    std::optional<FileOps::FileIdentity> unnamedId;
    for (int attempt = 0; target->unnamedRecords && attempt < 2 && !unnamed; ++attempt) {
        const int fd = ::open(QFile::encodeName(infoFolder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0)
            unnamed.emplace(fd);
        else if (errno == EOPNOTSUPP || errno == EISDIR)
            target->unnamedRecords = false; // the disk never will (EISDIR: a kernel without O_TMPFILE)
        else if (errno != ENOENT || !madeAgain())
            break;
    }
    if (unnamed) {
        unnamedId = FileOps::identity(unnamed->get());
        if (!unnamedId || !FileOps::writeAll(unnamed->get(), info)) {
            setError(error, QStringLiteral("Cannot write the trash record"));
            return std::nullopt;
        }
    }
    const QByteArray unnamedPath = unnamed ? "/proc/self/fd/" + QByteArray::number(unnamed->get()) : QByteArray();
    for (int n = 1; n < 10000; ++n) {
        QString candidate = name;
        if (n > 1) {
            const PhotoName taken(name);
            candidate = taken.withBase(taken.base() + QStringLiteral(".%1").arg(n));
        }
        // The record's name adds ".trashinfo": a long name is shortened to leave room for it.
        static const QString kInfo = QStringLiteral(".trashinfo");
        candidate = FileOps::boundedName(QString(), candidate, kInfo).chopped(kInfo.size());
        const QString infoPath = infoFolder + QLatin1Char('/') + candidate + kInfo;
        const QString filesPath = target->trash + QStringLiteral("/files/") + candidate;
        const QByteArray infoName = QFile::encodeName(infoPath);
        const QByteArray recordName = QFile::encodeName(candidate + kInfo);
        int code = 0;
        if (unnamed) {
            if (!target->journal->note(*unnamedId, recordName, &code)) {
                setError(error, QString::fromLocal8Bit(std::strerror(code)));
                return std::nullopt;
            }
            if (::linkat(AT_FDCWD, unnamedPath.constData(), AT_FDCWD, infoName.constData(), AT_SYMLINK_FOLLOW) != 0) {
                code = errno;
                if (code == EEXIST)
                    continue;
                if (code == ENOENT && madeAgain()) {
                    --n;
                    continue;
                }
                setError(error, QString::fromLocal8Bit(std::strerror(code)));
                return std::nullopt;
            }
        } else {
            if (!target->journal->noteAboutToName(recordName, &code)) {
                setError(error, QString::fromLocal8Bit(std::strerror(code)));
                return std::nullopt;
            }
            const FileOps::Fd made(
                ::open(infoName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
            code = made.get() < 0 ? errno : 0;
            if (code == 0 && m_at)
                m_at(Moment::named, absolute);
            if (code == EEXIST)
                continue;
            if (code == ENOENT && madeAgain()) {
                --n;
                continue;
            }
            const std::optional<FileOps::FileIdentity> id =
                code == 0 ? FileOps::identity(made.get()) : std::optional<FileOps::FileIdentity>();
            if (code == 0 && (!id || !target->journal->note(*id, recordName, &code)))
                code = code == 0 ? EIO : code;
            const bool written = code == 0 && FileOps::writeAll(made.get(), info);
            if (code == 0 && !written) {
                ::unlink(infoName.constData());
                setError(error, QStringLiteral("Cannot write the trash record"));
                return std::nullopt;
            }
            if (code != 0) {
                if (made.get() >= 0)
                    ::unlink(infoName.constData());
                setError(error, QString::fromLocal8Bit(std::strerror(code)));
                return std::nullopt;
            }
        }
        if (m_at)
            m_at(Moment::claimed, absolute);
        if (FileOps::renameNoReplace(source, QFile::encodeName(filesPath), &code))
            return Item{filesPath, infoPath, absolute};
        ::unlink(infoName.constData());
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
