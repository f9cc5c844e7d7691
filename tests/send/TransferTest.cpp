#include "send/Transfer.h"

#include "BrowserFixture.h"
#include "HeldLooks.h"
#include "browserstate/Toasts.h"
#include "browserstate/UndoHistory.h"
#include "browsing/Culling.h"
#include "browsing/FolderLoader.h"
#include "chrome/Activity.h"
#include "chrome/JobProgress.h"
#include "files/PhotoFileActions.h"
#include "metadata/RatingStore.h"
#include "metadata/SidecarWriter.h"
#include "platform/DiskLook.h"
#include "platform/Dispatch.h"
#include "platform/FileOps.h"
#include "platform/FileTags.h"
#include "platform/FileTransfer.h"
#include "platform/Lanes.h"
#include "platform/PhotoFiles.h"
#include "platform/Sound.h"
#include "send/Backup.h"
#include "send/Connections.h"
#include "send/SendStore.h"
#include "send/TransferState.h"
#include "send/Transfers.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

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

// Every strand a job left behind on a disk that stopped answering has ended, as each does once its disk answers.
bool leftBehindStrandsEnd()
{
    return QTest::qWaitFor([] {
        return Lanes().queue(Lane::jobStrands).isIdle();
    });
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

    // The worker's plan for Trip's photos into destination, backed up to one location.
    TransferPlan tripPlan(const QString &destination, bool move, const QString &backup)
    {
        return {context().transfers().backupGroups(browser().allPhotos()),
            destination,
            move,
            {SendLocation::forFolder(backup)},
            QStringLiteral("Trip")};
    }

    // Trip's lanes: the source, the destination Archive and one backup location.
    static TransferLanes tripLanes()
    {
        return {std::make_shared<JobLane>(QStringLiteral("Trip"), QString(), QStringLiteral("folder")),
            std::make_shared<JobLane>(QStringLiteral("Archive"), QString(), QStringLiteral("internaldrive")),
            {std::make_shared<JobLane>(QStringLiteral("A"), QString(), QStringLiteral("externaldrive"))}};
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
    const int beeps = context().sound().beepCount();

    // The backups wait for their look at A, so that the job is seen running.
    test::HeldLooks held(looks(), backupA.path());
    context().transfers().transfer(browser().allPhotos(), false, QStringLiteral("photo"), archive, true);
    EXPECT_TRUE(browser().isTransferring());
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return context().transferState().job() != nullptr;
    })) << "the job shows once its destination was found";
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Copying 3 photos + backup…"));
    JobProgress *job = context().transferState().job();
    EXPECT_EQ(job->backups().size(), 2) << "a location listed twice is backed up once";
    EXPECT_EQ(context().activity().sendJob(), job);
    context().transfers().transfer(
        browser().allPhotos(), false, QStringLiteral("photo"), archive, true); // refused quietly

    held.release();
    drainBackgroundWork();
    EXPECT_FALSE(browser().isTransferring());
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Copied 3 photos to Archive · backed up"));
    EXPECT_EQ(context().sound().beepCount(), beeps);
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
    const int beeps = context().sound().beepCount();

    {
        test::HeldLooks held(looks(), backupA.path());
        context().transfers().transfer(browser().allPhotos(), true, QStringLiteral("photo"), archive, true);
        ASSERT_TRUE(held.waitForLook());
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return browser().toasts().flagToast() == QStringLiteral("Moving 3 photos + backup…");
        }));
    }
    drainBackgroundWork();
    EXPECT_EQ(browser().toasts().flagToast(),
        QStringLiteral("Moved 3 photos to Archive · backup to ") + SendLocation::forFolder(backupB.path()).title()
            + QStringLiteral(": 3 failed"))
        << "the one location that failed is named";
    EXPECT_EQ(context().sound().beepCount(), beeps + 1);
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

// A photo rated just before Copy or Move, its sidecar not yet written when the job is planned: the job waits
// for the rating, and the new sidecar arrives with the photo (and, for a move, leaves with it).
TEST_F(Transfer, ARatingGivenJustBeforeACopyOrMoveGoesWithThePhoto)
{
    for (const bool move : {false, true}) {
        SCOPED_TRACE(move ? "move" : "copy");
        openTrip();
        const QString photo = trip + QStringLiteral("/IMG_2.JPG");
        const QString archive = archiveRoot.file(move ? QStringLiteral("Moved") : QStringLiteral("Copied"));
        QDir().mkpath(archive);
        {
            test::QueueGate gate(Lanes().queue(Lane::photoFiles));
            context().culling().setRating(5, photo);
            context().transfers().transfer({photo}, move, QStringLiteral("photo"), archive);
        }
        drainBackgroundWork();
        settleSidecars();
        EXPECT_EQ(entries(archive), QStringList({QStringLiteral("IMG_2.JPG"), QStringLiteral("IMG_2.xmp")}));
        EXPECT_EQ(RatingStore::read(archive + QStringLiteral("/IMG_2.xmp")), 5);
        EXPECT_EQ(FileOps::entryExists(trip + QStringLiteral("/IMG_2.xmp")), !move)
            << "a copy keeps its rating at home, a move takes it along";
        QDir(trip).removeRecursively();
    }
}

// Ctrl+Z and then P, 2 and Delete pressed while a move is on its way, held before its first file goes: the undo
// takes back the move, every photo of it, once the move has run, and not the flag given before it; the keys
// pressed after the undo land on the photos where the undo put them, home again, and their steps follow in the
// order of the keys.
TEST_F(Transfer, AnUndoAndKeysPressedWhileAMoveRunsComeAfterIt)
{
    openTrip();
    remember();
    const QString one = trip + QStringLiteral("/IMG_1.JPG");
    const QString two = trip + QStringLiteral("/IMG_2.JPG");
    const QString three = trip + QStringLiteral("/IMG_3.JPG");
    context().culling().setFlag(Flag::reject, three);
    settleSidecars();
    const QString archive = archiveRoot.file(QStringLiteral("Archive"));
    QDir().mkpath(archive);
    useBackups({backupA.path()});
    {
        // The move backs its photos up before the first file goes, and the look at the backup disk is held.
        test::HeldLooks held(looks(), backupA.path());
        context().transfers().transfer({one, two}, true, QStringLiteral("photo"), archive, true);
        ASSERT_TRUE(held.waitForLook());
        browser().undoHistory().undo();
        context().culling().setFlag(Flag::pick, two);
        context().culling().setRating(2, two);
        context().fileActions().moveToTrash(one);
        QCoreApplication::processEvents();
        EXPECT_EQ(entries(trip).size(), 5) << "nothing moved yet";
        EXPECT_TRUE(browser().isTransferring());
    }
    settleSidecars();
    drainBackgroundWork();
    settleSidecars();
    waitForLoad();

    EXPECT_TRUE(entries(archive).isEmpty()) << "the undo took the whole move back";
    EXPECT_EQ(entries(trip),
        QStringList({QStringLiteral("IMG_2.JPG"), QStringLiteral("IMG_2.xmp"), QStringLiteral("IMG_3.JPG")}))
        << "the photo deleted after the undo left from home, with its companion and sidecar";
    EXPECT_EQ(sha256(three), originals.value(QStringLiteral("IMG_3.JPG")));
    EXPECT_EQ(FileTags::read(three), QStringList{QStringLiteral("Reject")}) << "the flag before the move stays";
    EXPECT_EQ(FileTags::read(two), QStringList{QStringLiteral("Pick")}) << "the key after the undo, on the photo home";
    EXPECT_EQ(RatingStore::read(RatingStore::sidecarPath(two)), 2);
    context().loader().reload();
    waitForLoad();
    EXPECT_EQ(browser().allPhotos(), (QStringList{two, three}));
    EXPECT_EQ(browser().flag(two), Flag::pick);
    EXPECT_EQ(browser().rating(two), 2);
    EXPECT_EQ(browser().flag(three), Flag::reject);

    // The steps in the order of the keys: the reject, then (the move taken back) the pick, the rating and the
    // Trash.
    EXPECT_EQ(browser().undoHistory().undoTitle(), QStringLiteral("Undo Move to Trash"));
    browser().undoHistory().undo();
    settleSidecars();
    waitForLoad();
    for (const QString name : {"IMG_1.CR3", "IMG_1.JPG", "IMG_1.xmp"})
        EXPECT_EQ(sha256(trip + QLatin1Char('/') + name), originals.value(name)) << name.toStdString();
    EXPECT_EQ(FileTags::read(one), QStringList{QStringLiteral("Pick")});
    EXPECT_EQ(browser().undoHistory().undoTitle(), QStringLiteral("Undo Rating"));
    browser().undoHistory().undo();
    settleSidecars();
    EXPECT_EQ(browser().undoHistory().undoTitle(), QStringLiteral("Undo Pick"));
    browser().undoHistory().undo();
    settleSidecars();
    EXPECT_EQ(browser().undoHistory().undoTitle(), QStringLiteral("Undo Rejected"));
    browser().undoHistory().undo();
    settleSidecars();
    EXPECT_TRUE(FileTags::read(two).value_or(QStringList()).isEmpty());
    EXPECT_FALSE(FileOps::entryExists(RatingStore::sidecarPath(two))) << "it had no sidecar before";
    EXPECT_TRUE(FileTags::read(three).value_or(QStringList()).isEmpty());
}

