#include "browser/BrowserFixture.h"
#include "browserstate/Toasts.h"
#include "browserstate/UndoHistory.h"
#include "browsing/Culling.h"
#include "browsing/FolderLoader.h"
#include "files/PhotoFileActions.h"
#include "metadata/RatingStore.h"
#include "metadata/SidecarWriter.h"
#include "platform/FileOps.h"
#include "platform/Lanes.h"
#include "platform/Sound.h"
#include "viewer/ImageLoader.h"
#include "viewer/ThumbnailLoader.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include <gtest/gtest.h>

using namespace quorl;

namespace
{

QByteArray sha256(const QString &path)
{
    return QCryptographicHash::hash(test::readBytes(path), QCryptographicHash::Sha256);
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// Photos moved to the freedesktop Trash of the test's own data folder.
class PhotoTrash : public test::BrowserFixture
{
protected:
    QString trashFiles() const { return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash/files"); }

    QString trashInfo() const { return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash/info"); }

    void addShot()
    {
        add(QStringLiteral("IMG_1.CR3"), "raw");
        add(QStringLiteral("IMG_1.JPG"), "jpeg");
        add(QStringLiteral("IMG_1.xmp"), "sidecar");
        add(QStringLiteral("IMG_2.JPG"), "other");
    }

    // Waits until the queued moves are done and their results have reached the browser.
    static void settleMoves() { Dispatch::settle(); }
};

TEST_F(PhotoTrash, APairGoesWithItsSidecarAndComesBackWhole)
{
    defaults().setBool(QStringLiteral("pairRawJpeg"), true);
    addShot();
    QHash<QString, QByteArray> before;
    for (const QString &name : entries(dir.path()))
        before.insert(name, sha256(dir.file(name)));
    context().loader().load(dir.path(), dir.file(QStringLiteral("IMG_1.JPG")));
    const QStringList infosBefore = entries(trashInfo());

    context().fileActions().moveToTrash();
    settleMoves();
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("IMG_2.JPG")});
    EXPECT_EQ(entries(trashInfo()).size() - infosBefore.size(), 3);
    EXPECT_EQ(browser().allPhotos(), QStringList{dir.file(QStringLiteral("IMG_2.JPG"))});
    EXPECT_EQ(currentName(), QStringLiteral("IMG_2.JPG"));
    EXPECT_EQ(browser().undoHistory().undoTitle(), QStringLiteral("Undo Move to Trash"));

    browser().undoHistory().undo();
    settleMoves();
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_EQ(sha256(dir.file(it.key())), it.value()) << it.key().toStdString();
    EXPECT_EQ(entries(trashInfo()), infosBefore) << "no .trashinfo stays behind";
}

TEST_F(PhotoTrash, WithoutPairingTheSharedSidecarStays)
{
    defaults().setBool(QStringLiteral("pairRawJpeg"), false);
    addShot();
    context().loader().load(dir.path());
    EXPECT_EQ(context().fileActions().filesIncludingSidecar(dir.file(QStringLiteral("IMG_1.CR3"))),
        QStringList{dir.file(QStringLiteral("IMG_1.CR3"))});
    EXPECT_EQ(context().fileActions().filesIncludingSidecar(dir.file(QStringLiteral("IMG_2.JPG"))),
        QStringList{dir.file(QStringLiteral("IMG_2.JPG"))});
    context().fileActions().moveToTrash(dir.file(QStringLiteral("IMG_1.CR3")));
    settleMoves();
    EXPECT_EQ(entries(dir.path()),
        QStringList({QStringLiteral("IMG_1.JPG"), QStringLiteral("IMG_1.xmp"), QStringLiteral("IMG_2.JPG")}));
}

TEST_F(PhotoTrash, AListReportsThePhotosThatReallyWent)
{
    QStringList photos;
    for (int i = 1; i <= 5; ++i)
        photos.append(add(QStringLiteral("IMG_%1.JPG").arg(i)));
    context().loader().load(dir.path());
    // Two photos went behind the browser's back: they cannot reach the Trash.
    QFile::remove(photos[1]);
    QFile::remove(photos[3]);
    const int beeps = context().sound().beepCount();

    context().fileActions().moveToTrash(photos);
    settleMoves();
    EXPECT_EQ(context().sound().beepCount() - beeps, 1);
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Moved 3 photos to the Trash · 2 couldn’t be moved"));
    EXPECT_TRUE(entries(dir.path()).isEmpty());

    browser().undoHistory().undo();

    settleMoves();
    EXPECT_EQ(entries(dir.path()),
        QStringList({QStringLiteral("IMG_1.JPG"), QStringLiteral("IMG_3.JPG"), QStringLiteral("IMG_5.JPG")}));
}

TEST_F(PhotoTrash, RejectsGoAfterConfirmationWithOneStep)
{
    addTagged(QStringLiteral("IMG_1.JPG"), {QStringLiteral("Reject")});
    addTagged(QStringLiteral("IMG_2.JPG"), {QStringLiteral("Reject")});
    add(QStringLiteral("IMG_3.JPG"));
    context().loader().load(dir.path());
    QList<Confirmation> asked;
    bool answer = false;
    shell().confirmation = [&](const Confirmation &confirmation) {
        asked.append(confirmation);
        return answer;
    };

    context().fileActions().trashRejects();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().message, QStringLiteral("Move 2 rejected photos to the Trash?"));
    EXPECT_EQ(entries(dir.path()).size(), 3) << "cancelled";

    answer = true;
    context().fileActions().trashRejects();
    settleMoves();
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("IMG_3.JPG")});
    EXPECT_EQ(browser().undoHistory().undoTitle(), QStringLiteral("Undo Move Rejects to Trash"));
    browser().undoHistory().undo();
    settleMoves();
    EXPECT_EQ(entries(dir.path()).size(), 3);
}

