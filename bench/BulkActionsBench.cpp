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
#include "BulkFolders.h"
#include "browserstate/Browser.h"
#include "browserstate/UndoHistory.h"
#include "browsing/Culling.h"
#include "browsing/FolderLoader.h"
#include "browsing/FolderOpener.h"
#include "browsing/Navigation.h"
#include "files/PhotoFileActions.h"
#include "platform/Lanes.h"
#include "send/Transfers.h"

#include <QApplication>

using namespace quorl;
using namespace quorl::bench;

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
    // A change is done once its step is in the history (a flag's or rating's is from its key on) and its writes
    // have landed.
    const auto stepDone = [&history] {
        return history.undoSteps().size() == 1 && Lanes().queue(Lane::photoFiles).isIdle()
            && Lanes().queue(Lane::departures).isIdle();
    };
    // An undo is done once its step has passed to the redo history, its writes have landed and the folder is
    // shown again.
    const auto undoDone = [&history, &loader] {
        return history.redoSteps().size() == 1 && Lanes().queue(Lane::photoFiles).isIdle()
            && Lanes().queue(Lane::departures).isIdle() && Lanes().queue(Lane::transfers).isIdle()
            && Lanes().queue(Lane::background).isIdle() && !loader.isLoading();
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
                    return browser.pickedCount() > 0;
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
                browser.setPickedPhotos(doomed);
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
                browser.setPickedPhotos(sent);
                context->transfers().transfer(browser.actionTargets(), false, QStringLiteral("photo"), target);
            },
            stepDone);
        stallLine(what, run);
        undo(what);
    }
    return 0;
}
