/*
 * Tests ImportPlanner against ImportState on fake volumes: card detection through
 * ImportWork::isCard, change-only publication of the card list, selection, scanning and a window
 * request for a newly mounted card, and scan progress with superseded scans dropped.
 * PlannerFixture records each phase ImportState reports, and the recording shell keeps window
 * requests as text lines that opened() filters by their showWindow prefix. Scans run
 * asynchronously, so the tests wait with signal spies or qWaitFor, up to five seconds each.
 */
#include "import/ImportPlanner.h"

#include "ImportFixtures.h"
#include "TestSupport.h"
#include "import/ImportSettings.h"
#include "platform/Defaults.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace quorl;
using test::TempDir;

namespace
{

// An import on its own settings and fake volumes, with the phases it went through.
struct PlannerFixture : test::ImportFixture {
    // Phases in the order phaseChanged reported them; the state starts idle, so idle appears here
    // only after a later return to it.
    QList<ImportState::Phase> phases;

    PlannerFixture()
    {
        // The state is the context object, so this handler goes away with it.
        QObject::connect(&state, &ImportState::phaseChanged, &state, [this] {
            phases.append(state.phase());
        });
    }

    // The windows the import asked the shell to show, as the shell recorded them.
    QStringList opened() const { return shell.calls.filter(QStringLiteral("showWindow ")); }

    // A folder standing in for a mounted card.
    QString card(const QString &name)
    {
        // One image in DCIM/100CANON makes a card whose scan finds exactly one file.
        const QString root = test::makeFolder(dir.path(), QStringLiteral("media/") + name);
        test::makeFolder(root, QStringLiteral("DCIM/100CANON"));
        test::writeImage(root + QStringLiteral("/DCIM/100CANON/IMG_0001.JPG"));
        return root;
    }
};

} // namespace

TEST(ImportPlanner, CardsAreVolumesWithACameraFolder)
{
    TempDir dir;

    const struct {
        const char *rule;
        const char *folder; // made below the volume (nullptr: none)
        const char *file; // a file made below the volume (nullptr: none)
        bool card;
    } rows[] = {
        {"a DCIM folder", "DCIM/100CANON", nullptr, true},
        {"a video camera's M4ROOT only", "PRIVATE/M4ROOT/CLIP", nullptr, true},
        {"AVCHD at the root", "AVCHD/BDMV", nullptr, true},
        {"AVCHD under PRIVATE", "PRIVATE/AVCHD", nullptr, true},
        {"a file named DCIM", nullptr, "DCIM", false},
        {"only other folders", "PRIVATE/SONY", nullptr, false},
    };

    int n = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        // Folders 1 to 6, one per row, keep the rows apart.
        const QString volume = test::makeFolder(dir.path(), QString::number(++n));
        if (row.folder)
            test::makeFolder(volume, QString::fromUtf8(row.folder));
        if (row.file) {
            ASSERT_TRUE(test::writeBytes(volume + QLatin1Char('/') + QString::fromUtf8(row.file), "x"));
        }
        // Expected true for DCIM, PRIVATE/M4ROOT, AVCHD or PRIVATE/AVCHD folders; false for a file
        // named DCIM and for a PRIVATE holding only other folders.
        EXPECT_EQ(ImportWork::isCard(volume), row.card);
    }
}

TEST(ImportPlanner, ListsCardsAmongTheVolumesAndPublishesOnlyChanges)
{
    PlannerFixture f;
    const QString a = f.card(QStringLiteral("EOS_DIGITAL"));
    const QString stick = test::makeFolder(f.dir.path(), QStringLiteral("media/STICK"));
    QSignalSpy mounted(&f.volumes.monitor(), &VolumeMonitor::volumesChanged);
    f.volumes.set({QStringLiteral("/"), stick, a});
    // Waiting for volumesChanged makes the volumes known before startWatching, so the card is
    // present at start.
    ASSERT_TRUE(mounted.wait(5000));
    QSignalSpy cards(&f.state, &ImportState::cardsChanged);
    f.planner.startWatching();
    ASSERT_TRUE(cards.wait(5000));
    ASSERT_EQ(f.state.cards().size(), 1) << "neither the start-up volume nor a stick without camera folders";
    EXPECT_EQ(f.state.cards().at(0), (ImportSource{a, QStringLiteral("EOS_DIGITAL"), true}));

    // Refreshing twice over the same volumes must publish nothing within 300 ms.
    f.planner.refreshCards();
    f.planner.refreshCards();
    EXPECT_FALSE(cards.wait(300)) << "the same volumes publish nothing";
    EXPECT_TRUE(f.opened().isEmpty()) << "cards present at start open no window";
}

