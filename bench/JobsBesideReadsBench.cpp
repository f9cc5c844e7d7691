// Opening a local folder of 1,000 photos while a copy and an export wait on a destination that stopped answering,
// against opening it with no job running, in the same run. Each job's driver waits for its strands as long as the
// job runs: on a thread of its own it holds nothing a folder read needs. The same two drivers on the shared queues,
// as the jobs once ran, are timed too: there they hold the workers the folder read waits for (run it under
// `taskset -c 0,1`, where those queues are two workers wide).
#include "BenchSupport.h"
#include "browserstate/Browser.h"
#include "browsing/FolderLoader.h"
#include "chrome/Job.h"
#include "platform/Dispatch.h"
#include "platform/Lanes.h"
#include "send/Backup.h"
#include "send/Export.h"
#include "send/Transfer.h"

#include <QSemaphore>
#include <QTimer>

#include <atomic>

using namespace quorl;

namespace
{

// The destination's disk: every write to it waits until it wakes.
struct Asleep {
    QSemaphore awake;
    std::atomic<int> held{0};
};

JobLanePtr lane(const char *name)
{
    return std::make_shared<JobLane>(QString::fromLatin1(name), QString(), QStringLiteral("internaldrive"));
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    bench::usePrivateHome(home.path(), true);
    qputenv("XDG_STATE_HOME", QFile::encodeName(home.path() + QStringLiteral("/state")));
    bench::startLibraries(argv[0]);
    QCoreApplication app(argc, argv);
    const int photos = argc > 1 ? QByteArray(argv[1]).toInt() : 1000;
    const int rounds = 15;

    // The folders lie on the build tree's disk (never tmpfs).
    QTemporaryDir work(QDir::currentPath() + QStringLiteral("/bench-jobs-XXXXXX"));
    const QString folder = work.path() + QStringLiteral("/Photos");
    const QString other = work.path() + QStringLiteral("/Other");
    const QString destination = work.path() + QStringLiteral("/Asleep");
    for (const QString &made : {folder, other, destination})
        QDir().mkpath(made);
    const QByteArray jpeg = bench::flatJpeg(QSize(64, 48), Qt::darkCyan, 80);
    for (int i = 0; i < photos; ++i) {
        QFile file(folder + QStringLiteral("/IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0')));
        if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size())
            return 2;
    }
    QFile(other + QStringLiteral("/A.JPG")).open(QIODevice::WriteOnly);
    const QStringList sent{other + QStringLiteral("/A.JPG")};

    bench::Context context(work.path() + QStringLiteral("/settings.json"), work.path() + QStringLiteral("/cache"));
    FolderLoader &loader = context->loader();
    const Browser &browser = context->browser();
    const auto open = [&] {
        loader.open(folder);
        bench::waitFor([&] {
            return !loader.isLoading() && browser.allPhotos().size() == photos;
        });
    };
    const auto away = [&] {
        loader.open(other);
        bench::waitFor([&] {
            return !loader.isLoading() && browser.allPhotos().size() == 1;
        });
    };
    const auto best = [&] {
        return bench::bestOf(rounds, away, open);
    };

    auto asleep = std::make_shared<Asleep>();
    const Backup::WriteHold before = Backup::setWriteHold([asleep](const QString &) {
        ++asleep->held;
        asleep->awake.acquire();
        asleep->awake.release();
    });
    const Lanes &lanes = context->lanes();
    const TransferPlan plan{{sent}, destination, false, {}, QStringLiteral("Other")};
    const TransferLanes copyLanes{lane("Other"), lane("Asleep"), {}};
    const Export::Job exported{sent, destination, ExportFormat::jpg, 0.85, 0, false, QStringLiteral("-e")};
    const JobLanePtr exportSource = lane("Other");
    const JobLanePtr exportTarget = lane("Asleep");
    const auto copy = [&](const JobWatchPtr &watch) {
        return runTransfer(lanes, plan, copyLanes, watch, [](const QString &) {});
    };
    const auto exportTo = [&](const JobWatchPtr &watch) {
        return Export::run(lanes, exported, *exportSource, *exportTarget, watch);
    };
    std::atomic<int> ended{0};
    const auto waitForHolds = [&](int holds) {
        return bench::waitFor([&] {
            return asleep->held.load() >= holds;
        });
    };

    const double idleBefore = best();

    // The copy and the export as jobs: each driver on a thread of its own.
    QObject owner;
    QList<JobWatchPtr> watches;
    {
        auto *job = new JobProgress(JobProgress::Kind::copy,
            QStringLiteral("photos"),
            copyLanes.source,
            copyLanes.target,
            {},
            1,
            std::make_shared<JobWatch>(),
            &owner);
        watches.append(job->watch());
        Job::Steps<TransferOutcome> steps;
        steps.afterPhotoFiles = true;
        steps.work = [copy](const JobWatchPtr &watch, const JobNote &) {
            return copy(watch);
        };
        steps.report = [&ended](JobProgress *, FolderLook, const TransferOutcome &) {
            ++ended;
        };
        Job::start(lanes, &owner, job, std::move(steps));
    }
    {
        auto *job = new JobProgress(JobProgress::Kind::export_,
            QStringLiteral("photos"),
            exportSource,
            exportTarget,
            {},
            1,
            std::make_shared<JobWatch>(),
            &owner);
        watches.append(job->watch());
        Job::Steps<Export::Outcome> steps;
        steps.work = [exportTo](const JobWatchPtr &watch, const JobNote &) {
            return exportTo(watch);
        };
        steps.report = [&ended](JobProgress *, FolderLook, const Export::Outcome &) {
            ++ended;
        };
        Job::start(lanes, &owner, job, std::move(steps));
    }
    waitForHolds(2);
    const double besideJobs = best();

    // The same two drivers on the shared queues the jobs once waited on (copies and side tasks).
    auto copyWatch = std::make_shared<JobWatch>();
    auto exportWatch = std::make_shared<JobWatch>();
    lanes.run(Lane::transfers, [&, copyWatch] {
        copy(copyWatch);
        Dispatch::toMain([&ended] {
            ++ended;
        });
    });
    lanes.run(Lane::interactive, [&, exportWatch] {
        exportTo(exportWatch);
        Dispatch::toMain([&ended] {
            ++ended;
        });
    });
    waitForHolds(4);
    const int width = lanes.queue(Lane::folderReads).width();
    // On a machine whose shared queues are wider than two, two held drivers leave workers free: the read then
    // answers as it does beside the jobs.
    QElapsedTimer onTheQueues;
    onTheQueues.start();
    loader.open(other);
    // Woken after a second and a half: a read held by the drivers answers only then.
    QTimer::singleShot(1500, [asleep] {
        asleep->awake.release();
    });
    bench::waitFor([&] {
        return !loader.isLoading() && browser.allPhotos().size() == 1;
    });
    const double sharedMs = onTheQueues.nsecsElapsed() / 1e6;
    bench::waitFor([&] {
        return ended.load() == 4;
    });
    Backup::setWriteHold(before);
    // No job again: a busy moment of a shared machine falls on both sides alike.
    const double idle = std::min(idleBefore, best());

    std::printf(
        "opening a folder of %d photos, best of %d rounds (no job: before and after the jobs); shared queues %d wide\n",
        photos,
        rounds,
        width);
    std::printf("%-52s %9.1f ms\n", "no job running", idle);
    std::printf("%-52s %9.1f ms   ratio %.2fx (target <= 1.2x)\n",
        "a copy and an export asleep, drivers on threads of their own",
        besideJobs,
        besideJobs / idle);
    std::printf(
        "%-52s %9.1f ms   (one read; the disk woke at 1500 ms)\n", "the same drivers on the shared queues", sharedMs);
    std::fflush(stdout);
    return 0;
}