// P and 3 pressed on a photo while its move is on its way find it gone once the move has run: each key beeps, and
// the toast tells both failures, the second one not hiding the first.
TEST_F(Transfer, TwoKeysThatFailAtAMovesEndAreBothTold)
{
    openTrip();
    const QString two = trip + QStringLiteral("/IMG_2.JPG");
    const QString archive = archiveRoot.file(QStringLiteral("Archive"));
    QDir().mkpath(archive);
    const int beeps = context().sound().beepCount();
    {
        test::QueueGate gate(Lanes().queue(Lane::photoFiles));
        context().transfers().transfer({two}, true, QStringLiteral("photo"), archive);
        context().culling().setFlag(Flag::pick, two);
        context().culling().setRating(3, two);
        QCoreApplication::processEvents();
    }
    drainBackgroundWork();
    settleSidecars();
    ASSERT_EQ(entries(archive), QStringList{QStringLiteral("IMG_2.JPG")}) << "the move ran first";
    EXPECT_EQ(context().sound().beepCount(), beeps + 2);
    const QString toast = browser().toasts().flagToast();
    EXPECT_TRUE(toast.contains(QStringLiteral("Couldn’t save flag"))) << toast.toStdString();
    EXPECT_TRUE(toast.contains(QStringLiteral("Couldn’t save rating"))) << toast.toStdString();
}

// A copy or move whose destination has gone (a disk unplugged since the panel showed it) is refused without a
// job ever showing: no progress row or window, no "Copying…" toast before the refusal, no undo step. While its
// worker looks, nothing else starts.
TEST_F(Transfer, AGoneDestinationIsRefusedWithoutAJobShown)
{
    openTrip();
    const QString gone = archiveRoot.file(QStringLiteral("Gone"));
    const QString refusal = QStringLiteral("Gone isn’t available — check Settings › Destinations");
    for (const bool move : {false, true}) {
        SCOPED_TRACE(move ? "move" : "copy");
        const int beeps = context().sound().beepCount();
        const QString undoTitle = browser().undoHistory().undoTitle();
        const quint64 toasts = browser().toasts().serial();
        int jobs = 0;
        {
            const QObject heard;
            QObject::connect(&context().activity(), &Activity::jobsChanged, &heard, [&] {
                ++jobs;
            });
            {
                WorkQueue &looks = Lanes().queue(move ? Lane::moves : Lane::transfers);
                test::QueueGate held(looks, looks.width());
                context().transfers().transfer(browser().allPhotos(), move, QStringLiteral("photo"), gone, true);
                QCoreApplication::processEvents();
                EXPECT_TRUE(browser().isTransferring());
                EXPECT_EQ(context().transferState().job(), nullptr);
                context().transfers().transfer(browser().allPhotos(), move, QStringLiteral("photo"), trip); // quietly
            }
            EXPECT_TRUE(QTest::qWaitFor([&] {
                return !browser().isTransferring();
            }));
            settleSidecars();
        }
        EXPECT_EQ(browser().toasts().serial(), toasts + 1) << "the refusal is the one toast";
        EXPECT_EQ(browser().toasts().flagToast(), refusal);
        EXPECT_EQ(jobs, 0) << "no job was ever shown";
        EXPECT_TRUE(context().activity().jobs().isEmpty());
        EXPECT_EQ(context().sound().beepCount(), beeps + 1);
        EXPECT_EQ(browser().undoHistory().undoTitle(), undoTitle);
        EXPECT_EQ(entries(trip).size(), 5);
    }
}

// A destination on a disk that stops answering: the job's look gives up at its time limit and the transfer is
// refused, saying so, so that neither the job nor the photo files' writes queued behind a move wait for the disk
// without end; a look that takes a moment says what the window waits for. An export whose folder of the settings
// does not answer asks for another folder, and says why.
TEST_F(Transfer, ADestinationThatStopsAnsweringIsRefusedAtTheLookLimit)
{
    test::LoopMount disk(8, QStringLiteral("vfat"), test::LoopMount::Driver::stoppableFuse);
    if (!disk.isValid())
        GTEST_SKIP() << "a stopped FUSE daemon not tested: " << disk.reason().toStdString();
    openTrip();
    // Never looked at before the daemon stops, so no answer of it is cached.
    const QString asleep = disk.file(QStringLiteral("Archive"));
    const QString refusal = QStringLiteral("Archive didn’t answer in time — check Settings › Destinations");
    context().transfers().setLookLimit(std::chrono::milliseconds(4000));
    ASSERT_TRUE(disk.stop());
    for (const bool move : {false, true}) {
        SCOPED_TRACE(move ? "move" : "copy");
        const int beeps = context().sound().beepCount();
        context().transfers().transfer(browser().allPhotos(), move, QStringLiteral("photo"), asleep, true);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return browser().toasts().flagToast() == QStringLiteral("Looking for Archive…");
            },
            3500))
            << "the window says what it waits for";
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return !browser().isTransferring();
            },
            8000))
            << "the look waited for the disk";
        EXPECT_EQ(browser().toasts().flagToast(), refusal);
        EXPECT_EQ(context().sound().beepCount(), beeps + 1);
        EXPECT_TRUE(context().activity().jobs().isEmpty());
    }

    // The export shows no notice to wait for: its look gives up before one would come.
    context().transfers().setLookLimit(std::chrono::milliseconds(500));
    store().setExportFolder(asleep);
    QStringList asked;
    shell().folder = [&](const FolderRequest &request) {
        asked.append(request.message);
        return QString();
    };
    context().transfers().export_({trip + QStringLiteral("/IMG_2.JPG")});
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return !browser().isTransferring();
        },
        8000));
    EXPECT_EQ(asked,
        QStringList{QStringLiteral("The export folder Archive didn’t answer in time. Export 1 photo as JPG to…")});
    disk.resume();
    EXPECT_TRUE(leftBehindStrandsEnd());
    EXPECT_EQ(entries(trip).size(), 5);
}

TEST_F(Transfer, RefusalsNeedNoWork)
{
    openTrip();
    const int beeps = context().sound().beepCount();
    const QString gone = QStringLiteral("Gone isn’t available — check Settings › Destinations");
    {
        // The destination may sleep on a network disk: the job's worker looks at it, never the UI thread.
        WorkQueue &looks = Lanes().queue(Lane::transfers);
        test::QueueGate held(looks, looks.width());
        context().transfers().transfer(
            browser().allPhotos(), false, QStringLiteral("photo"), archiveRoot.file(QStringLiteral("Gone")));
        QCoreApplication::processEvents();
        EXPECT_NE(browser().toasts().flagToast(), gone);
        EXPECT_EQ(context().sound().beepCount(), beeps);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return browser().toasts().flagToast() == gone;
    }));
    EXPECT_EQ(context().sound().beepCount(), beeps + 1);
    EXPECT_FALSE(FileOps::entryExists(archiveRoot.file(QStringLiteral("Gone"))));
    browser().toasts().setFlagToast(QString()); // The failure read: it stays its time beside a newer toast.
    context().transfers().transfer(
        browser().allPhotos(), false, QStringLiteral("photo"), trip + QStringLiteral("/../Trip/./"));
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Choose a different folder"));
    EXPECT_EQ(context().sound().beepCount(), beeps + 2);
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
    const TransferPlan plan = tripPlan(archive, true, backupA.path());
    const TransferLanes lanes = tripLanes();
    auto cancel = std::make_shared<JobWatch>();
    QStringList notes;
    // The backup location answers its look only once Stop was pressed: it takes part, and backs up nothing.
    test::HeldLooks asleep(looks(), plan.backups.constFirst().path);
    // Stop is pressed the moment the note appears.
    const TransferOutcome outcome = runTransfer(context().lanes(), plan, lanes, cancel, [&](const QString &note) {
        notes.append(note);
        if (!note.isEmpty()) {
            cancel->stop();
            asleep.release();
        }
    });
    EXPECT_EQ(notes, (QStringList{QStringLiteral("backing up before the move…"), QString()}));
    EXPECT_EQ(outcome.done, 0);
    EXPECT_TRUE(outcome.pairs.isEmpty());
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(entries(trip).size(), 5) << "nothing moved";
    EXPECT_TRUE(entries(archive).isEmpty());
    EXPECT_EQ(lanes.target->snapshot().total, 0) << "skipped groups leave the lanes' totals";
    EXPECT_EQ(outcome.backups, QList<BackupCount>{BackupCount{}});
    EXPECT_EQ(transferReport(outcome, true, QStringLiteral("photo"), archive, {QStringLiteral("A")}),
        QStringLiteral("Moved 0 photos to Archive · stopped"))
        << "a backup stopped before its first group is no backup";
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

    const int beeps = context().sound().beepCount();
    context().transfers().transfer({dir.file(QStringLiteral("Trip/BIG.JPG"))}, true, QStringLiteral("photo"), archive);
    drainBackgroundWork();
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Moved 0, 1 failed"));
    EXPECT_EQ(context().sound().beepCount(), beeps + 1);
    EXPECT_EQ(FileOps::regularFileSize(dir.file(QStringLiteral("Trip/BIG.JPG"))), 12 << 20) << "the source stays";
    EXPECT_TRUE(entries(archive).isEmpty()) << "no partial file and no temporary";

    browser().toasts().setFlagToast(QString()); // The failure read: it stays its time beside a newer toast.
    context().transfers().transfer(
        {dir.file(QStringLiteral("Trip/SMALL.JPG"))}, true, QStringLiteral("photo"), archive);
    drainBackgroundWork();
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Moved 1 photo to Archive"));
    EXPECT_EQ(test::readBytes(archive + QStringLiteral("/SMALL.JPG")), QByteArray(100000, 's'));
    EXPECT_FALSE(FileOps::entryExists(dir.file(QStringLiteral("Trip/SMALL.JPG"))));
}

