#include "send/Backup.h"

#include "BrowserFixture.h"
#include "HeldLooks.h"
#include "browsing/FolderLoader.h"
#include "chrome/JobLane.h"
#include "platform/FileOps.h"
#include "platform/FileTags.h"
#include "platform/FreeName.h"
#include "platform/JobWatch.h"
#include "platform/PhotoFiles.h"
#include "send/Transfers.h"

#include <QCryptographicHash>
#include <QElapsedTimer>

#include <sys/stat.h>
#include <sys/statvfs.h>

using namespace quorl;

namespace
{

QByteArray sha256(const QString &path)
{
    return QCryptographicHash::hash(test::readBytes(path), QCryptographicHash::Sha256);
}

qint64 mtime(const QString &path)
{
    struct stat st {
    };

    ::stat(QFile::encodeName(path).constData(), &st);
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class Backup : public test::BrowserFixture
{
protected:
    // Trip = {IMG_7.JPG tagged Pick + IMG_7.CR3 + IMG_7.xmp, IMG_8.JPG}, opened in the browser.
    QList<QStringList> trip()
    {
        addFolder(QStringLiteral("Trip"));
        jpeg7 = addTagged(QStringLiteral("Trip/IMG_7.JPG"), {QStringLiteral("Pick")});
        add(QStringLiteral("Trip/IMG_7.CR3"), QByteArray(3000, 'r'));
        add(QStringLiteral("Trip/IMG_7.xmp"), sidecarWithRating(QStringLiteral("3")).toUtf8());
        add(QStringLiteral("Trip/IMG_8.JPG"), QByteArray(2000, '8'));
        context().loader().load(dir.file(QStringLiteral("Trip")));
        drainBackgroundWork();
        return context().transfers().backupGroups(browser().allPhotos());
    }

    QString jpeg7;
    test::TempDir location;
};

TEST_F(Backup, GroupsHoldThePhotoItsCompanionsAndItsSidecar)
{
    const auto groups = trip();
    ASSERT_EQ(groups.size(), 2);
    const QStringList first = names(groups.at(0));
    ASSERT_EQ(first.size(), 3);
    EXPECT_EQ(first.at(2), QStringLiteral("IMG_7.xmp"));
    EXPECT_EQ(QSet<QString>(first.begin(), first.end()),
        (QSet<QString>{QStringLiteral("IMG_7.JPG"), QStringLiteral("IMG_7.CR3"), QStringLiteral("IMG_7.xmp")}));
    EXPECT_EQ(names(groups.at(1)), QStringList{QStringLiteral("IMG_8.JPG")});
}

TEST_F(Backup, CopiesEqualFilesOnceAndFindsThemPresentTheSecondTime)
{
    const auto groups = trip();
    const QString tripFolder = dir.file(QStringLiteral("Trip"));
    JobLane lane(QStringLiteral("Backup"), QString(), QStringLiteral("externaldrive"));
    EXPECT_EQ(quorl::Backup::run(groups, location.path(), QStringLiteral("Trip"), &lane), (BackupCount{2, 0}));
    EXPECT_EQ(lane.snapshot().files, 2);
    EXPECT_EQ(lane.snapshot().failed, 0);

    const QString backup = location.file(QStringLiteral("Trip"));
    const QStringList expected{QStringLiteral("IMG_7.CR3"),
        QStringLiteral("IMG_7.JPG"),
        QStringLiteral("IMG_7.xmp"),
        QStringLiteral("IMG_8.JPG")};
    EXPECT_EQ(entries(backup), expected) << "no temporary is left";
    for (const QString &name : expected) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(sha256(backup + QLatin1Char('/') + name), sha256(tripFolder + QLatin1Char('/') + name));
        EXPECT_EQ(mtime(backup + QLatin1Char('/') + name), mtime(tripFolder + QLatin1Char('/') + name));
    }
    EXPECT_EQ(FileTags::read(backup + QStringLiteral("/IMG_7.JPG")), QStringList{QStringLiteral("Pick")});

    const qint64 before = mtime(backup);
    JobLane again(QStringLiteral("Backup"), QString(), QStringLiteral("externaldrive"));
    EXPECT_EQ(quorl::Backup::run(groups, location.path(), QStringLiteral("Trip"), &again), (BackupCount{2, 0}))
        << "groups already there count as copied";
    EXPECT_EQ(entries(backup), expected) << "the second run writes nothing";
    EXPECT_EQ(mtime(backup), before);
    EXPECT_EQ(again.snapshot().bytes, lane.snapshot().bytes) << "present groups still add their bytes";

    // A file of a group that changed size since: the whole group goes again under the next free suffix.
    add(QStringLiteral("Trip/IMG_8.JPG"), QByteArray(2500, '9'));
    EXPECT_EQ(quorl::Backup::run(groups, location.path(), QStringLiteral("Trip")), (BackupCount{2, 0}));
    EXPECT_EQ(test::readBytes(backup + QStringLiteral("/IMG_8 2.JPG")), QByteArray(2500, '9'));
    EXPECT_EQ(test::readBytes(backup + QStringLiteral("/IMG_8.JPG")), QByteArray(2000, '8')) << "the older stays";
}

TEST_F(Backup, AFileWhereTheFolderGoesFailsEveryGroup)
{
    const auto groups = trip();
    ASSERT_TRUE(test::writeBytes(location.file(QStringLiteral("Trip")), "not a folder"));
    JobLane lane(QStringLiteral("Backup"), QString(), QStringLiteral("externaldrive"));
    EXPECT_EQ(quorl::Backup::run(groups, location.path(), QStringLiteral("Trip"), &lane), (BackupCount{0, 2}));
    EXPECT_EQ(lane.snapshot().failed, 1) << "one failed entry holding every byte";
    qint64 all = 0;
    for (const QStringList &group : groups)
        for (const QString &file : group)
            all += FileOps::regularFileSize(file).value_or(0);
    EXPECT_EQ(lane.snapshot().bytes, all);
    EXPECT_EQ(test::readBytes(location.file(QStringLiteral("Trip"))), QByteArray("not a folder"));
}

TEST_F(Backup, StopSkipsTheRemainingGroupsAndTakesThemOffTheLane)
{
    const auto groups = trip();
    JobLane lane(QStringLiteral("Backup"), QString(), QStringLiteral("externaldrive"), 1 << 20);
    int asked = 0;
    // Stop pressed while the first group copies: the second is never started.
    const BackupCount count = quorl::Backup::copyGroups(groups, location.path(), QStringLiteral("Trip"), &lane, [&] {
        return ++asked > 1;
    });
    EXPECT_EQ(count, (BackupCount{1, 0}));
    EXPECT_EQ(entries(location.file(QStringLiteral("Trip"))).size(), 3);
    EXPECT_EQ(lane.snapshot().total,
        (1 << 20) - FileOps::regularFileSize(dir.file(QStringLiteral("Trip/IMG_8.JPG"))).value_or(0));

    // The job's flag set before anything starts: nothing is copied and the whole total leaves the lane.
    JobWatch stop;
    stop.stop();
    JobLane stopped(QStringLiteral("Backup"), QString(), QStringLiteral("externaldrive"), 1 << 20);
    test::TempDir other;
    EXPECT_EQ(quorl::Backup::run(groups, other.path(), QStringLiteral("Trip"), &stopped, &stop), (BackupCount{0, 0}));
    EXPECT_TRUE(entries(other.file(QStringLiteral("Trip"))).isEmpty());
}

TEST_F(Backup, NothingIsWrittenThroughADanglingLink)
{
    const auto groups = trip();
    const QString backup = location.file(QStringLiteral("Trip"));
    QDir().mkpath(backup);
    const QString outside = location.file(QStringLiteral("outside.JPG"));
    ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(),
                  QFile::encodeName(backup + QStringLiteral("/IMG_8.JPG")).constData()),
        0);
    EXPECT_EQ(quorl::Backup::run(groups, location.path(), QStringLiteral("Trip")), (BackupCount{2, 0}));
    EXPECT_FALSE(FileOps::entryExists(outside)) << "the file the link points at stays absent";
    EXPECT_EQ(test::readBytes(backup + QStringLiteral("/IMG_8 2.JPG")), QByteArray(2000, '8'));
}

