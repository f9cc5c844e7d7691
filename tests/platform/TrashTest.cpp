#include "platform/Trash.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <gtest/gtest.h>
#include <sys/xattr.h>

using namespace quorl;

namespace
{

// A card's files as a program sees them once the card has caught up. The FUSE library hides a file removed while
// still open (a batch's journal) as ".fuse_hidden…" until the kernel tells it the file was closed, which comes
// after the close itself; a file Quorl left open would stay hidden, and shows.
QStringList filesOnCard(const QString &folder)
{
    const auto listed = [&folder] {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    };
    QTRY_VERIFY_WITH_TIMEOUT(listed().filter(QStringLiteral(".fuse_hidden")).isEmpty(), 10000);
    return listed();
}

} // namespace

TEST(Trash, RoundTripKeepsBytesAndTagsAndRemovesRecord)
{
    test::TempDir dir;
    const QString photo = dir.file(QStringLiteral("Shoot 1/IMG 0001%.jpg"));
    ASSERT_TRUE(test::writeImage(photo, 32, 24, Qt::red));
    const QByteArray bytes = test::readBytes(photo);
    ASSERT_EQ(::setxattr(QFile::encodeName(photo).constData(), "user.xdg.tags", "Pick", 4, 0), 0);

    QString error;
    const auto item = Trash::moveToTrash(photo, &error);
    ASSERT_TRUE(item.has_value()) << error.toStdString();
    const QString trash = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/Trash");
    EXPECT_EQ(item->trashedPath, trash + QStringLiteral("/files/IMG 0001%.jpg"));
    EXPECT_EQ(item->infoPath, trash + QStringLiteral("/info/IMG 0001%.jpg.trashinfo"));
    EXPECT_FALSE(QFileInfo::exists(photo));
    const QByteArray info = test::readBytes(item->infoPath);
    EXPECT_TRUE(info.startsWith("[Trash Info]\nPath="));
    EXPECT_TRUE(info.contains(QUrl::toPercentEncoding(QFileInfo(photo).absoluteFilePath(), "/")));
    EXPECT_TRUE(info.contains("/Shoot%201/IMG%200001%25.jpg\n"));
    EXPECT_TRUE(info.contains("\nDeletionDate="));

    ASSERT_TRUE(Trash::restore(*item, &error)) << error.toStdString();
    EXPECT_EQ(test::readBytes(photo), bytes);
    EXPECT_FALSE(QFileInfo::exists(item->infoPath));
    char tag[16] = {};
    EXPECT_EQ(::getxattr(QFile::encodeName(photo).constData(), "user.xdg.tags", tag, sizeof tag), 4);
}

TEST(Trash, SameNameTwiceGetsDistinctEntriesAndRestoreNeverReplaces)
{
    test::TempDir dir;
    const QString photo = dir.file(QStringLiteral("a.jpg"));
    ASSERT_TRUE(test::writeBytes(photo, "first"));
    const auto first = Trash::moveToTrash(photo);
    ASSERT_TRUE(test::writeBytes(photo, "second"));
    const auto second = Trash::moveToTrash(photo);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->trashedPath, second->trashedPath);
    EXPECT_EQ(test::readBytes(second->trashedPath), QByteArray("second"));

    ASSERT_TRUE(Trash::restore(*second));
    QString error;
    EXPECT_FALSE(Trash::restore(*first, &error)); // the name is taken again
    EXPECT_EQ(test::readBytes(photo), QByteArray("second"));
    EXPECT_TRUE(QFileInfo::exists(first->trashedPath));
    EXPECT_TRUE(QFileInfo::exists(first->infoPath));
}

TEST(Trash, MissingFileIsRefused)
{
    test::TempDir dir;
    QString error;
    EXPECT_EQ(Trash::moveToTrash(dir.file(QStringLiteral("none.jpg")), &error), std::nullopt);
    EXPECT_FALSE(error.isEmpty());
}

