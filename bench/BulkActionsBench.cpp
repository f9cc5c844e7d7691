// Bulk actions in one large folder: the UI thread's longest stall (limit 50 ms) while each runs and while its
// undo runs, and the work's total time against its floor, the same system calls made in a plain loop in the
// same run (limit 1.5x):
//   select all + rate        (floor: every sidecar's temporary written, one syncfs per 256 of them, each
//                             renamed into place, the folder flushed)
//   select all + flag        (floor: lgetxattr + lsetxattr of every file)
//   Move Rejects to Trash…   a fifth of the photos rejected (floor: trash record + rename of as many files)
//   Delete of a selection    a tenth of the photos (the same floor)
//   Copy to… of a selection  a tenth of the photos, planning and all (stall only)
//
//   bench_bulk_actions [PHOTOS] [CASE…]   PHOTOS: 100000 by default; CASE: rate flag rejects delete copy
//                                         (all by default)
// The folders are made in the working folder (the build tree: a real disk, not tmpfs) and removed after.
#include "BenchSupport.h"
#include "StallMeter.h"
#include "browserstate/Browser.h"
#include "browserstate/UndoHistory.h"
#include "browsing/Culling.h"
#include "browsing/FolderLoader.h"
#include "browsing/FolderOpener.h"
#include "browsing/Navigation.h"
#include "files/PhotoFileActions.h"
#include "metadata/RatingStore.h"
#include "platform/FileTags.h"
#include "platform/Lanes.h"
#include "send/Transfers.h"

#include <QApplication>

#include <algorithm>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace quorl;
using bench::measure;
using bench::Run;
using bench::StallMeter;

namespace
{

constexpr double kStallLimitMs = 50;
constexpr double kRatioLimit = 1.5;

QStringList makeFiles(const QString &folder, const QString &stem, int count)
{
    QDir().mkpath(folder);
    QStringList files;
    files.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString path =
            folder + QLatin1Char('/') + stem + QStringLiteral("_%1.jpg").arg(i, 6, 10, QLatin1Char('0'));
        const int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd >= 0)
            ::close(fd);
        files.append(path);
    }
    return files;
}

QStringList everyNth(const QStringList &photos, int n)
{
    QStringList result;
    for (qsizetype i = 0; i < photos.size(); i += n)
        result.append(photos[i]);
    return result;
}

// Floors: the system calls each file costs, in a plain loop.
double sidecarFloor(const QStringList &photos)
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

double tagFloor(const QStringList &photos)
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
double trashFloor(const QStringList &files, const QString &trash)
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

void stallLine(const QString &what, const Run &run)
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

void ratioLine(const Run &run, double floorMs)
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