TEST_F(Backup, ASidecarThatCannotBeCopiedNeverFailsItsGroup)
{
    const auto groups = trip();
    const QString backup = location.file(QStringLiteral("Trip"));
    // A FIFO in the sidecar's place cannot be copied (and must not hang the copy waiting for a writer).
    ::unlink(QFile::encodeName(dir.file(QStringLiteral("Trip/IMG_7.xmp"))).constData());
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.file(QStringLiteral("Trip/IMG_7.xmp"))).constData(), 0644), 0);
    EXPECT_EQ(quorl::Backup::run(groups, location.path(), QStringLiteral("Trip")), (BackupCount{2, 0}));
    EXPECT_FALSE(FileOps::entryExists(backup + QStringLiteral("/IMG_7.xmp")));

    // A photo file that cannot be copied fails its group; the other files are still attempted.
    test::TempDir other;
    ::unlink(QFile::encodeName(dir.file(QStringLiteral("Trip/IMG_7.xmp"))).constData());
    ::unlink(QFile::encodeName(dir.file(QStringLiteral("Trip/IMG_7.CR3"))).constData());
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.file(QStringLiteral("Trip/IMG_7.CR3"))).constData(), 0644), 0);
    EXPECT_EQ(quorl::Backup::run(groups, other.path(), QStringLiteral("Trip")), (BackupCount{1, 1}));
    EXPECT_TRUE(FileOps::entryExists(other.file(QStringLiteral("Trip/IMG_7.JPG"))));
}

