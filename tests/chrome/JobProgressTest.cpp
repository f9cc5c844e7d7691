/*
 * Tests JobLane's file and byte counts and speed, and JobProgress's fraction, time left and its
 * text. Most tests use a FakeJobClock, so time moves only when the test advances it. A job sums
 * its target and backup lanes, while the source lane it is given is never counted. The last test
 * uses the real clock and the job's own timer to check that finish stops the ticks.
 */
#include "chrome/JobProgress.h"

#include "FakeJobClock.h"
#include "TestSupport.h"

#include <QTest>
#include <QTimer>

#include <memory>

#include <gtest/gtest.h>

using namespace quorl;
using quorl::test::FakeJobClock;

namespace
{

// A total of 0 means the lane's size is not known yet. Tests that never read a speed take the
// default JobClock.
JobLanePtr lane(qint64 total = 0, JobClock clock = JobClock())
{
    return std::make_shared<JobLane>(
        QStringLiteral("Lane"), QStringLiteral("~/Lane"), QStringLiteral("folder"), total, std::move(clock));
}

std::unique_ptr<JobProgress> jobOf(JobLanePtr target, QList<JobLanePtr> backups = {}, JobLanePtr source = {})
{
    return std::make_unique<JobProgress>(JobProgress::Kind::copy,
        QStringLiteral("photos"),
        std::move(source),
        std::move(target),
        std::move(backups),
        40,
        std::make_shared<JobWatch>());
}

} // namespace

TEST(JobProgress, ClockTextRoundsToWholeSecondsAndSwitchesToHoursAtOneHour)
{
    // Rounding happens before the format is chosen: 3599.5 s rounds to 3600 and so takes the hours
    // form.
    const struct {
        const char *rule;
        double seconds;
        const char *expected;
    } rows[] = {
        {"zero", 0, "0:00"},
        {"a half second rounds away from zero", 59.5, "1:00"},
        {"just under an hour stays short", 59 * 60 + 59.4, "59:59"},
        {"rounding up to an hour takes the long form", 59 * 60 + 59.5, "1:00:00"},
        {"more than a day keeps counting hours", 25 * 3600 + 61, "25:01:01"},
        {"negative reads as zero", -12, "0:00"},
        {"125 s", 125, "2:05"},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        EXPECT_EQ(JobProgress::clock(row.seconds), QString::fromUtf8(row.expected));
    }
}

TEST(JobLane, CountsStartFinishAndSpeedUnderItsRules)
{
    FakeJobClock clock;
    auto l = lane(1000, clock.clock());
    l->add(100);
    JobLane::Snapshot s = l->snapshot();
    EXPECT_EQ(s.files, 1);
    EXPECT_EQ(s.bytes, 100);
    // The first add starts the lane at this moment, so no time has passed and there is no speed
    // yet.
    EXPECT_EQ(s.bytesPerSecond, 0) << "an add on a lane never marked started starts it, at this moment";

    clock.advance(1.5);
    // At exactly 1.5 s there is still no speed; the rule needs more than 1.5 s.
    EXPECT_EQ(l->snapshot().bytesPerSecond, 0) << "no speed until more than 1.5 s have passed";
    clock.advance(0.5);
    l->markStarted(); // a second start changes nothing
    EXPECT_DOUBLE_EQ(l->snapshot().bytesPerSecond, 50) << "100 bytes in 2 s since the first file";

    l->add(400, true);
    s = l->snapshot();
    EXPECT_EQ(s.failed, 1) << "a failed file counts as failed, with its bytes";
    EXPECT_EQ(s.bytes, 500);

    clock.advance(3); // 5 s since start
    // At 5 s the bytes reach 1200 of 1000, so the speed freezes at 1200 / 5 = 240 and stays there
    // 10 s later.
    l->add(700); // 1200 of 1000: finished now
    clock.advance(10);
    l->add(0);
    s = l->snapshot();
    EXPECT_DOUBLE_EQ(s.bytesPerSecond, 1200.0 / 5) << "the speed is fixed at the moment the lane first finished";
}

TEST(JobLane, UnknownTotalNeverFinishesButStillHasASpeed)
{
    FakeJobClock clock;
    auto l = lane(0, clock.clock());
    l->add(300);
    clock.advance(3);
    l->add(300);
    // The lane started at the first add, so 600 bytes over 3 s gives 200 B/s.
    EXPECT_DOUBLE_EQ(l->snapshot().bytesPerSecond, 200);
    l->setTotal(-5);
    EXPECT_EQ(l->snapshot().total, 0) << "a total never goes below 0";
    clock.advance(3);
    // At 6 s with no total the lane has not finished, so its speed is 600 / 6 = 100.
    EXPECT_DOUBLE_EQ(l->snapshot().bytesPerSecond, 100) << "not finished: the speed keeps averaging to now";
}

