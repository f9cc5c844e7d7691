#include "JobSimulator.h"
#include "TestApplication.h"
#include "TestSupport.h"
#include "app/AppDelegate.h"
#include "app/Application.h"
#include "app/Scenes.h"
#include "chrome/Activity.h"
#include "context/AppContext.h"
#include "shell/AppWindows.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <optional>

#include <gtest/gtest.h>

using namespace quorl;

namespace
{

// Watches the progress window while a simulated copy runs: when it first appears on screen and when it
// is gone again, in milliseconds since the job began. Beside it, what the machine's load costs this thread
// now: when a timer of the window's delay started with the job fired, and how late a timer started at the
// job's end fired after its time.
struct WindowTimeline {
    std::optional<qint64> shown;
    std::optional<qint64> hidden;
    qint64 ended = 0;
    std::optional<qint64> delayPassed;
    qint64 lateAtEnd = 0;
};

// How long after its time a peer timer started at the job's end may fire and still be looked at.
constexpr int kPeerMs = 50;

bool onScreen()
{
    QWindow *window = AppWindows::sceneWindow(sceneName(Scene::progress));
    return window && window->isExposed();
}

WindowTimeline runCopy(Activity &activity, int files, int fileMs)
{
    probe::SimulatedJobSpec spec;
    spec.files = files;
    spec.fileMs = fileMs;
    probe::SimulatedJob sim(spec, activity);
    WindowTimeline timeline;
    QElapsedTimer clock;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const bool visible = onScreen();
        if (visible && !timeline.shown)
            timeline.shown = clock.elapsed();
        if (!visible && timeline.shown && !timeline.hidden)
            timeline.hidden = clock.elapsed();
    });
    QElapsedTimer sinceEnd;
    QObject::connect(&sim, &probe::SimulatedJob::ended, [&] {
        timeline.ended = clock.elapsed();
        sinceEnd.start();
        QTimer::singleShot(kPeerMs, Qt::PreciseTimer, &watch, [&] {
            timeline.lateAtEnd = sinceEnd.elapsed() - kPeerMs;
        });
    });
    clock.start();
    QTimer::singleShot(Activity::kWindowDelayMs, Qt::PreciseTimer, &watch, [&] {
        timeline.delayPassed = clock.elapsed();
    });
    sim.start();
    watch.start();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return sim.hasEnded();
        },
        20000));
    // Past the moment a late opening would have come, and long enough to see the window go. Running out of
    // time is no failure here: the callers judge the timeline, where a window that never went shows.
    (void)QTest::qWaitFor(
        [&] {
            return clock.elapsed() > Activity::kWindowDelayMs + 500 && (!timeline.shown || timeline.hidden)
                && timeline.delayPassed && sinceEnd.isValid() && sinceEnd.elapsed() > kPeerMs
                && timeline.lateAtEnd >= 0;
        },
        30000);
    return timeline;
}

// The application as main() builds it: its scenes open the progress window its jobs ask for.
class ProgressWindowTest : public ::testing::Test
{
protected:
    Activity &activity() { return app.context().activity(); }

    test::OwnApplication app;
};

} // namespace

TEST_F(ProgressWindowTest, AShortCopyNeverShowsTheWindow)
{
    const WindowTimeline t = runCopy(activity(), 4, 25); // about 0.1 s
    ASSERT_TRUE(t.delayPassed);
    // The job's end reached this thread before the window's delay did, however busy the machine.
    EXPECT_LT(t.ended, *t.delayPassed) << "the job took longer than the window's delay";
    EXPECT_FALSE(t.shown) << "shown after " << t.shown.value_or(0) << " ms";
}

TEST_F(ProgressWindowTest, ALongCopyShowsItAfterTheDelayUntilItEnds)
{
    const WindowTimeline t = runCopy(activity(), 30, 100); // about 3 s
    ASSERT_TRUE(t.shown);
    ASSERT_TRUE(t.delayPassed);
    EXPECT_GE(*t.shown, Activity::kWindowDelayMs);
    // As soon as the delay has passed on this thread (its peer timer) and the window was mapped.
    EXPECT_LT(*t.shown, *t.delayPassed + 700) << "about 0.8 s after the start";
    ASSERT_TRUE(t.hidden);
    EXPECT_GE(*t.hidden, t.ended);
    EXPECT_LT(*t.hidden - t.ended, 500 + t.lateAtEnd) << "gone as the job ends";
}

TEST_F(ProgressWindowTest, OpenedWhileNothingRunsItClosesItself)
{
    ASSERT_EQ(activity().sendJob(), nullptr);
    QWidget *window = app.application().scenes().open(Scene::progress);
    ASSERT_TRUE(window);
    auto *idle = window->findChild<QLabel *>(QStringLiteral("idle"));
    ASSERT_TRUE(idle);
    EXPECT_EQ(idle->text(), QLatin1String("Nothing is running."));
    QTRY_VERIFY(!window->isVisible());
}

TEST(ActivityQuit, QuittingStopsTheRunningJobAndWaitsForItsWorker)
{
    test::OwnApplication app;
    AppDelegate &delegate = app.application().delegate();
    int quits = 0;
    app.answers.stopJobs = [] {
        return true;
    };
    app.answers.eventLoopEnd = [&quits] {
        ++quits;
    };
    probe::SimulatedJobSpec spec;
    spec.kind = JobProgress::Kind::importing; // no window to open meanwhile
    spec.files = 500;
    spec.fileMs = 20;
    probe::SimulatedJob sim(spec, app.context().activity());
    sim.start();

    delegate.requestQuit();
    EXPECT_TRUE(sim.job()->isStopping()) << "confirming the quit asks the job to stop";
    EXPECT_EQ(quits, 0) << "the worker is still finishing its file";
    EXPECT_TRUE(delegate.isQuitPending());
    QTRY_COMPARE_WITH_TIMEOUT(quits, 1, 5000);
    EXPECT_TRUE(sim.hasEnded());
    EXPECT_TRUE(sim.sawStop());
}