// A backup disk that fills keeps no rating without its photo: a group's sidecar goes only once its photo and
// companions arrived.
TEST_F(Backup, AFullBackupDiskHoldsNoSidecarWithoutItsPhoto)
{
    test::LoopMount small(8);
    if (!small.isValid())
        GTEST_SKIP() << "a full disk not tested: " << small.reason().toStdString();
    addFolder(QStringLiteral("Trip"));
    for (int i = 1; i <= 6; ++i) {
        const QString name = QStringLiteral("Trip/IMG_%1").arg(i);
        add(name + QStringLiteral(".JPG"), QByteArray(1 << 20, char('0' + i)));
        add(name + QStringLiteral(".xmp"), sidecarWithRating(QStringLiteral("2")).toUtf8());
    }
    context().loader().load(dir.file(QStringLiteral("Trip")));
    drainBackgroundWork();
    const QList<QStringList> groups = context().transfers().backupGroups(browser().allPhotos());
    ASSERT_EQ(groups.size(), 6);

    struct statvfs fs {
    };

    ASSERT_EQ(::statvfs(QFile::encodeName(small.path()).constData(), &fs), 0);
    // Room for about two and a half photos, and for every sidecar.
    ASSERT_TRUE(test::writeBytes(
        small.file(QStringLiteral("filler")), QByteArray(qint64(fs.f_bfree) * qint64(fs.f_frsize) - (5 << 19), 'f')));

    const BackupCount count = quorl::Backup::run(groups, small.path(), QStringLiteral("Trip"));
    EXPECT_GE(count.copied, 1);
    EXPECT_GE(count.failed, 1);
    EXPECT_EQ(count.copied + count.failed, 6);
    int sidecars = 0;
    for (const QString &name : entries(small.file(QStringLiteral("Trip")))) {
        if (!name.endsWith(QLatin1String(".xmp")))
            continue;
        ++sidecars;
        const QString photo = small.file(QStringLiteral("Trip/") + PhotoName(name).base() + ".JPG");
        EXPECT_EQ(FileOps::regularFileSize(photo).value_or(0), 1 << 20) << name.toStdString();
    }
    EXPECT_EQ(sidecars, count.copied);
}

