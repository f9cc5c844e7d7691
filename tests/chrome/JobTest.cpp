#include "chrome/Job.h"

#include "QtTestChecks.h"
#include "TestSupport.h"
#include "chrome/JobLane.h"
#include "chrome/JobProgress.h"
#include "platform/Lanes.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSemaphore>
#include <QTest>

#include <atomic>
#include <memory>

#include <gtest/gtest.h>

using namespace quorl;

namespace
{

// A disk that stopped answering, for the strands that write to it: each write waits until the disk wakes.
struct HeldDisk {
    QSemaphore awake;
    std::atomic<int> waiting{0};
};

JobProgress *newJob(QObject *owner)
{
    auto target = std::make_shared<JobLane>(QStringLiteral("Archive"), QString(), QStringLiteral("internaldrive"));
    return new JobProgress(JobProgress::Kind::copy,
        QStringLiteral("photos"),
        nullptr,
        target,
        QList<JobLanePtr>{},
        1,
        std::make_shared<JobWatch>(),
        owner);
}

} // namespace

// Jobs whose strands wait on a disk that does not answer hold only their own threads: as many of them as the
// folder reads' queue has workers still leave a folder read to answer at once.
TEST(Job, FolderReadAnswersWhileJobsWaitOnAHeldDisk)
{
    const Lanes lanes;
    QObject owner;
    auto disk = std::make_shared<HeldDisk>();
    const int jobs = lanes.queue(Lane::folderReads).width();
    int reported = 0;
    for (int i = 0; i < jobs; ++i) {
        Job::Steps<int> steps;
        steps.work = [disk, threads = &lanes](const JobWatchPtr &watch, const JobNote &) {
            return watch
                ->run<int>(*threads,
                    [disk](Strand &) {
                        ++disk->waiting;
                        disk->awake.acquire();
                        return 1;
                    })
                .value_or(0);
        };
        steps.report = [&reported](JobProgress *, FolderLook look, const int &written) {
            EXPECT_EQ(look, FolderLook::there);
            EXPECT_EQ(written, 1);
            ++reported;
        };
        Job::start(lanes, &owner, newJob(&owner), std::move(steps));
    }
    QTRY_COMPARE_WITH_TIMEOUT(disk->waiting.load(), jobs, 10000);

    auto read = std::make_shared<std::atomic<bool>>(false);
    lanes.run(Lane::folderReads, [read] {
        read->store(true);
    });
    // The read needs no more than a free worker; on a queue whose workers the jobs hold it never comes while the
    // disk sleeps.
    const QDeadlineTimer limit(10000);
    while (!read->load() && !limit.hasExpired())
        QTest::qWait(5);
    const bool answeredWhileHeld = read->load();
    disk->awake.release(jobs);
    QTRY_COMPARE_WITH_TIMEOUT(reported, jobs, 10000);
    EXPECT_TRUE(answeredWhileHeld) << "a folder read waited for the jobs' disk";
}

// A job with a look at its folder shows only once the folder answered, and one whose folder is gone is refused
// before its work, without a report of work.
TEST(Job, LooksAtItsFolderBeforeItsWork)
{
    const Lanes lanes;
    QObject owner;
    test::TempDir dir;

    struct Case {
        QString folder;
        FolderLook look;
    };

    for (const Case &c :
        {Case{dir.path(), FolderLook::there}, Case{dir.file(QStringLiteral("gone")), FolderLook::gone}}) {
        bool shown = false;
        bool worked = false;
        std::optional<FolderLook> found;
        Job::Steps<bool> steps;
        steps.look = c.folder;
        steps.shown = [&shown](JobProgress *) {
            shown = true;
        };
        steps.work = [](const JobWatchPtr &, const JobNote &) {
            return true;
        };
        steps.report = [&](JobProgress *, FolderLook look, const bool &result) {
            found = look;
            worked = result;
        };
        Job::start(lanes, &owner, newJob(&owner), std::move(steps));
        QTRY_VERIFY_WITH_TIMEOUT(found.has_value(), 10000);
        EXPECT_EQ(*found, c.look) << c.folder.toStdString();
        EXPECT_EQ(shown, c.look == FolderLook::there);
        EXPECT_EQ(worked, c.look == FolderLook::there);
    }
}

// A strand given up on while its disk held a write may leave a temporary half-written there. Its folder is noted,
// and what it left goes once its disk answers; should the process end first, the next start sweeps the folder.
TEST(Job, WhatAStrandGivenUpOnLeftGoesWhenItsDiskAnswersOrAtTheNextStart)
{
    const Lanes lanes;
    test::TempDir dir;
    const QString leftover = dir.file(QStringLiteral(".IMG_1.JPG.quorl-copy"));
    // A strand writes the first bytes of its temporary, then its disk stops answering.
    const auto heldWrite = [&](const JobWatchPtr &watch, const std::shared_ptr<QSemaphore> &awake) {
        auto held = std::make_shared<QSemaphore>();
        const int crew = watch->newCrew();
        watch->start(
            lanes,
            [folder = dir.path(), leftover, held, awake](Strand &strand) {
                strand.writesInto(folder);
                test::writeBytes(leftover, QByteArray(4096, 'x'));
                held->release();
                awake->acquire();
            },
            crew);
        EXPECT_TRUE(held->tryAcquire(1, 10000));
        watch->stop();
        EXPECT_FALSE(watch->wait(crew)) << "given up on";
    };

    auto awake = std::make_shared<QSemaphore>();
    heldWrite(std::make_shared<JobWatch>(), awake);
    EXPECT_EQ(JobWatch::leftBehind(), QStringList{dir.path()});
    EXPECT_TRUE(QFileInfo::exists(leftover));
    awake->release(); // the disk answers while Quorl runs
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(leftover) && JobWatch::leftBehind().isEmpty(), 10000);

    // The process ends before the disk answers: the note is all that is left of the job.
    auto asleep = std::make_shared<QSemaphore>();
    heldWrite(std::make_shared<JobWatch>(), asleep);
    EXPECT_EQ(JobWatch::leftBehind(), QStringList{dir.path()});
    JobWatch::sweepLeftBehind(lanes); // the next start
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(leftover) && JobWatch::leftBehind().isEmpty(), 10000);
    asleep->release();
}