TEST_F(PhotoTrash, ManyPhotosLeaveTheWindowAtOnceAndTheirStepWaitsForTheMoves)
{
    QStringList photos;
    for (int i = 1; i <= 4; ++i)
        photos.append(add(QStringLiteral("IMG_%1.JPG").arg(i)));
    context().loader().load(dir.path(), photos[1]);
    context().culling().setFlag(Flag::pick, photos[0]);

    {
        // Delete on two photos, then Ctrl+Z, before the disk has moved anything.
        test::QueueGate gate(Lanes().queue(Lane::departures));
        context().fileActions().moveToTrash(QStringList{photos[1], photos[2]});
        EXPECT_EQ(browser().photos(), (QStringList{photos[0], photos[3]}));
        EXPECT_EQ(browser().current(), photos[3]) << "the photo after the gone ones";
        EXPECT_TRUE(QFileInfo::exists(photos[1]));
        browser().undoHistory().undo();
        EXPECT_EQ(browser().flag(photos[0]), Flag::pick) << "the undo waits for the step it takes back";
    }
    QTRY_COMPARE(browser().toasts().flagToast(), QStringLiteral("Undo Move to Trash"));
    settleMoves();
    EXPECT_EQ(entries(dir.path()).size(), 4);
    EXPECT_EQ(browser().flag(photos[0]), Flag::pick);
    EXPECT_EQ(browser().undoHistory().redoTitle(), QStringLiteral("Redo Move to Trash"));
}

// The photos that go leave no picture in memory at any size, and the others keep theirs: a file that later
// takes one of the names is never shown with the old picture.
TEST_F(PhotoTrash, ManyPhotosThatGoTakeTheirPicturesInMemoryAlong)
{
    QStringList photos;
    for (int i = 1; i <= 5; ++i)
        photos.append(add(QStringLiteral("IMG_%1.JPG").arg(i)));
    context().loader().load(dir.path());
    const QImage picture(4, 4, QImage::Format_RGB32);
    MemoryCache &thumbnails = context().thumbnails().cache();
    MemoryCache &decoded = context().imageLoader().cache();
    // Photo 5 has no picture in memory: a photo that goes need not have one.
    for (const QString &photo : photos.first(4)) {
        for (const int pixels : {256, 512})
            thumbnails.insert(ImageLoader::cacheKey(photo, pixels), picture, 1);
        decoded.insert(ImageLoader::cacheKey(photo, 3200), picture, 1);
    }

    context().fileActions().moveToTrash(QStringList{photos[0], photos[2], photos[4]});
    for (int i = 0; i < 4; ++i) {
        const bool gone = i == 0 || i == 2;
        for (const int pixels : {256, 512})
            EXPECT_EQ(thumbnails.contains(ImageLoader::cacheKey(photos[i], pixels)), !gone) << i << " at " << pixels;
        EXPECT_EQ(decoded.contains(ImageLoader::cacheKey(photos[i], 3200)), !gone) << i;
    }
    settleMoves();
}

