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

// Two bodies of one camera model write one name and one size with other bytes: the times, and the bytes (a
// sample where the times agree, all of them where not), tell the photos apart.
TEST(FileMatch, NameSizeAndTimeOrElseTheBytesDecide)
{
    test::TempDir dir;
    const QByteArray bytesA(300000, 'a');
    QByteArray bytesB = bytesA;
    bytesB[200] = 'b'; // in the metadata: another shutter count, another sub-second time
    QByteArray damaged = bytesA;
    damaged[299990] = 'x';
    const qint64 shot = 1709802303;

    const struct {
        const char *name;
        QByteArray there;
        qint64 seconds;
        long nanoseconds;
        FileMatch::Likeness likeness;
        bool same;
    } cases[] = {
        {"a copy that kept the time", bytesA, shot, 0, FileMatch::Likeness::same, true},
        // Both files on file systems of fine times: a time that differs is no copy's, the bytes decide.
        {"the same bytes, time 2 s apart", bytesA, shot + 1, 999999999, FileMatch::Likeness::unsure, true},
        {"the second body's photo half a second later", bytesB, shot, 500000000, FileMatch::Likeness::unsure, false},
        {"the same bytes written at another time", bytesA, shot + 60, 0, FileMatch::Likeness::unsure, true},
        {"the second body's photo, another time", bytesB, shot + 2, 0, FileMatch::Likeness::unsure, false},
        {"another size", QByteArray(299999, 'a'), shot, 0, FileMatch::Likeness::different, false},
        // Name, size and time agree: a sample of the bytes decides (a card keeps whole or even seconds).
        {"the second body's photo in the same second", bytesB, shot, 0, FileMatch::Likeness::same, false},
        {"a copy damaged in place at its end", damaged, shot, 0, FileMatch::Likeness::same, false},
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

// Where stamps agree, the first and the last kSampleBytes are compared; a file of up to twice that is compared
// whole.
TEST(FileMatch, TheSampleIsTheHeadAndTheTail)
{
    test::TempDir dir;
    constexpr qint64 k = FileMatch::kSampleBytes;
    const QString a = dir.file(QStringLiteral("a.NEF"));
    const QString b = dir.file(QStringLiteral("b.NEF"));
    for (const qint64 size : {qint64(0), qint64(1000), 2 * k, 2 * k + 1, 5 * k}) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (qint64 i = 0; i < size; ++i)
            bytes[i] = char(i * 7 % 251);
        ASSERT_TRUE(test::writeBytes(a, bytes));
        ASSERT_TRUE(test::writeBytes(b, bytes));
        EXPECT_TRUE(FileMatch::sameSample(a, b)) << size;
        for (const qint64 at : {qint64(0), k - 1, size - k, size / 2, size - 1}) {
            if (at < 0 || at >= size)
                continue;
            QByteArray other = bytes;
            other[at] = char(other.at(at) ^ 0x20);
            ASSERT_TRUE(test::writeBytes(b, other));
            const bool seen = at < k || at >= size - k;
            EXPECT_EQ(FileMatch::sameSample(a, b), !seen) << size << " at " << at;
        }
        ASSERT_TRUE(test::writeBytes(b, bytes + 'x'));
        EXPECT_FALSE(FileMatch::sameSample(a, b)) << "another size";
    }
    EXPECT_FALSE(FileMatch::sameSample(a, dir.file(QStringLiteral("missing.NEF"))));
}

// The times must agree to the coarser step of the two file systems: 2 s only where one is FAT, 10 ms where
// one is exFAT, a microsecond elsewhere.
TEST(FileMatch, TimesAgreeToTheCoarserStepOfTheTwoFileSystems)
{
    using S = FileMatch::TimeSteps;
    using L = FileMatch::Likeness;
    constexpr qint64 shot = 1709802302'000'000'000;

    const struct {
        S a, b;
        qint64 apartNs;
        L likeness;
    } cases[] = {
        {S::fine, S::fine, 0, L::same},
        {S::fine, S::fine, 999, L::same},
        {S::fine, S::fine, 1'000'000, L::unsure},
        {S::fine, S::fine, 500'000'000, L::unsure},
        {S::exfat, S::fine, 9'990'000, L::same},
        {S::fine, S::exfat, -9'990'000, L::same},
        {S::exfat, S::exfat, 10'000'000, L::unsure},
        {S::exfat, S::fine, 500'000'000, L::unsure},
        {S::fat, S::fine, 1'000'000'000, L::same},
        {S::fine, S::fat, 1'999'999'999, L::same},
        {S::fat, S::exfat, -1'500'000'000, L::same},
        {S::fat, S::fine, 2'000'000'000, L::unsure},
    };

    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(int(c.a)) + "/" + std::to_string(int(c.b)) + " " + std::to_string(c.apartNs));
        const FileMatch::Stamp a{4096, shot, c.a};
        const FileMatch::Stamp b{4096, shot + c.apartNs, c.b};
        EXPECT_EQ(FileMatch::compare(a, b), c.likeness);
        EXPECT_EQ(FileMatch::compare(b, a), c.likeness);
        EXPECT_EQ(FileMatch::compare(a, {4097, shot + c.apartNs, c.b}), L::different);
    }
}

// Two bodies' photos half a second apart, the card on one file system and the library on another, both of
// fine times: never taken for one another. On a FAT card a copy's time lies up to 2 s from the card's.
TEST(FileMatch, FileSystemsTellTheirTimeSteps)
{
    test::TempDir dir;
    const QByteArray bytesA(100000, 'a');
    QByteArray bytesB = bytesA;
    bytesB[5000] = 'b';
    const qint64 shot = 1709802302;
    const QString library = dir.file(QStringLiteral("IMG_0001.NEF"));
    ASSERT_TRUE(test::writeBytes(library, bytesA));
    ASSERT_TRUE(setModified(library, shot));
    EXPECT_EQ(FileMatch::timeSteps(library), FileMatch::TimeSteps::fine);

    test::LoopMount ext4(16);
    if (!ext4.isValid()) {
        GTEST_SKIP() << "a second file system not tested (needs root to loop-mount an image): "
                     << ext4.reason().toStdString();
    }
    const QString card = ext4.file(QStringLiteral("IMG_0001.NEF"));
    ASSERT_TRUE(test::writeBytes(card, bytesB));
    ASSERT_TRUE(setModified(card, shot, 500000000));
    EXPECT_EQ(FileMatch::timeSteps(card), FileMatch::TimeSteps::fine);
    EXPECT_FALSE(FileMatch::sameFile(card, library));

    // A copy keeps the time exactly: taken as the same without reading.
    ASSERT_TRUE(test::writeBytes(ext4.file(QStringLiteral("copy.NEF")), bytesA));
    ASSERT_TRUE(setModified(ext4.file(QStringLiteral("copy.NEF")), shot));
    EXPECT_EQ(FileMatch::compare(*FileMatch::stamp(ext4.file(QStringLiteral("copy.NEF"))), *FileMatch::stamp(library)),
        FileMatch::Likeness::same);

    test::LoopMount fat(16, QStringLiteral("vfat"));
    if (!fat.isValid()) {
        GTEST_SKIP() << "a FAT card not tested (this kernel may have no vfat driver, see /proc/filesystems): "
                     << fat.reason().toStdString();
    }
    const QString onFat = fat.file(QStringLiteral("IMG_0001.NEF"));
    ASSERT_TRUE(test::writeBytes(onFat, bytesA));
    ASSERT_TRUE(setModified(onFat, shot));
    EXPECT_EQ(FileMatch::timeSteps(onFat), FileMatch::TimeSteps::fat);
    ASSERT_TRUE(setModified(library, shot + 1));
    EXPECT_EQ(FileMatch::compare(*FileMatch::stamp(onFat), *FileMatch::stamp(library)), FileMatch::Likeness::same);
}
