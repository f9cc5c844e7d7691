#include "HeldLooks.h"
#include "browser/BrowserFixture.h"
#include "browserstate/Toasts.h"
#include "browserstate/UndoHistory.h"
#include "browsing/FolderLoader.h"
#include "files/DroppedFiles.h"
#include "files/Drops.h"
#include "files/FolderDrop.h"
#include "files/PhotoFileActions.h"
#include "files/QuorlDrag.h"
#include "platform/FileOps.h"
#include "platform/Lanes.h"
#include "platform/Sound.h"
#include "send/Transfers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace quorl;
using quorl::test::readBytes;

namespace
{

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QList<QUrl> urls(const QStringList &paths)
{
    QList<QUrl> out;
    for (const QString &path : paths)
        out.append(QUrl::fromLocalFile(path));
    return out;
}

} // namespace

class Drop : public test::BrowserFixture
{
protected:
    void SetUp() override { QuorlDrag::clear(); }

    void TearDown() override { QuorlDrag::clear(); }
};

TEST_F(Drop, PhotosDroppedOnTheWindowArriveUnderFreeNamesAndUndoTakesOnlyTheCopies)
{
    const QString trip = addFolder(QStringLiteral("Trip"));
    add(QStringLiteral("Trip/IMG_1.JPG"), "already here");
    const QString photo = add(QStringLiteral("Card/IMG_1.JPG"), "dropped");
    const QString sidecar = add(QStringLiteral("Card/IMG_1.xmp"), "dropped sidecar");
    context().loader().load(trip);
    waitForLoad();

    {
        // The copy held on its worker, after the drop's look at what was dropped: every worker of its queue is
        // held, or the copy takes a free one and may end before the second drop.
        WorkQueue &interactive = Lanes().queue(Lane::interactive);
        test::QueueGate copying(interactive, interactive.width());
        context().drops().handleDrop({photo, sidecar});
        waitForLooks();
        EXPECT_TRUE(browser().isTransferring());
        EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Adding 1 photo…"));
        const int beeps = context().sound().beepCount();
        context().drops().handleDrop({photo});
        waitForLooks();
        EXPECT_EQ(context().sound().beepCount() - beeps, 1) << "a drop while a copy runs only beeps";
    }
    drainBackgroundWork();

    EXPECT_FALSE(browser().isTransferring());
    EXPECT_EQ(entries(trip),
        QStringList({QStringLiteral("IMG_1 2.JPG"), QStringLiteral("IMG_1 2.xmp"), QStringLiteral("IMG_1.JPG")}));
    EXPECT_EQ(readBytes(trip + QStringLiteral("/IMG_1 2.xmp")), QByteArray("dropped sidecar"));
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Added 1 photo to Trip"));
    EXPECT_EQ(currentName(), QStringLiteral("IMG_1 2.JPG"));

    // The undo and redo run on the file queue, never on the UI thread: held there, they have touched nothing.
    {
        test::QueueGate gate(Lanes().queue(Lane::departures));
        browser().undoHistory().undo();
        EXPECT_EQ(entries(trip).size(), 3);
        gate.release();
        settleSidecars();
    }
    EXPECT_EQ(entries(trip), QStringList{QStringLiteral("IMG_1.JPG")});
    EXPECT_EQ(readBytes(photo), QByteArray("dropped"));
    EXPECT_EQ(readBytes(sidecar), QByteArray("dropped sidecar"));
    {
        test::QueueGate gate(Lanes().queue(Lane::departures));
        browser().undoHistory().redo();
        EXPECT_EQ(entries(trip).size(), 1);
        gate.release();
        settleSidecars();
    }
    EXPECT_EQ(entries(trip).size(), 3);
    waitForLoad();
    EXPECT_EQ(currentName(), QStringLiteral("IMG_1 2.JPG")) << "the redone copy is shown";
}

TEST_F(Drop, WindowDropsOpenOrRefuseByWhatWasDropped)
{
    const QString trip = addFolder(QStringLiteral("Trip"));
    const QString other = addFolder(QStringLiteral("Other"));
    const QString inside = add(QStringLiteral("Trip/IMG_1.JPG"));
    const QString elsewhere = add(QStringLiteral("Other/IMG_5.JPG"));
    const QString text = add(QStringLiteral("Other/notes.txt"));

    // Nothing open: the first item opens, a photo in the loupe.
    context().drops().handleDrop({elsewhere});
    waitForLooks();
    QTRY_VERIFY(!context().loader().isLoading());
    EXPECT_EQ(browser().folder(), other);
    EXPECT_EQ(currentName(), QStringLiteral("IMG_5.JPG"));
    EXPECT_EQ(browser().mode(), ViewMode::loupe);

    // Only folders dropped: the first one opens in the grid.
    context().drops().handleDrop({trip});
    waitForLooks();
    QTRY_VERIFY(!context().loader().isLoading());
    EXPECT_EQ(browser().folder(), trip);
    EXPECT_EQ(browser().mode(), ViewMode::grid);

    const int beeps = context().sound().beepCount();
    context().drops().handleDrop({inside});
    waitForLooks();
    EXPECT_EQ(context().sound().beepCount(), beeps) << "photos already here change nothing";
    context().drops().handleDrop({text});
    waitForLooks();
    EXPECT_EQ(context().sound().beepCount() - beeps, 1);
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Only photos can be added here"));
    EXPECT_FALSE(browser().isTransferring());
    EXPECT_EQ(entries(trip), QStringList{QStringLiteral("IMG_1.JPG")});
}

