/*
 * Tests Activity, which tracks running jobs: it publishes a whole-number percent from the first
 * job, gives the desktop's taskbar the exact fraction, picks the newest window-showing job as the
 * send job, stops all jobs, and sets the app's activation policy when jobs start and end. The
 * fixture creates each job, hands Activity a raw pointer and keeps ownership in a vector, so
 * TearDown can end whatever a test left running.
 */
#include "chrome/Activity.h"

#include "FakeDesktop.h"
#include "FakeJobClock.h"
#include "TestSupport.h"
#include "chrome/JobProgress.h"
#include "shell/AppWindows.h"

#include <QSignalSpy>
#include <QWindow>

#include <memory>

#include <gtest/gtest.h>

using namespace quorl;

namespace
{

class ActivityTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // This also reaches jobs that a test already ended, because the vector keeps every job the
        // fixture created.
        for (const auto &job : m_jobs)
            activity.end(job.get());
    }

    // A registered job whose target lane plans 1000 bytes.
    JobProgress *begin(bool showsWindow = false)
    {
        // The last argument is the planned size, so adding 125 bytes later gives 125 / 1000 = 12.5
        // %.
        auto target = std::make_shared<JobLane>(QStringLiteral("T"), QString(), QStringLiteral("internaldrive"), 1000);
        m_jobs.push_back(std::make_unique<JobProgress>(JobProgress::Kind::copy,
            QStringLiteral("photos"),
            nullptr,
            target,
            QList<JobLanePtr>{},
            10,
            std::make_shared<JobWatch>()));
        activity.begin(m_jobs.back().get(), showsWindow);
        return m_jobs.back().get();
    }

    test::FakeJobClock m_clock;
    test::FakeDesktop desktop;
    // The tray icon is on and the desktop shows it.
    AppWindows windows{[] {
        return true;
    }};
    // Members are built in declaration order, so desktop and windows exist before Activity takes
    // them, and m_jobs is destroyed before activity.
    Activity activity{desktop, windows};
    std::vector<std::unique_ptr<JobProgress>> m_jobs;
};

} // namespace

TEST_F(ActivityTest, PercentFollowsTheFirstJobAndChangesOnlyOnWholePercents)
{
    // The percent is optional and stays empty until a job runs.
    EXPECT_FALSE(activity.percent());
    QSignalSpy percentSpy(&activity, &Activity::percentChanged);
    QSignalSpy jobsSpy(&activity, &Activity::jobsChanged);

    JobProgress *first = begin();
    JobProgress *second = begin();
    EXPECT_EQ(activity.jobs(), (QList<JobProgress *>{first, second}));
    // Each begin emits jobsChanged once.
    EXPECT_EQ(jobsSpy.count(), 2);
    EXPECT_EQ(activity.percent(), 0);
    // The first begin moves the percent from empty to 0, which is one emission.
    EXPECT_EQ(percentSpy.count(), 1);

    // The second job reaches 90 % first, but only the first job drives the percent.
    second->target()->add(900);
    first->target()->add(125);
    activity.jobTicked();
    EXPECT_EQ(activity.percent(), 12) << "the first job's 12.5 %, rounded down";
    // 129 / 1000 still rounds down to 12, so no third emission follows.
    first->target()->add(4); // 12.9 %
    activity.jobTicked();
    EXPECT_EQ(percentSpy.count(), 2) << "no republishing within the same whole percent";

    activity.end(first);
    EXPECT_EQ(activity.percent(), 90) << "ending the first job makes the other one first";
    EXPECT_TRUE(first->isFinished());
    activity.end(second);
    EXPECT_FALSE(activity.percent()) << "none while no job runs";
    // Two begins plus two ends make four emissions.
    EXPECT_EQ(jobsSpy.count(), 4);

    // The taskbar follows the same first job, to the fraction, and loses its bar with the last job.
    const QList<std::optional<double>> told = desktop.progress();
    ASSERT_FALSE(told.isEmpty());
    // The taskbar gets the unrounded fraction, 0.125 rather than 0.12.
    EXPECT_TRUE(told.contains(std::optional<double>(0.125)));
    EXPECT_TRUE(told.contains(std::optional<double>(0.9)));
    EXPECT_EQ(told.last(), std::nullopt);
}

TEST_F(ActivityTest, TheNewestWindowJobIsShownUntilItEnds)
{
    JobProgress *importing = begin(false);
    EXPECT_EQ(activity.sendJob(), nullptr) << "an import never becomes the window's job";
    JobProgress *copy = begin(true);
    JobProgress *move = begin(true);
    EXPECT_EQ(activity.sendJob(), move);
    activity.end(copy);
    EXPECT_EQ(activity.sendJob(), move) << "ending another job leaves the window's job";
    activity.end(move);
    EXPECT_EQ(activity.sendJob(), nullptr);
    activity.end(importing);
}

TEST_F(ActivityTest, StopAllSetsEveryRunningJobsFlag)
{
    JobProgress *a = begin();
    JobProgress *b = begin();
    activity.stopAll();
    EXPECT_TRUE(a->isStopping());
    EXPECT_TRUE(b->isStopping());
}

TEST_F(ActivityTest, TheLastJobEndingFallsBackToTrayOnlyByTheWindowRule)
{
    const struct {
        const char *rule;
        int window; // 0 none, 1 a shown titled window, 2 a minimised one
        bool otherJob;
        ActivationPolicy expected;
    } rows[] = {
        {"nothing else open: tray-only", 0, false, ActivationPolicy::accessory},
        {"a titled window stays open", 1, false, ActivationPolicy::regular},
        {"a merely minimised window still counts", 2, false, ActivationPolicy::regular},
        {"another job still runs", 0, true, ActivationPolicy::regular},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        // The policy is reset each row, so the check after begin proves that begin switched it to
        // regular.
        windows.setPolicy(ActivationPolicy::accessory);
        // The window lives only for this row and is destroyed before the next row starts.
        QWindow window;
        if (row.window) {
            window.resize(100, 100);
            window.setWindowStates(row.window == 2 ? Qt::WindowMinimized : Qt::WindowNoState);
            window.show();
        }
        // The other job begins first, so it is still running when the job under test ends.
        JobProgress *other = row.otherJob ? begin() : nullptr;
        JobProgress *job = begin();
        EXPECT_EQ(windows.policy(), ActivationPolicy::regular) << "a job makes Quorl regular";
        activity.end(job);
        EXPECT_EQ(windows.policy(), row.expected);
        if (other)
            activity.end(other);
    }
}

TEST_F(ActivityTest, AJobDestroyedWithoutEndIsForgotten)
{
    JobProgress *job = begin(true);
    EXPECT_EQ(activity.sendJob(), job);
    // Clearing the vector destroys the job without calling end, and Activity must drop it from
    // jobs, the send job and the percent.
    m_jobs.clear();
    EXPECT_TRUE(activity.jobs().isEmpty());
    EXPECT_EQ(activity.sendJob(), nullptr);
    EXPECT_FALSE(activity.percent());
}