TEST_F(PhotoTrash, OnePhotoLeavesTheWindowAtOnceAndAMoveThatFailsBringsItBack)
{
    QStringList photos;
    for (int i = 1; i <= 3; ++i)
        photos.append(add(QStringLiteral("IMG_%1.JPG").arg(i)));
    context().loader().load(dir.path(), photos[1]);
    context().culling().setFlag(Flag::pick, photos[0]);

    {
        // Delete, then Ctrl+Z, before the disk has moved anything: the window never waits for the move.
        test::QueueGate gate(Lanes().queue(Lane::departures));
        context().fileActions().moveToTrash();
        EXPECT_EQ(browser().photos(), (QStringList{photos[0], photos[2]}));
        EXPECT_EQ(browser().current(), photos[2]) << "the photo after the gone one";
        EXPECT_TRUE(QFileInfo::exists(photos[1]));
        browser().undoHistory().undo();
        EXPECT_EQ(browser().flag(photos[0]), Flag::pick) << "the undo waits for the step it takes back";
    }
    settleMoves();
    waitForLoad(); // the undo reads the folder again
    EXPECT_EQ(entries(dir.path()).size(), 3);
    EXPECT_TRUE(browser().photos().contains(photos[1]));
    EXPECT_EQ(browser().flag(photos[0]), Flag::pick);
    EXPECT_EQ(browser().undoHistory().redoTitle(), QStringLiteral("Redo Move to Trash"));

    // A photo that went behind the browser's back cannot reach the Trash: a beep, the folder read again and
    // no step to undo.
    const int beeps = context().sound().beepCount();
    const QString undoBefore = browser().undoHistory().undoTitle();
    QFile::remove(photos[2]);
    context().fileActions().moveToTrash(photos[2]);
    settleMoves();
    EXPECT_EQ(context().sound().beepCount() - beeps, 1);
    QTRY_COMPARE(browser().allPhotos(), (QStringList{photos[0], photos[1]}));
    EXPECT_EQ(browser().undoHistory().undoTitle(), undoBefore);
}

// Rate, then Delete, before the disk has written a rating: each photo goes to the Trash with its sidecar at the
// new rating (also the photos that had none), nothing of them stays in the folder, and Undo brings both back.
TEST_F(PhotoTrash, RatedPhotosGoToTheTrashWithTheirNewRatingAndComeBackWithIt)
{
    QStringList photos;
    for (int i = 1; i <= 6; ++i)
        photos.append(add(QStringLiteral("IMG_%1.JPG").arg(i)));
    for (int i = 1; i <= 6; i += 2)
        add(QStringLiteral("IMG_%1.xmp").arg(i), sidecarWithRating(QStringLiteral("2")).toUtf8());
    context().loader().load(dir.path());
    const QStringList infosBefore = entries(trashInfo());
    const QStringList trashedBefore = entries(trashFiles());
    {
        test::QueueGate gate(Lanes().queue(Lane::photoFiles));
        context().culling().setRating(4, photos);
        context().fileActions().moveToTrash(photos);
    }
    settleMoves();
    EXPECT_TRUE(entries(dir.path()).isEmpty()) << "no sidecar lands beside a photo that went";
    QStringList sidecars;
    for (const QString &name : entries(trashFiles())) {
        if (name.endsWith(QLatin1String(".xmp")) && !trashedBefore.contains(name))
            sidecars.append(name);
    }
    ASSERT_EQ(sidecars.size(), 6);
    for (const QString &name : sidecars)
        EXPECT_EQ(RatingStore::read(trashFiles() + QLatin1Char('/') + name), 4) << name.toStdString();

    browser().undoHistory().undo();
    settleMoves();
    EXPECT_EQ(entries(dir.path()).size(), 12);
    for (const QString &photo : photos)
        EXPECT_EQ(RatingStore::read(RatingStore::sidecarPath(photo)), 4) << photo.toStdString();
    EXPECT_EQ(entries(trashInfo()), infosBefore);
}

