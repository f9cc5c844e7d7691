#include "platform/Lanes.h"

#include "TestSupport.h"
#include "platform/JobWatch.h"

#include <QMutex>
#include <QObject>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <numeric>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

using namespace quorl;

namespace
{

// What ran, in the order it ran, from any thread.
struct Log {
    QMutex mutex;
    QStringList entries;

    void add(const QString &entry)
    {
        const QMutexLocker lock(&mutex);
        entries.append(entry);
    }

    QStringList all()
    {
        const QMutexLocker lock(&mutex);
        return entries;
    }
};

} // namespace

// The one order kept across lanes: a lane's work waits for what the lane it follows was asked before it, and
// not for what that lane is asked after it.
TEST(Lanes, ALaneWaitsForWhatTheLaneItFollowsWasAskedBefore)
{
    struct Row {
        Lane earlier;
        Lane later;
    };

    const Row rows[] = {
        {Lane::photoFiles, Lane::departures}, // a Trash after the ratings asked before it
        {Lane::photoFiles, Lane::transfers}, // a copy after the ratings asked before it
        {Lane::photoFiles, Lane::moves}, // a move after the ratings asked before it
        {Lane::moves, Lane::photoFiles}, // a rating after the move asked before it, on the photo it left
        {Lane::moves, Lane::departures}, // a Trash after the move back asked before it
        {Lane::departures, Lane::folderReads}, // a folder read after the moves out of it
    };
    const Lanes lanes;
    for (const Row &row : rows) {
        Log log;
        {
            test::QueueGate gate(Lanes().queue(row.earlier), Lanes().queue(row.earlier).width());
            lanes.run(row.earlier, [&] {
                log.add(QStringLiteral("before"));
            });
            lanes.run(row.later, [&] {
                log.add(QStringLiteral("later lane"));
            });
        }
        Lanes::finish();
        Lanes().queue(row.later).waitForDone();
        EXPECT_EQ(log.all(), (QStringList{"before", "later lane"}));
    }

    // Work asked of the earlier lane after the later lane's does not hold it up.
    Log log;
    lanes.run(Lane::departures, [&] {
        log.add(QStringLiteral("move"));
    });
    test::QueueGate gate(Lanes().queue(Lane::photoFiles));
    lanes.run(Lane::photoFiles, [&] {
        log.add(QStringLiteral("write asked after"));
    });
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return log.all() == QStringList{"move"};
        },
        5000));
    gate.release();
    Lanes::finish();
    EXPECT_EQ(log.all(), (QStringList{"move", "write asked after"}));
}

// Work waiting for the lane it follows holds no worker: copies waiting for a rating that is still being written,
// as many as the queue behind them has workers, leave those workers to the work of the lanes beside them,
// and still run in the order asked.
TEST(Lanes, WorkWaitingForAnotherLaneLeavesItsWorkersFree)
{
    const Lanes lanes;
    Log log;
    {
        test::QueueGate gate(Lanes().queue(Lane::photoFiles));
        const int width = Lanes().queue(Lane::transfers).width();
        for (int i = 0; i < width; ++i)
            lanes.run(Lane::transfers, [&log, i] {
                log.add(QStringLiteral("copy %1").arg(i));
            });
        for (int i = 0; i < 3; ++i)
            lanes.run(Lane::departures, [&log, i] {
                log.add(QStringLiteral("move %1").arg(i));
            });
        lanes.run(Lane::interactive, [&] {
            log.add(QStringLiteral("side task"));
        });
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return log.all() == QStringList{"side task"};
            },
            5000));
    }
    Lanes::finish();
    Lanes().queue(Lane::transfers).waitForDone();
    const QStringList all = log.all();
    EXPECT_EQ(all.size(), Lanes().queue(Lane::transfers).width() + 4);
    EXPECT_EQ(all.filter(QStringLiteral("move")), (QStringList{"move 0", "move 1", "move 2"}));
}

// Work comes back to the main thread with its result while its owner lives, and not once it has gone.
TEST(Lanes, WorkComesBackOnlyWhileItsOwnerLives)
{
    const Lanes lanes;
    auto owner = std::make_unique<QObject>();
    QString heard;
    bool onMain = false;
    lanes.run(
        Lane::photoFiles,
        owner.get(),
        [] {
            return QStringLiteral("written");
        },
        [&](QObject &, const QString &result) {
            heard = result;
            onMain = Dispatch::isMainThread();
        });
    Dispatch::settle();
    EXPECT_EQ(heard, QStringLiteral("written"));
    EXPECT_TRUE(onMain);

    bool ran = false;
    bool cameBack = false;
    {
        test::QueueGate gate(Lanes().queue(Lane::background));
        lanes.run(
            Lane::background,
            owner.get(),
            [&] {
                ran = true;
            },
            [&](QObject &) {
                cameBack = true;
            });
        owner.reset();
    }
    Lanes().queue(Lane::background).waitForDone();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(ran) << "the work itself is not the owner's to call off";
    EXPECT_FALSE(cameBack);
}

