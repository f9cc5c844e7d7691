#include "send/SendPanelModel.h"

#include "BrowserFixture.h"
#include "TestSupport.h"
#include "browsing/FolderLoader.h"
#include "browsing/Navigation.h"
#include "platform/Dispatch.h"
#include "platform/Lanes.h"
#include "send/Connections.h"
#include "send/SendStore.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

using namespace quorl;

// The send panel's defaults and texts over a folder of five photos: two picks, three rejects.
class SendPanel : public test::BrowserFixture
{
protected:
    void SetUp() override
    {
        addTagged(QStringLiteral("IMG_1.JPG"), {QStringLiteral("Pick")});
        addTagged(QStringLiteral("IMG_2.JPG"), {QStringLiteral("Pick")});
        for (int i = 3; i <= 5; ++i)
            addTagged(QStringLiteral("IMG_%1.JPG").arg(i), {QStringLiteral("Reject")});
        context().loader().load(dir.path(), dir.file(QStringLiteral("IMG_1.JPG")));
        drainBackgroundWork();
    }

    // The send settings the panel reads: the context's own.
    SendStore &store() { return context().sendStore(); }

    // The panel's model as the send panel makes it, over the context's services.
    SendPanelModel model()
    {
        return SendPanelModel(browser(), context().transfers(), store(), context().connections());
    }

    // Asks for the backup locations' connections and waits until every answer came back.
    bool answered(const SendPanelModel &panel)
    {
        panel.backupSummary();
        return QTest::qWaitFor([this] {
            return !context().connections().isAsking();
        });
    }
};

TEST_F(SendPanel, ScopeTargetAndRejectsRowStartFromTheFolder)
{
    SendPanelModel panel = model();
    EXPECT_EQ(panel.scope(), SendScope::picks) << "picks exist and at most one photo is selected";
    EXPECT_EQ(panel.photos().size(), 2);
    EXPECT_EQ(panel.what(), QStringLiteral("pick"));
    EXPECT_EQ(panel.choice(), SendPanelModel::Choice{}) << "no destinations: another folder";
    EXPECT_TRUE(panel.canRun(panel.choice()));
    EXPECT_EQ(panel.rejectsTitle(), QStringLiteral("Move 3 Rejects to Trash…"));

    context().navigation().selectAll();
    EXPECT_EQ(panel.scope(), SendScope::selected);
    EXPECT_EQ(panel.what(), QStringLiteral("photo"));

    // The first destination whose folder exists is the default (once a worker found it); a chosen one that is
    // missing stops Copy.
    test::TempDir there;
    const SendLocation gone = SendLocation::forFolder(dir.file(QStringLiteral("Gone")));
    const SendLocation archive = SendLocation::forFolder(there.path());
    store().setDestinations({gone, archive});
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return panel.defaultChoice() == SendPanelModel::Choice{archive.id};
    }));
    EXPECT_EQ(panel.url(panel.choice()), there.path());
    EXPECT_FALSE(panel.canRun({gone.id}));
    EXPECT_FALSE(panel.canRun({QUuid::createUuid()})) << "a destination removed meanwhile";
}

// A look at a folder never holds the main thread: until a worker answers, a destination counts as not
// connected (not the default, Copy off), and its answer, once back, is announced.
TEST_F(SendPanel, ADestinationCountsAsConnectedOnceAWorkerFoundItsFolder)
{
    SendPanelModel panel = model();
    test::TempDir there;
    const SendLocation archive = SendLocation::forFolder(there.path());
    // Every worker that looks at folders is held; whatever fails below, they go on after this case.
    test::QueueGate looks(Lanes().queue(Lane::connectionChecks), Lanes().queue(Lane::connectionChecks).width());
    QSignalSpy changed(&context().connections(), &Connections::changed);
    store().setDestinations({archive});
    EXPECT_EQ(panel.defaultChoice(), SendPanelModel::Choice{});
    EXPECT_FALSE(panel.canRun({archive.id}));

    looks.release();
    EXPECT_TRUE(changed.wait(5000));
    EXPECT_EQ(panel.defaultChoice(), SendPanelModel::Choice{archive.id});
    EXPECT_TRUE(panel.canRun({archive.id}));
}

