#include "platform/FileOps.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <iterator>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

// Writes that share their flushes: nothing changes until the commit, then each target is replaced whole, or
// (a folder standing where it must go) left as it was; no temporary is left either way.
TEST(FileOps, ABatchOfAtomicWritesReplacesEachWholeAtTheCommit)
{
    test::TempDir dir;
    const QString kept = dir.file(QStringLiteral("kept.xmp"));
    const QString fresh = dir.file(QStringLiteral("fresh.xmp"));
    const QString taken = dir.file(QStringLiteral("taken"));
    ASSERT_TRUE(test::writeBytes(kept, "old contents"));
    ::chmod(QFile::encodeName(kept).constData(), 0640);
    ASSERT_TRUE(QDir().mkpath(taken + QStringLiteral("/inside")));
    const QStringList entries{QStringLiteral("fresh.xmp"), QStringLiteral("kept.xmp"), QStringLiteral("taken")};

    {
        FileOps::AtomicWriteBatch batch;
        ASSERT_TRUE(batch.stage(kept, "new"));
        ASSERT_TRUE(batch.stage(fresh, "first"));
        ASSERT_TRUE(batch.stage(taken, "x"));
        EXPECT_TRUE(batch.holds(kept));
        EXPECT_FALSE(batch.holds(dir.file(QStringLiteral("other.xmp"))));
        EXPECT_EQ(test::readBytes(kept), QByteArray("old contents")) << "nothing changes before the commit";
        EXPECT_FALSE(QFile::exists(fresh));

        using Committed = FileOps::AtomicWriteBatch::Committed;
        EXPECT_EQ(batch.commit(), (QList<Committed>{Committed::flushed, Committed::flushed, Committed::failed}));
        EXPECT_EQ(batch.size(), 0);
        EXPECT_FALSE(batch.holds(kept));
        EXPECT_EQ(test::readBytes(kept), QByteArray("new"));
        EXPECT_EQ(test::readBytes(fresh), QByteArray("first"));

        struct stat st {
        };

        ::stat(QFile::encodeName(kept).constData(), &st);
        EXPECT_EQ(st.st_mode & 0777, 0640u);

        // Staged and never committed: the batch takes its temporary with it.
        ASSERT_TRUE(batch.stage(fresh, "second"));
    }
    EXPECT_EQ(test::readBytes(fresh), QByteArray("first"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), entries);
}

namespace
{

QStringList allEntries(const QString &folder);

// The folder whose flush fails, as a disk that reports a write error there would; 0: none.
std::atomic<ino_t> failingFolder = 0;
std::atomic<int> flushes = 0;

int flushFailingInFolder(int fd)
{
    ++flushes;

    struct stat st {
    };

    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_ino == failingFolder) {
        errno = EIO;
        return -1;
    }
    return ::fsync(fd);
}