// The one rule of which backup locations take part, for a copy or move (backup folder "src" inside each
// location, the photos in W/src) and for an import from a card (the location's folder itself, nothing on
// the card).
TEST(BackupLocations, ThePlanTakesEachFolderOnceAndNeverTheSourceOrTheDestination)
{
    test::TempDir dir;
    const auto folder = [&](const QString &path) {
        QDir().mkpath(dir.file(path));
        return dir.file(path);
    };
    const auto link = [&](const QString &target, const QString &name) {
        EXPECT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(dir.file(name)).constData()), 0);
        return dir.file(name);
    };
    const QString a = folder(QStringLiteral("a"));
    const QString b = folder(QStringLiteral("b"));
    const QString source = folder(QStringLiteral("W/src"));
    const QString destination = folder(QStringLiteral("D"));
    folder(QStringLiteral("E"));
    link(destination, QStringLiteral("E/src"));
    const QString card = folder(QStringLiteral("card"));
    folder(QStringLiteral("card/DCIM"));
    const QString onCard = folder(QStringLiteral("card/MISC"));

    using Skip = BackupSkip;

    const struct {
        const char *what;
        QString path;
        Skip transfer;
        Skip import;
    } rows[] = {
        {"a folder", a, Skip::none, Skip::none},
        {"another folder", b, Skip::none, Skip::none},
        {"the same folder through a symlink", link(b, QStringLiteral("b-link")), Skip::listedTwice, Skip::listedTwice},
        {"the same folder spelled otherwise",
            dir.path() + QStringLiteral("/./b/"),
            Skip::listedTwice,
            Skip::listedTwice},
        {"a missing folder", dir.file(QStringLiteral("gone")), Skip::notConnected, Skip::notConnected},
        {"the missing folder again", dir.file(QStringLiteral("gone")), Skip::listedTwice, Skip::listedTwice},
        {"the folder above the source", dir.file(QStringLiteral("W")), Skip::source, Skip::none},
        {"the destination", destination, Skip::destination, Skip::destination},
        {"a folder whose backup folder is the destination",
            dir.file(QStringLiteral("E")),
            Skip::destination,
            Skip::none},
        {"the card", card, Skip::none, Skip::source},
        {"a folder on the card", onCard, Skip::none, Skip::source},
        {"a link into the card",
            link(dir.file(QStringLiteral("card/DCIM")), QStringLiteral("card-link")),
            Skip::none,
            Skip::source},
    };

    QList<SendLocation> locations;
    for (const auto &row : rows)
        locations.append(SendLocation::forFolder(row.path));

    const QList<PlannedBackup> transfer =
        quorl::Backup::plan(Lanes(), locations, {{source}, false, {destination}, QStringLiteral("src")});
    const QList<PlannedBackup> import =
        quorl::Backup::plan(Lanes(), locations, {{card}, true, {destination}, QString()});
    ASSERT_EQ(transfer.size(), locations.size());
    ASSERT_EQ(import.size(), locations.size());
    for (qsizetype i = 0; i < locations.size(); ++i) {
        SCOPED_TRACE(rows[i].what);
        EXPECT_EQ(transfer.at(i).location, locations.at(i));
        EXPECT_EQ(transfer.at(i).skip, rows[i].transfer);
        EXPECT_EQ(import.at(i).skip, rows[i].import);
    }

    EXPECT_EQ(quorl::Backup::skipText(Skip::source), QStringLiteral(": the source itself — skipped"));
    EXPECT_EQ(quorl::Backup::skipText(Skip::listedTwice), QStringLiteral(": listed twice — skipped"));
}

