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
    auto cancel = std::make_shared<ImportCancelFlag>();
    JobProgress job(JobProgress::Kind::copy, QStringLiteral("photos"), nullptr, target, {}, 40, cancel);
    for (int i = 0; i < 10; ++i)
        target->add(1000);
    target->add(0, true);
    target->add(0, true);
    EXPECT_EQ(ProgressTexts::countText(job, target->snapshot()), QLatin1String("12 / 40 photos"));

    clock.advance(72);
    EXPECT_EQ(ProgressTexts::elapsedLine(job), QString::fromUtf8("1:12 elapsed · a few seconds left"));
    job.setNote(QStringLiteral("finishing backup…"));
    EXPECT_EQ(ProgressTexts::statusText(job), QString::fromUtf8("finishing backup…"))
        << "the note replaces the time left";
    cancel->set();
    EXPECT_EQ(ProgressTexts::statusText(job), QString::fromUtf8("stopping…")) << "a stop replaces both";
}

TEST(ProgressTexts, LaneCards)
{
    const struct {
        const char *rule;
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
    EXPECT_EQ(ProgressTexts::laneStatus({0, 0, 0, 0, 85.3e6}).speed, QLatin1String("85.3 MB/s"));

    // A lane is made before its worker knows whether the location answers: one that takes no part says why
    // instead of a 0% that never moves, and its total goes.
    JobLane lane(QStringLiteral("NAS"), QString(), QStringLiteral("externaldrive"), 1000);
    lane.skip(QStringLiteral("didn’t answer in time — skipped"));
    EXPECT_EQ(lane.snapshot().total, 0);
    EXPECT_EQ(ProgressTexts::laneStatus(lane.snapshot(), lane.skipped()).state,
        QStringLiteral("didn’t answer in time — skipped"));
}

TEST(ProgressTexts, BarFillIsNeverNarrowerThanHighOnceStarted)
{
    EXPECT_EQ(ProgressTexts::barFillWidth(0, 400, 10), 0) << "only the track at 0";
    EXPECT_EQ(ProgressTexts::barFillWidth(0.001, 400, 10), 10);
    EXPECT_EQ(ProgressTexts::barFillWidth(0.5, 400, 10), 200);
    EXPECT_EQ(ProgressTexts::barFillWidth(1.7, 400, 10), 400);
}
