#include "platform/FileTransfer.h"

#include "platform/FileOps.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace quorl::FileTransfer
{

namespace
{

bool fail(QString *error, int code)
{
    if (error)
        *error = QString::fromLocal8Bit(std::strerror(code));
    return false;
}

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

bool copyBytes(int in, int out, const Step &step)
{
    const auto goesOn = [&step](qint64 bytes) {
        if (!step || step(bytes))
            return true;
        errno = ECANCELED;
        return false;
    };
    // In the kernel where it can (no trip through user memory; a server-side copy on network mounts);
    // read and write where the filesystems cannot, from wherever the kernel stopped.
    // In steps, each handed to the disk at once: the disk writes one step while the next is copied, so the
    // flush that ends a copy finds little left to do.
    constexpr size_t kStep = size_t(8) << 20;
    off64_t written = 0;
    for (;;) {
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, kStep, 0);
        if (n > 0) {
            ::sync_file_range(out, written, n, SYNC_FILE_RANGE_WRITE);
            written += n;
            if (!goesOn(n))
                return false;
        }
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EXDEV && errno != ENOSYS && errno != EOPNOTSUPP && errno != EINVAL)
                return false;
            break;
        }
    }
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), size_t(buffer.size()));
        if (got == 0)
            return true;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        ssize_t done = 0;
        while (done < got) {
            const ssize_t n = ::write(out, buffer.constData() + done, size_t(got - done));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            done += n;
        }
        if (!goesOn(got))
            return false;
    }
}

} // namespace

QString tempPath(const QString &to)
{
    return FileOps::temporaryPath(to, QStringLiteral("copy"));
}

bool copyFile(const QString &from, const QString &to, QString *error)
{
    return copyFile(from, to, tempPath(to), error);
}

bool copyFile(const QString &from, const QString &to, QString *error, const Step &step)
{
    return copyFile(from, to, tempPath(to), error, nullptr, step);
}

bool copyFile(const QString &from,
    const QString &to,
    const QString &fixedTemp,
    QString *error,
    bool *sizeMismatch,
    const Step &step)
{
    const QFileInfo target(to);
    if (FileOps::isUndecodedName(from))
        return fail(error, QStringLiteral("The name isn’t valid text"));
    if (FileOps::entryExists(to))
        return fail(error, EEXIST);
    // Non-blocking until it is known to be a regular file: opening a FIFO for reading would wait for a writer.
    FileOps::Fd in(::open(QFile::encodeName(from).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (in.get() < 0)
        return fail(error, errno);

    struct stat st {
    };

    if (::fstat(in.get(), &st) != 0)
        return fail(error, errno);
    if (!S_ISREG(st.st_mode))
        return fail(error, QStringLiteral("Not a regular file"));
    ::fcntl(in.get(), F_SETFL, ::fcntl(in.get(), F_GETFL) & ~O_NONBLOCK);

    // A copy cut short (the program killed, the power gone) left its temporary under this same name: it is
    // nobody's file, and this copy takes its place. One that another running copy holds (two jobs into one
    // folder) is left to it, and this copy takes a fresh name of the same pattern.
    int code = 0;
    QString temp = fixedTemp;
    FileOps::Fd out(FileOps::createTemporaryOrFresh(&temp, st.st_mode & 0777, &code));
    if (out.get() < 0)
        return fail(error, code);
    FileOps::TempFileGuard guard(temp);

    if (!copyBytes(in.get(), out.get(), step))
        return fail(error, errno);
    // The user.* attributes only: the others belong to the system (ACLs, security labels) and are not
    // ours to carry to another place.
    FileOps::copyExtendedAttributes(in.get(), out.get(), true);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out.get(), times);
    if (::fsync(out.get()) != 0)
        return fail(error, errno);

    struct stat written {
    };

    if (::fstat(out.get(), &written) != 0 || written.st_size != st.st_size) {
        if (sizeMismatch)
            *sizeMismatch = true;
        return fail(error, QStringLiteral("The copy is incomplete"));
    }
    // Renamed while still open: the lock on the temporary keeps a sweep from taking it until it has its name
    // (the flush above already reported any write error).
    if (!FileOps::renameNoReplace(temp, target.absoluteFilePath(), &code))
        return fail(error, code);
    guard.release();
    out.close();
    return true;
}

bool placeFile(const QString &from, const QString &to, bool *copied, QString *error)
{
    *copied = false;
    int code = 0;
    if (FileOps::renameNoReplace(from, to, &code))
        return true;
    if (code == EILSEQ)
        return fail(error, QStringLiteral("The name isn’t valid text"));
    if (code != EXDEV)
        return fail(error, code);
    if (!copyFile(from, to, error))
        return false;
    *copied = true;
    return true;
}

bool moveFile(const QString &from, const QString &to, QString *error)
{
    bool copied = false;
    if (!placeFile(from, to, &copied, error))
        return false;
    if (!copied)
        return true;
    // The source goes only once the copy's name is on the disk too: a crash in between leaves two files.
    if (!FileOps::syncFolder(QFileInfo(to).absolutePath())) {
        const int code = errno;
        ::unlink(QFile::encodeName(to).constData());
        return fail(error, code);
    }
    // The copy is complete; a source that cannot go leaves two files, never none. One that another program
    // removed meanwhile is gone as a move would leave it: the move is done.
    if (::unlink(QFile::encodeName(from).constData()) != 0 && errno != ENOENT)
        return fail(error, errno);
    return true;
}

} // namespace quorl::FileTransfer