TEST(Trash, OneMoverTakesABatchAndMakesTheTrashAgainWhenItWasRemovedMidway)
{
    test::TempDir dir;
    const QString trash = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/Trash");
    const QString a = dir.file(QStringLiteral("a.jpg"));
    const QString b = dir.file(QStringLiteral("b.jpg"));
    Trash::Mover mover;
    QString error;
    ASSERT_TRUE(test::writeBytes(a, "first"));
    const auto first = mover.move(a, &error);
    ASSERT_TRUE(first) << error.toStdString();
    // A name the batch used already gets a name of its own.
    ASSERT_TRUE(test::writeBytes(a, "second"));
    const auto second = mover.move(a, &error);
    ASSERT_TRUE(second) << error.toStdString();
    EXPECT_NE(second->trashedPath, first->trashedPath);
    EXPECT_EQ(test::readBytes(first->trashedPath), QByteArray("first"));
    EXPECT_EQ(test::readBytes(second->trashedPath), QByteArray("second"));
    // A file manager's "Empty Trash" may take the folders with it; the next file still finds a Trash.
    ASSERT_TRUE(QDir(trash).removeRecursively());
    ASSERT_TRUE(test::writeBytes(b, "b"));
    const auto third = mover.move(b, &error);
    ASSERT_TRUE(third) << error.toStdString();
    EXPECT_EQ(test::readBytes(third->trashedPath), QByteArray("b"));
    EXPECT_TRUE(test::readBytes(third->infoPath).contains("Path=" + QFile::encodeName(b) + '\n'));
    ASSERT_TRUE(Trash::restore(*third));
    EXPECT_EQ(test::readBytes(b), QByteArray("b"));
    EXPECT_EQ(mover.move(dir.file(QStringLiteral("none.jpg")), &error), std::nullopt);
}

// A batch killed between a photo's record and its move leaves the record beside a photo still in its folder.
// The next batch into that Trash clears such a record of Quorl's own, and only that: another program's record,
// empty or without its file, stays. The photo then goes under its own name.
TEST(Trash, ARecordLeftByABatchCutShortIsClearedByTheNextButNoOtherProgramsRecord)
{
    test::TempDir dir;
    const QString trash = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/Trash");
    const QString photo = dir.file(QStringLiteral("IMG_0001.JPG"));
    ASSERT_TRUE(test::writeBytes(photo, "photo"));
    ASSERT_TRUE(QDir().mkpath(trash + QStringLiteral("/info")));
    ASSERT_TRUE(QDir().mkpath(trash + QStringLiteral("/files")));
    // Another program's: one it is writing right now, one whose file it never moved.
    const QString writing = trash + QStringLiteral("/info/theirs.jpg.trashinfo");
    const QString unmoved = trash + QStringLiteral("/info/unmoved.jpg.trashinfo");
    ASSERT_TRUE(test::writeBytes(writing, QByteArray()));
    ASSERT_TRUE(test::writeBytes(unmoved, Trash::infoText(dir.file(QStringLiteral("unmoved.jpg")), {})));

    QProcess cut;
    cut.start(QStringLiteral(QUORL_TRASH_CUT_SHORT), {photo});
    ASSERT_TRUE(cut.waitForFinished(30000));
    ASSERT_EQ(cut.exitStatus(), QProcess::CrashExit) << "killed at the worst moment";
    EXPECT_EQ(test::readBytes(photo), QByteArray("photo")) << "still in its folder";
    const QString record = trash + QStringLiteral("/info/IMG_0001.JPG.trashinfo");
    ASSERT_TRUE(QFileInfo::exists(record)) << "the photo's name was claimed";
    EXPECT_TRUE(test::readBytes(record).startsWith("[Trash Info]\nPath=")) << "a record is never seen empty";

    const QString other = dir.file(QStringLiteral("IMG_0002.JPG"));
    ASSERT_TRUE(test::writeBytes(other, "other"));
    QString error;
    ASSERT_TRUE(Trash::moveToTrash(other, &error)) << error.toStdString();
    QStringList left = QDir(trash + QStringLiteral("/info")).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    EXPECT_EQ(left,
        (QStringList{QStringLiteral("IMG_0002.JPG.trashinfo"),
            QStringLiteral("theirs.jpg.trashinfo"),
            QStringLiteral("unmoved.jpg.trashinfo")}));
    EXPECT_EQ(test::readBytes(writing), QByteArray());

    const auto again = Trash::moveToTrash(photo, &error);
    ASSERT_TRUE(again) << error.toStdString();
    EXPECT_EQ(again->infoPath, record) << "the name is free again";
    EXPECT_EQ(test::readBytes(again->trashedPath), QByteArray("photo"));
}