// A move or a copy onto a disk that fills keeps every RAW+JPEG pair whole on one side: a group whose last
// member finds no room takes back the members that arrived (a move puts them back, a copy removes them), and
// its sidecar stays with it. The destination never holds half a group.
TEST_F(Transfer, AMoveOrACopyOntoAFullDiskNeverSplitsAPair)
{
    for (const bool move : {true, false}) {
        SCOPED_TRACE(move ? "move" : "copy");
        test::LoopMount small(8);
        if (!small.isValid())
            GTEST_SKIP() << "a full disk not tested: " << small.reason().toStdString();
        const QString trip = QStringLiteral("Trip") + (move ? QStringLiteral("Move") : QStringLiteral("Copy"));
        addFolder(trip);
        QStringList photos;
        for (int i = 1; i <= 5; ++i) {
            const QString name = trip + QStringLiteral("/IMG_%1").arg(i);
            photos.append(add(name + QStringLiteral(".JPG"), QByteArray(1 << 20, char('a' + i))));
            add(name + QStringLiteral(".CR3"), QByteArray(1 << 20, char('A' + i)));
            add(name + QStringLiteral(".xmp"), sidecarWithRating(QStringLiteral("3")).toUtf8());
        }
        context().loader().load(dir.file(trip));
        drainBackgroundWork();
        ASSERT_EQ(browser().allPhotos().size(), 5) << "five RAW+JPEG pairs";

        struct statvfs fs {
        };

        ASSERT_EQ(::statvfs(QFile::encodeName(small.path()).constData(), &fs), 0);
        // Room for one pair and a half.
        ASSERT_TRUE(test::writeBytes(small.file(QStringLiteral("filler")),
            QByteArray(qint64(fs.f_bfree) * qint64(fs.f_frsize) - (7 << 19), 'f')));
        const QString there = small.file(QStringLiteral("Sent"));
        QDir().mkpath(there);

        browser().toasts().setFlagToast(QString()); // The failure read: it stays its time beside a newer toast.
        context().transfers().transfer(browser().allPhotos(), move, QStringLiteral("photo"), there);
        drainBackgroundWork();
        const QString toast = browser().toasts().flagToast();
        EXPECT_TRUE(toast.startsWith(move ? QStringLiteral("Moved 1, 4 failed") : QStringLiteral("Copied 1, 4 failed")))
            << toast.toStdString();
        int sent = 0;
        for (int i = 1; i <= 5; ++i) {
            SCOPED_TRACE(i);
            const QString base = QStringLiteral("IMG_%1").arg(i);
            const bool went = FileOps::entryExists(there + QLatin1Char('/') + base + QStringLiteral(".JPG"));
            sent += went ? 1 : 0;
            for (const char *extension : {".JPG", ".CR3", ".xmp"}) {
                const QString name = base + QLatin1String(extension);
                EXPECT_EQ(FileOps::entryExists(there + QLatin1Char('/') + name), went) << name.toStdString();
                EXPECT_EQ(FileOps::entryExists(dir.file(trip + QLatin1Char('/') + name)), !move || !went)
                    << name.toStdString();
            }
        }
        EXPECT_EQ(sent, 1);
        EXPECT_EQ(entries(there).size(), 3) << "no temporary and no member of a pair that stayed";
        if (!move) {
            browser().undoHistory().undo();
            drainBackgroundWork();
            EXPECT_TRUE(entries(there).isEmpty()) << "the undo takes back the one pair that was copied";
        }
    }
}

// A backup disk that stops answering (a sleeping share, a FUSE mount whose daemon is stopped) holds neither
// the copy nor Stop: the destination gets every photo while the look at the disk is held, and Stop, as the
// progress window presses it, ends the job at once whatever the look is stuck on. The location is named as
// skipped and its lane says so; nothing counts as backed up.
TEST_F(Transfer, ABackupDiskThatStopsAnsweringHoldsNeitherTheCopyNorStop)
{
    openTrip();
    remember();
    const QString archive = archiveRoot.file(QStringLiteral("Archive"));
    QDir().mkpath(archive);
    useBackups({backupA.path()});
    test::HeldLooks asleep(looks(), backupA.path());

    context().transfers().transfer(browser().allPhotos(), false, QStringLiteral("photo"), archive, true);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return context().transferState().job() != nullptr;
    }));
    JobProgress *job = context().transferState().job();
    const JobLanePtr lane = job->backups().value(0);
    ASSERT_TRUE(lane);
    QTRY_COMPARE(entries(archive).size(), 5);
    EXPECT_TRUE(asleep.waitForLook());
    EXPECT_TRUE(browser().isTransferring()) << "the look is still held: the job waits for its backup";

    job->watch()->stop();
    // Well below the look's own time limit (10 s): only the stop can have ended it.
    QTRY_VERIFY_WITH_TIMEOUT(!browser().isTransferring(), 5000);
    EXPECT_EQ(browser().toasts().flagToast(),
        QStringLiteral("Copied 3 photos to Archive · backup to ") + SendLocation::forFolder(backupA.path()).title()
            + QStringLiteral(": didn’t answer in time — skipped · stopped"));
    expectSameFiles(archive);
    EXPECT_EQ(lane->skipped(), QStringLiteral("didn’t answer in time — skipped"));
    EXPECT_FALSE(store().lastBackup().has_value());
    asleep.release();
    EXPECT_TRUE(entries(backupA.path()).isEmpty());
}

// The same with a real disk that stops answering: a FUSE mount whose daemon is stopped. The copy reaches the
// destination whole, and Stop, pressed while the job waits for the backup, ends it before the look's time
// limit; the location is named as skipped.
TEST_F(Transfer, ABackupOnAStoppedFuseMountHoldsNeitherTheCopyNorStop)
{
    test::LoopMount disk(8, QStringLiteral("vfat"), test::LoopMount::Driver::stoppableFuse);
    if (!disk.isValid())
        GTEST_SKIP() << "a stopped FUSE daemon not tested: " << disk.reason().toStdString();
    const QString backups = disk.file(QStringLiteral("Backups"));
    ASSERT_TRUE(QDir().mkpath(backups));
    openTrip();
    remember();
    const QString archive = archiveRoot.file(QStringLiteral("Archive"));
    QDir().mkpath(archive);
    const TransferPlan plan = tripPlan(archive, false, backups);
    const TransferLanes lanes = tripLanes();
    auto cancel = std::make_shared<JobWatch>();
    ASSERT_TRUE(disk.stop());
    QElapsedTimer clock;
    clock.start();
    // Stop is pressed once the copy is done and the job waits for its backup.
    const TransferOutcome outcome = runTransfer(context().lanes(), plan, lanes, cancel, [&](const QString &note) {
        if (note == QStringLiteral("finishing backup…"))
            cancel->stop();
    });
    EXPECT_LT(clock.elapsed(), 8000) << "only the stop, not the look's time limit (10 s), ended the wait";
    EXPECT_EQ(outcome.done, 3);
    expectSameFiles(archive);
    EXPECT_EQ(outcome.backups, (QList<BackupCount>{{0, 0, BackupSkip::noAnswer}}));
    EXPECT_EQ(lanes.backups.first()->skipped(), QStringLiteral("didn’t answer in time — skipped"));
    disk.resume();
    EXPECT_TRUE(entries(backups).isEmpty());
}