ino_t inodeOf(const QString &path)
{
    struct stat st {
    };

    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

// The new names may be lost at a crash when their folder's flush fails: those writes are in place, and told apart
// as not confirmed; those of other folders are on the disk.
TEST(FileOps, ABatchTellsApartTheWritesWhoseFolderCouldNotFlush)
{
    test::TempDir dir;
    const QString shaky = dir.file(QStringLiteral("shaky"));
    const QString sound = dir.file(QStringLiteral("sound"));
    ASSERT_TRUE(QDir().mkpath(shaky));
    ASSERT_TRUE(QDir().mkpath(sound));
    failingFolder = inodeOf(shaky);

    FileOps::AtomicWriteBatch batch(&flushFailingInFolder);
    ASSERT_TRUE(batch.stage(shaky + QStringLiteral("/IMG_1.xmp"), "one"));
    ASSERT_TRUE(batch.stage(sound + QStringLiteral("/IMG_2.xmp"), "two"));
    ASSERT_TRUE(batch.stage(shaky + QStringLiteral("/IMG_3.xmp"), "three"));
    using Committed = FileOps::AtomicWriteBatch::Committed;
    EXPECT_EQ(batch.commit(), (QList<Committed>{Committed::unconfirmed, Committed::flushed, Committed::unconfirmed}));
    EXPECT_EQ(allEntries(sound), QStringList{QStringLiteral("IMG_2.xmp")});
    EXPECT_EQ(test::readBytes(shaky + QStringLiteral("/IMG_1.xmp")), QByteArray("one")) << "in place all the same";
    EXPECT_EQ(test::readBytes(shaky + QStringLiteral("/IMG_3.xmp")), QByteArray("three"));
    EXPECT_FALSE(allEntries(shaky).join(QLatin1Char(' ')).contains(QStringLiteral("quorl-tmp")))
        << "no temporary is left";
    failingFolder = 0;
}

// On a FUSE mount, whose flush of the whole promises nothing, every temporary is flushed on its own (several
// side by side), and every write lands whole.
TEST(FileOps, ABatchOnAFuseMountFlushesEachTemporary)
{
    test::LoopMount card(16, QStringLiteral("vfat"), test::LoopMount::Driver::orFuse);
    if (!card.isValid())
        GTEST_SKIP() << card.reason().toStdString();

    const int files = 37;
    QList<FileOps::AtomicWriteBatch::Committed> expected;
    FileOps::AtomicWriteBatch batch(&flushFailingInFolder);
    for (int i = 0; i < files; ++i) {
        const QString path = card.file(QStringLiteral("IMG_%1.XMP").arg(i));
        if (i % 2 == 0) {
            ASSERT_TRUE(test::writeBytes(path, "old contents"));
        }
        ASSERT_TRUE(batch.stage(path, "rating " + QByteArray::number(i)));
        expected.append(FileOps::AtomicWriteBatch::Committed::flushed);
    }
    flushes = 0;
    EXPECT_EQ(batch.commit(), expected);
    EXPECT_EQ(flushes, files + 1) << "each temporary, and the folder";
    for (int i = 0; i < files; ++i)
        EXPECT_EQ(test::readBytes(card.file(QStringLiteral("IMG_%1.XMP").arg(i))), "rating " + QByteArray::number(i));
    EXPECT_EQ(allEntries(card.path()).size(), files) << "no temporary is left";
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

// A file's inode generation is read into the slot the kernel fills: on the machine's own disk, and on a FUSE disk,
// which writes the whole slot even to say it keeps no generation. Nothing beside the slot changes, and a file's
// identity is the same by its name as by its open file.
TEST(FileOps, AFilesGenerationFillsItsSlotAndNothingBesideIt)
{
    test::TempDir own;
    test::LoopMount card(16, QStringLiteral("vfat"), test::LoopMount::Driver::stoppableFuse);
    if (!card.isValid())
        GTEST_SKIP() << card.reason().toStdString();

    const struct {
        const char *disk;
        QString file;
    } rows[] = {
        {"the machine's own disk", own.file(QStringLiteral("IMG_0001.JPG"))},
        {"a FAT card through FUSE", card.file(QStringLiteral("IMG_0001.JPG"))},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.disk);
        ASSERT_TRUE(test::writeBytes(row.file, "photo"));
        const FileOps::Fd fd(::open(QFile::encodeName(row.file).constData(), O_RDONLY | O_CLOEXEC));
        ASSERT_GE(fd.get(), 0);
        constexpr std::size_t kSlot = sizeof(FileOps::GenerationSlot);
        constexpr unsigned char kGuard = 0xA5;
        alignas(FileOps::GenerationSlot) unsigned char memory[3 * kSlot];
        std::fill(std::begin(memory), std::end(memory), kGuard);
        FileOps::readGeneration(fd.get(), reinterpret_cast<FileOps::GenerationSlot *>(memory + kSlot));
        for (std::size_t i = 0; i < kSlot; ++i) {
            EXPECT_EQ(memory[i], kGuard) << "byte " << i << " before the slot";
            EXPECT_EQ(memory[2 * kSlot + i], kGuard) << "byte " << i << " after the slot";
        }
        const auto byName = FileOps::identity(row.file);
        ASSERT_TRUE(byName.has_value());
        EXPECT_EQ(FileOps::identity(fd.get()), byName);
    }
}

TEST(FileOps, TemporaryNamesStayWithinTheNameLimitWhateverThePhotosName)
{
    test::TempDir dir;
    const auto bytes = [](const QString &name) {
        return QFile::encodeName(name).size();
    };

    const struct {
        const char *rule;
        QString name;
    } rows[] = {
        {"1 byte", QStringLiteral("a")},
        {"200 bytes", QString(196, u'p') + QStringLiteral(".JPG")},
        {"255 bytes, the longest a photo can have", QString(251, u'p') + QStringLiteral(".JPG")},
        {"multibyte, 250 bytes of two-byte characters", QString(123, u'é') + QStringLiteral(".JPG")},
        {"multibyte, three-byte characters cut at 255", QString(83, u'写') + QStringLiteral(".JPG")},
        {"four-byte characters", QString::fromUcs4(std::u32string(62, U'📷').data(), 62) + QStringLiteral(".JPG")},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        ASSERT_LE(bytes(row.name), FileOps::kMaxNameBytes);

        // A random temporary, as the sidecar writer, copies and cache entries make them, is usable.
        const QString photo = dir.file(row.name);
        ASSERT_TRUE(FileOps::atomicWrite(photo, "photo")) << "writing through a temporary";
        const QString temp = FileOps::hiddenTempPath(dir.path(), row.name, QStringLiteral(".tmp"));
        const QString tempName = temp.mid(dir.path().size() + 1);
        EXPECT_LE(bytes(tempName), FileOps::kMaxNameBytes);
        EXPECT_TRUE(tempName.startsWith(QLatin1Char('.')));
        EXPECT_TRUE(tempName.endsWith(QStringLiteral(".tmp")));
        const int fd = FileOps::createExclusive(temp);
        EXPECT_GE(fd, 0) << "the temporary can be created";
        ::close(fd);
        ::unlink(QFile::encodeName(temp).constData());

        // The deterministic form a later run finds again by name.
        const QString a = FileOps::boundedName(QStringLiteral("."), row.name, QStringLiteral(".quorl-import"));
        EXPECT_EQ(a, FileOps::boundedName(QStringLiteral("."), row.name, QStringLiteral(".quorl-import")));
        EXPECT_LE(bytes(a), FileOps::kMaxNameBytes);
        EXPECT_EQ(QFile::decodeName(QFile::encodeName(a)), a) << "no character is cut in half";
        ::unlink(QFile::encodeName(photo).constData());
    }

    const QString shortName = QStringLiteral("IMG_1.JPG");
    EXPECT_EQ(FileOps::boundedName(QStringLiteral("."), shortName, QStringLiteral(".quorl-import")),
        QStringLiteral(".IMG_1.JPG.quorl-import"))
        << "a name that fits is kept whole";
    const QString longA = QString(250, u'x') + QStringLiteral("A.JPG");
    const QString longB = QString(250, u'x') + QStringLiteral("B.JPG");
    EXPECT_NE(FileOps::boundedName(QStringLiteral("."), longA, QStringLiteral(".quorl-import")),
        FileOps::boundedName(QStringLiteral("."), longB, QStringLiteral(".quorl-import")))
        << "names sharing a long beginning stay apart";
}

TEST(FileOps, ExclusiveCreateNeverFollowsOrReplaces)
{
    test::TempDir dir;
    const QString outside = dir.file(QStringLiteral("outside"));
    const QString link = dir.file(QStringLiteral("link"));
    ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(link).constData()), 0);
    int code = 0;
    EXPECT_LT(FileOps::createExclusive(link, 0644, &code), 0);
    EXPECT_EQ(code, EEXIST);
    EXPECT_FALSE(FileOps::entryExists(outside)) << "nothing written through a dangling link";

    ASSERT_TRUE(test::writeBytes(dir.file(QStringLiteral("taken")), "old"));
    EXPECT_LT(FileOps::createExclusive(dir.file(QStringLiteral("taken"))), 0);
    EXPECT_EQ(test::readBytes(dir.file(QStringLiteral("taken"))), QByteArray("old"));

    EXPECT_EQ(FileOps::regularFileSize(dir.file(QStringLiteral("taken"))), 3);
    EXPECT_FALSE(FileOps::regularFileSize(link)) << "a link is no regular file";
    EXPECT_FALSE(FileOps::regularFileSize(dir.path()));
    EXPECT_FALSE(FileOps::regularFileSize(dir.file(QStringLiteral("gone"))));
}

