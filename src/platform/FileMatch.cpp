#include "platform/FileMatch.h"

#include "platform/FileOps.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorl::FileMatch
{

namespace
{

constexpr qint64 kTimeStepNs = 2'000'000'000;

// Fills the buffer from fd unless the file ends first; the count read, or -1 on an error.
qint64 readUpTo(int fd, char *data, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

} // namespace

std::optional<Stamp> stamp(const QString &path)
{
    struct stat st {
    };

    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return Stamp{qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1'000'000'000 + qint64(st.st_mtim.tv_nsec)};
}

Likeness compare(const Stamp &a, const Stamp &b)
{
    if (a.size != b.size)
        return Likeness::different;
    return std::llabs(a.modifiedNs - b.modifiedNs) < kTimeStepNs ? Likeness::same : Likeness::unsure;
}

bool sameBytes(const QString &a, const QString &b)
{
    FileOps::Fd left(::open(QFile::encodeName(a).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    FileOps::Fd right(::open(QFile::encodeName(b).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (left.get() < 0 || right.get() < 0)
        return false;
    ::posix_fadvise(left.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    ::posix_fadvise(right.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    constexpr qint64 kStep = qint64(1) << 20;
    QByteArray one(kStep, Qt::Uninitialized);
    QByteArray two(kStep, Qt::Uninitialized);
    for (;;) {
        const qint64 got = readUpTo(left.get(), one.data(), kStep);
        const qint64 other = readUpTo(right.get(), two.data(), kStep);
        if (got < 0 || other < 0 || got != other)
            return false;
        if (got == 0)
            return true;
        if (std::memcmp(one.constData(), two.constData(), size_t(got)) != 0)
            return false;
    }
}

bool sameFile(const QString &a, const QString &b)
{
    const std::optional<Stamp> left = stamp(a);
    const std::optional<Stamp> right = stamp(b);
    if (!left || !right)
        return false;
    switch (compare(*left, *right)) {
    case Likeness::same:
        return true;
    case Likeness::different:
        return false;
    case Likeness::unsure:
        break;
    }
    return sameBytes(a, b);
}

} // namespace quorl::FileMatch