// A disk that stops answering (a sleeping share, a stopped FUSE daemon) holds its look, and a stat cannot be
// interrupted: the plan gives up on it after the time limit, or at a stop, and names it; the other locations
// are planned as ever. A look still on its way is joined, not started again; once the disk answers, it takes
// part again.
TEST(BackupLocations, ALocationThatDoesNotAnswerInTimeIsSkipped)
{
    test::TempDir dir;
    const QString awake = dir.file(QStringLiteral("awake"));
    const QString asleep = dir.file(QStringLiteral("asleep"));
    ASSERT_TRUE(QDir().mkpath(awake) && QDir().mkpath(asleep));
    const QList<SendLocation> locations{SendLocation::forFolder(awake), SendLocation::forFolder(asleep)};
    const Lanes lanes;
    test::HeldLooks held(lanes.looks(), asleep);
    BackupPlaces places{{}, false, {}, QStringLiteral("Trip")};
    // Limits far apart, so that which of them ended a wait is plain whatever the machine's load.
    places.lookSeconds = 0.2;
    QList<PlannedBackup> planned = quorl::Backup::plan(lanes, locations, places);
    ASSERT_EQ(planned.size(), 2);
    EXPECT_EQ(planned.at(0).skip, BackupSkip::none);
    EXPECT_EQ(planned.at(1).skip, BackupSkip::noAnswer);
    EXPECT_EQ(quorl::Backup::skipText(BackupSkip::noAnswer), QStringLiteral(": didn’t answer in time — skipped"));
    EXPECT_EQ(held.held(), 1);

    places.lookSeconds = 3600;
    QElapsedTimer clock;
    clock.start();
    planned = quorl::Backup::plan(lanes, locations, places, [&] {
        return clock.elapsed() > 100;
    });
    EXPECT_LT(clock.elapsed(), 60000) << "a stop ends the wait";
    EXPECT_EQ(planned.value(1).skip, BackupSkip::noAnswer);
    EXPECT_EQ(held.held(), 1) << "the look on its way was joined";

    held.release();
    places.lookSeconds = 10;
    planned = quorl::Backup::plan(lanes, locations, places);
    EXPECT_EQ(planned.value(1).skip, BackupSkip::none);
    EXPECT_NE(planned.value(1).device, 0u);
}

// A backup disk unplugged after the plan leaves at most its bare mount point, a folder of the system disk: the
// backup never makes the location's folder again, nor its backup folder on another device than the plan saw.
// The location fails every group and nothing is written.
TEST_F(Backup, ALocationGoneSinceThePlanFailsAndNothingIsWrittenWhereItWas)
{
    const auto groups = trip();
    const QString mountPoint = location.file(QStringLiteral("media"));
    const QString gone = mountPoint + QStringLiteral("/Backups");
    ASSERT_TRUE(QDir().mkpath(mountPoint));

    struct stat info {
    };

    ASSERT_EQ(::stat(QFile::encodeName(mountPoint).constData(), &info), 0);
    const quint64 device = quint64(info.st_dev);
    JobLane lane(QStringLiteral("Backups"), QString(), QStringLiteral("externaldrive"));
    EXPECT_EQ(quorl::Backup::run(groups, gone, QStringLiteral("Trip"), &lane, nullptr, device), (BackupCount{0, 2}));
    EXPECT_EQ(lane.snapshot().failed, 1);
    EXPECT_TRUE(entries(mountPoint).isEmpty()) << "the location's folder is not made again";

    // The mount point itself was the location: it is still a folder, but of another device now.
    EXPECT_EQ(quorl::Backup::run(groups, mountPoint, QStringLiteral("Trip"), nullptr, nullptr, device + 1),
        (BackupCount{0, 2}));
    EXPECT_TRUE(entries(mountPoint).isEmpty()) << "nothing is written on the disk below the mount point";

    // Where the plan saw it, the backup folder is made below it, level by level.
    EXPECT_EQ(quorl::Backup::run(groups, mountPoint, QStringLiteral("Trip/2026"), nullptr, nullptr, device),
        (BackupCount{2, 0}));
    EXPECT_EQ(entries(mountPoint + QStringLiteral("/Trip/2026")).size(), 4);
}

// What a job may use: the ticked locations while switched on, a path spelled twice once; nothing is read from
// the disk, so a missing folder is still listed (the plan says it is not connected).
TEST(BackupLocations, TheTickedLocationsWhileSwitchedOn)
{
    SendLocation one = SendLocation::forFolder(QStringLiteral("/nowhere/one"));
    SendLocation off = SendLocation::forFolder(QStringLiteral("/nowhere/two"));
    off.enabled = false;
    const SendLocation again = SendLocation::forFolder(QStringLiteral("/nowhere/./one/"));
    const SendLocation three = SendLocation::forFolder(QStringLiteral("/nowhere/three"));
    EXPECT_TRUE(quorl::Backup::ticked(false, {one, three}).isEmpty());
    EXPECT_EQ(quorl::Backup::ticked(true, {one, off, again, three}), (QList<SendLocation>{one, three}));
}