// A backup disk that stops answering after the look found it, in the middle of the backup, holds neither the job
// nor Stop either: once stopped, the job waits for the backup only while it goes on, then names the location as
// not answering and ends. The backup left behind ends when the disk wakes, and then writes nothing more.
TEST_F(Transfer, ABackupDiskThatStopsAnsweringMidwayHoldsNeitherTheJobNorStop)
{
    openTrip();
    remember();
    for (const bool move : {false, true}) {
        SCOPED_TRACE(move ? "move" : "copy");
        test::LoopMount disk(8, QStringLiteral("vfat"), test::LoopMount::Driver::stoppableFuse);
        if (!disk.isValid())
            GTEST_SKIP() << "a stopped FUSE daemon not tested: " << disk.reason().toStdString();
        // The look finds the location and its backup folder in what the kernel has cached; the backup's first
        // write asks the stopped daemon.
        const QString backups = disk.file(QStringLiteral("Backups"));
        ASSERT_TRUE(QDir().mkpath(backups + QStringLiteral("/Trip")));
        // Asked again: a new folder's making changed the one it is in, whose answer the kernel then dropped.
        for (const QString &folder : {backups, backups + QStringLiteral("/Trip")})
            ASSERT_TRUE(QFileInfo(folder).isDir());
        const QString archive = archiveRoot.file(move ? QStringLiteral("Moved") : QStringLiteral("Copied"));
        QDir().mkpath(archive);
        const TransferPlan plan = tripPlan(archive, move, backups);
        const TransferLanes lanes = tripLanes();
        auto cancel = std::make_shared<JobWatch>();
        ASSERT_TRUE(disk.stop());
        TransferOutcome outcome;
        const bool endedAlone = test::endsBefore(
            8000,
            [&] {
                // Stop is pressed once the job waits for its backup.
                outcome = runTransfer(context().lanes(), plan, lanes, cancel, [&](const QString &note) {
                    if (!note.isEmpty())
                        cancel->stop();
                });
            },
            [&disk] {
                disk.resume();
            });
        EXPECT_TRUE(leftBehindStrandsEnd()) << "the backup left behind ends once the disk answers";
        ASSERT_TRUE(endedAlone) << "Stop waited for the disk";
        EXPECT_TRUE(outcome.stopped);
        EXPECT_EQ(outcome.backups, (QList<BackupCount>{{0, 0, BackupSkip::noAnswer}}));
        EXPECT_EQ(lanes.backups.first()->skipped(), QStringLiteral("didn’t answer in time — skipped"));
        EXPECT_TRUE(entries(backups + QStringLiteral("/Trip")).isEmpty()) << "nothing written after it woke";
        if (move) {
            EXPECT_EQ(outcome.done, 0);
            EXPECT_EQ(entries(trip).size(), 5) << "nothing moved";
        } else {
            EXPECT_EQ(outcome.done, 3);
            expectSameFiles(archive);
        }
    }
}

// Holds the writes of a job's files whose name matches, as a disk that stops answering holds them, until
// release(); the hold is taken away when it goes out of scope.
class HeldWrites
{
public:
    explicit HeldWrites(std::function<bool(const QString &name)> matches)
    {
        m_before = Backup::setWriteHold(
            [matches = std::move(matches), released = m_released, heldAt = m_heldAt](const QString &target) {
                if (!matches(QFileInfo(target).fileName()))
                    return;
                heldAt->release();
                released->acquire();
                released->release();
            });
    }

    HeldWrites(const HeldWrites &) = delete;
    HeldWrites &operator=(const HeldWrites &) = delete;

    ~HeldWrites()
    {
        release();
        Backup::setWriteHold(m_before);
    }

    // A write was held since the last call.
    bool tookOne() { return m_heldAt->tryAcquire(); }

    // The disk answers again.
    void release()
    {
        if (!m_releasedOnce.exchange(true))
            m_released->release();
    }

private:
    std::shared_ptr<QSemaphore> m_released = std::make_shared<QSemaphore>();
    std::shared_ptr<QSemaphore> m_heldAt = std::make_shared<QSemaphore>();
    std::atomic<bool> m_releasedOnce = false;
    Backup::WriteHold m_before;
};

// The destination's disk stops answering in the middle of a copy or move, a write of the second photo held
// (a sleeping share, a stopped FUSE daemon): Stop ends the job while the write is still held, the report says what
// arrived and that it stopped, and the photo whose write was held, once its disk answers again, is taken back: in
// the destination nothing is left of it, neither under its name nor as a temporary, and a move leaves it at home.
TEST_F(Transfer, ADestinationThatStopsAnsweringMidCopyHoldsNeitherTheJobNorStop)
{
    for (const bool move : {false, true}) {
        SCOPED_TRACE(move ? "move" : "copy");
        openTrip();
        remember();
        const QString archive = archiveRoot.file(move ? QStringLiteral("Moved") : QStringLiteral("Copied"));
        QDir().mkpath(archive);
        HeldWrites held([](const QString &name) {
            return name.startsWith(QStringLiteral("IMG_2"));
        });
        context().transfers().transfer({trip + QStringLiteral("/IMG_1.JPG"),
                                           trip + QStringLiteral("/IMG_2.JPG"),
                                           trip + QStringLiteral("/IMG_3.JPG")},
            move,
            QStringLiteral("photo"),
            archive);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return held.tookOne() && context().transferState().job();
        })) << "the second photo's write never began";
        JobProgress *job = context().transferState().job();
        job->watch()->stop(); // the Stop button
        // The write is still held: only the job's giving up on it can end the job.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return !browser().isTransferring();
            },
            3000))
            << "Stop waited for the write";
        EXPECT_EQ(browser().toasts().flagToast(),
            (move ? QStringLiteral("Moved") : QStringLiteral("Copied")) + QStringLiteral(" 1 photo to ")
                + QFileInfo(archive).fileName() + QStringLiteral(" · stopped"));
        EXPECT_TRUE(context().activity().jobs().isEmpty());
        EXPECT_EQ(
            browser().undoHistory().undoTitle(), move ? QStringLiteral("Undo Move") : QStringLiteral("Undo Copy"));

        // The disk answers again: the write left behind goes on, finds its job gone and takes back what it did.
        held.release();
        EXPECT_TRUE(leftBehindStrandsEnd());
        EXPECT_EQ(entries(archive),
            (QStringList{QStringLiteral("IMG_1.CR3"), QStringLiteral("IMG_1.JPG"), QStringLiteral("IMG_1.xmp")}))
            << "nothing of the photo whose write was held";
        EXPECT_EQ(sha256(trip + QStringLiteral("/IMG_2.JPG")), originals.value(QStringLiteral("IMG_2.JPG")));
        EXPECT_EQ(sha256(trip + QStringLiteral("/IMG_3.JPG")), originals.value(QStringLiteral("IMG_3.JPG")));
        QDir(trip).removeRecursively();
    }
}

// A move given up on past its point of no return, its photos already in the destination and gone from their folder
// while the sidecar's write waits on the disk: the report counts the photo as moved, as it is, and the undo brings
// it back; the sidecar follows it once the disk answers.
TEST_F(Transfer, AMoveStoppedWhileItsSidecarWaitsCountsThePhotoItMoved)
{
    openTrip();
    remember();
    const QString archive = archiveRoot.file(QStringLiteral("Moved"));
    QDir().mkpath(archive);
    HeldWrites held([](const QString &name) {
        return name == QStringLiteral("IMG_1.xmp");
    });
    context().transfers().transfer({trip + QStringLiteral("/IMG_1.JPG"), trip + QStringLiteral("/IMG_2.JPG")},
        true,
        QStringLiteral("photo"),
        archive);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return held.tookOne() && context().transferState().job();
    })) << "the sidecar's write never began";
    ASSERT_FALSE(QFileInfo::exists(trip + QStringLiteral("/IMG_1.JPG")))
        << "the photo left its folder before its sidecar";
    context().transferState().job()->watch()->stop(); // the Stop button
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return !browser().isTransferring();
        },
        3000))
        << "Stop waited for the write";
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Moved 1 photo to Moved · stopped"));
    EXPECT_EQ(browser().undoHistory().undoTitle(), QStringLiteral("Undo Move"));

    held.release();
    EXPECT_TRUE(leftBehindStrandsEnd());
    EXPECT_EQ(entries(archive),
        (QStringList{QStringLiteral("IMG_1.CR3"), QStringLiteral("IMG_1.JPG"), QStringLiteral("IMG_1.xmp")}))
        << "the group moved whole, its sidecar last";
    EXPECT_EQ(sha256(trip + QStringLiteral("/IMG_2.JPG")), originals.value(QStringLiteral("IMG_2.JPG")));

    browser().undoHistory().undo();
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return entries(archive).isEmpty();
    })) << "the undo left "
        << entries(archive).join(QLatin1Char(' ')).toStdString();
    for (const char *name : {"IMG_1.JPG", "IMG_1.CR3", "IMG_1.xmp"})
        EXPECT_EQ(sha256(trip + QLatin1Char('/') + QLatin1String(name)), originals.value(QLatin1String(name))) << name;
}