TEST(ImportPlanner, AMountedCardIsSelectedScannedAndOpened)
{
    PlannerFixture f;
    // Watching starts before the mount, which makes this card new: it is selected, scanned and
    // shown.
    f.planner.startWatching();
    const QString a = f.card(QStringLiteral("A"));
    f.volumes.set({a});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return f.state.phase() == ImportState::Phase::ready;
        },
        5000));
    ASSERT_TRUE(f.state.source());
    EXPECT_EQ(f.state.source()->url, a);
    EXPECT_EQ(f.phases, (QList<ImportState::Phase>{ImportState::Phase::scanning, ImportState::Phase::ready}));
    EXPECT_EQ(f.state.files().size(), 1);
    // The shell records the request as "showWindow import in front"; the later size check shows
    // card B adds none.
    EXPECT_EQ(f.opened(), QStringList{QStringLiteral("showWindow import in front")});

    // A second card with the setting off is only listed.
    f.settings.setOpenOnCard(false);
    const QString b = f.card(QStringLiteral("B"));
    f.volumes.set({a, b});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return f.state.cards().size() == 2;
        },
        5000));
    // With the setting off, card B neither replaces the source nor opens a window.
    EXPECT_EQ(f.state.source()->url, a);
    EXPECT_EQ(f.opened().size(), 1);

    // Unmounting another card changes the list only; unmounting the source while ready empties the import.
    f.volumes.set({a});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return f.state.cards().size() == 1;
        },
        5000));
    // Removing B while A is the ready source keeps the phase ready.
    EXPECT_EQ(f.state.phase(), ImportState::Phase::ready);
    // An empty list removes the source: the phase goes idle with no source and no files, and the
    // card list is awaited separately.
    f.volumes.set({});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return f.state.phase() == ImportState::Phase::idle;
        },
        5000));
    EXPECT_FALSE(f.state.source());
    EXPECT_TRUE(f.state.files().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return f.state.cards().isEmpty();
        },
        5000));
}

TEST(ImportPlanner, ScanPublishesItsCountEveryFortyFilesAndDropsSupersededResults)
{
    PlannerFixture f;
    const QString folder = test::makeFolder(f.dir.path(), QStringLiteral("clips"));
    for (int i = 0; i < 85; ++i)
        ASSERT_TRUE(test::writeBytes(folder + QStringLiteral("/c%1.mp4").arg(i), "v"));
    QList<int> counts;
    QObject::connect(&f.state, &ImportState::scannedCountChanged, &f.state, [&] {
        counts.append(f.state.scannedCount());
    });

    f.planner.select({folder, QStringLiteral("clips"), false});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return f.state.phase() == ImportState::Phase::ready;
        },
        5000));
    // With 85 files, counts arrive at 40, 80 and the final 85.
    EXPECT_EQ(counts, (QList<int>{40, 80, 85}));
    EXPECT_EQ(f.state.files().size(), 85);

    // A cleared source drops the result of the scan still running.
    QSignalSpy files(&f.state, &ImportState::filesChanged);
    // select followed at once by clearSource: the new scan's result is dropped, no filesChanged
    // arrives within 500 ms, and the earlier 85 files are cleared.
    f.planner.select({folder, QStringLiteral("clips"), false});
    f.planner.clearSource();
    EXPECT_FALSE(files.wait(500));
    EXPECT_EQ(f.state.phase(), ImportState::Phase::idle);
    EXPECT_TRUE(f.state.files().isEmpty());
}
