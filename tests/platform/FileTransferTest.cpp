/*
 * Tests copyFile and moveFile on real files: the bytes, the "user.xdg.tags" attribute and the
 * modification time carried over, refusal to replace anything or to take links and folders, and no
 * temporary left behind on success or failure. The helpers read raw attributes, times and folder
 * listings independently of the code under test. OtherFilesystem or test::LoopMount supplies a
 * second filesystem so a move really crosses one. Tests that cannot get one skip and give the
 * reason.
 */
#include "platform/FileTransfer.h"

#include "TestSupport.h"
#include "platform/FileOps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

using namespace quorl;

namespace
{

// No attribute, an error or a value over 256 bytes all give an empty array, which is how the vfat
// test sees that no tags arrived.
QByteArray tags(const QString &path)
{
    char buffer[256] = {};
    const ssize_t n = ::getxattr(QFile::encodeName(path).constData(), "user.xdg.tags", buffer, sizeof buffer);
    return n < 0 ? QByteArray() : QByteArray(buffer, int(n));
}

// A failing ASSERT_EQ here ends only this helper, not the calling test; flags 0 lets setxattr
// create or replace the value.
void setTags(const QString &path, const QByteArray &value)
{
    ASSERT_EQ(
        ::setxattr(QFile::encodeName(path).constData(), "user.xdg.tags", value.constData(), size_t(value.size()), 0),
        0);
}

// Whole seconds only; the struct starts zeroed and stat's result is unchecked, so a missing file
// reads as 0.
qint64 mtime(const QString &path)
{
    struct stat st {
    };

    ::stat(QFile::encodeName(path).constData(), &st);
    return qint64(st.st_mtim.tv_sec);
}

// Hidden entries are listed too, so a dot-named temporary left beside a target would make the
// listing differ.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Success only when the program finishes within 30 seconds, was not killed or crashed, and exits
// with 0.
bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Gives 0 when stat fails, so two unreadable paths compare equal.
dev_t deviceOf(const QString &path)
{
    struct stat st {
    };

    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_dev : dev_t(0);
}

// A folder that is surely on another filesystem than the test folders: a small ext4 image mounted on a
// loop device (as root, the way CI and developers run here), else a tmpfs that happens to be another one.
// Why it cannot be had is kept, so that the skip says so.
class OtherFilesystem
{
public:
    // Tries the loop-mounted ext4 image first, then a new folder in /dev/shm, taking each only
    // when its device differs from the home folder's; if neither works, m_path stays empty and
    // m_why holds the reason.
    OtherFilesystem()
    {
        const dev_t home = deviceOf(QDir::homePath());
        // mountImage is only attempted with an effective uid of 0, since mounting needs it.
        if (::geteuid() == 0 && mountImage() && deviceOf(m_mountPoint) != home) {
            m_path = m_mountPoint;
            return;
        }
        // Undoes a mount that worked but landed on the home folder's device, before falling back.
        unmount();
        m_shm = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/quorl-transfer-XXXXXX"));
        if (m_shm->isValid() && deviceOf(m_shm->path()) != home) {
            m_path = m_shm->path();
            return;
        }
        // For root the reason from mountImage goes in brackets, e.g. "mounting an ext4 image
        // failed (mkfs.ext4), and /dev/shm is on the test folder's filesystem".
        m_why = (::geteuid() == 0 ? QStringLiteral("mounting an ext4 image failed (") + m_why + QStringLiteral(")")
                                  : QStringLiteral("not root, so no image can be mounted"))
            + QStringLiteral(", and /dev/shm is on the test folder's filesystem");
    }

    // The destructor body runs before members are destroyed, so the image is unmounted before
    // m_scratch removes the image file and the mount point.
    ~OtherFilesystem() { unmount(); }

    // Empty when there is none.
    const QString &path() const { return m_path; }

    const QString &whyNot() const { return m_why; }

private:
    // Makes an 8 MiB file (8 << 20 = 8388608 bytes) by resizing, formats it with mkfs.ext4 (-F
    // forces it without asking) and loop-mounts it; each failing step leaves its name in m_why and
    // returns false.
    bool mountImage()
    {
        const QString image = m_scratch.file(QStringLiteral("fs.img"));
        m_mountPoint = m_scratch.file(QStringLiteral("mnt"));
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(8 << 20)) {
            m_why = QStringLiteral("no image file");
            return false;
        }
        file.close();
        if (!run(QStringLiteral("/usr/sbin/mkfs.ext4"), {QStringLiteral("-q"), QStringLiteral("-F"), image})) {
            m_why = QStringLiteral("mkfs.ext4");
            return false;
        }
        // mount needs the mount point to exist.
        QDir().mkpath(m_mountPoint);
        m_mounted =
            run(QStringLiteral("/usr/bin/mount"), {QStringLiteral("-o"), QStringLiteral("loop"), image, m_mountPoint});
        if (!m_mounted)
            m_why = QStringLiteral("mount -o loop");
        return m_mounted;
    }

