#include "send/Transfer.h"

#include "BrowserFixture.h"
#include "browser/FolderLoader.h"
#include "chrome/Activity.h"
#include "chrome/JobProgress.h"
#include "model/Toasts.h"
#include "model/UndoHistory.h"
#include "platform/FileOps.h"
#include "platform/FileTags.h"
#include "platform/Sound.h"
#include "send/SendStore.h"
#include "send/TransferState.h"
#include "send/Transfers.h"

#include <QCryptographicHash>

using namespace quorl;

namespace
{

QByteArray sha256(const QString &path)
{
    return QCryptographicHash::hash(test::readBytes(path), QCryptographicHash::Sha256);
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class Transfer : public test::BrowserFixture
{
protected:
    // The send settings transfers read: the context's own.
    SendStore &store() { return context().sendStore(); }

    // Trip = {IMG_1.JPG (Pick) + IMG_1.CR3 + IMG_1.xmp, IMG_2.JPG, IMG_3.JPG}, opened.
    void openTrip()
    {
        addFolder(QStringLiteral("Trip"));
        addTagged(QStringLiteral("Trip/IMG_1.JPG"), {QStringLiteral("Pick")});
        add(QStringLiteral("Trip/IMG_1.CR3"), QByteArray(5000, 'r'));
        add(QStringLiteral("Trip/IMG_1.xmp"), sidecarWithRating(QStringLiteral("4")).toUtf8());
        add(QStringLiteral("Trip/IMG_2.JPG"), QByteArray(3000, '2'));
        add(QStringLiteral("Trip/IMG_3.JPG"), QByteArray(1000, '3'));
        context().loader().load(dir.file(QStringLiteral("Trip")));
        drainBackgroundWork();
        ASSERT_EQ(browser().allPhotos().size(), 3);
        trip = dir.file(QStringLiteral("Trip"));
    }

    void useBackups(const QStringList &folders)
    {
        QList<SendLocation> locations;
        for (const QString &folder : folders)
            locations.append(SendLocation::forFolder(folder));
        store().setBackups(locations);
        store().setBackupEnabled(true);
    }

    void expectSameFiles(const QString &folder)
    {
        const QStringList names{QStringLiteral("IMG_1.CR3"),
            QStringLiteral("IMG_1.JPG"),
            QStringLiteral("IMG_1.xmp"),
            QStringLiteral("IMG_2.JPG"),
            QStringLiteral("IMG_3.JPG")};
        EXPECT_EQ(entries(folder), names) << folder.toStdString();
        for (const QString &name : names)
            EXPECT_EQ(sha256(folder + QLatin1Char('/') + name), originals.value(name)) << name.toStdString();
        EXPECT_EQ(FileTags::read(folder + QStringLiteral("/IMG_1.JPG")), QStringList{QStringLiteral("Pick")});
    }

    void remember()
    {
        for (const QString &name : entries(trip))
            originals.insert(name, sha256(trip + QLatin1Char('/') + name));
    }

    QString trip;
    QHash<QString, QByteArray> originals;
    test::TempDir archiveRoot, backupA, backupB;
};

TEST_F(Transfer, CopyWithTwoBackupsLandsEverywhereEqualAndRecordsTheBackup)
{
    openTrip();
    remember();
    const QString archive = archiveRoot.file(QStringLiteral("Archive"));
    QDir().mkpath(archive);
    useBackups({backupA.path(), backupB.path(), backupB.path() + QStringLiteral("/")});
    const int beeps = Sound::beepCount();

    context().transfers().transfer(browser().allPhotos(), false, QStringLiteral("photo"), archive, true);
    EXPECT_TRUE(browser().isTransferring());
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Copying 3 photos + backup…"));
    JobProgress *job = context().transferState().job();
    ASSERT_TRUE(job);
    EXPECT_EQ(job->backups().size(), 2) << "a location listed twice is backed up once";
    EXPECT_EQ(context().activity().sendJob(), job);
    context().transfers().transfer(
        browser().allPhotos(), false, QStringLiteral("photo"), archive, true); // refused quietly

    drainBackgroundWork();
    EXPECT_FALSE(browser().isTransferring());
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Copied 3 photos to Archive · backed up"));
    EXPECT_EQ(Sound::beepCount(), beeps);
    expectSameFiles(archive);
    expectSameFiles(backupA.file(QStringLiteral("Trip")));
    expectSameFiles(backupB.file(QStringLiteral("Trip")));
    EXPECT_TRUE(store().lastBackup().has_value());
    EXPECT_TRUE(defaults().contains(QStringLiteral("sendLastBackup")));
    EXPECT_EQ(browser().undoHistory().undoTitle(), QStringLiteral("Undo Copy"));
    EXPECT_TRUE(context().activity().jobs().isEmpty());

    // Again into the same folder: the groups arrive under " 2" names, never over the first copies.
    context().transfers().transfer({trip + QStringLiteral("/IMG_1.JPG")}, false, QStringLiteral("photo"), archive);
    drainBackgroundWork();
    EXPECT_TRUE(FileOps::entryExists(archive + QStringLiteral("/IMG_1 2.JPG")));
    EXPECT_TRUE(FileOps::entryExists(archive + QStringLiteral("/IMG_1 2.CR3")));
    EXPECT_TRUE(FileOps::entryExists(archive + QStringLiteral("/IMG_1 2.xmp")));
}

TEST_F(Transfer, MoveWithABlockedBackupStillMovesReportsTheFailureAndUndoes)
{
    openTrip();
    remember();
    const QString archive = archiveRoot.file(QStringLiteral("Archive"));
    QDir().mkpath(archive);
    test::writeBytes(backupB.file(QStringLiteral("Trip")), "a file where the backup folder goes");
    useBackups({backupA.path(), backupB.path()});
    const int beeps = Sound::beepCount();

    context().transfers().transfer(browser().allPhotos(), true, QStringLiteral("photo"), archive, true);
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Moving 3 photos + backup…"));
    drainBackgroundWork();
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Moved 3 photos to Archive · backup: 3 failed"));
    EXPECT_EQ(Sound::beepCount(), beeps + 1);
    EXPECT_TRUE(entries(trip).isEmpty()) << "the sources are gone";
    expectSameFiles(archive);
    expectSameFiles(backupA.file(QStringLiteral("Trip")));
    EXPECT_TRUE(browser().allPhotos().isEmpty()) << "the folder was reloaded";

    browser().undoHistory().undo();
    drainBackgroundWork();
    remember();
    EXPECT_EQ(entries(trip).size(), 5);
    expectSameFiles(trip);
    EXPECT_TRUE(entries(archive).isEmpty());
}

TEST_F(Transfer, RefusalsNeedNoWork)
{
    openTrip();
    const int beeps = Sound::beepCount();
    context().transfers().transfer(
        browser().allPhotos(), false, QStringLiteral("photo"), archiveRoot.file(QStringLiteral("Gone")));
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Gone isn’t available — check Settings › Destinations"));
    EXPECT_EQ(Sound::beepCount(), beeps + 1);
    context().transfers().transfer(
        browser().allPhotos(), false, QStringLiteral("photo"), trip + QStringLiteral("/../Trip/./"));
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Choose a different folder"));
    EXPECT_EQ(Sound::beepCount(), beeps + 2);
    EXPECT_FALSE(browser().isTransferring());

    // Without a destination the panel asks; cancelling it does nothing.
    QStringList asked;
    shell().folder = [&](const FolderRequest &request) {
        asked.append(request.prompt + QLatin1Char('|') + request.message);
        return QString();
    };
    context().transfers().transferPicks(true);
    EXPECT_EQ(asked, QStringList{QStringLiteral("Move Here|Move 1 pick to…")});
    context().transfers().transfer(browser().allPhotos(), false, QStringLiteral("photo"));
    EXPECT_EQ(asked.last(), QStringLiteral("Copy Here|Copy 3 photos to…"));
    EXPECT_FALSE(browser().isTransferring());
}

TEST_F(Transfer, StopWhileBackingUpBeforeTheMoveMovesNothing)
{
    openTrip();
    const QString archive = archiveRoot.file(QStringLiteral("Archive"));
    QDir().mkpath(archive);
    TransferPlan plan{context().transfers().backupGroups(browser().allPhotos()),
        archive,
        true,
        {SendLocation::forFolder(backupA.path())},
        QStringLiteral("Trip")};
    TransferLanes lanes{std::make_shared<JobLane>(QStringLiteral("Trip"), QString(), QStringLiteral("folder")),
        std::make_shared<JobLane>(QStringLiteral("Archive"), QString(), QStringLiteral("internaldrive")),
        {std::make_shared<JobLane>(QStringLiteral("A"), QString(), QStringLiteral("externaldrive"))}};
    auto cancel = std::make_shared<ImportCancelFlag>();
    QStringList notes;
    // Stop is pressed the moment the note appears.
    const TransferOutcome outcome = runTransfer(plan, lanes, cancel, [&](const QString &note) {
        notes.append(note);
        if (!note.isEmpty())
            cancel->set();
    });
    EXPECT_EQ(notes, (QStringList{QStringLiteral("backing up before the move…"), QString()}));
    EXPECT_EQ(outcome.done, 0);
    EXPECT_TRUE(outcome.pairs.isEmpty());
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(entries(trip).size(), 5) << "nothing moved";
    EXPECT_TRUE(entries(archive).isEmpty());
    EXPECT_EQ(lanes.target->snapshot().total, 0) << "skipped groups leave the lanes' totals";
    EXPECT_EQ(transferReport(outcome, true, QStringLiteral("photo"), archive, true),
        QStringLiteral("Moved 0 photos to Archive · backed up · stopped"));
}

TEST_F(Transfer, AMoveAcrossFilesystemsNeverRemovesASourceBeforeItsCopyIsWhole)
{
    test::LoopMount small(8);
    if (!small.isValid())
        GTEST_SKIP() << "cross-filesystem move not tested: " << small.reason().toStdString();
    addFolder(QStringLiteral("Trip"));
    add(QStringLiteral("Trip/BIG.JPG"), QByteArray(12 << 20, 'b')); // larger than the free space there
    add(QStringLiteral("Trip/SMALL.JPG"), QByteArray(100000, 's'));
    context().loader().load(dir.file(QStringLiteral("Trip")));
    drainBackgroundWork();
    const QString archive = small.file(QStringLiteral("Archive"));
    QDir().mkpath(archive);

    const int beeps = Sound::beepCount();
    context().transfers().transfer({dir.file(QStringLiteral("Trip/BIG.JPG"))}, true, QStringLiteral("photo"), archive);
    drainBackgroundWork();
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Moved 0, 1 failed"));
    EXPECT_EQ(Sound::beepCount(), beeps + 1);
    EXPECT_EQ(FileOps::regularFileSize(dir.file(QStringLiteral("Trip/BIG.JPG"))), 12 << 20) << "the source stays";
    EXPECT_TRUE(entries(archive).isEmpty()) << "no partial file and no temporary";

    context().transfers().transfer(
        {dir.file(QStringLiteral("Trip/SMALL.JPG"))}, true, QStringLiteral("photo"), archive);
    drainBackgroundWork();
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Moved 1 photo to Archive"));
    EXPECT_EQ(test::readBytes(archive + QStringLiteral("/SMALL.JPG")), QByteArray(100000, 's'));
    EXPECT_FALSE(FileOps::entryExists(dir.file(QStringLiteral("Trip/SMALL.JPG"))));
}