TEST_F(Drop, ADroppedPhotoWhoseNameIsNotTextIsCountedWithTheReason)
{
    const QString trip = addFolder(QStringLiteral("Trip"));
    const QString other = addFolder(QStringLiteral("Other"));
    add(QStringLiteral("Trip/IMG_1.JPG"));
    const QString good = add(QStringLiteral("Other/IMG_5.JPG"));
    // 0xE9 is "é" in Latin-1 and no text in UTF-8; a file manager's URL names it by its bytes.
    const int fd = ::open((QFile::encodeName(other) + "/caf\xE9.jpg").constData(), O_CREAT | O_EXCL | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const QList<QUrl> dropped{QUrl::fromEncoded(QUrl::fromLocalFile(other).toEncoded() + "/caf%E9.jpg")};
    const QStringList bad = DroppedFiles::localPaths(dropped);
    ASSERT_EQ(bad.size(), 1);
    context().loader().load(trip);

    const struct {
        const char *rule;
        QStringList photos;
        const char *toast;
    } rows[] = {
        {"only the photo that cannot be written", bad, "Couldn’t add 1 photo: the name isn’t valid text"},
        {"beside one that can", {good, bad.first()}, "Added 1 photo to Trip · 1 failed: the name isn’t valid text"},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        const int beeps = context().sound().beepCount();
        browser().toasts().setFlagToast(QString()); // The failure read: it stays its time beside a newer toast.
        context().drops().handleDrop(row.photos);
        waitForLooks();
        QTRY_VERIFY(!browser().isTransferring());
        EXPECT_EQ(browser().toasts().flagToast(), QString::fromUtf8(row.toast));
        EXPECT_EQ(context().sound().beepCount() - beeps, 1);
    }
    EXPECT_EQ(entries(trip), (QStringList{QStringLiteral("IMG_1.JPG"), QStringLiteral("IMG_5.JPG")}))
        << "nothing is written under a mangled name";
}

TEST_F(Drop, GridPhotosDroppedOnAFolderMoveOnOneFilesystemAndCtrlCopies)
{
    const QString trip = addFolder(QStringLiteral("Trip"));
    const QString archive = addFolder(QStringLiteral("Archive"));
    QStringList photos;
    for (const char *name : {"IMG_1.JPG", "IMG_2.JPG", "IMG_3.JPG", "IMG_4.JPG"})
        photos.append(add(QStringLiteral("Trip/") + QLatin1String(name)));
    context().loader().load(trip);
    const QStringList picked = photos.mid(0, 3);

    // The hover and the drop follow one rule; a grid drag of one of three picked photos takes all three.
    QuorlDrag::record(picked);

    const struct {
        const char *rule;
        Qt::KeyboardModifiers keys;
        Qt::DropAction expected;
    } rows[] = {
        {"same filesystem moves", Qt::NoModifier, Qt::MoveAction},
        {"Ctrl copies", Qt::ControlModifier, Qt::CopyAction},
        {"Shift moves", Qt::ShiftModifier, Qt::MoveAction},
        {"Ctrl wins over Shift", Qt::ControlModifier | Qt::ShiftModifier, Qt::CopyAction},
    };

    // The hover reads what the folders' last looks found, never the disk: the first one over a folder nobody looked
    // at yet offers a copy and asks the looks, which the next one knows.
    Drops &drops = context().drops();
    EXPECT_EQ(drops.hoverOnFolder(archive, urls({photos.first()}), Qt::NoModifier), Qt::CopyAction);
    waitForLooks();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        EXPECT_EQ(drops.hoverOnFolder(archive, urls({photos.first()}), row.keys), row.expected);
    }
    EXPECT_EQ(drops.hoverOnFolder(trip, urls({photos.first()}), Qt::NoModifier), Qt::IgnoreAction)
        << "not onto the folder they come from";
    const QString gone = dir.file(QStringLiteral("Gone"));
    drops.hoverOnFolder(gone, urls({photos.first()}), Qt::NoModifier);
    waitForLooks();
    EXPECT_EQ(drops.hoverOnFolder(gone, urls({photos.first()}), Qt::NoModifier), Qt::IgnoreAction);

    // The drop does what the hover showed once its look found the folder; the grid's drag is forgotten as the drop
    // returns, and the photos it carried were taken then.
    EXPECT_EQ(drops.dropOnFolder(archive, urls({photos.first()}), Qt::NoModifier), Qt::MoveAction);
    QuorlDrag::clear();
    waitForLooks();
    drainBackgroundWork();
    EXPECT_EQ(entries(archive),
        QStringList({QStringLiteral("IMG_1.JPG"), QStringLiteral("IMG_2.JPG"), QStringLiteral("IMG_3.JPG")}));
    EXPECT_EQ(entries(trip), QStringList{QStringLiteral("IMG_4.JPG")});

    // Without a grid drag only the dropped photo goes; a copy leaves it where it was.
    EXPECT_EQ(drops.dropOnFolder(archive, urls({photos.last()}), Qt::ControlModifier), Qt::CopyAction);
    waitForLooks();
    drainBackgroundWork();
    EXPECT_TRUE(FileOps::entryExists(archive + QStringLiteral("/IMG_4.JPG")));
    EXPECT_TRUE(FileOps::entryExists(photos.last()));

    // A folder is no photo whatever its name: the drop's look leaves it out, and nothing else was dropped.
    const QString shots = addFolder(QStringLiteral("Shots.JPG"));
    for (const QStringList &dropped : {QStringList{trip, dir.file(QStringLiteral("notes.txt"))}, QStringList{shots}}) {
        const int beeps = context().sound().beepCount();
        browser().toasts().setFlagToast(QString());
        EXPECT_NE(drops.dropOnFolder(archive, urls(dropped), Qt::NoModifier), Qt::IgnoreAction)
            << "offered, so that the drop says why it takes nothing";
        waitForLooks();
        EXPECT_EQ(context().sound().beepCount() - beeps, 1);
        EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Only photos can be dropped on a folder"));
    }
    EXPECT_TRUE(QDir(shots).exists());
}

