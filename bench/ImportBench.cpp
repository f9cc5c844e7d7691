// An import of a camera card into the library with one backup location, every file flushed to the disk and
// its size checked before it counts, against `cp -r` of the card's camera folder to the same two places one
// after the other, as a photographer would copy a card by hand.
#include "BenchSupport.h"
#include "chrome/Activity.h"
#include "import/ImportPlanner.h"
#include "import/ImportRunner.h"
#include "import/ImportSettings.h"
#include "import/ImportState.h"
#include "library/FolderTree.h"
#include "platform/Defaults.h"
#include "platform/Lanes.h"
#include "platform/Sound.h"
#include "platform/VolumeMonitor.h"
#include "send/SendLocation.h"
#include "shell/AppWindows.h"
#include "shell/SystemDesktop.h"
#include "shell/WindowlessShell.h"

#include <QDirIterator>
#include <QFileInfo>

using namespace quorl;

namespace
{

qint64 bytesBelow(const QString &folder)
{
    qint64 bytes = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        bytes += it.fileInfo().size();
    }
    return bytes;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    const QString corpus = bench::setUp(argc, argv, home);
    QCoreApplication app(argc, argv);
    const QStringList files = bench::corpusFiles(corpus, QStringLiteral("DCIM"), {QString()});
    if (files.isEmpty())
        return 2;

    // The targets lie in the working folder (the build tree: a real disk, as a library would be).
    QTemporaryDir work(QDir::currentPath() + QStringLiteral("/bench-import-XXXXXX"));
    const QString library = work.path() + QStringLiteral("/library");
    const QString backup = work.path() + QStringLiteral("/backup");
    const auto clear = [&] {
        QDir(library).removeRecursively();
        QDir(backup).removeRecursively();
        QDir().mkpath(backup);
        // Dirty pages of the last round are written now, not during the next one.
        QProcess::execute(QStringLiteral("sync"), {});
    };

    Defaults defaults(home.path() + QStringLiteral("/config/settings.json"));
    ImportSettings settings(defaults);
    settings.setPhotoFolder(library);
    settings.setSeparateVideos(false);
    settings.setBackups({SendLocation::forFolder(backup)});
    settings.setBackupEnabled(true);
    VolumeMonitor volumes(VolumeMonitor::Reader([] {
        return QStringList();
    }));
    SystemDesktop desktop;
    AppWindows windows;
    Activity activity(desktop, windows);
    const Lanes lanes;
    FolderTree folders(lanes.looks());
    WindowlessShell shell;
    Sound sound;
    ImportState state;
    ImportPlanner planner(state, settings, volumes, shell, lanes);
    ImportRunner runner(state, planner, settings, lanes, activity, folders, shell, desktop, sound);
    runner.setEjector([](const QString &) {
        return std::optional<QString>();
    });

    const qint64 cardBytes = bytesBelow(corpus + QStringLiteral("/DCIM"));
    std::printf("import of %lld card files (%.0f MB) with one backup, best of 3 interleaved rounds\n",
        qlonglong(files.size()),
        cardBytes / 1e6);

    bool ok = true;
    bench::Rounds rounds;
    // The scan and plan run when the card is inserted, before the user asks for the import: not timed.
    const auto scan = [&] {
        clear();
        planner.select({corpus, QStringLiteral("BENCH"), true});
        ok = ok && bench::waitFor([&] {
            return state.phase() == ImportState::Phase::ready;
        });
    };
    rounds.add(QStringLiteral("import"), scan, [&] {
        runner.startImport();
        ok = ok && bench::waitFor([&] {
            return state.phase() == ImportState::Phase::done;
        });
        ok = ok && state.summary() && state.summary()->failed == 0 && state.summary()->backups.value(0).failed == 0;
    });
    rounds.add(QStringLiteral("cp"), clear, [&] {
        for (const QString &target : {library, backup}) {
            QDir().mkpath(target);
            ok = ok
                && QProcess::execute(
                       QStringLiteral("cp"), {QStringLiteral("-r"), corpus + QStringLiteral("/DCIM"), target})
                    == 0;
        }
    });
    // The same with the copies on the disk at the end, as the import's are when it reports.
    rounds.add(QStringLiteral("cp+sync"), clear, [&] {
        for (const QString &target : {library, backup}) {
            QDir().mkpath(target);
            ok = ok
                && QProcess::execute(
                       QStringLiteral("cp"), {QStringLiteral("-r"), corpus + QStringLiteral("/DCIM"), target})
                    == 0;
        }
        ok = ok && QProcess::execute(QStringLiteral("sync"), {}) == 0;
    });
    rounds.run(3);
    if (!ok) {
        std::fprintf(stderr, "a run failed\n");
        return 1;
    }
    bench::report("import with one backup (flushed, checked)",
        rounds.best(QStringLiteral("import")),
        "cp -r to both, then sync",
        rounds.best(QStringLiteral("cp+sync")),
        int(files.size()),
        1.0);
    bench::report("import with one backup (flushed, checked)",
        rounds.best(QStringLiteral("import")),
        "cp -r to both, unflushed",
        rounds.best(QStringLiteral("cp")),
        int(files.size()),
        0);
    return 0;
}