// A location skipped while its backup was on its way (a disk given up on after a stop) keeps saying why: what
// that backup counts when it wakes changes nothing the card or the job's fraction read.
TEST(JobLane, ASkippedLaneCountsNothingMore)
{
    FakeJobClock clock;
    auto l = lane(1000, clock.clock());
    l->add(300);
    l->skip(QStringLiteral("didn’t answer in time — skipped"));
    l->add(400);
    l->add(100, true);
    l->setTotal(2000);
    // Once skipped, the lane reads 300 bytes and 1 file, and its total of 0 drops it from the
    // job's sums, whatever setTotal asks.
    const JobLane::Snapshot s = l->snapshot();
    EXPECT_EQ(s.total, 0);
    EXPECT_EQ(s.bytes, 300);
    EXPECT_EQ(s.files, 1);
    EXPECT_EQ(s.failed, 0);
    EXPECT_EQ(l->skipped(), QStringLiteral("didn’t answer in time — skipped"));
}

TEST(JobProgress, FractionSumsTargetAndBackupsNeverTheSource)
{
    FakeJobClock clock;
    auto source = lane(100, clock.clock());
    auto target = lane(1000, clock.clock());
    auto backup = lane(0, clock.clock()); // not measured yet
    auto job = jobOf(target, {backup}, source);
    source->add(100);
    target->add(250);
    backup->add(250);
    // (250 target + 250 backup) / (1000 + 0) = 0.5. The source's 100 of 100 is left out.
    EXPECT_DOUBLE_EQ(job->fraction(), 0.5) << "bytes of a lane with an unknown total still count";
    target->add(5000);
    // 5500 of 1000 clamps to 1.
    EXPECT_DOUBLE_EQ(job->fraction(), 1.0) << "never above 1";

    auto empty = jobOf(lane(0, clock.clock()));
    // A job with no planned bytes reports 0 rather than dividing by zero.
    EXPECT_EQ(empty->fraction(), 0) << "nothing planned: 0";
}

TEST(JobProgress, TimeLeftWaitsForItsGates)
{
    FakeJobClock clock;
    auto target = lane(10'000, clock.clock());
    auto backup = lane(0, clock.clock());
    auto source = lane(1, clock.clock());
    auto job = jobOf(target, {backup}, source);

    target->add(1000);
    clock.advance(2.5);
    EXPECT_FALSE(job->secondsLeft()) << "nothing in the first 2.5 s, whatever the lanes say";
    EXPECT_EQ(job->leftText(), QString::fromUtf8("estimating…"));

    clock.advance(0.1); // 2.6 s: the target has a speed (1000 B / 2.6 s)
    ASSERT_TRUE(job->secondsLeft());
    // At 2.6 s the target runs at 1000 / 2.6 B/s with 9000 bytes to go, about 23.4 s. The backup
    // has no total, so it adds nothing.
    EXPECT_NEAR(*job->secondsLeft(), 9000 / (1000 / 2.6), 1e-6) << "the backup of unknown total is skipped";

    backup->setTotal(10'000);
    // Once a total is known, the backup must also have a speed before any estimate is given.
    EXPECT_FALSE(job->secondsLeft()) << "a lane with a known total and no speed yet makes it unknown";
    backup->add(5000);
    clock.advance(2);
    ASSERT_TRUE(job->secondsLeft());
    // The backup started at its add at 2.6 s; 2 s later it runs at 2500 B/s with 5000 left, so 2
    // s. The target needs 9000 / (1000 / 4.6), about 41.4 s, which wins.
    const double targetLeft = 9000 / (1000 / 4.6);
    EXPECT_NEAR(*job->secondsLeft(), targetLeft, 1e-6) << "the longest remaining lane wins";
    EXPECT_EQ(job->leftText(), QStringLiteral("about %1 left").arg(JobProgress::clock(targetLeft)));

    source->add(0); // the source never counts, even unfinished and slow
    target->add(9000);
    backup->add(5000);
    // Target 10000 of 10000 and backup 10000 of 10000 leave 0 s, which reads as a few seconds.
    EXPECT_EQ(job->secondsLeft(), 0.0) << "every lane done";
    EXPECT_EQ(job->leftText(), QLatin1String("a few seconds left"));
}

TEST(JobProgress, LeftTextThresholds)
{
    FakeJobClock clock;

    const struct {
        const char *rule;
        double secondsLeft;
        const char *expected;
    } rows[] = {
        {"under 5 s", 4.9, "a few seconds left"},
        {"exactly 5 s", 5, "about 0:05 left"},
        {"125 s", 125, "about 2:05 left"},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        // 10 bytes a second, so the bytes still to go are ten times the seconds left.
        auto target = lane(100'000, clock.clock());
        auto job = jobOf(target);
        target->add(30);
        clock.advance(3);
        target->setTotal(30 + qint64(row.secondsLeft * 10));
        EXPECT_EQ(job->leftText(), QString::fromUtf8(row.expected));
    }
}

TEST(JobProgress, FinishStopsTheTicksAndRaisesOnce)
{
    auto job = jobOf(lane(10));
    // This job runs on the real clock, so the test waits up to 3 s for the job's timer to raise
    // two ticks.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return job->tick() >= 2;
        },
        3000));
    job->finish();
    const int after = job->tick();
    EXPECT_TRUE(job->isFinished());
    // No tick may come any more: the job's timer is stopped, and nothing already queued raises it.
    const auto *timer = job->findChild<QTimer *>();
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(timer->isActive());
    // Runs any tick already queued before finish; the count must still stay where it was.
    test::processPendingEvents();
    EXPECT_EQ(job->tick(), after);
}
