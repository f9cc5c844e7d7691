/*
 * Drives the ProgressPanel widget against JobProgress objects and inspects its children by object
 * name: cards, arrow, labels and buttons. Most tests build a job with makeJob and then show the
 * panel so layout runs. The Stop test instead runs a simulated job, through Activity, that begins
 * real files over time. Other tests check the panel's texts, that Hide minimises the window
 * holding the panel, and that a palette switch recolours the secondary labels without waiting for
 * a tick.
 */
#include "chrome/ui/ProgressPanel.h"

#include "FakeDesktop.h"
#include "JobSimulator.h"
#include "TestSupport.h"
#include "chrome/Activity.h"
#include "shell/AppWindows.h"
#include "widgets/TextTone.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <memory>

#include <gtest/gtest.h>

using namespace quorl;

namespace
{

// Builds a copy job of 40 photos. The default target has a total of 0, the source lane is made
// only when asked, and every backup lane is identical.
std::unique_ptr<JobProgress> makeJob(int backups, bool withSource, JobLanePtr target = {})
{
    // A caller-supplied target is kept so the test can feed it files and read the result.
    if (!target)
        target = std::make_shared<JobLane>(
            QStringLiteral("Archive"), QStringLiteral("~/Archive"), QStringLiteral("internaldrive"), 0);
    JobLanePtr source;
    if (withSource)
        source =
            std::make_shared<JobLane>(QStringLiteral("Shoot"), QStringLiteral("~/Shoot"), QStringLiteral("folder"));
    QList<JobLanePtr> lanes;
    for (int i = 0; i < backups; ++i)
        lanes.append(std::make_shared<JobLane>(
            QStringLiteral("Backup"), QStringLiteral("/media/b"), QStringLiteral("externaldrive")));
    // The JobWatch given here is the job's stop flag; without a parent the job lives as long as
    // the unique_ptr.
    return std::make_unique<JobProgress>(
        JobProgress::Kind::copy, QStringLiteral("photos"), source, target, lanes, 40, std::make_shared<JobWatch>());
}

} // namespace

TEST(ProgressPanel, WidthAndCardsFollowTheJobsLanes)
{
    const struct {
        const char *rule;
        int backups;
        bool source;
        int width;
        // A width of 0 here means the source card must be absent, since a missing card is read as
        // width 0 below.
        int sourceWidth; // 0: no source card
    } rows[] = {
        {"no backup", 0, true, 680, 200},
        {"one backup", 1, true, 680, 200},
        {"two backups", 2, true, 760, 200},
        {"three backups widen the source card", 3, true, 900, 220},
        {"no source: no card and no arrow", 1, false, 680, 0},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        auto job = makeJob(row.backups, row.source);
        // The second argument is the name of the window holding the panel; the Hide test passes
        // its host window's object name.
        ProgressPanel panel(job.get(), QStringLiteral("progress"));
        panel.show();
        // Widths are read only after exposure, once layout has given the widgets their final
        // sizes.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
        EXPECT_EQ(panel.width(), row.width);
        auto *source = panel.findChild<QWidget *>(QStringLiteral("sourceCard"));
        EXPECT_EQ(source ? source->width() : 0, row.sourceWidth);
        // The arrow appears only with a source card, so both follow the row's source flag.
        EXPECT_EQ(bool(panel.findChild<QWidget *>(QStringLiteral("flowArrow"))), row.source);
        EXPECT_EQ(panel.findChildren<QWidget *>(QStringLiteral("backupCard")).size(), row.backups);
        EXPECT_TRUE(panel.findChild<QWidget *>(QStringLiteral("targetCard")));
    }
}

// A backup location the job found it cannot use shows why on its card, never a 0% that does not move.
TEST(ProgressPanel, ASkippedLocationsCardSaysWhy)
{
    auto job = makeJob(2, true);
    // Only the second backup is skipped, so the first still shows a plain 0% beside it.
    job->backups().at(1)->skip(QStringLiteral("not connected — skipped"));
    ProgressPanel panel(job.get(), QStringLiteral("progress"));
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    const QList<QWidget *> cards = panel.findChildren<QWidget *>(QStringLiteral("backupCard"));
    ASSERT_EQ(cards.size(), 2);
    QStringList states;
    for (QWidget *card : cards) {
        auto *state = card->findChild<QLabel *>(QStringLiteral("laneState"));
        ASSERT_TRUE(state);
        states.append(state->text());
    }
    // The comparison assumes the cards are found in the order of the job's backups.
    EXPECT_EQ(states, (QStringList{QStringLiteral("0%"), QStringLiteral("not connected — skipped")}));
}

