#include "platform/FileOps.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>

#include <cerrno>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quorl;

TEST(FileOps, RenameNeverReplaces)
{
    test::TempDir dir;
    ASSERT_TRUE(test::writeBytes(dir.file(QStringLiteral("a")), "A"));
    ASSERT_TRUE(test::writeBytes(dir.file(QStringLiteral("b")), "B"));
    int code = 0;
    EXPECT_FALSE(FileOps::renameNoReplace(dir.file(QStringLiteral("a")), dir.file(QStringLiteral("b")), &code));
    EXPECT_EQ(code, EEXIST);
    EXPECT_EQ(test::readBytes(dir.file(QStringLiteral("b"))), QByteArray("B"));
    // A dangling symlink also holds the name.
    ASSERT_EQ(::symlink("/nonexistent", QFile::encodeName(dir.file(QStringLiteral("link"))).constData()), 0);
    EXPECT_TRUE(FileOps::entryExists(dir.file(QStringLiteral("link"))));
    EXPECT_FALSE(FileOps::renameNoReplace(dir.file(QStringLiteral("a")), dir.file(QStringLiteral("link"))));
    EXPECT_TRUE(FileOps::renameNoReplace(dir.file(QStringLiteral("a")), dir.file(QStringLiteral("c"))));
    EXPECT_EQ(test::readBytes(dir.file(QStringLiteral("c"))), QByteArray("A"));
}

TEST(FileOps, AtomicWriteReplacesWholeAndKeepsMode)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("photo.xmp"));
    ASSERT_TRUE(test::writeBytes(path, "old contents that are longer"));
    ::chmod(QFile::encodeName(path).constData(), 0640);
    EXPECT_TRUE(FileOps::atomicWrite(path, "new"));
    EXPECT_EQ(test::readBytes(path), QByteArray("new"));

    struct stat st {
    };

    ::stat(QFile::encodeName(path).constData(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("photo.xmp")});
}

TEST(FileOps, AtomicWriteFailureLeavesNoTemporary)
{
    test::TempDir dir;
    // A folder standing where the file must go makes the final rename fail, even for root.
    const QString path = dir.file(QStringLiteral("taken"));
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inside")));
    EXPECT_FALSE(FileOps::atomicWrite(path, "x"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList{QStringLiteral("taken")});
}

TEST(FileOps, IdentityFollowsTheFileNotTheName)
{
    test::TempDir dir;
    const QString a = dir.file(QStringLiteral("a.jpg"));
    const QString b = dir.file(QStringLiteral("b.jpg"));
    ASSERT_TRUE(test::writeBytes(a, "one"));
    const auto before = FileOps::identity(a);
    ASSERT_TRUE(before.has_value());
    ASSERT_TRUE(FileOps::renameNoReplace(a, b));
    EXPECT_EQ(FileOps::identity(b), before); // a rename keeps the file
    // A new file under the old name is another file, even where the filesystem reuses the inode number.
    ASSERT_TRUE(QFile::remove(b));
    ASSERT_TRUE(test::writeBytes(b, "two"));
    EXPECT_NE(FileOps::identity(b), before);
    EXPECT_EQ(FileOps::identity(a), std::nullopt);
}
