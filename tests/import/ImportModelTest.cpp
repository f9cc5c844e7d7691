/*
 * Tests ImportModel against fake volumes and a temporary folder: which volumes count as cards, how
 * the card list is published only when it changes, how a newly mounted card is selected, scanned
 * and opened, and how scan progress and superseded scans are reported. ModelFixture records the
 * window opener's requests and every phase the model reports, so tests check whole sequences
 * rather than single states. Scans finish asynchronously, so the tests wait with signal spies or
 * qWaitFor, up to five seconds each.
 */
#include "import/ImportModel.h"

#include "ImportFixtures.h"
#include "TestSupport.h"
#include "import/ImportSettings.h"
#include "platform/Defaults.h"
#include "shell/WindowOpener.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace quorl;
using test::TempDir;

namespace
{

// A model on its own settings and fake volumes, with the window opener's requests recorded.
struct ModelFixture : test::ImportFixture {
    QStringList opened;
    QList<ImportModel::Phase> phases;

    ModelFixture()
    {
        // WindowOpener's action is set through a class-level call, so the destructor sets it back
        // to an empty action and the lambda capturing this does not outlive the fixture.
        WindowOpener::setAction([this](const QString &identifier) {
            opened.append(identifier);
        });
        // The model is the context object, so the handler is disconnected when the model is
        // destroyed.
        QObject::connect(&model, &ImportModel::phaseChanged, &model, [this] {
            phases.append(model.phase());
        });
    }

    ~ModelFixture() { WindowOpener::setAction({}); }

    // A folder standing in for a mounted card.
    QString card(const QString &name)
    {
        // One image under DCIM/100CANON makes the folder a card and gives its scan exactly one
        // file.
        const QString root = test::makeFolder(dir.path(), QStringLiteral("media/") + name);
        test::makeFolder(root, QStringLiteral("DCIM/100CANON"));
        test::writeImage(root + QStringLiteral("/DCIM/100CANON/IMG_0001.JPG"));
        return root;
    }
};

} // namespace

TEST(ImportModel, CardsAreVolumesWithACameraFolder)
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
        // Each row gets a fresh numbered folder, 1 to 6, so no row sees another row's folders.
        const QString volume = test::makeFolder(dir.path(), QString::number(++n));
        if (row.folder)
            test::makeFolder(volume, QString::fromUtf8(row.folder));
        if (row.file) {
            ASSERT_TRUE(test::writeBytes(volume + QLatin1Char('/') + QString::fromUtf8(row.file), "x"));
        }
        // A DCIM folder, PRIVATE/M4ROOT, or AVCHD at the root or under PRIVATE makes a card; a
        // plain file named DCIM, or a PRIVATE holding only other folders, does not.
        EXPECT_EQ(ImportModel::isCard(volume), row.card);
    }
}

TEST(ImportModel, ListsCardsAmongTheVolumesAndPublishesOnlyChanges)
{
    ModelFixture f;
    const QString a = f.card(QStringLiteral("EOS_DIGITAL"));
    const QString stick = test::makeFolder(f.dir.path(), QStringLiteral("media/STICK"));
    // The monitor must publish the volumes before watching starts, so the card counts as present
    // at start and opens no window.
    QSignalSpy mounted(&f.volumes.monitor(), &VolumeMonitor::volumesChanged);
    f.volumes.set({QStringLiteral("/"), stick, a});
    ASSERT_TRUE(mounted.wait(5000));
    QSignalSpy cards(&f.model, &ImportModel::cardsChanged);
    f.model.startWatching();
    ASSERT_TRUE(cards.wait(5000));
    ASSERT_EQ(f.model.cards().size(), 1) << "neither the start-up volume nor a stick without camera folders";
    EXPECT_EQ(f.model.cards().at(0), (ImportSource{a, QStringLiteral("EOS_DIGITAL"), true}));

    // Two refreshes over unchanged volumes must emit no cardsChanged within 300 ms.
    f.model.refreshCards();
    f.model.refreshCards();
    EXPECT_FALSE(cards.wait(300)) << "the same volumes publish nothing";
    EXPECT_TRUE(f.opened.isEmpty()) << "cards present at start open no window";
}

TEST(ImportModel, AMountedCardIsSelectedScannedAndOpened)
{
    ModelFixture f;
    // Watching starts before the mount here, so the card is new and is selected, scanned and
    // opened.
    f.model.startWatching();
    const QString a = f.card(QStringLiteral("A"));
    f.volumes.set({a});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return f.model.phase() == ImportModel::Phase::ready;
        },
        5000));
    ASSERT_TRUE(f.model.source());
    EXPECT_EQ(f.model.source()->url, a);
    // Only two changes are expected: the model starts idle, so idle itself is not recorded.
    EXPECT_EQ(f.phases, (QList<ImportModel::Phase>{ImportModel::Phase::scanning, ImportModel::Phase::ready}));
    EXPECT_EQ(f.model.files().size(), 1);
    EXPECT_EQ(f.opened, QStringList{QStringLiteral("import")});

    // A second card with the setting off is only listed.
    f.settings.setOpenOnCard(false);
    const QString b = f.card(QStringLiteral("B"));
    f.volumes.set({a, b});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return f.model.cards().size() == 2;
        },
        5000));
    EXPECT_EQ(f.model.source()->url, a);
    EXPECT_EQ(f.opened.size(), 1);

    // Unmounting another card changes the list only; unmounting the source while ready empties the model.
    f.volumes.set({a});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return f.model.cards().size() == 1;
        },
        5000));
    EXPECT_EQ(f.model.phase(), ImportModel::Phase::ready);
    // With the source unmounted the model falls back to idle; the card list is awaited separately,
    // since it may empty in a later update.
    f.volumes.set({});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return f.model.phase() == ImportModel::Phase::idle;
        },
        5000));
    EXPECT_FALSE(f.model.source());
    EXPECT_TRUE(f.model.files().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return f.model.cards().isEmpty();
        },
        5000));
}

TEST(ImportModel, ScanPublishesItsCountEveryFortyFilesAndDropsSupersededResults)
{
    ModelFixture f;
    const QString folder = test::makeFolder(f.dir.path(), QStringLiteral("clips"));
    // With 85 files, progress is published at 40 and 80 and once more with the final total of 85.
    for (int i = 0; i < 85; ++i)
        ASSERT_TRUE(test::writeBytes(folder + QStringLiteral("/c%1.mp4").arg(i), "v"));
    QList<int> counts;
    QObject::connect(&f.model, &ImportModel::scannedCountChanged, &f.model, [&] {
        counts.append(f.model.scannedCount());
    });

    f.model.select({folder, QStringLiteral("clips"), false});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return f.model.phase() == ImportModel::Phase::ready;
        },
        5000));
    EXPECT_EQ(counts, (QList<int>{40, 80, 85}));
    EXPECT_EQ(f.model.files().size(), 85);

    // A cleared source drops the result of the scan still running.
    QSignalSpy files(&f.model, &ImportModel::filesChanged);
    // The second select starts a new scan that clearSource supersedes at once: no filesChanged
    // within 500 ms, and the first scan's 85 files are cleared too.
    f.model.select({folder, QStringLiteral("clips"), false});
    f.model.clearSource();
    EXPECT_FALSE(files.wait(500));
    EXPECT_EQ(f.model.phase(), ImportModel::Phase::idle);
    EXPECT_TRUE(f.model.files().isEmpty());
}