// A strand of a job or a download held by a disk that never answers keeps only its own thread: however
// many of them hang, more than the machine has cores, the next one runs at once; each counts on its lane until
// it ends.
TEST(Lanes, WorkThatNeverEndsHoldsNoOtherWorkOfItsLane)
{
    for (const Lane lane : {Lane::jobStrands, Lane::cloudDownloads}) {
        WorkQueue &queue = Lanes().queue(lane);
        std::atomic<bool> ran = false;
        {
            test::QueueGate hung(queue, QThread::idealThreadCount() + 2);
            queue.async([&ran] {
                ran = true;
            });
            EXPECT_TRUE(QTest::qWaitFor(
                [&ran] {
                    return ran.load();
                },
                5000))
                << queue.label().toStdString();
            EXPECT_FALSE(queue.isIdle()) << "the hung work still counts";
        }
        EXPECT_TRUE(QTest::qWaitFor(
            [&queue] {
                return queue.isIdle();
            },
            5000));
    }
}

// A job's crews are waited for apart, however many strands came before: a strand held by a disk that never
// answers holds its own crew's wait until the job is stopped and then is given up, never another crew's; a look
// past its limit gives no answer.
TEST(JobWatch, EachCrewIsWaitedForApartAndOnlyItsSilentStrandIsGivenUp)
{
    const Lanes lanes;
    auto watch = std::make_shared<JobWatch>();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(watch->run<int>(lanes,
                      [i](Strand &) {
                          return i;
                      }),
            i);
    }
    auto release = std::make_shared<std::atomic<bool>>(false);
    const auto asleep = [release](Strand &) {
        while (!*release)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return 1;
    };
    EXPECT_EQ(watch->run<int>(lanes, asleep, std::chrono::milliseconds(20)), std::nullopt) << "a look past its limit";

    const int held = watch->newCrew();
    const int quick = watch->newCrew();
    const StrandPtr stuck = watch->start(
        lanes,
        [asleep](Strand &strand) {
            asleep(strand);
        },
        held);
    auto ran = std::make_shared<std::atomic<int>>(0);
    watch->start(
        lanes,
        [ran](Strand &) {
            ++*ran;
        },
        quick);
    EXPECT_TRUE(watch->wait(quick));
    EXPECT_EQ(ran->load(), 1);
    EXPECT_FALSE(watch->isGivenUp(*stuck)) << "another crew's wait gives nothing up";

    watch->stop();
    EXPECT_FALSE(watch->wait(held)) << "silent since the stop";
    EXPECT_TRUE(watch->isGivenUp(*stuck));
    EXPECT_TRUE(watch->wait(quick)) << "the other crew lost nothing";
    *release = true;
}

// Work that runs off the lanes, on a queue or thread of its own (a download, the volume watch), comes back the
// same way: with its result while its owner lives, and not at all once the owner has gone.
TEST(Lanes, WorkOffTheLanesComesBackOnlyWhileItsOwnerLives)
{
    WorkQueue own(QStringLiteral("quorl.test.own"), 2);
    auto owner = std::make_unique<QObject>();
    int heard = 0;
    bool onMain = false;
    own.async(Lanes::thenBack(
        owner.get(),
        [] {
            return 7;
        },
        [&](QObject &, int result) {
            heard = result;
            onMain = Dispatch::isMainThread();
        }));
    own.waitForDone();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(heard, 7);
    EXPECT_TRUE(onMain);

    bool ran = false;
    bool cameBack = false;
    {
        test::QueueGate gate(own);
        own.async(Lanes::thenBack(
            owner.get(),
            [&] {
                ran = true;
            },
            [&](QObject &) {
                cameBack = true;
            }));
        owner.reset();
    }
    own.waitForDone();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(cameBack);
}

// Work split over a lane: every part's result comes back and the whole once, after the last part; a fan-out
// superseded by a newer one skips its parts not started and gives nothing back, not even its end.
TEST(Lanes, AFanOutGathersEveryPartOnceAndASupersededOneNothing)
{
    const Lanes lanes;
    QObject owner;
    Latest latest;
    QList<int> items;
    for (int i = 1; i <= 100; ++i)
        items.append(i);

    int oldSum = 0;
    int oldEnds = 0;
    QAtomicInt oldRuns = 0;
    {
        test::QueueGate gate(Lanes().queue(Lane::importChecks), Lanes().queue(Lane::importChecks).width());
        const FanOut<QObject, int> old = lanes.fanOut<int>(
            Lane::importChecks,
            &owner,
            latest,
            [&](QObject &, int part) {
                oldSum += part;
            },
            [&](QObject &) {
                ++oldEnds;
            });
        for (const QList<int> &part : old.split(items))
            old.add([part, &oldRuns] {
                oldRuns.fetchAndAddRelaxed(1);
                return int(part.size());
            });
        old.close();

        int sum = 0;
        int ends = 0;
        const FanOut<QObject, int> now = lanes.fanOut<int>(
            Lane::importChecks,
            &owner,
            latest,
            [&](QObject &, int part) {
                sum += part;
            },
            [&](QObject &) {
                ++ends;
                EXPECT_EQ(sum, 5050) << "the whole comes after the last part";
            });
        const QList<QList<int>> parts = now.split(items);
        EXPECT_EQ(parts.size(), Lanes().queue(Lane::importChecks).width());
        for (const QList<int> &part : parts)
            now.add([part] {
                return std::accumulate(part.cbegin(), part.cend(), 0);
            });
        now.close();
        gate.release();
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return ends > 0;
        }));
        Lanes().queue(Lane::importChecks).waitForDone();
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(sum, 5050);
    }
    EXPECT_EQ(oldRuns.loadRelaxed(), 0) << "superseded before they started";
    EXPECT_EQ(oldSum, 0);
    EXPECT_EQ(oldEnds, 0);
}