// A FAT card has no hard links: its Trash's records are written as whole files all the same, and nothing of
// the writing is left beside them.
TEST(Trash, ADiskWithoutHardLinksGetsWholeRecordsAndNothingElse)
{
    test::LoopMount card(16, QStringLiteral("vfat"), test::LoopMount::Driver::orFuse);
    if (!card.isValid())
        GTEST_SKIP() << card.reason().toStdString();
    const QString photo = card.file(QStringLiteral("IMG_0001.JPG"));
    ASSERT_TRUE(test::writeBytes(photo, "photo"));
    QString error;
    const auto item = Trash::moveToTrash(photo, &error);
    ASSERT_TRUE(item) << error.toStdString();
    EXPECT_TRUE(item->infoPath.startsWith(card.path() + QStringLiteral("/.Trash-")));
    EXPECT_TRUE(test::readBytes(item->infoPath).startsWith("[Trash Info]\nPath=IMG_0001.JPG\n"));
    EXPECT_EQ(filesOnCard(QFileInfo(item->infoPath).absolutePath()), QStringList{QFileInfo(item->infoPath).fileName()});
    ASSERT_TRUE(Trash::restore(*item, &error)) << error.toStdString();
    EXPECT_EQ(test::readBytes(photo), QByteArray("photo"));
}

// A batch on such a disk: each record after the first is whole too, the journal gone with the batch.
TEST(Trash, ABatchOnADiskWithoutHardLinksGetsEveryRecordWhole)
{
    test::LoopMount card(16, QStringLiteral("vfat"), test::LoopMount::Driver::orFuse);
    if (!card.isValid())
        GTEST_SKIP() << card.reason().toStdString();
    QStringList records;
    QString info;
    {
        Trash::Mover mover;
        for (const QString &name : {QStringLiteral("IMG_0001.JPG"), QStringLiteral("IMG_0002.JPG")}) {
            const QString photo = card.file(name);
            ASSERT_TRUE(test::writeBytes(photo, name.toUtf8()));
            QString error;
            const auto item = mover.move(photo, &error);
            ASSERT_TRUE(item) << error.toStdString();
            EXPECT_TRUE(test::readBytes(item->infoPath).startsWith("[Trash Info]\nPath=" + name.toUtf8() + "\n"));
            EXPECT_EQ(test::readBytes(item->trashedPath), name.toUtf8());
            records.append(QFileInfo(item->infoPath).fileName());
            info = QFileInfo(item->infoPath).absolutePath();
        }
    }
    EXPECT_EQ(filesOnCard(info), records);
}

// A batch cut short on a FAT card read through FUSE leaves its record and journal on the card, whether the kill
// came once the record was whole or as soon as it had taken its name, before anything was written in it: the
// next batch there sweeps the record and moves its own photo; the photo of the batch cut short then goes under
// its own name.
TEST(Trash, ARecordLeftByABatchCutShortOnAFuseCardIsClearedByTheNext)
{
    for (const char *killedAt : {"claimed", "named"}) {
        SCOPED_TRACE(killedAt);
        test::LoopMount card(16, QStringLiteral("vfat"), test::LoopMount::Driver::stoppableFuse);
        if (!card.isValid())
            GTEST_SKIP() << card.reason().toStdString();
        const QString photo = card.file(QStringLiteral("IMG_0001.JPG"));
        ASSERT_TRUE(test::writeBytes(photo, "photo"));

        QProcess cut;
        cut.start(QStringLiteral(QUORL_TRASH_CUT_SHORT), {photo, QString::fromLatin1(killedAt)});
        ASSERT_TRUE(cut.waitForFinished(30000));
        ASSERT_EQ(cut.exitStatus(), QProcess::CrashExit) << "killed at the worst moment";
        EXPECT_EQ(test::readBytes(photo), QByteArray("photo")) << "still in its folder";
        const QStringList records =
            QDir(card.path()).entryList({QStringLiteral(".Trash-*")}, QDir::Dirs | QDir::Hidden);
        ASSERT_EQ(records.size(), 1);
        EXPECT_TRUE(
            QFileInfo::exists(card.path() + u'/' + records.first() + QStringLiteral("/info/IMG_0001.JPG.trashinfo")))
            << "the photo's name was claimed";

        const QString other = card.file(QStringLiteral("IMG_0002.JPG"));
        ASSERT_TRUE(test::writeBytes(other, "other"));
        QString error;
        const auto moved = Trash::moveToTrash(other, &error);
        ASSERT_TRUE(moved) << error.toStdString();
        const QString info = QFileInfo(moved->infoPath).absolutePath();
        EXPECT_TRUE(info.startsWith(card.path() + QStringLiteral("/.Trash-")));
        EXPECT_EQ(filesOnCard(info), QStringList{QStringLiteral("IMG_0002.JPG.trashinfo")})
            << "the record and the journal of the batch cut short are swept";

        const auto again = Trash::moveToTrash(photo, &error);
        ASSERT_TRUE(again) << error.toStdString();
        EXPECT_EQ(again->infoPath, info + QStringLiteral("/IMG_0001.JPG.trashinfo")) << "the name is free again";
        EXPECT_EQ(test::readBytes(again->trashedPath), QByteArray("photo"));
    }
}