// The same with a real disk whose daemon stops in the middle of a copy: after the second photo arrived, the third
// one's look for a free name waits on the stopped daemon. Stop ends the job before the disk answers; what arrived is
// whole, and nothing of the third photo appears when the disk wakes.
TEST_F(Transfer, ACopyToAStoppedFuseMountEndsAtStop)
{
    test::LoopMount disk(16, QStringLiteral("vfat"), test::LoopMount::Driver::stoppableFuse);
    if (!disk.isValid())
        GTEST_SKIP() << "a stopped FUSE daemon not tested: " << disk.reason().toStdString();
    addFolder(QStringLiteral("Big"));
    QList<QStringList> groups;
    for (int i = 1; i <= 5; ++i)
        groups.append({add(QStringLiteral("Big/IMG_%1.JPG").arg(i), QByteArray(1 << 20, char('a' + i)))});
    const QString archive = disk.file(QStringLiteral("Archive"));
    ASSERT_TRUE(QDir().mkpath(archive));
    const TransferPlan plan{groups, archive, false, {}, QStringLiteral("Big")};
    const TransferLanes lanes = tripLanes();
    auto cancel = std::make_shared<JobWatch>();
    std::thread stop;
    TransferOutcome outcome;
    // Made here, on the thread its objects live on, not by the job's first look at it.
    const Lanes &threads = context().lanes();
    const bool endedAlone = test::endsBefore(
        8000,
        [&] {
            outcome = runTransfer(
                threads,
                plan,
                lanes,
                cancel,
                [](const QString &) {},
                [&](int groups) {
                    if (groups != 2)
                        return;
                    // The disk goes to sleep, and Stop is pressed a moment later.
                    ASSERT_TRUE(disk.stop());
                    stop = std::thread([cancel] {
                        QThread::msleep(300);
                        cancel->stop();
                    });
                });
        },
        [&disk] {
            disk.resume();
        });
    if (stop.joinable())
        stop.join();
    disk.resume();
    ASSERT_TRUE(endedAlone) << "Stop waited for the disk";
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(outcome.done, 2);
    EXPECT_EQ(transferReport(outcome, false, QStringLiteral("photo"), archive, {}),
        QStringLiteral("Copied 2 photos to Archive · stopped"));
    EXPECT_TRUE(leftBehindStrandsEnd()) << "the strand left behind ends once the disk answers";
    EXPECT_EQ(entries(archive), (QStringList{QStringLiteral("IMG_1.JPG"), QStringLiteral("IMG_2.JPG")}));
    for (const QString name : {"IMG_1.JPG", "IMG_2.JPG"})
        EXPECT_EQ(test::readBytes(archive + QLatin1Char('/') + name),
            test::readBytes(dir.file(QStringLiteral("Big/") + name)));
}

// A healthy backup on a slow disk, stopped in the middle of a large photo, ends at its next step: the job ends
// long before the photo could have been copied whole, the location is not called silent, and the photo cut short
// leaves nothing in the backup, neither a part of it nor its temporary.
TEST_F(Transfer, AHealthyBackupStoppedMidPhotoEndsAtItsNextStepAndIsNotCalledSilent)
{
    addFolder(QStringLiteral("Big"));
    // Steps of 1 to 8 MiB, each held 300 ms: the whole photo takes more than the job waits for a backup that
    // shows no sign of going on.
    const QString photo = add(QStringLiteral("Big/BIG.JPG"), QByteArray(48 << 20, 'b'));
    for (const bool move : {false, true}) {
        SCOPED_TRACE(move ? "move" : "copy");
        const QString archive = archiveRoot.file(move ? QStringLiteral("Moved") : QStringLiteral("Copied"));
        QDir().mkpath(archive);
        const QString backup = move ? backupB.path() : backupA.path();
        const TransferPlan plan{{{photo}}, archive, move, {SendLocation::forFolder(backup)}, QStringLiteral("Big")};
        const TransferLanes lanes = tripLanes();
        auto cancel = std::make_shared<JobWatch>();
        QElapsedTimer sinceStop;
        // Stop is pressed while the backup's first step is on its way to the slow disk.
        const Backup::StepHold before = Backup::setStepHold([&](const QString &) {
            if (!cancel->isStopped()) {
                sinceStop.start();
                cancel->stop();
            }
            QThread::msleep(300);
        });
        const TransferOutcome outcome = runTransfer(context().lanes(), plan, lanes, cancel, [](const QString &) {});
        const qint64 waited = sinceStop.isValid() ? sinceStop.elapsed() : -1;
        Backup::setStepHold(before);
        EXPECT_TRUE(leftBehindStrandsEnd());
        ASSERT_GE(waited, 0) << "the backup never copied";
        EXPECT_LT(waited, 1200) << "the job waited for the whole photo, or for a backup it took as silent";
        EXPECT_TRUE(outcome.stopped);
        EXPECT_EQ(outcome.backups, (QList<BackupCount>{{0, 0}})) << "stopped, not silent";
        EXPECT_TRUE(lanes.backups.first()->skipped().isEmpty());
        EXPECT_FALSE(transferReport(outcome, move, QStringLiteral("photo"), archive, {QStringLiteral("A")})
                         .contains(QStringLiteral("answer")));
        EXPECT_TRUE(entries(backup + QStringLiteral("/Big")).isEmpty()) << "no part of the photo is left";
        if (move) {
            EXPECT_EQ(outcome.done, 0) << "a move waits for its backup";
            EXPECT_TRUE(FileOps::entryExists(photo));
        }
    }
}

// A copy's backup disk falls asleep after two of three photos and is given up on after Stop: the report keeps the
// two it holds and says why it holds no more, the time of the last backup is set as for any backup that took
// place, and the location holds exactly what the report names once its disk answers again.
TEST_F(Transfer, ABackupGivenUpAfterTwoPhotosReportsThem)
{
    openTrip();
    const QString archive = archiveRoot.file(QStringLiteral("Archive"));
    QDir().mkpath(archive);
    store().setBackups({SendLocation::forFolder(backupA.path(), QStringLiteral("StallNas"))});
    store().setBackupEnabled(true);
    store().setLastBackup(std::nullopt);
    auto heldAt = std::make_shared<QSemaphore>();
    auto awake = std::make_shared<QSemaphore>();
    const Backup::StepHold before = Backup::setStepHold([heldAt, awake](const QString &target) {
        if (!target.endsWith(QStringLiteral("IMG_3.JPG")))
            return;
        heldAt->release();
        awake->acquire();
    });
    context().transfers().transfer(browser().allPhotos(), false, QStringLiteral("photo"), archive, true);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return heldAt->tryAcquire();
        },
        10000))
        << "the third backup copy never began";
    ASSERT_TRUE(context().transferState().job());
    context().transferState().job()->watch()->stop(); // the Stop button
    QTRY_VERIFY_WITH_TIMEOUT(!browser().isTransferring(), 5000);
    const QString report = browser().toasts().flagToast();
    awake->release();
    Backup::setStepHold(before);
    EXPECT_TRUE(report.contains(QStringLiteral(" · backup to StallNas: 2 backed up, then didn’t answer in time")))
        << report.toStdString();
    EXPECT_TRUE(store().lastBackup().has_value()) << "two photos were backed up";
    EXPECT_TRUE(leftBehindStrandsEnd());
    EXPECT_EQ(entries(backupA.file(QStringLiteral("Trip"))),
        (QStringList{QStringLiteral("IMG_1.CR3"),
            QStringLiteral("IMG_1.JPG"),
            QStringLiteral("IMG_1.xmp"),
            QStringLiteral("IMG_2.JPG")}));
}

// The shared queues may be busy for ever with other work on a sleeping disk (a volume's look, a folder's side
// task): a copy's look at its backup location and the backup itself never wait behind it.
TEST_F(Transfer, ABackupNeverWaitsBehindWorkStuckOnTheSharedQueues)
{
    openTrip();
    remember();
    const QString archive = archiveRoot.file(QStringLiteral("Archive"));
    QDir().mkpath(archive);
    const TransferPlan plan = tripPlan(archive, false, backupA.path());
    const TransferLanes lanes = tripLanes();
    auto cancel = std::make_shared<JobWatch>();
    test::QueueGate stuck(Dispatch::utility(), Dispatch::utility().width());
    test::QueueGate stuckToo(Dispatch::userInitiated(), Dispatch::userInitiated().width());
    TransferOutcome outcome;
    const bool endedAlone = test::endsBefore(
        8000,
        [&] {
            outcome = runTransfer(context().lanes(), plan, lanes, cancel, [](const QString &) {});
        },
        [&] {
            stuck.release();
            stuckToo.release();
        });
    ASSERT_TRUE(endedAlone) << "the job waited for the shared queues";
    EXPECT_EQ(outcome.done, 3);
    expectSameFiles(archive);
    ASSERT_EQ(outcome.backups.size(), 1);
    EXPECT_EQ(outcome.backups.first().copied, 3);
    EXPECT_EQ(outcome.backups.first().failed, 0);
}

// A move waits for its backups before a source goes, and so for the look at their disk; Stop ends that wait
// too, and nothing moves.
TEST_F(Transfer, StopWhileAMoveWaitsForASleepingBackupDiskMovesNothing)
{
    openTrip();
    const QString archive = archiveRoot.file(QStringLiteral("Archive"));
    QDir().mkpath(archive);
    test::HeldLooks asleep(looks(), backupA.path());
    const TransferPlan plan = tripPlan(archive, true, backupA.path());
    const TransferLanes lanes = tripLanes();
    auto cancel = std::make_shared<JobWatch>();
    // Stop is pressed once the look is held.
    std::thread stop([&] {
        if (asleep.waitForLook())
            cancel->stop();
    });
    QElapsedTimer clock;
    clock.start();
    const TransferOutcome outcome = runTransfer(context().lanes(), plan, lanes, cancel, [](const QString &) {});
    stop.join();
    EXPECT_LT(clock.elapsed(), 8000) << "only the stop, not the look's time limit (10 s), ended the wait";
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(outcome.done, 0);
    EXPECT_EQ(outcome.backups, (QList<BackupCount>{{0, 0, BackupSkip::noAnswer}}));
    EXPECT_EQ(entries(trip).size(), 5) << "nothing moved";
    EXPECT_TRUE(entries(archive).isEmpty());
}

