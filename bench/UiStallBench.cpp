// The UI thread's longest stall (the longest time between two turns of the event loop, seen by a
// zero-interval timer) while the user's heavy actions run: rating 1,000 photos, flagging 1,000, moving 200
// to the Trash, handing over 2,000 to 15,000 items at once, opening and reloading a 100,000-file folder, copying a
// 24 MP photo to the clipboard. A window that waits for the disk or a decode freezes for as long as they take; the
// limits are 50 ms (100 ms for the folder). For the hand-offs it prints the time per item against the smallest
// one's, and for the rating the total time against the floor measured in the same run: one loop that writes the
// same 1,000 sidecars through a temporary, fsync and rename (and exiftool over the same files in one run, for
// reference, when it is installed).
//
//   bench_ui_stall        folders of its own in the working folder (the build tree: a real disk, not tmpfs)
#include "BenchSupport.h"
#include "StallMeter.h"
#include "browserstate/Browser.h"
#include "browserstate/UndoHistory.h"
#include "browsing/Culling.h"
#include "browsing/FolderLoader.h"
#include "browsing/FolderOpener.h"
#include "browsing/Navigation.h"
#include "files/PhotoClipboard.h"
#include "files/PhotoFileActions.h"
#include "metadata/RatingStore.h"
#include "platform/FileOps.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QStandardPaths>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

using namespace quorl;
using bench::measure;
using bench::Run;
using bench::StallMeter;

