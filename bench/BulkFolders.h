#pragma once

// What the benchmarks of bulk actions in large folders share: the folders of many photos they make, the
// floors their work is held against (the same system calls made in a plain loop) and their report lines.

#include "StallMeter.h"
#include "metadata/RatingStore.h"
#include "platform/FileTags.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cstdio>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace quorl::bench
{

inline constexpr double kStallLimitMs = 50;
inline constexpr double kRatioLimit = 1.5;

inline QStringList makeFiles(const QString &folder, const QString &stem, int count, const QByteArray &bytes = {})
{
    QDir().mkpath(folder);
    QStringList files;
    files.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString path =
            folder + QLatin1Char('/') + stem + QStringLiteral("_%1.jpg").arg(i, 6, 10, QLatin1Char('0'));
        const int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd >= 0) {
            if (!bytes.isEmpty() && ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size())
                std::fprintf(stderr, "could not write %s\n", qPrintable(path));
            ::close(fd);
        }
        files.append(path);
    }
    return files;
}

inline QStringList everyNth(const QStringList &photos, int n)
{
    QStringList result;
    for (qsizetype i = 0; i < photos.size(); i += n)
        result.append(photos[i]);
    return result;
}

// Floors: the system calls each file costs, in a plain loop.
inline double sidecarFloor(const QStringList &photos)
{
    constexpr qsizetype kPerFlush = 256; // as the sidecar writer shares its flushes
    const QByteArray folder = QFile::encodeName(QFileInfo(photos.value(0)).absolutePath());
    QElapsedTimer clock;
    clock.start();
    const QByteArray text(600, ' ');
    for (qsizetype first = 0; first < photos.size(); first += kPerFlush) {
        const qsizetype end = std::min(photos.size(), first + kPerFlush);
        QList<int> open;
        QList<QByteArray> paths;
        for (qsizetype i = first; i < end; ++i) {
            // Beside the real sidecars, which the undo still reads.
            paths.append(QFile::encodeName(RatingStore::sidecarPath(photos[i])) + ".floor");
            // The sidecar is read before it is edited.
            const int existing = ::open(paths.last().constData(), O_RDONLY | O_CLOEXEC);
            if (existing >= 0)
                ::close(existing);
            const QByteArray temp = paths.last() + "-tmp";
            const int fd = ::open(temp.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
            if (fd < 0 || ::write(fd, text.constData(), size_t(text.size())) != text.size())
                return -1;
            open.append(fd);
        }
        const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0 || ::syncfs(dir) != 0)
            return -1;
        for (qsizetype i = 0; i < open.size(); ++i) {
            if (::rename((paths[i] + "-tmp").constData(), paths[i].constData()) != 0)
                return -1;
            ::close(open[i]);
        }
        if (::fsync(dir) != 0)
            return -1;
        ::close(dir);
    }
    const double ms = clock.nsecsElapsed() / 1e6;
    for (const QString &photo : photos)
        ::unlink((QFile::encodeName(RatingStore::sidecarPath(photo)) + ".floor").constData());
    return ms;
}

inline double tagFloor(const QStringList &photos)
{
    QElapsedTimer clock;
    clock.start();
    const QByteArray value("Pick");
    char old[256];
    for (const QString &photo : photos) {
        const QByteArray path = QFile::encodeName(photo);
        ::lgetxattr(path.constData(), FileTags::kAttribute, old, sizeof old);
        if (::lsetxattr(path.constData(), FileTags::kAttribute, value.constData(), size_t(value.size()), 0) != 0)
            return -1;
    }
    return clock.nsecsElapsed() / 1e6;
}

// Files of a folder of their own to the Trash: the photo and its sidecar looked at, the record claimed and
// written, the file renamed into the Trash.
inline double trashFloor(const QStringList &files, const QString &trash)
{
    QDir().mkpath(trash + QStringLiteral("/files"));
    QDir().mkpath(trash + QStringLiteral("/info"));
    QElapsedTimer clock;
    clock.start();
    for (const QString &file : files) {
        const QByteArray path = QFile::encodeName(file);

        struct stat st {
        };

        if (::lstat(path.constData(), &st) != 0)
            return -1;
        ::lstat(QFile::encodeName(RatingStore::sidecarPath(file)).constData(), &st);
        const QByteArray name = QFile::encodeName(QFileInfo(file).fileName());
        const QByteArray info = QFile::encodeName(trash) + "/info/" + name + ".trashinfo";
        const int fd = ::open(info.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return -1;
        const QByteArray record = "[Trash Info]\nPath=" + path + "\nDeletionDate=2026-01-01T00:00:00\n";
        const bool written = ::write(fd, record.constData(), size_t(record.size())) == record.size();
        ::close(fd);
        const QByteArray target = QFile::encodeName(trash) + "/files/" + name;
        if (!written || ::renameat2(AT_FDCWD, path.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) != 0)
            return -1;
    }
    return clock.nsecsElapsed() / 1e6;
}

// The trash floor of count files, measured half just before the action and half just after it, so that
// the disk's and the machine's load during the action weigh on the floor as much: the two halves' sum.
// Names of their own: the Trash holds the photos' names already. The files are made before either half.
class TrashFloor
{
public:
    TrashFloor(const QString &folder, int count, const QString &trash)
        : m_trash(trash)
    {
        const QStringList files = makeFiles(folder, QFileInfo(folder).fileName(), count);
        m_before = files.first(count / 2);
        m_after = files.sliced(count / 2);
        ::sync();
        m_ms = trashFloor(m_before, m_trash);
    }

    double afterAction() const
    {
        const double after = trashFloor(m_after, m_trash);
        return m_ms < 0 || after < 0 ? -1 : m_ms + after;
    }

private:
    QString m_trash;
    QStringList m_before, m_after;
    double m_ms = 0;
};

inline void stallLine(const QString &what, const Run &run)
{
    std::printf("%-44s longest stall %8.1f ms  total %9.0f ms  (stall limit %.0f ms)%s%s\n",
        qPrintable(what),
        run.stallMs,
        run.totalMs,
        kStallLimitMs,
        run.stallMs > kStallLimitMs ? "  ABOVE LIMIT" : "",
        run.finished ? "" : "  (never finished)");
    std::fflush(stdout);
}

inline void ratioLine(const Run &run, double floorMs)
{
    const double ratio = run.totalMs / floorMs;
    std::printf("%-44s floor %.0f ms, ratio %.2fx (limit %.1fx)%s\n",
        "",
        floorMs,
        ratio,
        kRatioLimit,
        ratio > kRatioLimit ? "  ABOVE LIMIT" : "");
    std::fflush(stdout);
}

inline QString counted(qsizetype count, const char *what)
{
    return QLocale::c().toString(qlonglong(count)) + QLatin1Char(' ') + QLatin1String(what);
}

} // namespace quorl::bench
