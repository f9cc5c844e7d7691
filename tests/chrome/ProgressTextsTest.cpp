/*
 * Checks the pure text and size functions of ProgressTexts against JobLane snapshots, with a
 * FakeJobClock standing in for time. The lanes are driven as the worker would drive them:
 * markStarted, step for bytes of a file on its way, and add for a file that counts (with a flag
 * for a failure). skip ends a lane that takes no part, and dropSteps discards the bytes of a file
 * cut short. The widths, counts, status precedence, lane cards, bar fill and the stall detection
 * each get their own test.
 */
#include "chrome/ProgressTexts.h"

#include "FakeJobClock.h"
#include "TestSupport.h"

#include <memory>

#include <gtest/gtest.h>

using namespace quorl;

TEST(ProgressTexts, WidthsFollowTheNumberOfBackupLanes)
{
    const struct {
        int backups;
        int panel;
        int sourceCard;
    } rows[] = {{0, 680, 200}, {1, 680, 200}, {2, 760, 200}, {3, 900, 220}};

    for (const auto &row : rows) {
        SCOPED_TRACE(row.backups);
        EXPECT_EQ(ProgressTexts::panelWidth(row.backups), row.panel);
        EXPECT_EQ(ProgressTexts::sourceCardWidth(row.backups), row.sourceCard);
    }
}

TEST(ProgressTexts, CountsIncludeFailuresAndTheStatusPrefersStoppingThenTheNote)
{
    test::FakeJobClock clock;
    auto target =
        std::make_shared<JobLane>(QStringLiteral("T"), QString(), QStringLiteral("internaldrive"), 0, clock.clock());
    auto cancel = std::make_shared<JobWatch>();
    // The JobWatch is kept as cancel so stop() later makes the job read as stopping.
    JobProgress job(JobProgress::Kind::copy, QStringLiteral("photos"), nullptr, target, {}, 40, cancel);
    for (int i = 0; i < 10; ++i)
        target->add(1000);
    target->add(0, true);
    target->add(0, true);
    // Ten files and two failures add up to 12 of the job's 40.
    EXPECT_EQ(ProgressTexts::countText(job, target->snapshot()), QLatin1String("12 / 40 photos"));

    clock.advance(72);
    // 72 seconds are shown as "1:12".
    EXPECT_EQ(ProgressTexts::elapsedLine(job), QString::fromUtf8("1:12 elapsed · a few seconds left"));
    job.setNote(QStringLiteral("finishing backup…"));
    EXPECT_EQ(ProgressTexts::statusText(job), QString::fromUtf8("finishing backup…"))
        << "the note replaces the time left";
    cancel->stop();
    EXPECT_EQ(ProgressTexts::statusText(job), QString::fromUtf8("stopping…")) << "a stop replaces both";
}

TEST(ProgressTexts, LaneCards)
{
    const struct {
        const char *rule;
        // Snapshot fields by position, as the rows use them: bytes, total, files, failed, and
        // speed in bytes per second.
        JobLane::Snapshot s;
        const char *state;
        const char *failed;
        bool hasSpeed;
        double fraction;
    } rows[] = {
        {"unknown total: 0% and an empty bar, but its speed", {500, 0, 1, 0, 1e6}, "0%", "", true, 0},
        {"percent rounds down", {429, 1000, 3, 0, 2e6}, "42%", "", true, 0.429},
        {"failures in orange next to the percent", {429, 1000, 3, 3, 0}, "42%", "· 3 failed", false, 0.429},
        {"done: no speed, full bar", {1200, 1000, 9, 0, 5e6}, "Done", "", false, 1},
        {"failures stay next to Done", {1000, 1000, 9, 2, 5e6}, "Done", "· 2 failed", false, 1},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        const ProgressTexts::LaneStatus status = ProgressTexts::laneStatus(row.s);
        EXPECT_EQ(status.state, QString::fromUtf8(row.state));
        EXPECT_EQ(status.failed, QString::fromUtf8(row.failed));
        EXPECT_EQ(!status.speed.isEmpty(), row.hasSpeed);
        EXPECT_DOUBLE_EQ(status.fraction, row.fraction);
    }
    // 85.3e6 bytes per second print as "85.3 MB/s", in 1000-based units.
    EXPECT_EQ(ProgressTexts::laneStatus({0, 0, 0, 0, 85.3e6}).speed, QLatin1String("85.3 MB/s"));

    // A lane is made before its worker knows whether the location answers: one that takes no part says why
    // instead of a 0% that never moves, and its total goes.
    JobLane lane(QStringLiteral("NAS"), QString(), QStringLiteral("externaldrive"), 1000);
    lane.skip(QStringLiteral("didn’t answer in time — skipped"));
    // Skipping drops the lane's total from 1000 to 0, so it no longer weighs on the job's totals.
    EXPECT_EQ(lane.snapshot().total, 0);
    EXPECT_EQ(ProgressTexts::laneStatus(lane.snapshot(), lane.skipped()).state,
        QStringLiteral("didn’t answer in time — skipped"));
}

TEST(ProgressTexts, BarFillIsNeverNarrowerThanHighOnceStarted)
{
    // Arguments are fraction, track width and smallest visible fill.
    EXPECT_EQ(ProgressTexts::barFillWidth(0, 400, 10), 0) << "only the track at 0";
    // 0.001 × 400 is 0.4 pixels, raised to the minimum of 10 so a started bar shows.
    EXPECT_EQ(ProgressTexts::barFillWidth(0.001, 400, 10), 10);
    EXPECT_EQ(ProgressTexts::barFillWidth(0.5, 400, 10), 200);
    // A fraction above 1 is clamped to the full 400.
    EXPECT_EQ(ProgressTexts::barFillWidth(1.7, 400, 10), 400);
}