namespace
{

QStringList allEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

bool setAge(const QString &path, int seconds)
{
    const struct timespec times[2] = {{::time(nullptr) - seconds, 0}, {::time(nullptr) - seconds, 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

} // namespace

// A write cut short (kill -9 mid-write) leaves its temporary: the next write of that file uses the same name and
// takes its place, and the first write of a process into the folder removes every other leftover of Quorl's
// there too. Other programs' hidden files stay.
TEST(FileOps, NoTemporaryOutlivesTheNextWriteIntoItsFolder)
{
    test::TempDir dir;
    const QString sidecar = dir.file(QStringLiteral("IMG_1.xmp"));
    EXPECT_EQ(FileOps::temporaryPath(sidecar, QStringLiteral("tmp")), dir.file(QStringLiteral(".IMG_1.xmp.quorl-tmp")));
    const QString uuid = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
    const QStringList ours{QStringLiteral(".IMG_1.xmp.quorl-tmp"),
        QStringLiteral(".IMG_2.xmp.quorl-tmp"),
        QStringLiteral(".IMG_3.NEF.quorl-copy"),
        QStringLiteral(".IMG_3.NEF-") + uuid + QStringLiteral(".quorl-copy"),
        QStringLiteral(".IMG_4.NEF.quorl-import"),
        QStringLiteral(".IMG_5.JPG.quorl-rotate"),
        QStringLiteral(".settings.json-") + uuid + QStringLiteral(".tmp"), // earlier versions' forms
        QStringLiteral(".IMG_11.xmp-") + uuid + QStringLiteral(".tmp"),
        QStringLiteral(".org.quorl.Quorl.desktop-") + uuid + QStringLiteral(".tmp"),
        QStringLiteral(".quorl-rotate-") + uuid.toUpper() + QStringLiteral(".JPG")};
    const QStringList theirs{QStringLiteral(".hidden"),
        QStringLiteral(".IMG_6.xmp.tmp"),
        QStringLiteral(".IMG_7.xmp-12345.tmp"),
        // Another program's temporaries of the form earlier versions used: nothing proves them Quorl's, not
        // even a photo's name (earlier copies wrote those, and so do other tools).
        QStringLiteral(".notes-") + uuid + QStringLiteral(".tmp"),
        QStringLiteral(".IMG_12.JPG-") + uuid + QStringLiteral(".tmp"),
        QStringLiteral(".xmp-") + uuid + QStringLiteral(".tmp"),
        QStringLiteral(".quorl-copy"),
        QStringLiteral(".IMG_8.JPG-") + uuid, // a photo on its way to a new letter case: never a temporary
        QStringLiteral("IMG_9.JPG.quorl-copy")};
    for (const QString &name : ours + theirs) {
        EXPECT_EQ(FileOps::isTemporaryName(name), ours.contains(name)) << name.toStdString();
        ASSERT_TRUE(test::writeBytes(dir.file(name), "cut short"));
        ASSERT_TRUE(setAge(dir.file(name), 3600));
    }
    // A temporary of an earlier version that is not a minute old may still be written.
    const QString young = QStringLiteral(".IMG_10.xmp-") + uuid + QStringLiteral(".tmp");
    ASSERT_TRUE(test::writeBytes(dir.file(young), "being written"));

    ASSERT_TRUE(FileOps::atomicWrite(sidecar, "rating"));
    EXPECT_EQ(test::readBytes(sidecar), QByteArray("rating"));
    QStringList left = theirs + QStringList{young, QStringLiteral("IMG_1.xmp")};
    left.sort();
    EXPECT_EQ(allEntries(dir.path()), left);

    // A later leftover of the same file (this process has swept the folder already) goes with its next write.
    ASSERT_TRUE(test::writeBytes(dir.file(QStringLiteral(".IMG_1.xmp.quorl-tmp")), "cut short"));
    ASSERT_TRUE(FileOps::atomicWrite(sidecar, "rating 2"));
    EXPECT_EQ(allEntries(dir.path()), left);
}

// Another program that holds a temporary's name under a POSIX record lock (fcntl, lockf: what most tools and
// network file systems take) is writing it: no sweep and no write of that target takes it away.
TEST(FileOps, ATemporaryUnderAnotherProcesssRecordLockStays)
{
    test::TempDir dir;
    const QString target = dir.file(QStringLiteral("IMG_3.NEF"));
    const QString temp = FileOps::temporaryPath(target, QStringLiteral("copy"));
    ASSERT_TRUE(test::writeBytes(temp, "being written"));
    ASSERT_TRUE(setAge(temp, 3600));
    int ready[2];
    int done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const QByteArray native = QFile::encodeName(temp);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only async-signal-safe calls in the child of a threaded process.
        const int fd = ::open(native.constData(), O_RDWR);
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        const char held = fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0 ? 'y' : 'n';
        (void)!::write(ready[1], &held, 1);
        char end = 0;
        (void)!::read(done[0], &end, 1);
        ::_exit(0);
    }
    char held = 0;
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    EXPECT_EQ(held, 'y');

    EXPECT_EQ(FileOps::removeLeftovers(dir.path()), 0);
    int code = 0;
    EXPECT_EQ(FileOps::createTemporary(temp, 0644, &code), -1);
    EXPECT_EQ(code, EBUSY);
    EXPECT_EQ(test::readBytes(temp), QByteArray("being written"));

    (void)!::write(done[1], "x", 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    for (int fd : {ready[0], ready[1], done[0], done[1]})
        ::close(fd);
    EXPECT_EQ(FileOps::removeLeftovers(dir.path()), 1) << "once its writer is gone it is a leftover";
    EXPECT_TRUE(allEntries(dir.path()).isEmpty());
}

// Two writers of one file, in threads or processes, never share a temporary: a temporary that is being written
// is locked, the next writer of the file waits for it, and a sweep leaves it alone.
TEST(FileOps, ATemporaryThatIsBeingWrittenIsNeverTakenForALeftover)
{
    test::TempDir dir;
    const QString target = dir.file(QStringLiteral("IMG_1.NEF"));
    const QString temp = FileOps::temporaryPath(target, QStringLiteral("copy"));
    int code = 0;
    const int held = FileOps::createTemporary(temp, 0644, &code);
    ASSERT_GE(held, 0) << code;
    EXPECT_EQ(FileOps::removeLeftovers(dir.path()), 0);
    EXPECT_TRUE(FileOps::entryExists(temp));
    EXPECT_EQ(FileOps::createTemporary(temp, 0644, &code), -1);
    EXPECT_EQ(code, EBUSY);
    QString fresh = temp;
    const int other = FileOps::createTemporaryOrFresh(&fresh);
    ASSERT_GE(other, 0);
    EXPECT_NE(fresh, temp);
    EXPECT_TRUE(FileOps::isTemporaryName(QFileInfo(fresh).fileName())) << fresh.toStdString();
    ::close(other);
    ::close(held);
    EXPECT_EQ(FileOps::removeLeftovers(dir.path()), 2) << "once their writers are gone, both are leftovers";
    EXPECT_TRUE(allEntries(dir.path()).isEmpty());

    // Eight threads writing one file at once: every write lands whole, and nothing else is left.
    const QString sidecar = dir.file(QStringLiteral("IMG_1.xmp"));
    std::atomic<int> failed = 0;
    std::vector<std::thread> writers;
    for (int t = 0; t < 8; ++t) {
        writers.emplace_back([&, t] {
            for (int i = 0; i < 40; ++i) {
                if (!FileOps::atomicWrite(sidecar, QByteArray(1000 + t, char('a' + t))))
                    ++failed;
            }
        });
    }
    for (std::thread &writer : writers)
        writer.join();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(allEntries(dir.path()), QStringList{QStringLiteral("IMG_1.xmp")});
    const QByteArray last = test::readBytes(sidecar);
    ASSERT_GE(last.size(), 1000);
    EXPECT_EQ(last, QByteArray(last.size(), last.at(0)));
}