// Drops whose disk does not answer (a share asleep), on a folder or on the window: the drop looks at it off the UI
// thread, the window answers all the while, and once the disk looks' limit passed the drop is refused and Quorl
// says why.
TEST_F(Drop, DropsWhoseDiskDoesNotAnswerAreRefusedAndSayWhy)
{
    const QString trip = addFolder(QStringLiteral("Trip"));
    const QString share = addFolder(QStringLiteral("Share"));
    const QString photo = add(QStringLiteral("Trip/IMG_1.JPG"));
    const QString onShare = add(QStringLiteral("Share/IMG_9.JPG"));
    context().loader().load(trip);
    waitForLoad();
    Drops &drops = context().drops();
    drops.hoverOnFolder(share, urls({photo}), Qt::NoModifier);
    waitForLooks(); // the share answered while the drag moved over it

    const struct {
        const char *where;
        QString asleep;
        std::function<void()> drop;
    } rows[] = {
        {"photos dropped on a folder of the share",
            share,
            [&] {
                EXPECT_EQ(drops.dropOnFolder(share, urls({photo}), Qt::NoModifier), Qt::MoveAction)
                    << "what the hover showed from the share's last look";
            }},
        {"a photo of the share dropped on the window",
            onShare,
            [&] {
                drops.handleDrop({onShare});
            }},
    };

    const std::chrono::milliseconds limit = looks().setLimit(std::chrono::milliseconds(500));
    for (const auto &row : rows) {
        SCOPED_TRACE(row.where);
        // The disk wakes by itself after a while: a drop that waits on it fails here rather than hanging.
        test::HeldLooks asleep(looks(), row.asleep, 15000);
        test::TurnsWhileHeld turns(asleep);
        const int beeps = context().sound().beepCount();
        browser().toasts().setFlagToast(QString()); // The failure read: it stays its time beside a newer toast.
        row.drop();
        QTRY_COMPARE_WITH_TIMEOUT(context().sound().beepCount(), beeps + 1, 10000);
        EXPECT_TRUE(asleep.holding()) << "the look still waits for the disk, and nothing of the window with it";
        EXPECT_GT(turns.count(), 0) << "the window answered while the disk slept";
        EXPECT_EQ(browser().toasts().flagToast(), FolderLoader::notAnsweringText(row.asleep));
        EXPECT_FALSE(browser().isTransferring());
    }
    looks().setLimit(limit);
    drainBackgroundWork();
    EXPECT_EQ(entries(trip), QStringList{QStringLiteral("IMG_1.JPG")}) << "nothing moved or copied";
    EXPECT_EQ(entries(share), QStringList{QStringLiteral("IMG_9.JPG")});
}

TEST_F(Drop, OneDroppedPhotoWidensOnlyToTheGridDragItBelongsTo)
{
    const QString archive = addFolder(QStringLiteral("Archive"));
    const QStringList photos{add(QStringLiteral("Trip/IMG_1.JPG")), add(QStringLiteral("Trip/IMG_2.JPG"))};
    QuorlDrag::record(photos);
    EXPECT_EQ(FolderDrop::photosToDrop({photos.first()}, archive), photos);
    EXPECT_EQ(FolderDrop::photosToDrop({photos.last(), photos.first()}, archive),
        QStringList({photos.last(), photos.first()}));
    QuorlDrag::clear();
    EXPECT_EQ(FolderDrop::photosToDrop({photos.first()}, archive), QStringList{photos.first()});
}