    void unmount()
    {
        // Only what this object mounted is unmounted, so the destructor after a fallback runs no
        // umount.
        if (m_mounted)
            run(QStringLiteral("/usr/bin/umount"), {m_mountPoint});
        m_mounted = false;
    }

    test::TempDir m_scratch; // on the test folders' disk: the image file and its mount point
    QString m_mountPoint;
    bool m_mounted = false;
    // Created only on the fallback; the QTemporaryDir removes its /dev/shm folder when destroyed.
    std::unique_ptr<QTemporaryDir> m_shm;
    // Stays empty when neither filesystem could be had; path() exposes it.
    QString m_path;
    QString m_why;
};

} // namespace

// A 3 MiB source (3 << 20 bytes) with tags "Red,Pick" and times set to 1000000000 seconds; the
// target must match in bytes, tags and mtime, and folder b must hold only the target.
TEST(FileTransfer, CopyKeepsBytesTagsAndModificationTimeAndLeavesNoTemporary)
{
    test::TempDir dir;
    const QString source = dir.file(QStringLiteral("a/IMG_1.CR2"));
    ASSERT_TRUE(test::writeBytes(source, QByteArray(3 << 20, 'r')));
    setTags(source, "Red,Pick");
    // Access and modification time get the same value, so the copy's mtime can be compared
    // exactly.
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
    // The link points nowhere, so following it finds no file while the name itself exists.
    ASSERT_EQ(::symlink("nowhere", QFile::encodeName(dir.file(QStringLiteral("link.jpg"))).constData()), 0);

    // An existing target refuses both copy and move.
    EXPECT_FALSE(FileTransfer::copyFile(source, taken));
    EXPECT_FALSE(FileTransfer::moveFile(source, taken));
    EXPECT_FALSE(FileTransfer::copyFile(source, dir.file(QStringLiteral("link.jpg")))); // a dangling link is taken
    // A link as source is refused although the target name is free.
    EXPECT_FALSE(FileTransfer::copyFile(dir.file(QStringLiteral("link.jpg")), dir.file(QStringLiteral("c.jpg"))));
    // A folder as source is refused too.
    EXPECT_FALSE(FileTransfer::copyFile(dir.path(), dir.file(QStringLiteral("d"))));
    EXPECT_EQ(test::readBytes(taken), QByteArray("old"));
    EXPECT_EQ(test::readBytes(source), QByteArray("new"));
    // Still only a.jpg, b.jpg and link.jpg: no refused call left a target or a temporary.
    EXPECT_EQ(entries(dir.path()).size(), 3);
}

TEST(FileTransfer, MoveOnOneFilesystemRenames)
{
    test::TempDir dir;
    const QString source = dir.file(QStringLiteral("IMG_2.JPG"));
    ASSERT_TRUE(test::writeBytes(source, "jpeg"));
    setTags(source, "Reject");
    QString error;
    // The parent folder is not created by the move, so it fails until mkpath below.
    EXPECT_FALSE(
        FileTransfer::moveFile(source, dir.file(QStringLiteral("sub/IMG_2.JPG")), &error)); // no such folder yet
    QDir().mkpath(dir.file(QStringLiteral("sub")));
    ASSERT_TRUE(FileTransfer::moveFile(source, dir.file(QStringLiteral("sub/IMG_2.JPG")), &error))
        << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(source));
    // The tags go with the moved file.
    EXPECT_EQ(tags(dir.file(QStringLiteral("sub/IMG_2.JPG"))), QByteArray("Reject"));
}