// A rating for a photo that left its folder (another program moved it) makes no sidecar of its own.
TEST_F(PhotoTrash, ARatingOfAPhotoThatWentMakesNoSidecar)
{
    const QString photo = add(QStringLiteral("IMG_1.JPG"));
    add(QStringLiteral("IMG_2.JPG"));
    context().loader().load(dir.path(), photo);
    {
        test::QueueGate gate(Lanes().queue(Lane::photoFiles));
        context().culling().setRating(5, photo);
        QFile::remove(photo);
    }
    settleMoves();
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("IMG_2.JPG")});
}

// Undo and redo of the Trash move the files on the file queue, never on the UI thread, and in the order of the
// keys: the undo of the rating before waits for the files to be back.
TEST_F(PhotoTrash, UndoAndRedoMoveTheFilesOffTheUIThreadInTheOrderAsked)
{
    QStringList photos;
    for (int i = 1; i <= 3; ++i)
        photos.append(add(QStringLiteral("IMG_%1.JPG").arg(i)));
    context().loader().load(dir.path());
    context().culling().setRating(3, photos);
    context().fileActions().moveToTrash(photos);
    settleMoves();
    ASSERT_TRUE(entries(dir.path()).isEmpty());

    {
        test::QueueGate gate(Lanes().queue(Lane::departures));
        browser().undoHistory().undo(); // the Trash
        browser().undoHistory().undo(); // the rating
        EXPECT_TRUE(entries(dir.path()).isEmpty()) << "the files move on a worker";
        EXPECT_EQ(browser().undoHistory().redoSteps().size(), 1) << "the rating's undo waits for the files";
    }
    settleMoves();
    waitForLoad();
    EXPECT_EQ(entries(dir.path()), QStringList({"IMG_1.JPG", "IMG_2.JPG", "IMG_3.JPG"}))
        << "back, and the rating taken back from the sidecars after them";
    EXPECT_EQ(browser().allPhotos().size(), 3);
    EXPECT_EQ(browser().undoHistory().redoTitle(), QStringLiteral("Redo Rating · 3 Photos"));

    browser().undoHistory().redo(); // the rating
    {
        test::QueueGate gate(Lanes().queue(Lane::departures));
        browser().undoHistory().redo(); // the Trash
        EXPECT_TRUE(QFileInfo::exists(photos[0])) << "the files move on a worker";
    }
    settleMoves();
    waitForLoad();
    EXPECT_TRUE(entries(dir.path()).isEmpty()) << "the photos and the sidecars the rating wrote";
    EXPECT_TRUE(browser().allPhotos().isEmpty());
    EXPECT_EQ(browser().undoHistory().undoTitle(), QStringLiteral("Undo Move to Trash"));
}