// A backup disk asleep, ticked for a copy and for a move pressed in the send panel: neither goes on without it
// before the disk looks' limit has passed since the press, also when the panel's own look at that disk was already
// on its way (the job joins that look, never its head start), and both then name the location alike. A move takes
// no photo away while it waits; a copy's photos arrive meanwhile.
TEST_F(Transfer, ACopyAndAMoveWaitForASleepingBackupAlike)
{
    // The panel's look starts half of it before the press: old enough by then to be joined, not asked again.
    const std::chrono::milliseconds limit(600);
    looks().setLimit(limit);
    useBackups({backupA.path()});
    const QString title = SendLocation::forFolder(backupA.path()).title();
    int run = 0;
    for (const bool move : {false, true}) {
        for (const bool panelLooked : {false, true}) {
            SCOPED_TRACE(std::string(move ? "move" : "copy") + (panelLooked ? ", the panel looked first" : ""));
            openTrip();
            remember();
            const QString archive = archiveRoot.file(QStringLiteral("Archive ") + QString::number(++run));
            QDir().mkpath(archive);
            test::HeldLooks asleep(looks(), backupA.path());
            if (panelLooked) {
                // What the panel shows under its backup switch: a look at the sleeping disk starts, and the press
                // comes half the limit later.
                const QStringList photos = browser().allPhotos();
                context().connections().plan(store().activeBackupLocations(),
                    Backup::transferPlaces(context().transfers().companionGroups(photos),
                        archive,
                        context().transfers().backupFolderName()));
                ASSERT_TRUE(asleep.waitForLook(30000));
                QTest::qWait(int(limit.count() / 2));
            }
            QElapsedTimer sincePress;
            sincePress.start();
            context().transfers().transfer(browser().allPhotos(), move, QStringLiteral("photo"), archive, true);
            ASSERT_TRUE(QTest::qWaitFor([&] {
                return context().transferState().job() != nullptr;
            }));
            const JobLanePtr lane = context().transferState().job()->backups().value(0);
            ASSERT_TRUE(lane);
            std::optional<qint64> firstLeft;
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    if (!firstLeft && entries(trip).size() < 5)
                        firstLeft = sincePress.elapsed();
                    return !browser().isTransferring();
                },
                int(limit.count()) * 50));
            const qint64 ended = sincePress.elapsed();

            EXPECT_GE(ended, limit.count()) << "the job ended before the look's limit";
            if (move) {
                ASSERT_TRUE(firstLeft.has_value());
                EXPECT_GE(*firstLeft, limit.count()) << "a photo moved before the look's limit";
            } else {
                EXPECT_FALSE(firstLeft.has_value()) << "a copy takes nothing away";
            }
            const QString verb = move ? QStringLiteral("Moved") : QStringLiteral("Copied");
            EXPECT_EQ(browser().toasts().flagToast(),
                verb + QStringLiteral(" 3 photos to ") + QFileInfo(archive).fileName() + QStringLiteral(" · backup to ")
                    + title + QStringLiteral(": didn’t answer in time — skipped"));
            EXPECT_EQ(lane->skipped(), QStringLiteral("didn’t answer in time — skipped"));
            expectSameFiles(archive);
            EXPECT_FALSE(store().lastBackup().has_value());
            asleep.release();
            drainBackgroundWork();
            // The look held here has answered before the next round looks again: one still on its way would be
            // joined, and the next round's hold would never see a look of its own.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    return looks().threads() == 0;
                },
                30000));
            EXPECT_TRUE(entries(backupA.path()).isEmpty());
            QDir(trip).removeRecursively();
        }
    }
}

// A backup location whose backup folder is the source folder itself (here the folder above the open one)
// holds no second copy: its "backup" would be the originals, which the move takes away. It is skipped, the
// toast says why, and no backup time is recorded.
TEST_F(Transfer, ABackupLocationAboveTheSourceFolderIsNoBackup)
{
    openTrip();
    remember();
    const QString moved = archiveRoot.file(QStringLiteral("Moved"));
    QDir().mkpath(moved);
    store().setBackups({SendLocation::forFolder(dir.path(), QStringLiteral("Photos"))});
    store().setBackupEnabled(true);

    context().transfers().transfer(browser().allPhotos(), true, QStringLiteral("photo"), moved, true);
    drainBackgroundWork();
    EXPECT_EQ(browser().toasts().flagToast(),
        QStringLiteral("Moved 3 photos to Moved · backup to Photos: the source itself — skipped"));
    expectSameFiles(moved);
    EXPECT_TRUE(entries(trip).isEmpty());
    EXPECT_FALSE(store().lastBackup().has_value());
}

// The toast names what went wrong where: the one backup location that failed, or how many did; the rating
// files that did not come along.
TEST(TransferReport, NamesTheFailingLocationAndTheRatingFilesLeftBehind)
{
    TransferOutcome outcome;
    outcome.done = 9;
    const QStringList two{QStringLiteral("bk1"), QStringLiteral("bk2")};

    const struct {
        QList<BackupCount> backups;
        int sidecarsLeft;
        QStringList names;
        const char *report;
    } cases[] = {
        {{{9, 0}, {9, 0}}, 0, two, "Copied 9 photos to dst · backed up"},
        {{{9, 0}, {0, 9}}, 0, two, "Copied 9 photos to dst · backup to bk2: 9 failed"},
        {{{5, 4}, {4, 5}}, 0, two, "Copied 9 photos to dst · backup: 9 failed in 2 locations"},
        {{}, 1, {}, "Copied 9 photos to dst · 1 rating file stayed behind"},
        {{{9, 0}}, 2, {QStringLiteral("bk1")}, "Copied 9 photos to dst · 2 rating files stayed behind · backed up"},
        // A location that took no part never makes a "backed up"; each says why, one listed twice too.
        {{{0, 0, BackupSkip::source}},
            0,
            {QStringLiteral("W")},
            "Copied 9 photos to dst · backup to W: the source itself — skipped"},
        {{{9, 0}, {0, 0, BackupSkip::notConnected}, {0, 0, BackupSkip::listedTwice}},
            0,
            {QStringLiteral("bk1"), QStringLiteral("bk2"), QStringLiteral("bk1 link")},
            "Copied 9 photos to dst · backed up · backup to bk2: not connected — skipped · backup to bk1 link: listed "
            "twice — skipped"},
        {{{0, 0, BackupSkip::noAnswer}},
            0,
            {QStringLiteral("NAS")},
            "Copied 9 photos to dst · backup to NAS: didn’t answer in time — skipped"},
        // A location that took part but handled no group (its job stopped first) backed up nothing.
        {{{0, 0}}, 0, {QStringLiteral("bk1")}, "Copied 9 photos to dst"},
        {{{0, 0}, {9, 0}}, 0, two, "Copied 9 photos to dst · backed up"},
    };

    for (const auto &c : cases) {
        outcome.backups = c.backups;
        outcome.sidecarsLeft = c.sidecarsLeft;
        EXPECT_EQ(transferReport(outcome, false, QStringLiteral("photo"), QStringLiteral("/x/dst"), c.names),
            QString::fromUtf8(c.report));
    }
}