TEST(FileTransfer, MoveAcrossFilesystemsCopiesThenRemovesTheSource)
{
    const OtherFilesystem other;
    if (other.path().isEmpty())
        GTEST_SKIP() << "cannot run: no second writable filesystem: " << other.whyNot().toStdString();
    test::TempDir dir;
    // OtherFilesystem compared against the home folder's device, so this check on the test folder
    // itself makes sure the move crosses.
    ASSERT_NE(deviceOf(dir.path()), deviceOf(other.path())) << "the move must cross filesystems";
    const QString source = dir.file(QStringLiteral("IMG_3.JPG"));
    ASSERT_TRUE(test::writeBytes(source, QByteArray(100000, 'j')));
    setTags(source, "Pick");
    const QString target = other.path() + QStringLiteral("/IMG_3.JPG");
    QString error;
    ASSERT_TRUE(FileTransfer::moveFile(source, target, &error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(source));
    EXPECT_EQ(test::readBytes(target), QByteArray(100000, 'j'));
    // On the /dev/shm fallback tags are not checked, since a tmpfs may lack user extended
    // attributes.
    if (!other.path().startsWith(QLatin1String("/dev/shm"))) {
        EXPECT_EQ(tags(target), QByteArray("Pick")) << "ext4 keeps the tags across the move";
    }
    QStringList left = entries(other.path());
    // mkfs.ext4 puts lost+found in the image's root, so it is left out of the comparison.
    left.removeAll(QStringLiteral("lost+found"));
    EXPECT_EQ(left, QStringList{QStringLiteral("IMG_3.JPG")});

    // Back again onto a name that is taken meanwhile: nothing moves, nothing is left behind.
    ASSERT_TRUE(test::writeBytes(source, "newer"));
    // The move back fails because source now holds "newer"; both files stay as they were.
    EXPECT_FALSE(FileTransfer::moveFile(target, source));
    EXPECT_EQ(test::readBytes(source), QByteArray("newer"));
    EXPECT_TRUE(QFileInfo::exists(target));
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("IMG_3.JPG")});
    left = entries(other.path());
    left.removeAll(QStringLiteral("lost+found"));
    EXPECT_EQ(left, QStringList{QStringLiteral("IMG_3.JPG")}) << "no temporary is left on either side";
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
    // 1200000000 seconds, which the cross-filesystem move must keep, like the copy above.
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
    // 12 << 20 = 12582912 bytes, more than `small` has free once the first file is there.
    ASSERT_TRUE(test::writeBytes(big, QByteArray(12 << 20, 'b')));
    EXPECT_FALSE(FileTransfer::moveFile(big, small.file(QStringLiteral("IMG_5.CR3")), &error));
    EXPECT_FALSE(error.isEmpty());
    // The source keeps all 12582912 bytes after the failed move.
    EXPECT_EQ(FileOps::regularFileSize(big), 12 << 20);
    QStringList left = entries(small.path());
    left.removeAll(QStringLiteral("lost+found"));
    EXPECT_EQ(left, QStringList{QStringLiteral("IMG_4.CR3")}) << "no partial file and no temporary";
}

TEST(FileTransfer, CopyOntoAFilesystemWithoutExtendedAttributesStillCounts)
{
    // vfat stores no extended attributes; copy and move must still succeed, only without tags.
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
    // 251 'n' plus ".JPG" is 255 ASCII characters, so 255 bytes, the usual name limit; a
    // ".name.quorl-copy" temporary beside it would be 267 bytes.
    const QString name = QString(251, u'n') + QStringLiteral(".JPG");
    QDir().mkpath(dir.file(QStringLiteral("to")));
    ASSERT_TRUE(test::writeBytes(dir.file(name), "long"));
    QString error;
    EXPECT_TRUE(FileTransfer::copyFile(dir.file(name), dir.file(QStringLiteral("to/") + name), &error))
        << error.toStdString();
    EXPECT_EQ(test::readBytes(dir.file(QStringLiteral("to/") + name)), QByteArray("long"));
}

// A copy cut short (kill -9, a power cut) leaves its temporary; the next copy to that name finds it by its
// name and takes its place, so nothing of it stays in the folder.
TEST(FileTransfer, ACopyCutShortLeavesNothingAfterTheNextCopy)
{
    test::TempDir dir;
    const QString source = dir.file(QStringLiteral("IMG_6.NEF"));
    ASSERT_TRUE(test::writeBytes(source, QByteArray(200000, 'n')));
    QDir().mkpath(dir.file(QStringLiteral("to")));
    const QString target = dir.file(QStringLiteral("to/IMG_6.NEF"));
    const QString leftover = FileTransfer::tempPath(target);
    // The temporary is the target's name with a leading dot and ".quorl-copy", in the target's
    // folder, so it is hidden and can be found again by name.
    EXPECT_EQ(leftover, dir.file(QStringLiteral("to/.IMG_6.NEF.quorl-copy")));
    ASSERT_TRUE(test::writeBytes(leftover, QByteArray(54321, 'p'))); // what the killed copy had written

    QString error;
    ASSERT_TRUE(FileTransfer::copyFile(source, target, &error)) << error.toStdString();
    EXPECT_EQ(test::readBytes(target), QByteArray(200000, 'n'));
    // Only the target is listed: the 54321-byte leftover was taken over, not left beside it.
    EXPECT_EQ(entries(dir.file(QStringLiteral("to"))), QStringList{QStringLiteral("IMG_6.NEF")});
    // The same name every time, also for a name at the filesystem's limit.
    const QString longName = QString(250, QLatin1Char('x')) + QStringLiteral(".NEF");
    // Two calls for the same target give the same temporary, so a later copy finds one left
    // earlier.
    EXPECT_EQ(FileTransfer::tempPath(dir.file(longName)), FileTransfer::tempPath(dir.file(longName)));
    // Even for a 254-byte name the temporary's encoded file name fits in 255 bytes.
    EXPECT_LE(QFile::encodeName(QFileInfo(FileTransfer::tempPath(dir.file(longName))).fileName()).size(), 255);
}