namespace
{

constexpr int kRated = 1000;
constexpr int kTrashed = 200;
constexpr int kBigFolder = 100000;

QStringList makeFiles(const QString &folder, int count, const QByteArray &bytes)
{
    QDir().mkpath(folder);
    QStringList files;
    for (int i = 0; i < count; ++i) {
        const QString path = folder + QStringLiteral("/IMG_%1.jpg").arg(i, 6, 10, QLatin1Char('0'));
        QFile file(path);
        if (!FileOps::entryExists(path) && file.open(QIODevice::WriteOnly))
            file.write(bytes);
        files.append(path);
    }
    return files;
}

// The floor: the same sidecars, each written through a hidden temporary, flushed and renamed into place.
double floorLoop(const QStringList &sidecars)
{
    QList<QByteArray> texts;
    for (const QString &sidecar : sidecars) {
        QFile file(sidecar);
        texts.append(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    QElapsedTimer clock;
    clock.start();
    for (qsizetype i = 0; i < sidecars.size(); ++i) {
        const QByteArray path = QFile::encodeName(sidecars[i]);
        const QByteArray temp = path + ".floor-tmp";
        const int fd = ::open(temp.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
        if (fd < 0)
            return -1;
        const bool written = ::write(fd, texts[i].constData(), size_t(texts[i].size())) == texts[i].size();
        const bool synced = ::fsync(fd) == 0;
        ::close(fd);
        if (!written || !synced || ::rename(temp.constData(), path.constData()) != 0)
            return -1;
    }
    return clock.nsecsElapsed() / 1e6;
}

// exiftool over the same sidecars in one run; negative when it is not installed or fails.
double exiftoolRun(const QStringList &sidecars, const QString &workFolder)
{
    const QString exiftool = QStandardPaths::findExecutable(QStringLiteral("exiftool"));
    if (exiftool.isEmpty())
        return -1;
    const QString argFile = workFolder + QStringLiteral("/exiftool-args.txt");
    QFile args(argFile);
    if (!args.open(QIODevice::WriteOnly))
        return -1;
    for (const QString &sidecar : sidecars)
        args.write(QFile::encodeName(sidecar) + '\n');
    args.close();
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(exiftool,
        {QStringLiteral("-q"),
            QStringLiteral("-overwrite_original"),
            QStringLiteral("-XMP-xmp:Rating=3"),
            QStringLiteral("-@"),
            argFile});
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        return -1;
    return clock.nsecsElapsed() / 1e6;
}

// A 24 MP camera-like JPEG, made once in the working folder.
QString bigPhoto(const QString &folder)
{
    const QString path = folder + QStringLiteral("/DSC_0001.jpg");
    if (FileOps::entryExists(path))
        return path;
    QDir().mkpath(folder);
    QImage image(6000, 4000, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb((x * 7 + y) & 255, (y * 3 + (x ^ y)) & 255, ((x * y) >> 7) & 255);
    }
    image.save(path, "JPEG", 92);
    return path;
}

void line(const char *what, const Run &run, double limitMs)
{
    std::printf("%-34s longest stall %9.1f ms   (limit %3.0f ms)%s%s\n",
        what,
        run.stallMs,
        limitMs,
        run.stallMs > limitMs ? "  ABOVE LIMIT" : "",
        run.finished ? "" : "  (never finished)");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Everything on the build tree's disk: flushes on tmpfs cost nothing, and the Trash must be on the
    // photos' filesystem.
    QTemporaryDir work(QDir::currentPath() + QStringLiteral("/ui-stall-XXXXXX"));
    bench::usePrivateHome(work.path(), true);
    bench::startLibraries(argv[0]);
    QApplication app(argc, argv);

    bench::Context context(work.path() + QStringLiteral("/settings.json"), work.path() + QStringLiteral("/cache"));
    Browser &browser = context->browser();
    UndoHistory &history = browser.undoHistory();
    StallMeter meter;
    const auto stepDone = [&history] {
        return history.undoSteps().size() == 1;
    };
    std::printf("ui stall: the longest time the window does not answer while the action runs\n");

    // Rating: a first pass gives every photo its sidecar; the measured passes rewrite them, as the floor does.
    const QString rated = work.path() + QStringLiteral("/rated");
    const QStringList photos = makeFiles(rated, kRated, QByteArray(64, 'x'));
    context->opener().open(rated);
    QCoreApplication::processEvents();
    context->navigation().selectAll();
    Run rating;
    double floorMs = 1e300;
    double bestRating = 1e300;
    for (int round = 0; round < 3; ++round) {
        history.setUndoSteps({});
        const Run run = measure(
            meter,
            [&context, &photos, round] {
                context->culling().setRating(round % 2 == 0 ? 3 : 4, photos);
            },
            stepDone);
        if (round == 0)
            continue; // made the sidecars
        rating.stallMs = std::max(rating.stallMs, run.stallMs);
        rating.finished = run.finished;
        bestRating = std::min(bestRating, run.totalMs);
        QStringList sidecars;
        for (const QString &photo : photos)
            sidecars.append(RatingStore::sidecarPath(photo));
        floorMs = std::min(floorMs, floorLoop(sidecars));
    }
    rating.totalMs = bestRating;
    line("rating 1,000 photos", rating, 50);
    QStringList sidecars;
    for (const QString &photo : photos)
        sidecars.append(RatingStore::sidecarPath(photo));
    const double exiftoolMs = exiftoolRun(sidecars, work.path());
    std::printf("  total %.0f ms; floor (write, fsync, rename loop) %.0f ms; ratio %.2fx (limit 1.5x)%s; exiftool %s\n",
        rating.totalMs,
        floorMs,
        rating.totalMs / floorMs,
        rating.totalMs / floorMs > 1.5 ? "  ABOVE LIMIT" : "",
        exiftoolMs < 0 ? "not run" : qPrintable(QString::number(exiftoolMs, 'f', 0) + QStringLiteral(" ms")));

    history.setUndoSteps({});
    line("flagging 1,000 photos",
        measure(
            meter,
            [&context, &photos] {
                context->culling().setFlag(Flag::pick, photos);
            },
            stepDone),
        50);

    const QString trashed = work.path() + QStringLiteral("/trashed");
    const QStringList doomed = makeFiles(trashed, kTrashed, QByteArray(64, 'x'));
    context->opener().open(trashed);
    QCoreApplication::processEvents();
    history.setUndoSteps({});
    line("trashing 200 photos",
        measure(
            meter,
            [&context, &doomed] {
                context->fileActions().moveToTrash(doomed);
            },
            stepDone),
        50);

    // A second start handing over thousands of items, as a large selection opened with Quorl does: missing photos,
    // and one that is there, which opens. The time per item stays flat as their number grows.
    double perItem2000 = 0;
    for (const int count : {2000, 5000, 15000}) {
        QStringList items;
        for (int i = 0; i < count; ++i)
            items.append(work.path() + QStringLiteral("/gone/IMG_%1.jpg").arg(i));
        items.append(photos.constFirst());
        const Run run = measure(
            meter,
            [&context, &items] {
                context->opener().openItems(items);
            },
            [&context] {
                return !context->opener().isOpening();
            });
        const QByteArray what = QStringLiteral("handing over %L1 items").arg(count).toUtf8();
        line(what.constData(), run, 50);
        const double perItem = run.totalMs / count;
        if (count == 2000)
            perItem2000 = perItem;
        std::printf("  total %.0f ms, %.1f us per item; per item against 2,000 items: %.2fx (linear 1x, limit 2x)%s\n",
            run.totalMs,
            perItem * 1000,
            perItem / perItem2000,
            perItem / perItem2000 > 2 ? "  ABOVE LIMIT" : "");
    }

    // The big folder is kept in the working folder between runs: making it takes longer than opening it.
    const QString big = QDir::currentPath() + QStringLiteral("/ui-stall-100k");
    makeFiles(big, kBigFolder, QByteArray());
    line("opening a 100,000-file folder",
        measure(
            meter,
            [&context, &big] {
                context->opener().open(big);
            },
            [&browser] {
                return browser.allPhotos().size() == kBigFolder;
            }),
        100);

    // A reload after a file action, and for reference the same folder loaded on the event loop's thread,
    // as reloads were before.
    bool asked = false;
    line("reloading a 100,000-file folder",
        measure(
            meter,
            [&context, &asked] {
                asked = true;
                context->loader().reload();
            },
            [&context, &asked] {
                return asked && !context->loader().isLoading();
            }),
        100);
    const Run onThisThread = measure(
        meter,
        [&context, &big] {
            context->loader().load(big);
        },
        [&browser] {
            return browser.allPhotos().size() == kBigFolder;
        });
    std::printf("  the same folder loaded on the window's thread: longest stall %.1f ms\n", onThisThread.stallMs);

    const QString photoFolder = QDir::currentPath() + QStringLiteral("/ui-stall-24mp");
    const QString photo = bigPhoto(photoFolder);
    context->opener().open(photoFolder);
    // The copy alone is measured: the folder has landed (and the big one's tables are gone) before it.
    while (context->loader().isLoading())
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    QElapsedTimer sinceCopy;
    double offeredMs = -1;
    qint64 pasted = -1;
    const Run copy = measure(
        meter,
        [&context, &photo, &sinceCopy] {
            sinceCopy.start();
            context->clipboard().copy(photo);
        },
        [&] {
            const QMimeData *data = clipboard->mimeData();
            const bool offered = data && data->formats().contains(QStringLiteral("image/png"));
            if (offered && offeredMs < 0)
                offeredMs = sinceCopy.nsecsElapsed() / 1e6;
            // A paste a second after the copy, as another application would ask for the picture.
            if (offered && pasted < 0 && sinceCopy.elapsed() >= 1000)
                pasted = data->data(QStringLiteral("image/png")).size();
            return pasted >= 0;
        });
    line("copying a 24 MP photo", copy, 50);
    std::printf("  picture offered after %.0f ms (limit 1000 ms); the paste got %lld bytes of PNG\n",
        offeredMs,
        static_cast<long long>(pasted));
    return 0;
}
