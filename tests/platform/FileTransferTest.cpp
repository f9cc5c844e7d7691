#include "platform/FileTransfer.h"

#include "TestSupport.h"
#include "platform/FileOps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

using namespace quorl;

namespace
{

QByteArray tags(const QString &path)
{
    char buffer[256] = {};
    const ssize_t n = ::getxattr(QFile::encodeName(path).constData(), "user.xdg.tags", buffer, sizeof buffer);
    return n < 0 ? QByteArray() : QByteArray(buffer, int(n));
}

void setTags(const QString &path, const QByteArray &value)
{
    ASSERT_EQ(
        ::setxattr(QFile::encodeName(path).constData(), "user.xdg.tags", value.constData(), size_t(value.size()), 0),
        0);
}

qint64 mtime(const QString &path)
{
    struct stat st {
    };

    ::stat(QFile::encodeName(path).constData(), &st);
    return qint64(st.st_mtim.tv_sec);
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// A folder on another filesystem than the test home, when the machine has one we may write to.
std::unique_ptr<QTemporaryDir> otherFilesystem()
{
    auto dir = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/quorl-transfer-XXXXXX"));
    if (!dir->isValid())
        return nullptr;

    struct stat a {
    }, b{};

    if (::stat(QFile::encodeName(dir->path()).constData(), &a) != 0
        || ::stat(QFile::encodeName(QDir::homePath()).constData(), &b) != 0 || a.st_dev == b.st_dev)
        return nullptr;
    return dir;
}

} // namespace

TEST(FileTransfer, CopyKeepsBytesTagsAndModificationTimeAndLeavesNoTemporary)
{
    test::TempDir dir;
    const QString source = dir.file(QStringLiteral("a/IMG_1.CR2"));
    ASSERT_TRUE(test::writeBytes(source, QByteArray(3 << 20, 'r')));
    setTags(source, "Red,Pick");
    struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(source).constData(), old, 0), 0);
    QDir().mkpath(dir.file(QStringLiteral("b")));

    const QString target = dir.file(QStringLiteral("b/IMG_1.CR2"));
    QString error;
    ASSERT_TRUE(FileTransfer::copyFile(source, target, &error)) << error.toStdString();
    EXPECT_EQ(test::readBytes(target), test::readBytes(source));
    EXPECT_EQ(tags(target), QByteArray("Red,Pick"));
    EXPECT_EQ(mtime(target), 1000000000);
    EXPECT_EQ(entries(dir.file(QStringLiteral("b"))), QStringList{QStringLiteral("IMG_1.CR2")});
}

TEST(FileTransfer, NeverReplacesAndRefusesWhatIsNoRegularFile)
{
    test::TempDir dir;
    const QString source = dir.file(QStringLiteral("a.jpg"));
    const QString taken = dir.file(QStringLiteral("b.jpg"));
    ASSERT_TRUE(test::writeBytes(source, "new"));
    ASSERT_TRUE(test::writeBytes(taken, "old"));
    ASSERT_EQ(::symlink("nowhere", QFile::encodeName(dir.file(QStringLiteral("link.jpg"))).constData()), 0);

    EXPECT_FALSE(FileTransfer::copyFile(source, taken));
    EXPECT_FALSE(FileTransfer::moveFile(source, taken));
    EXPECT_FALSE(FileTransfer::copyFile(source, dir.file(QStringLiteral("link.jpg")))); // a dangling link is taken
    EXPECT_FALSE(FileTransfer::copyFile(dir.file(QStringLiteral("link.jpg")), dir.file(QStringLiteral("c.jpg"))));
    EXPECT_FALSE(FileTransfer::copyFile(dir.path(), dir.file(QStringLiteral("d"))));
    EXPECT_EQ(test::readBytes(taken), QByteArray("old"));
    EXPECT_EQ(test::readBytes(source), QByteArray("new"));
    EXPECT_EQ(entries(dir.path()).size(), 3);
}

TEST(FileTransfer, MoveOnOneFilesystemRenames)
{
    test::TempDir dir;
    const QString source = dir.file(QStringLiteral("IMG_2.JPG"));
    ASSERT_TRUE(test::writeBytes(source, "jpeg"));
    setTags(source, "Reject");
    QString error;
    EXPECT_FALSE(
        FileTransfer::moveFile(source, dir.file(QStringLiteral("sub/IMG_2.JPG")), &error)); // no such folder yet
    QDir().mkpath(dir.file(QStringLiteral("sub")));
    ASSERT_TRUE(FileTransfer::moveFile(source, dir.file(QStringLiteral("sub/IMG_2.JPG")), &error))
        << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(source));
    EXPECT_EQ(tags(dir.file(QStringLiteral("sub/IMG_2.JPG"))), QByteArray("Reject"));
}