// A destination on a disk that stops answering: its look never comes back, and past the looks' limit the panel
// shows it as not there, where it showed the last answer for ever.
TEST_F(SendPanel, ADestinationWhoseLookDoesNotAnswerCountsAsNotConnected)
{
    SendPanelModel panel = model();
    test::TempDir there;
    const SendLocation archive = SendLocation::forFolder(there.path());
    context().connections().setLookLimit(std::chrono::milliseconds(300));
    EXPECT_FALSE(panel.canRun({archive.id}));
    store().setDestinations({archive});
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return panel.canRun({archive.id});
    }));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return !context().connections().isAsking();
    }));
    QSignalSpy changed(&context().connections(), &Connections::changed);
    {
        // The disk falls asleep: the next look waits.
        test::QueueGate asleep(Lanes().queue(Lane::connectionChecks), Lanes().queue(Lane::connectionChecks).width());
        // Asked again once its answer is in: a look starts, and is held.
        EXPECT_TRUE(panel.canRun({archive.id})) << "the last answer shows while the look is on its way";
        EXPECT_TRUE(changed.wait(3000));
        EXPECT_FALSE(panel.canRun({archive.id})) << "past the limit it counts as not there";
    }
}

TEST_F(SendPanel, TheBackupSummaryCountsTickedAndConnectedLocations)
{
    SendPanelModel panel = model();
    EXPECT_EQ(panel.backupSummary(), QStringLiteral("Off. When on, backup runs in parallel with Copy and Move."));
    test::TempDir backup;
    SendLocation unticked = SendLocation::forFolder(backup.path());
    unticked.enabled = false;
    store().setBackups({unticked});
    store().setBackupEnabled(true);
    EXPECT_EQ(panel.backupSummary(), QStringLiteral("On, but no location is ticked — tick at least one above."));
    store().setBackups({SendLocation::forFolder(backup.path())});
    EXPECT_TRUE(answered(panel));
    EXPECT_EQ(
        panel.backupSummary(), QStringLiteral("On: runs in parallel with Copy and Move to 1 of 1 ticked location."));
    store().setBackups(
        {SendLocation::forFolder(backup.path()), SendLocation::forFolder(dir.file(QStringLiteral("No")))});
    EXPECT_TRUE(answered(panel));
    EXPECT_EQ(panel.backupSummary(),
        QStringLiteral("On: runs in parallel with Copy and Move to 1 of 2 ticked locations (the others aren’t "
                       "connected)."));
}

// The summary says what a copy or move of the scope to the chosen destination would do, by the rule the job
// follows: a location that is the destination, or whose backup folder is the photos' own folder, does not
// count, and the summary says which and why. Until a worker answered, it counts the ticked locations that
// are connected.
TEST_F(SendPanel, TheBackupSummarySaysWhatTheJobWillDo)
{
    test::TempDir there;
    test::TempDir backup;
    const SendLocation archive = SendLocation::forFolder(there.path(), QStringLiteral("Archive"));
    store().setDestinations({archive});
    store().setBackups({SendLocation::forFolder(backup.path(), QStringLiteral("Disk A")),
        SendLocation::forFolder(there.path(), QStringLiteral("Archive again")),
        SendLocation::forFolder(QFileInfo(dir.path()).absolutePath(), QStringLiteral("Above"))});
    store().setBackupEnabled(true);
    {
        test::QueueGate looks(Lanes().queue(Lane::connectionChecks), Lanes().queue(Lane::connectionChecks).width());
        EXPECT_EQ(model().backupSummary(),
            QStringLiteral("On: runs in parallel with Copy and Move to 0 of 3 ticked locations (the others aren’t "
                           "connected)."));
    }
    // The destination's answer changes what the plan is asked: once for the connections, once for the plan.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return answered(model()) && answered(model()) && model().choice() == SendPanelModel::Choice{archive.id};
    }));
    EXPECT_EQ(model().backupSummary(),
        QStringLiteral("On: runs in parallel with Copy and Move to 1 of 3 ticked locations (Archive again: the "
                       "destination itself — skipped; Above: the source itself — skipped)."));
}

TEST_F(SendPanel, TheBackupSummaryEndsWithTheLastBackupInShortWords)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    test::TempDir backup;
    store().setBackups(
        {SendLocation::forFolder(backup.path()), SendLocation::forFolder(dir.file(QStringLiteral("No")))});
    store().setBackupEnabled(true);
    const QDateTime last(QDate(2026, 12, 14), QTime(15, 42));
    store().setLastBackup(last);
    EXPECT_TRUE(answered(model()));
    EXPECT_EQ(model().backupSummary(),
        QStringLiteral("On: runs in parallel with Copy and Move to 1 of 2 ticked locations (the others aren’t "
                       "connected). Last backup Dec 14, 2026 ")
            + QLocale().toString(last.time(), QLocale::ShortFormat) + QLatin1Char('.'));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_TRUE(model().backupSummary().contains(QStringLiteral(" Last backup 14. Dez.")))
        << model().backupSummary().toStdString();
    // The C locale (LANG=C.UTF-8) keeps seconds in its short time; the summary does not.
    QLocale::setDefault(QLocale::c());
    EXPECT_TRUE(model().backupSummary().endsWith(QStringLiteral(" Last backup 14 Dec 2026 15:42.")))
        << model().backupSummary().toStdString();
    QLocale::setDefault(before);
}