QString counted(qsizetype count, const char *what)
{
    return QLocale::c().toString(qlonglong(count)) + QLatin1Char(' ') + QLatin1String(what);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir work(QDir::currentPath() + QStringLiteral("/bulk-actions-XXXXXX"));
    bench::usePrivateHome(work.path(), true);
    bench::startLibraries(argv[0]);
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int count = 100000;
    if (!args.isEmpty() && args.first().toInt() > 0)
        count = args.takeFirst().toInt();
    const auto wanted = [&args](const char *name) {
        return args.isEmpty() || args.contains(QLatin1String(name));
    };

    bench::Context context(work.path() + QStringLiteral("/settings.json"), work.path() + QStringLiteral("/cache"));
    context.confirmEverything();
    Browser &browser = context->browser();
    UndoHistory &history = browser.undoHistory();
    FolderLoader &loader = context->loader();
    StallMeter meter;

    const QString folder = work.path() + QStringLiteral("/photos");
    const QStringList photos = makeFiles(folder, QStringLiteral("IMG"), count);
    const auto open = [&] {
        loader.load(folder);
        while (loader.isLoading() || browser.allPhotos().size() != photos.size())
            QCoreApplication::processEvents();
        browser.setMode(ViewMode::grid);
        history.setUndoSteps({});
        history.setRedoSteps({});
    };
    const auto stepDone = [&history] {
        return history.undoSteps().size() == 1;
    };
    // An undo is done once its step has passed to the redo history, its writes have landed and the folder is
    // shown again.
    const auto undoDone = [&history, &loader] {
        return history.redoSteps().size() == 1 && Lanes::queue(Lane::photoFiles).isIdle()
            && Lanes::queue(Lane::departures).isIdle() && Lanes::queue(Lane::transfers).isIdle()
            && Lanes::queue(Lane::background).isIdle() && !loader.isLoading();
    };
    const auto undo = [&](const QString &what) {
        stallLine(QStringLiteral("  undo of ") + what,
            measure(
                meter,
                [&history] {
                    history.undo();
                },
                undoDone));
    };
    std::printf("bulk actions in a folder of %s: the window's longest stall and the work against its floor\n",
        qPrintable(counted(count, "photos")));
    open();

    const auto selectAll = [&] {
        stallLine(QStringLiteral("select all"),
            measure(
                meter,
                [&context] {
                    context->navigation().selectAll();
                },
                [&browser] {
                    return !browser.picked().isEmpty();
                }));
    };

    if (wanted("rate")) {
        selectAll();
        const QString what = QStringLiteral("select all + rate ") + counted(count, "photos");
        const Run run = measure(
            meter,
            [&context] {
                context->culling().setRating(3);
            },
            stepDone);
        stallLine(what, run);
        ratioLine(run, sidecarFloor(photos));
        undo(what);
        open();
    }

    if (wanted("flag")) {
        selectAll();
        const QString what = QStringLiteral("select all + flag ") + counted(count, "photos");
        const Run run = measure(
            meter,
            [&context] {
                context->culling().setFlag(Flag::pick);
            },
            stepDone);
        stallLine(what, run);
        ratioLine(run, tagFloor(photos));
        undo(what);
        open();
    }

    const QString trash = work.path() + QStringLiteral("/data/Trash");
    if (wanted("rejects")) {
        const QStringList rejects = everyNth(photos, 5);
        for (const QString &photo : rejects)
            FileTags::write(photo, {QStringLiteral("Reject")});
        open();
        const TrashFloor floor(work.path() + QStringLiteral("/floor-rejects"), int(rejects.size()), trash);
        const QString what = QStringLiteral("Move Rejects to Trash… (") + counted(rejects.size(), "rejects") + ')';
        const Run run = measure(
            meter,
            [&context] {
                context->fileActions().trashRejects();
            },
            stepDone);
        stallLine(what, run);
        ratioLine(run, floor.afterAction());
        undo(what);
        for (const QString &photo : rejects)
            FileTags::write(photo, {});
        open();
    }

    if (wanted("delete")) {
        const QStringList doomed = everyNth(photos, 10);
        const TrashFloor floor(work.path() + QStringLiteral("/floor-delete"), int(doomed.size()), trash);
        const QString what = QStringLiteral("Delete of ") + counted(doomed.size(), "selected");
        const Run run = measure(
            meter,
            [&browser, &context, &doomed] {
                browser.setPicked(QSet<QString>(doomed.cbegin(), doomed.cend()));
                context->fileActions().moveToTrash();
            },
            stepDone);
        stallLine(what, run);
        ratioLine(run, floor.afterAction());
        undo(what);
        open();
    }

    if (wanted("copy")) {
        const QStringList sent = everyNth(photos, 10);
        const QString target = work.path() + QStringLiteral("/copies");
        QDir().mkpath(target);
        const QString what = QStringLiteral("Copy to… of ") + counted(sent.size(), "selected");
        const Run run = measure(
            meter,
            [&browser, &context, &sent, &target] {
                browser.setPicked(QSet<QString>(sent.cbegin(), sent.cend()));
                context->transfers().transfer(browser.actionTargets(), false, QStringLiteral("photo"), target);
            },
            stepDone);
        stallLine(what, run);
        undo(what);
    }
    return 0;
}