// A copy held by a disk that stopped answering moves no byte: after a few seconds its speed and time left give
// way to what it waits for, and the first byte that comes brings them back.
TEST(ProgressTexts, AStalledJobSaysItWaitsForTheDisk)
{
    test::FakeJobClock clock;
    auto source =
        std::make_shared<JobLane>(QStringLiteral("Trip"), QString(), QStringLiteral("folder"), 100e6, clock.clock());
    auto target = std::make_shared<JobLane>(
        QStringLiteral("Archive"), QString(), QStringLiteral("internaldrive"), 100e6, clock.clock());
    auto backup = std::make_shared<JobLane>(
        QStringLiteral("NAS"), QString(), QStringLiteral("externaldrive"), 100e6, clock.clock());
    JobProgress job(JobProgress::Kind::copy, QStringLiteral("photos"), source, target, {backup}, 10, nullptr);
    for (const JobLanePtr &lane : {source, target, backup})
        lane->markStarted();
    // Three seconds of 3e6 bytes per second on every lane give a moving job with a time left and a
    // speed.
    for (int second = 0; second < 3; ++second) {
        clock.advance(1);
        for (const JobLanePtr &lane : {source, target, backup})
            lane->step(3e6);
    }
    EXPECT_TRUE(ProgressTexts::statusText(job).endsWith(QStringLiteral(" left")))
        << ProgressTexts::statusText(job).toStdString();
    EXPECT_TRUE(ProgressTexts::laneStatus(target->snapshot()).speed.endsWith(QStringLiteral("MB/s")));

    // The backup goes on while the destination sleeps: the job as a whole does not wait.
    clock.advance(ProgressTexts::kWaitingAfterSeconds);
    backup->step(3e6);
    EXPECT_FALSE(ProgressTexts::waitsForDisk(job));
    EXPECT_EQ(ProgressTexts::laneStatus(target->snapshot()).speed, QString::fromUtf8("waiting for the disk"));
    EXPECT_TRUE(ProgressTexts::laneStatus(backup->snapshot()).speed.endsWith(QStringLiteral("MB/s")));

    // Nothing moves any more.
    clock.advance(ProgressTexts::kWaitingAfterSeconds - 0.5);
    EXPECT_FALSE(ProgressTexts::waitsForDisk(job)) << "the backup moved a moment ago";
    clock.advance(0.5);
    EXPECT_TRUE(ProgressTexts::waitsForDisk(job));
    EXPECT_EQ(ProgressTexts::statusText(job), QString::fromUtf8("waiting for the disk…"));
    job.setNote(QStringLiteral("finishing backup…"));
    // Waiting for the disk outranks the note in the status line.
    EXPECT_EQ(ProgressTexts::statusText(job), QString::fromUtf8("waiting for the disk…"))
        << "what the job waits for is the disk, whatever its phase";
    EXPECT_EQ(ProgressTexts::laneStatus(source->snapshot()).speed, QString::fromUtf8("waiting for the disk"));

    // The disk wakes.
    target->step(1e6);
    EXPECT_FALSE(ProgressTexts::waitsForDisk(job));
    EXPECT_EQ(ProgressTexts::statusText(job), QString::fromUtf8("finishing backup…"));
    EXPECT_FALSE(ProgressTexts::laneStatus(target->snapshot()).speed.contains(QStringLiteral("waiting")));

    // A lane that is done, or skipped, waits for nothing.
    target->add(100e6);
    backup->skip(QStringLiteral("didn’t answer in time — skipped"));
    source->add(100e6);
    clock.advance(60);
    EXPECT_FALSE(ProgressTexts::waitsForDisk(job));
}

// One large file moves its card while it is written, a step at a time, and the card reads Done only once the file
// counts.
TEST(ProgressTexts, ACardMovesWithTheBytesOfTheFileOnItsWay)
{
    test::FakeJobClock clock;
    JobLane lane(QStringLiteral("NAS"), QString(), QStringLiteral("externaldrive"), 1000, clock.clock());
    lane.markStarted();
    EXPECT_EQ(ProgressTexts::laneStatus(lane.snapshot()).state, QLatin1String("0%"));
    // 420 of 1000 stepped bytes show as 42%.
    lane.step(420);
    EXPECT_EQ(ProgressTexts::laneStatus(lane.snapshot()).state, QLatin1String("42%"));
    lane.step(580);
    // Stepped bytes reaching the total stop at 99%; only add makes the card Done.
    EXPECT_EQ(ProgressTexts::laneStatus(lane.snapshot()).state, QLatin1String("99%"))
        << "written, but not yet flushed and named";
    // add after the steps replaces them rather than adding to them, so the bytes stay at 1000.
    lane.add(1000);
    EXPECT_EQ(ProgressTexts::laneStatus(lane.snapshot()).state, QLatin1String("Done"));
    EXPECT_EQ(lane.snapshot().bytes, 1000) << "the file's steps are not counted twice";

    // A file cut short counts nowhere: its steps leave the card.
    JobLane cut(QStringLiteral("NAS"), QString(), QStringLiteral("externaldrive"), 1000, clock.clock());
    cut.step(300);
    // Dropping the steps takes the 300 unfinished bytes back off the lane, leaving 0.
    cut.dropSteps();
    EXPECT_EQ(cut.snapshot().bytes, 0);
}