TEST(ProgressPanel, CountsIncludeFailedFilesAndBytesReadAsFileSizes)
{
    auto target =
        std::make_shared<JobLane>(QStringLiteral("A"), QString(), QStringLiteral("internaldrive"), 3'400'000'000);
    auto job = makeJob(0, true, target);
    for (int i = 0; i < 10; ++i)
        target->add(120'000'000);
    target->add(0, true);
    target->add(0, true);
    ProgressPanel panel(job.get(), QStringLiteral("progress"));
    EXPECT_EQ(panel.countText(), QLatin1String("12 / 40 photos"));
    EXPECT_EQ(panel.bytesText(), QLatin1String("1.2 GB of 3.4 GB"));
    // Only the tail is compared, because the elapsed time comes from the real clock.
    EXPECT_TRUE(panel.elapsedText().endsWith(QString::fromUtf8(" elapsed · estimating…")));
}

TEST(ProgressPanel, StopHaltsTheWorkerBeforeItsNextFile)
{
    // 200 files of 30 ms each take about six seconds, long enough for the stop to land mid-job.
    probe::SimulatedJobSpec spec;
    spec.files = 200;
    spec.fileMs = 30;
    spec.backups = 1;
    test::FakeDesktop desktop;
    AppWindows windows;
    Activity activity(desktop, windows);
    probe::SimulatedJob sim(spec, activity);
    sim.start();
    ProgressPanel panel(sim.job(), QStringLiteral("progress"));
    panel.show();
    auto *stop = panel.findChild<QPushButton *>(QStringLiteral("stop"));
    ASSERT_TRUE(stop);
    EXPECT_TRUE(stop->isEnabled());
    // Waiting for three begun files makes sure the worker is running before Stop is pressed.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return sim.filesBegun() >= 3;
        },
        5000));

    const int begunAtStop = sim.filesBegun();
    QTest::mouseClick(stop, Qt::LeftButton);
    // The click sets the stopping state at once, on the GUI thread, before the worker sees it.
    EXPECT_TRUE(sim.job()->isStopping());
    EXPECT_FALSE(stop->isEnabled()) << "Stop is pressed once";
    EXPECT_TRUE(panel.elapsedText().endsWith(QString::fromUtf8("stopping…")));

    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return sim.hasEnded();
        },
        5000));
    EXPECT_TRUE(sim.sawStop());
    // The file in hand is finished; at most one more had passed its stop check when the flag was set.
    EXPECT_LE(sim.filesBegun(), begunAtStop + 1);
    // The target counted fewer files than the job holds, so the stop cut the job short.
    EXPECT_LT(sim.job()->target()->snapshot().files, spec.files);
}

TEST(ProgressPanel, HideMinimisesTheWindowThatHoldsThePanel)
{
    auto job = makeJob(0, true);
    QWidget progress(nullptr, Qt::Window);
    progress.setObjectName(QStringLiteral("progress"));
    QWidget import(nullptr, Qt::Window);
    import.setObjectName(QStringLiteral("import"));
    // The panel is parented to the import window, which owns and deletes it, so a raw new is
    // enough.
    auto *panel = new ProgressPanel(job.get(), QStringLiteral("import"), &import);
    for (QWidget *w : {&progress, &import}) {
        w->resize(700, 400);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    }
    QTest::mouseClick(panel->findChild<QPushButton *>(QStringLiteral("hide")), Qt::LeftButton);
    // Minimising goes through the window system, so the state is polled instead of read at once.
    QTRY_VERIFY(import.isMinimized());
    EXPECT_FALSE(progress.isMinimized()) << "Hide in the import window leaves the progress window";
}

// A switch of appearance while a job waits between ticks: the secondary texts (the counts' total, the bytes,
// the lanes' states) and the flow arrow take the new palette's colours at once, not at the next tick.
TEST(ProgressPanel, SecondaryColoursFollowASwitchOfAppearanceAtOnce)
{
    auto job = makeJob(1, true);
    ProgressPanel panel(job.get(), QStringLiteral("progress"));
    // A known light palette is set before showing, so the switch below goes from light to dark.
    QPalette light = panel.palette();
    light.setColor(QPalette::Window, QColor(239, 239, 239));
    light.setColor(QPalette::WindowText, Qt::black);
    panel.setPalette(light);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));

    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(50, 50, 50));
    dark.setColor(QPalette::WindowText, QColor(240, 240, 240));
    panel.setPalette(dark);
    // Only pending events run here, with no job tick, so anything recoloured must react to the
    // palette change itself.
    test::processPendingEvents();
    const QColor secondary = TextTones::color(panel.palette(), TextTone::secondary);
    auto *bytes = panel.findChild<QLabel *>(QStringLiteral("bytes"));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->palette().color(QPalette::WindowText), secondary);
    EXPECT_TRUE(bytes->styleSheet().isEmpty()) << "a fixed colour in a style sheet would stay";
    auto *counts = panel.findChild<QLabel *>(QStringLiteral("counts"));
    ASSERT_TRUE(counts);
    // The counts label carries its colour inside its rich text, so that text must be rebuilt when
    // the palette changes.
    EXPECT_TRUE(counts->text().contains(secondary.name(QColor::HexArgb))) << counts->text().toStdString();
    for (const char *name : {"laneState", "laneSpeed"}) {
        // On the dark window, light text means lightness above the midpoint of 128.
        for (QLabel *label : panel.findChildren<QLabel *>(QString::fromLatin1(name)))
            EXPECT_GT(label->palette().color(QPalette::WindowText).lightness(), 128) << name;
    }
}