// A sidecar kept as a symlink travels as the rating file it points to; one that finds no room stays behind,
// the photo still counts as moved, the toast says so and the undo step puts back what moved.
TEST_F(Transfer, SidecarsThatCannotComeAlongAreReported)
{
    addFolder(QStringLiteral("Trip"));
    add(QStringLiteral("Trip/IMG_1.JPG"), QByteArray(3000, '1'));
    const QString rating = sidecarWithRating(QStringLiteral("5"));
    add(QStringLiteral("Ratings/IMG_1.xmp"), rating.toUtf8());
    ASSERT_EQ(::symlink(QFile::encodeName(dir.file(QStringLiteral("Ratings/IMG_1.xmp"))).constData(),
                  QFile::encodeName(dir.file(QStringLiteral("Trip/IMG_1.xmp"))).constData()),
        0);
    context().loader().load(dir.file(QStringLiteral("Trip")));
    drainBackgroundWork();
    const QString archive = archiveRoot.file(QStringLiteral("Archive"));
    QDir().mkpath(archive);
    context().transfers().transfer(
        {dir.file(QStringLiteral("Trip/IMG_1.JPG"))}, true, QStringLiteral("photo"), archive);
    drainBackgroundWork();
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Moved 1 photo to Archive"));
    EXPECT_EQ(test::readBytes(archive + QStringLiteral("/IMG_1.xmp")), rating.toUtf8());
    EXPECT_TRUE(FileOps::isRegularFile(archive + QStringLiteral("/IMG_1.xmp")));
    EXPECT_FALSE(FileOps::entryExists(dir.file(QStringLiteral("Trip/IMG_1.xmp")))) << "the link went with the move";
    EXPECT_EQ(test::readBytes(dir.file(QStringLiteral("Ratings/IMG_1.xmp"))), rating.toUtf8())
        << "the file it pointed to is never touched";

    test::LoopMount small(8);
    if (!small.isValid())
        GTEST_SKIP() << "a full disk not tested: " << small.reason().toStdString();
    // The photo fits on the small disk, its (large) sidecar does not.
    add(QStringLiteral("Trip/IMG_2.JPG"), QByteArray(1 << 20, '2'));
    add(QStringLiteral("Trip/IMG_2.xmp"), QByteArray(2 << 20, ' '));
    context().loader().load(dir.file(QStringLiteral("Trip")));
    drainBackgroundWork();

    struct statvfs fs {
    };

    ASSERT_EQ(::statvfs(QFile::encodeName(small.path()).constData(), &fs), 0);
    const qint64 room = qint64(fs.f_bfree) * qint64(fs.f_frsize); // root may use the reserved blocks too
    ASSERT_GT(room, 3 << 20);
    ASSERT_TRUE(test::writeBytes(small.file(QStringLiteral("filler")), QByteArray(room - (3 << 19), 'f')));
    const QString there = small.file(QStringLiteral("Archive"));
    QDir().mkpath(there);

    const int beeps = context().sound().beepCount();
    context().transfers().transfer({dir.file(QStringLiteral("Trip/IMG_2.JPG"))}, true, QStringLiteral("photo"), there);
    drainBackgroundWork();
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Moved 1 photo to Archive · 1 rating file stayed behind"));
    EXPECT_EQ(context().sound().beepCount(), beeps);
    EXPECT_EQ(entries(there), QStringList{QStringLiteral("IMG_2.JPG")}) << "no partial sidecar, no temporary";
    EXPECT_EQ(FileOps::regularFileSize(dir.file(QStringLiteral("Trip/IMG_2.xmp"))), 2 << 20) << "the rating stays";
    EXPECT_FALSE(FileOps::entryExists(dir.file(QStringLiteral("Trip/IMG_2.JPG"))));

    browser().undoHistory().undo();
    drainBackgroundWork();
    EXPECT_EQ(test::readBytes(dir.file(QStringLiteral("Trip/IMG_2.JPG"))), QByteArray(1 << 20, '2'));
    EXPECT_TRUE(entries(there).isEmpty());
}

// Another program (a sync client, a second file manager) removes the source while the move copies it to
// another disk: the copy is whole and verified, so the photo counts as moved and the move can be undone.
TEST_F(Transfer, AMoveWhoseSourceVanishedDuringTheCopyIsDone)
{
    test::LoopMount other(96);
    if (!other.isValid())
        GTEST_SKIP() << "cross-filesystem move not tested: " << other.reason().toStdString();
    addFolder(QStringLiteral("Trip"));
    QByteArray bytes(48 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 / 4096);
    const QString source = add(QStringLiteral("Trip/IMG_9.NEF"), bytes);
    context().loader().load(dir.file(QStringLiteral("Trip")));
    drainBackgroundWork();
    const QString archive = other.file(QStringLiteral("Archive"));
    QDir().mkpath(archive);

    // The other program: it removes the source while the copy opens it. The kernel holds the copy's open
    // until this thread has answered its permission event (fanotify), so the removal always lands after the
    // copy has the file open and before it has read a byte.
    const int notify = ::fanotify_init(FAN_CLOEXEC | FAN_CLASS_CONTENT, O_RDONLY | O_CLOEXEC);
    ASSERT_GE(notify, 0) << "fanotify needs root and a kernel with permission events: " << std::strerror(errno);
    ASSERT_EQ(::fanotify_mark(notify, FAN_MARK_ADD, FAN_OPEN_PERM, AT_FDCWD, QFile::encodeName(source).constData()), 0)
        << std::strerror(errno);
    std::atomic<bool> removed = false;
    std::atomic<bool> quit = false;
    std::thread remover([&] {
        while (!quit) {
            struct pollfd ready = {notify, POLLIN, 0};
            if (::poll(&ready, 1, 50) <= 0)
                continue;
            alignas(fanotify_event_metadata) char buffer[4096];
            ssize_t got = ::read(notify, buffer, sizeof buffer); // the loop counts it down
            for (auto *event = reinterpret_cast<fanotify_event_metadata *>(buffer); got > 0 && FAN_EVENT_OK(event, got);
                 event = FAN_EVENT_NEXT(event, got)) {
                if (!removed)
                    removed = ::unlink(QFile::encodeName(source).constData()) == 0;
                const struct fanotify_response allow = {event->fd, FAN_ALLOW};
                [[maybe_unused]] const ssize_t answered = ::write(notify, &allow, sizeof allow);
                if (event->fd >= 0)
                    ::close(event->fd);
            }
        }
    });
    context().transfers().transfer({source}, true, QStringLiteral("photo"), archive);
    drainBackgroundWork();
    quit = true;
    remover.join();
    ::close(notify);
    ASSERT_TRUE(removed) << "the copy opened the source";

    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Moved 1 photo to Archive"));
    EXPECT_EQ(
        sha256(archive + QStringLiteral("/IMG_9.NEF")), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
    EXPECT_EQ(browser().undoHistory().undoTitle(), QStringLiteral("Undo Move"));
    browser().undoHistory().undo();
    drainBackgroundWork();
    EXPECT_EQ(sha256(source), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
    EXPECT_FALSE(FileOps::entryExists(archive + QStringLiteral("/IMG_9.NEF")));
}

// A backup location already holds a photo of the same name and size from another camera body, written at
// another time: the backup keeps both, never taking the one for the other.
TEST_F(Transfer, ABackupNeverTakesAnotherBodysPhotoForThisOne)
{
    addFolder(QStringLiteral("Trip"));
    QByteArray mine(400000, 'a');
    QByteArray theirs = mine;
    theirs[200000] = 'b';
    const QString photo = add(QStringLiteral("Trip/IMG_0001.NEF"), mine);
    context().loader().load(dir.file(QStringLiteral("Trip")));
    drainBackgroundWork();
    const QString held = backupA.file(QStringLiteral("Trip/IMG_0001.NEF"));
    QDir().mkpath(backupA.file(QStringLiteral("Trip")));
    ASSERT_TRUE(test::writeBytes(held, theirs));
    const struct timespec earlier[2] = {{1700000000, 0}, {1700000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(held).constData(), earlier, 0), 0);
    const QString archive = archiveRoot.file(QStringLiteral("Archive"));
    QDir().mkpath(archive);
    useBackups({backupA.path()});

    context().transfers().transfer({photo}, false, QStringLiteral("photo"), archive, true);
    drainBackgroundWork();
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Copied 1 photo to Archive · backed up"));
    EXPECT_EQ(sha256(backupA.file(QStringLiteral("Trip/IMG_0001 2.NEF"))), sha256(photo));
    EXPECT_EQ(test::readBytes(held), theirs) << "the other photo stays as it was";
    EXPECT_EQ(sha256(archive + QStringLiteral("/IMG_0001.NEF")), sha256(photo));

    // The same bytes under another time are this photo: found present, nothing more is written.
    ASSERT_TRUE(QFile::remove(backupA.file(QStringLiteral("Trip/IMG_0001 2.NEF"))));
    ASSERT_TRUE(QFile::remove(held));
    ASSERT_TRUE(test::writeBytes(held, mine));
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(held).constData(), earlier, 0), 0);
    context().transfers().transfer({photo}, false, QStringLiteral("photo"), archive, true);
    drainBackgroundWork();
    EXPECT_EQ(entries(backupA.file(QStringLiteral("Trip"))), QStringList{QStringLiteral("IMG_0001.NEF")});
}

// A rating belongs to its photo: a group whose photo cannot be sent keeps its sidecar beside the photo,
// for a copy as for a move; only a sidecar that stayed while its photo went counts as left behind.
TEST_F(Transfer, ASidecarNeverGoesWithoutItsPhoto)
{
    for (const bool move : {false, true}) {
        SCOPED_TRACE(move ? "move" : "copy");
        test::TempDir source, target;
        const QString gone = source.file(QStringLiteral("IMG_1.JPG")); // vanished after the plan was made
        const QString there = source.file(QStringLiteral("IMG_2.JPG"));
        ASSERT_TRUE(test::writeBytes(there, QByteArray(2000, '2')));
        for (const QString &name : {QStringLiteral("IMG_1.xmp"), QStringLiteral("IMG_2.xmp")})
            ASSERT_TRUE(test::writeBytes(source.file(name), sidecarWithRating(QStringLiteral("4")).toUtf8()));
        // The sidecar first in its group: the order of the group's files does not matter.
        TransferPlan plan{
            {{source.file(QStringLiteral("IMG_1.xmp")), gone}, {there, source.file(QStringLiteral("IMG_2.xmp"))}},
            target.path(),
            move,
            {},
            QStringLiteral("Trip")};
        TransferLanes lanes{std::make_shared<JobLane>(QStringLiteral("Trip"), QString(), QStringLiteral("folder")),
            std::make_shared<JobLane>(QStringLiteral("Archive"), QString(), QStringLiteral("internaldrive")),
            {}};
        const TransferOutcome outcome = runTransfer(context().lanes(), plan, lanes, nullptr, [](const QString &) {});
        EXPECT_EQ(outcome.done, 1);
        EXPECT_EQ(outcome.failed, 1);
        EXPECT_EQ(outcome.sidecarsLeft, 0);
        EXPECT_EQ(entries(target.path()), (QStringList{QStringLiteral("IMG_2.JPG"), QStringLiteral("IMG_2.xmp")}));
        EXPECT_TRUE(FileOps::entryExists(source.file(QStringLiteral("IMG_1.xmp")))) << "the rating stays with it";
        EXPECT_EQ(FileOps::entryExists(source.file(QStringLiteral("IMG_2.xmp"))), !move);
        EXPECT_EQ(transferReport(outcome, move, QStringLiteral("photo"), target.path(), {}),
            move ? QStringLiteral("Moved 1, 1 failed") : QStringLiteral("Copied 1, 1 failed"));
    }
}

