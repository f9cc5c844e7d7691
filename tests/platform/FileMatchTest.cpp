#include "platform/FileMatch.h"

#include "TestSupport.h"

#include <QFile>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace quorl;

namespace
{

// Sets a file's modification time, in whole seconds plus nanoseconds.
bool setModified(const QString &path, qint64 seconds, long nanoseconds = 0)
{
    const struct timespec times[2] = {{time_t(seconds), nanoseconds}, {time_t(seconds), nanoseconds}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

} // namespace

// Two bodies of one camera model write one name and one size with other bytes: only the times, and where
// they differ the bytes, tell the photos apart.
TEST(FileMatch, NameSizeAndTimeOrElseTheBytesDecide)
{
    test::TempDir dir;
    const QByteArray bytesA(300000, 'a');
    QByteArray bytesB = bytesA;
    bytesB[150000] = 'b';
    const qint64 shot = 1709802303; // a card's FAT time: an even second

    const struct {
        const char *name;
        QByteArray there;
        qint64 seconds;
        long nanoseconds;
        FileMatch::Likeness likeness;
        bool same;
    } cases[] = {
        {"a copy that kept the time", bytesA, shot, 0, FileMatch::Likeness::same, true},
        {"a copy onto a FAT disk, time rounded to 2 s", bytesA, shot + 1, 999999999, FileMatch::Likeness::same, true},
        {"the same bytes written at another time", bytesA, shot + 60, 0, FileMatch::Likeness::unsure, true},
        {"the second body's photo, another time", bytesB, shot + 2, 0, FileMatch::Likeness::unsure, false},
        {"another size", QByteArray(299999, 'a'), shot, 0, FileMatch::Likeness::different, false},
        // Name, size and time agree: taken as the same without reading (what keeps a re-import fast).
        {"the second body's photo in the same second", bytesB, shot, 0, FileMatch::Likeness::same, true},
    };

    const QString card = dir.file(QStringLiteral("IMG_0001.NEF"));
    ASSERT_TRUE(test::writeBytes(card, bytesA));
    ASSERT_TRUE(setModified(card, shot));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString there = dir.file(QStringLiteral("library.NEF"));
        QFile::remove(there);
        ASSERT_TRUE(test::writeBytes(there, c.there));
        ASSERT_TRUE(setModified(there, c.seconds, c.nanoseconds));
        const auto a = FileMatch::stamp(card);
        const auto b = FileMatch::stamp(there);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(FileMatch::compare(*a, *b), c.likeness);
        EXPECT_EQ(FileMatch::sameFile(card, there), c.same);
        EXPECT_EQ(FileMatch::sameFile(there, card), c.same);
    }

    // Nothing that is no readable regular file is ever the same.
    EXPECT_FALSE(FileMatch::sameFile(card, dir.file(QStringLiteral("missing.NEF"))));
    EXPECT_FALSE(FileMatch::sameFile(card, dir.path()));
    ASSERT_EQ(::symlink(QFile::encodeName(card).constData(), QFile::encodeName(dir.file("link.NEF")).constData()), 0);
    EXPECT_FALSE(FileMatch::sameFile(card, dir.file(QStringLiteral("link.NEF"))));
    EXPECT_FALSE(FileMatch::stamp(dir.file(QStringLiteral("link.NEF"))).has_value());
}
