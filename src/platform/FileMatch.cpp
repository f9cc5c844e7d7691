#include "platform/FileMatch.h"

#include "platform/FileOps.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace quorl::FileMatch
{

namespace
{

// statfs(2) magic numbers (linux/magic.h names the first; the kernel's exFAT driver defines the second).
constexpr decltype(statfs::f_type) kMsdosMagic = 0x4d44;
constexpr decltype(statfs::f_type) kExfatMagic = 0x2011BAB0;

// Calls read(done) until size bytes are in or the file ends; the count read, or -1 on an error.
template <typename Read> qint64 readLoop(qint64 size, Read read)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = read(done);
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

// Fills the buffer from fd unless the file ends first; the count read, or -1 on an error.
qint64 readUpTo(int fd, char *data, qint64 size)
{
    return readLoop(size, [&](qint64 done) {
        return ::read(fd, data + done, size_t(size - done));
    });
}

// Reads size bytes at offset unless the file ends first; the count read, or -1 on an error.
qint64 readAt(int fd, char *data, qint64 size, qint64 offset)
{
    return readLoop(size, [&](qint64 done) {
        return ::pread(fd, data + done, size_t(size - done), off_t(offset + done));
    });
}

} // namespace

qint64 stepNs(TimeSteps steps)
{
    switch (steps) {
    case TimeSteps::fat:
        return 2'000'000'000;
    case TimeSteps::exfat:
        return 10'000'000;
    case TimeSteps::fine:
        break;
    }
    return 1'000;
}

TimeSteps timeSteps(const QString &path)
{
    // A FAT or exFAT file system through FUSE counts as fine: its copies then differ in time by less than
    // a step but more than a microsecond, and their bytes decide, which is slower but never wrong.
    struct statfs fs {
    };

    if (::statfs(QFile::encodeName(path).constData(), &fs) != 0)
        return TimeSteps::fine;
    if (fs.f_type == kMsdosMagic)
        return TimeSteps::fat;
    if (fs.f_type == kExfatMagic)
        return TimeSteps::exfat;
    return TimeSteps::fine;
}

std::optional<Stamp> stamp(const QString &path)
{
    struct stat st {
    };

    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return Stamp{
        qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1'000'000'000 + qint64(st.st_mtim.tv_nsec), timeSteps(path)};
}

Likeness compare(const Stamp &a, const Stamp &b)
{
    if (a.size != b.size)
        return Likeness::different;
    const qint64 step = std::max(stepNs(a.steps), stepNs(b.steps));
    return std::llabs(a.modifiedNs - b.modifiedNs) < step ? Likeness::same : Likeness::unsure;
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

bool sameSample(const QString &a, const QString &b)
{
    FileOps::Fd left(::open(QFile::encodeName(a).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    FileOps::Fd right(::open(QFile::encodeName(b).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));

    struct stat one {
    };

    struct stat two {
    };

    if (left.get() < 0 || right.get() < 0 || ::fstat(left.get(), &one) != 0 || ::fstat(right.get(), &two) != 0
        || one.st_size != two.st_size)
        return false;
    const qint64 size = one.st_size;
    // The head, then the tail where it does not overlap the head.
    const qint64 head = std::min(size, kSampleBytes);
    const qint64 tailStart = std::max(head, size - kSampleBytes);
    QByteArray mine(kSampleBytes, Qt::Uninitialized);
    QByteArray theirs(kSampleBytes, Qt::Uninitialized);
    for (const auto &[offset, length] : {std::pair{qint64(0), head}, std::pair{tailStart, size - tailStart}}) {
        if (length == 0)
            continue;
        if (readAt(left.get(), mine.data(), length, offset) != length
            || readAt(right.get(), theirs.data(), length, offset) != length
            || std::memcmp(mine.constData(), theirs.constData(), size_t(length)) != 0)
            return false;
    }
    return true;
}

void readAhead(const QString &a, const QString &b, Likeness likeness)
{
    if (likeness != Likeness::same)
        return;
    for (const QString *path : {&a, &b}) {
        const FileOps::Fd fd(::open(QFile::encodeName(*path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));

        struct stat st {
        };

        if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0)
            continue;
        ::posix_fadvise(fd.get(), 0, off_t(std::min<qint64>(st.st_size, kSampleBytes)), POSIX_FADV_WILLNEED);
        if (st.st_size > kSampleBytes)
            ::posix_fadvise(fd.get(),
                off_t(std::max<qint64>(kSampleBytes, st.st_size - kSampleBytes)),
                off_t(kSampleBytes),
                POSIX_FADV_WILLNEED);
    }
}

bool sameContent(const QString &a, const QString &b, Likeness likeness)
{
    switch (likeness) {
    case Likeness::different:
        return false;
    case Likeness::same:
        return sameSample(a, b);
    case Likeness::unsure:
        break;
    }
    return sameBytes(a, b);
}

bool sameFile(const QString &a, const QString &b)
{
    const std::optional<Stamp> left = stamp(a);
    const std::optional<Stamp> right = stamp(b);
    if (!left || !right)
        return false;
    return sameContent(a, b, compare(*left, *right));
}

} // namespace quorl::FileMatch
