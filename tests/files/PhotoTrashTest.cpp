#include "browser/BrowserFixture.h"
#include "browser/Culling.h"
#include "browser/FolderLoader.h"
#include "files/PhotoFileActions.h"
#include "model/Toasts.h"
#include "model/UndoHistory.h"
#include "platform/FileOps.h"
#include "platform/Sound.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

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
    static void settleMoves()
    {
        PhotoFileActions::queue().waitForDone();
        QCoreApplication::sendPostedEvents();
    }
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
    const int beeps = Sound::beepCount();

    context().fileActions().moveToTrash(photos);
    settleMoves();
    EXPECT_EQ(Sound::beepCount() - beeps, 1);
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Moved 3 photos to the Trash · 2 couldn’t be moved"));
    EXPECT_TRUE(entries(dir.path()).isEmpty());

    browser().undoHistory().undo();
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
        test::QueueGate gate(PhotoFileActions::queue());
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

TEST_F(PhotoTrash, OnePhotoLeavesTheWindowAtOnceAndAMoveThatFailsBringsItBack)
{
    QStringList photos;
    for (int i = 1; i <= 3; ++i)
        photos.append(add(QStringLiteral("IMG_%1.JPG").arg(i)));
    context().loader().load(dir.path(), photos[1]);
    context().culling().setFlag(Flag::pick, photos[0]);

    {
        // Delete, then Ctrl+Z, before the disk has moved anything: the window never waits for the move.
        test::QueueGate gate(PhotoFileActions::queue());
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
    const int beeps = Sound::beepCount();
    const QString undoBefore = browser().undoHistory().undoTitle();
    QFile::remove(photos[2]);
    context().fileActions().moveToTrash(photos[2]);
    settleMoves();
    EXPECT_EQ(Sound::beepCount() - beeps, 1);
    QTRY_COMPARE(browser().allPhotos(), (QStringList{photos[0], photos[1]}));
    EXPECT_EQ(browser().undoHistory().undoTitle(), undoBefore);
}