// The same on a full disk: the photos that find no room stay where they were with their ratings, and the
// small sidecars that would still fit do not go without them.
TEST_F(Transfer, OnAFullDiskTheFailedPhotosKeepTheirRatings)
{
    test::LoopMount small(8);
    if (!small.isValid())
        GTEST_SKIP() << "a full disk not tested (needs root to loop-mount an ext4 image): "
                     << small.reason().toStdString();
    addFolder(QStringLiteral("Trip"));
    QStringList photos;
    for (int i = 1; i <= 8; ++i) {
        const QString name = QStringLiteral("Trip/IMG_%1").arg(i);
        photos.append(add(name + QStringLiteral(".JPG"), QByteArray(1 << 20, char('0' + i))));
        add(name + QStringLiteral(".xmp"), sidecarWithRating(QStringLiteral("3")).toUtf8());
    }
    context().loader().load(dir.file(QStringLiteral("Trip")));
    drainBackgroundWork();

    struct statvfs fs {
    };

    ASSERT_EQ(::statvfs(QFile::encodeName(small.path()).constData(), &fs), 0);
    const qint64 room = qint64(fs.f_bfree) * qint64(fs.f_frsize);
    // Room for about two and a half photos, and for many sidecars.
    ASSERT_TRUE(test::writeBytes(small.file(QStringLiteral("filler")), QByteArray(room - (5 << 19), 'f')));

    for (const bool move : {false, true}) {
        SCOPED_TRACE(move ? "move" : "copy");
        const QString there = small.file(move ? QStringLiteral("Moved") : QStringLiteral("Copied"));
        QDir().mkpath(there);
        context().transfers().transfer(photos, move, QStringLiteral("photo"), there);
        drainBackgroundWork();
        const QString toast = browser().toasts().flagToast();
        EXPECT_TRUE(toast.contains(QStringLiteral(" failed"))) << toast.toStdString();
        EXPECT_FALSE(toast.contains(QStringLiteral("rating file"))) << toast.toStdString();
        int arrived = 0;
        for (const QString &photo : photos) {
            const QString name = QFileInfo(photo).fileName();
            const QString sidecar = PhotoName(name).sidecar();
            const bool went = FileOps::entryExists(there + QLatin1Char('/') + name);
            arrived += went ? 1 : 0;
            EXPECT_EQ(FileOps::entryExists(there + QLatin1Char('/') + sidecar), went) << name.toStdString();
            if (!went || !move) {
                EXPECT_TRUE(FileOps::entryExists(photo)) << name.toStdString();
                EXPECT_EQ(RatingStore::read(RatingStore::sidecarPath(photo)), 3) << name.toStdString();
            }
        }
        EXPECT_GE(arrived, 1);
        EXPECT_LT(arrived, int(photos.size()));
        // What the copy took goes again, so that the move finds the same room.
        if (!move) {
            ASSERT_TRUE(QDir(there).removeRecursively());
        }
    }
}

// A backup location whose backup folder is the destination (here through a symlink to it) would copy every
// file onto the job's own copies: it is skipped for the job and the toast says so; the other location still
// backs up.
TEST_F(Transfer, ABackupLocationThatIsTheDestinationIsSkipped)
{
    openTrip();
    remember();
    const QString archive = archiveRoot.file(QStringLiteral("Trip"));
    QDir().mkpath(archive);
    const QString link = backupB.file(QStringLiteral("Archive"));
    ASSERT_EQ(::symlink(QFile::encodeName(archiveRoot.path()).constData(), QFile::encodeName(link).constData()), 0);
    store().setBackups({SendLocation::forFolder(backupA.path()), SendLocation::forFolder(link)});
    store().setBackupEnabled(true);
    const int beeps = context().sound().beepCount();

    context().transfers().transfer(browser().allPhotos(), false, QStringLiteral("photo"), archive, true);
    drainBackgroundWork();
    EXPECT_EQ(browser().toasts().flagToast(),
        QStringLiteral("Copied 3 photos to Trip · backed up · backup to Archive: the destination itself — skipped"));
    EXPECT_EQ(context().sound().beepCount(), beeps);
    expectSameFiles(archive);
    expectSameFiles(backupA.file(QStringLiteral("Trip")));

    // The location itself the destination: skipped too, and with no other location nothing is backed up.
    const QString again = archiveRoot.file(QStringLiteral("Again"));
    QDir().mkpath(again);
    store().setBackups({SendLocation::forFolder(again)});
    TransferPlan plan{context().transfers().backupGroups(browser().allPhotos()),
        again,
        false,
        store().activeBackupLocations(),
        QStringLiteral("Trip")};
    TransferLanes lanes{nullptr,
        std::make_shared<JobLane>(QStringLiteral("Again"), QString(), QStringLiteral("internaldrive")),
        {std::make_shared<JobLane>(QStringLiteral("Again"), QString(), QStringLiteral("externaldrive"))}};
    const TransferOutcome outcome = runTransfer(context().lanes(), plan, lanes, nullptr, [](const QString &) {});
    EXPECT_EQ(outcome.backups, (QList<BackupCount>{{0, 0, BackupSkip::destination}}));
    EXPECT_EQ(transferReport(outcome, false, QStringLiteral("photo"), again, {QStringLiteral("Again")}),
        QStringLiteral("Copied 3 photos to Again · backup to Again: the destination itself — skipped"));
    expectSameFiles(again);
    EXPECT_FALSE(FileOps::entryExists(again + QStringLiteral("/Trip")));
}

// A copy killed mid-file left its temporary in the destination: the next transfer into that folder removes
// it as it starts, whatever file it was for; the temporary of a copy still running there stays.
TEST_F(Transfer, ATransferIntoAFolderRemovesWhatCopiesCutShortLeftThere)
{
    openTrip();
    const QString archive = archiveRoot.file(QStringLiteral("Archive"));
    QDir().mkpath(archive);
    const QString leftover = archive + QStringLiteral("/.OTHER.NEF.quorl-copy");
    ASSERT_TRUE(test::writeBytes(leftover, QByteArray(300000, 'x')));
    const QString running = FileTransfer::tempPath(archive + QStringLiteral("/BUSY.NEF"));
    const int held = FileOps::createTemporary(running);
    ASSERT_GE(held, 0);

    context().transfers().transfer(
        {dir.file(QStringLiteral("Trip/IMG_2.JPG"))}, false, QStringLiteral("photo"), archive);
    drainBackgroundWork();
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Copied 1 photo to Archive"));
    EXPECT_EQ(entries(archive), (QStringList{QStringLiteral(".BUSY.NEF.quorl-copy"), QStringLiteral("IMG_2.JPG")}));
    ::close(held);
    context().transfers().transfer(
        {dir.file(QStringLiteral("Trip/IMG_3.JPG"))}, false, QStringLiteral("photo"), archive);
    drainBackgroundWork();
    EXPECT_EQ(entries(archive), (QStringList{QStringLiteral("IMG_2.JPG"), QStringLiteral("IMG_3.JPG")}));
}

// A photo whose name is no text cannot be written anywhere under that name: it stays where it is, and the toast
// says why, beside the count.
TEST_F(Transfer, APhotoWhoseNameIsNoTextStaysAndTheReportSaysWhy)
{
    for (const bool move : {false, true}) {
        test::TempDir folders;
        const QString trip = folders.file(QStringLiteral("Trip"));
        const QString archive = folders.file(QStringLiteral("Archive"));
        QDir().mkpath(trip);
        QDir().mkpath(archive);
        ASSERT_TRUE(test::writeBytes(trip + QStringLiteral("/IMG_1.JPG"), "one"));
        const QString bad = test::writeUndecodedFile(trip, "caf\xe9.JPG", "two");
        ASSERT_FALSE(bad.isEmpty());

        const TransferPlan plan{{{trip + QStringLiteral("/IMG_1.JPG")}, {bad}}, archive, move, {}, QString()};
        const TransferOutcome outcome =
            runTransfer(context().lanes(), plan, tripLanes(), nullptr, [](const QString &) {});
        EXPECT_EQ(outcome.done, 1);
        EXPECT_EQ(outcome.failed, 1);
        EXPECT_EQ(entries(archive), QStringList{QStringLiteral("IMG_1.JPG")});
        EXPECT_EQ(transferReport(outcome, move, QStringLiteral("photo"), archive, {}),
            (move ? QStringLiteral("Moved") : QStringLiteral("Copied"))
                + QStringLiteral(" 1, 1 failed: the name isn’t valid text"));
    }
}