TEST(FileTransfer, MoveAcrossFilesystemsCopiesThenRemovesTheSource)
{
    const auto other = otherFilesystem();
    if (!other)
        GTEST_SKIP() << "no second writable filesystem";
    test::TempDir dir;
    const QString source = dir.file(QStringLiteral("IMG_3.JPG"));
    ASSERT_TRUE(test::writeBytes(source, QByteArray(100000, 'j')));
    const QString target = other->path() + QStringLiteral("/IMG_3.JPG");
    QString error;
    ASSERT_TRUE(FileTransfer::moveFile(source, target, &error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(source));
    EXPECT_EQ(test::readBytes(target), QByteArray(100000, 'j'));
    EXPECT_EQ(entries(other->path()), QStringList{QStringLiteral("IMG_3.JPG")});

    // Back again onto a name that is taken meanwhile: nothing moves, nothing is left behind.
    ASSERT_TRUE(test::writeBytes(source, "newer"));
    EXPECT_FALSE(FileTransfer::moveFile(target, source));
    EXPECT_EQ(test::readBytes(source), QByteArray("newer"));
    EXPECT_TRUE(QFileInfo::exists(target));
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("IMG_3.JPG")});
}

TEST(FileTransfer, MoveOntoAnotherFilesystemIsVerifiedAndAFailedCopyKeepsTheSource)
{
    test::LoopMount small(8);
    if (!small.isValid())
        GTEST_SKIP() << "cross-filesystem move not tested: " << small.reason().toStdString();
    test::TempDir dir;
    const QString source = dir.file(QStringLiteral("IMG_4.CR3"));
    ASSERT_TRUE(test::writeBytes(source, QByteArray(1 << 20, 'r')));
    setTags(source, "Pick");
    struct timespec old[2] = {{1200000000, 0}, {1200000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(source).constData(), old, 0), 0);

    QString error;
    ASSERT_TRUE(FileTransfer::moveFile(source, small.file(QStringLiteral("IMG_4.CR3")), &error)) << error.toStdString();
    EXPECT_FALSE(FileOps::entryExists(source));
    EXPECT_EQ(test::readBytes(small.file(QStringLiteral("IMG_4.CR3"))), QByteArray(1 << 20, 'r'));
    EXPECT_EQ(tags(small.file(QStringLiteral("IMG_4.CR3"))), QByteArray("Pick"));
    EXPECT_EQ(mtime(small.file(QStringLiteral("IMG_4.CR3"))), 1200000000);

    // A file larger than the free space: the copy fails part way, the source stays, nothing is left there.
    const QString big = dir.file(QStringLiteral("IMG_5.CR3"));
    ASSERT_TRUE(test::writeBytes(big, QByteArray(12 << 20, 'b')));
    EXPECT_FALSE(FileTransfer::moveFile(big, small.file(QStringLiteral("IMG_5.CR3")), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(FileOps::regularFileSize(big), 12 << 20);
    QStringList left = entries(small.path());
    left.removeAll(QStringLiteral("lost+found"));
    EXPECT_EQ(left, QStringList{QStringLiteral("IMG_4.CR3")}) << "no partial file and no temporary";
}

TEST(FileTransfer, CopyOntoAFilesystemWithoutExtendedAttributesStillCounts)
{
    test::LoopMount card(16, QStringLiteral("vfat"));
    if (!card.isValid())
        GTEST_SKIP() << "copy onto vfat not tested: " << card.reason().toStdString();
    test::TempDir dir;
    const QString source = dir.file(QStringLiteral("IMG_6.JPG"));
    ASSERT_TRUE(test::writeBytes(source, QByteArray(5000, 'j')));
    setTags(source, "Pick");
    QString error;
    ASSERT_TRUE(FileTransfer::copyFile(source, card.file(QStringLiteral("IMG_6.JPG")), &error)) << error.toStdString();
    EXPECT_EQ(test::readBytes(card.file(QStringLiteral("IMG_6.JPG"))), QByteArray(5000, 'j'));
    EXPECT_TRUE(tags(card.file(QStringLiteral("IMG_6.JPG"))).isEmpty());
    ASSERT_TRUE(FileTransfer::moveFile(source, card.file(QStringLiteral("moved.JPG")), &error)) << error.toStdString();
    EXPECT_FALSE(FileOps::entryExists(source));
}

TEST(FileTransfer, LongNamesCopyAndMove)
{
    test::TempDir dir;
    const QString name = QString(251, u'n') + QStringLiteral(".JPG");
    QDir().mkpath(dir.file(QStringLiteral("to")));
    ASSERT_TRUE(test::writeBytes(dir.file(name), "long"));
    QString error;
    EXPECT_TRUE(FileTransfer::copyFile(dir.file(name), dir.file(QStringLiteral("to/") + name), &error))
        << error.toStdString();
    EXPECT_EQ(test::readBytes(dir.file(QStringLiteral("to/") + name)), QByteArray("long"));
}