// When the move of one photo fails after auto-advance went on, the user who has not moved since is taken back to
// that photo; one who has stays where they went.
TEST_F(PhotoTrash, AFailedMoveOfOnePhotoTakesTheUserWhoStayedBackToIt)
{
    QStringList photos;
    for (int i = 1; i <= 4; ++i)
        photos.append(add(QStringLiteral("IMG_%1.JPG").arg(i)));
    // A Trash whose files folder is a file: every move fails, for root too.
    const QString trash = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash");
    const QString aside = trash + QStringLiteral(".aside");
    QDir().rename(trash, aside);
    QDir().mkpath(trash);
    ASSERT_TRUE(test::writeBytes(trash + QStringLiteral("/files"), "not a folder"));
    const auto putBack = qScopeGuard([&] {
        QDir(trash).removeRecursively();
        QDir().rename(aside, trash);
    });

    const struct {
        const char *rule;
        bool movesOn;
        QString expected;
    } rows[] = {
        {"stayed: back to the photo", false, photos[1]},
        {"moved on: stays", true, photos[3]},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        context().loader().load(dir.path(), photos[1]);
        {
            test::QueueGate gate(Lanes().queue(Lane::departures));
            context().fileActions().moveToTrash();
            EXPECT_EQ(browser().current(), photos[2]);
            if (row.movesOn)
                browser().setSelection(int(browser().photos().indexOf(photos[3])));
        }
        settleMoves();
        waitForLoad();
        EXPECT_EQ(browser().allPhotos().size(), 4);
        EXPECT_EQ(browser().current(), row.expected);
    }
}

// Delete on a shot whose second file cannot go (it went behind the browser's back): the file before it is in the
// Trash with its undo step, and the user who has not moved since stays on what is left of the shot, not on the
// folder's first photo.
TEST_F(PhotoTrash, AShotThatWentOnlyInPartLeavesTheUserOnWhatIsLeftOfIt)
{
    defaults().setBool(QStringLiteral("pairRawJpeg"), true);
    add(QStringLiteral("A.jpg"));
    add(QStringLiteral("IMG_1.CR3"), "raw");
    const QString heic = add(QStringLiteral("IMG_1.HEIC"), "heic");
    const QString jpeg = add(QStringLiteral("IMG_1.JPG"), "jpeg");
    add(QStringLiteral("Z.jpg"));
    context().loader().load(dir.path(), heic);
    ASSERT_EQ(browser().files(heic), QStringList({heic, dir.file(QStringLiteral("IMG_1.CR3")), jpeg}));
    QFile::remove(dir.file(QStringLiteral("IMG_1.CR3")));
    const int beeps = context().sound().beepCount();

    context().fileActions().moveToTrash();
    settleMoves();
    waitForLoad();
    EXPECT_EQ(context().sound().beepCount() - beeps, 1);
    EXPECT_EQ(entries(dir.path()),
        QStringList({QStringLiteral("A.jpg"), QStringLiteral("IMG_1.JPG"), QStringLiteral("Z.jpg")}));
    EXPECT_EQ(browser().current(), jpeg);
    EXPECT_EQ(browser().undoHistory().undoTitle(), QStringLiteral("Undo Move to Trash"));

    browser().undoHistory().undo();
    settleMoves();
    waitForLoad();
    EXPECT_TRUE(QFileInfo::exists(heic));
}

// A photo takes its sidecar to the Trash unless another photo of the folder is the same shot, whatever the letter
// case of their names; the rejects of a folder are sorted out in one pass, whatever their number.
TEST_F(PhotoTrash, ASidecarGoesWithItsPhotoUnlessAnotherPhotoIsTheSameShot)
{
    const QString alone = addTagged(QStringLiteral("IMG_1.JPG"), {QStringLiteral("Reject")});
    add(QStringLiteral("IMG_1.xmp"), "one");
    const QString upper = addTagged(QStringLiteral("IMG_2.JPG"), {QStringLiteral("Reject")});
    const QString lower = add(QStringLiteral("img_2.png"));
    add(QStringLiteral("IMG_2.xmp"), "two");
    context().loader().load(dir.path());
    EXPECT_EQ(context().fileActions().filesIncludingSidecar(alone),
        QStringList({alone, dir.file(QStringLiteral("IMG_1.xmp"))}));
    EXPECT_EQ(context().fileActions().filesIncludingSidecar(upper), QStringList{upper});
    EXPECT_EQ(context().fileActions().filesIncludingSidecar(lower), QStringList{lower});

    shell().confirmation = [](const Confirmation &) {
        return true;
    };
    context().fileActions().trashRejects();
    settleMoves();
    EXPECT_EQ(entries(dir.path()), QStringList({QStringLiteral("IMG_2.xmp"), QStringLiteral("img_2.png")}));
}
