#include "HeldLooks.h"
#include "ImportFixtures.h"
#include "TestContext.h"
#include "TestSupport.h"
#include "browserstate/Browser.h"
#include "browsing/FolderOpener.h"
#include "chrome/JobProgress.h"
#include "context/AppContext.h"
#include "import/BackupWorker.h"
#include "import/ImportPlanner.h"
#include "import/ImportRunner.h"
#include "import/ImportSettings.h"
#include "import/ImportState.h"
#include "import/ImportTexts.h"
#include "platform/Defaults.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QTest>

#include <cstring>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quorl;
using test::TempDir;

namespace
{

// A card, a library with separate photo and video folders, one backup location and a recording ejector.
struct RunFixture : test::ImportFixture {
    QString card = test::makeFolder(dir.path(), QStringLiteral("EOS_DIGITAL"));
    QString photos = dir.file(QStringLiteral("library/photos"));
    QString videos = dir.file(QStringLiteral("library/videos"));
    QString backup = test::makeFolder(dir.path(), QStringLiteral("backup"));
    QStringList ejected;

    RunFixture()
    {
        settings.setPhotoFolder(photos);
        settings.setVideoFolder(videos);
        settings.setBackups({SendLocation::forFolder(backup)});
        settings.setBackupEnabled(true);
        runner.setEjector([this](const QString &volume) -> std::optional<QString> {
            ejected.append(volume); // the import worker's only call, made while the test waits
            return std::nullopt;
        });
    }

    void photo(const QString &relative, const char *date)
    {
        test::makeFolder(card, relative.section(QLatin1Char('/'), 0, -2));
        ASSERT_TRUE(test::writeJpegWithDates(card + QLatin1Char('/') + relative, date));
    }

    bool ready()
    {
        planner.select({card, QStringLiteral("EOS_DIGITAL"), true});
        return QTest::qWaitFor(
            [&] {
                return state.phase() == ImportState::Phase::ready && !state.checking();
            },
            5000);
    }

    // Plans again after an import, as "Import More" does, and waits until the plan is settled.
    bool importMore()
    {
        planner.importMore();
        return QTest::qWaitFor(
            [&] {
                return state.phase() == ImportState::Phase::ready && !state.checking();
            },
            5000);
    }

    bool import()
    {
        runner.startImport();
        if (state.phase() != ImportState::Phase::importing)
            return false;
        return QTest::qWaitFor(
                   [&] {
                       return state.phase() == ImportState::Phase::done;
                   },
                   10000)
            && state.summary().has_value();
    }
};

QStringList tree(const QString &root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next().mid(root.size() + 1));
    files.sort();
    return files;
}

// A raw file of a camera without a readable date: size bytes from seed, modified at the given second.
void writeRaw(const QString &path, qint64 size, char seed, qint64 modified)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(seed + i * 31 / 7);
    ASSERT_TRUE(test::writeBytes(path, bytes));
    const struct timespec times[2] = {{time_t(modified), 0}, {time_t(modified), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

QByteArray sha256(const QString &path)
{
    return QCryptographicHash::hash(test::readBytes(path), QCryptographicHash::Sha256);
}

QString dateFolder(const QString &path)
{
    const QFileInfo info(path);
    const QDateTime date = info.birthTime().isValid() ? info.birthTime() : info.lastModified();
    return date.toString(QStringLiteral("yyyy/yyyy-MM-dd"));
}

} // namespace

TEST(ImportRun, CopiesIntoTheLibraryAndTheBackupAndEjects)
{
    RunFixture f;
    f.settings.setEjectAfter(true);
    // The same folder listed twice is backed up once.
    f.settings.setBackups({SendLocation::forFolder(f.backup), SendLocation::forFolder(f.backup + QLatin1Char('/'))});
    f.photo(QStringLiteral("DCIM/100CANON/IMG_0001.JPG"), "2024:03:07 09:00:00");
    f.photo(QStringLiteral("DCIM/100CANON/IMG_0002.JPG"), "2024:03:07 10:00:00");
    f.photo(QStringLiteral("DCIM/101CANON/IMG_0001.JPG"), "2024:03:08 09:00:00");
    f.photo(QStringLiteral("DCIM/102CANON/IMG_0001.JPG"), "2024:03:07 11:00:00");
    const QString clip = test::makeFolder(f.card, QStringLiteral("PRIVATE/M4ROOT/CLIP")) + "/C0001.MP4";
    ASSERT_TRUE(test::writeBytes(clip, QByteArray(3000, 'v')));
    // A leftover of an interrupted import is replaced, never left lying around.
    test::makeFolder(f.photos, QStringLiteral("2024/2024-03-08"));
    ASSERT_TRUE(test::writeBytes(f.photos + "/2024/2024-03-08/.IMG_0001.JPG.quorl-import", "partial"));

    ASSERT_TRUE(f.ready());
    ASSERT_TRUE(f.import());
    const QStringList expectedPhotos = {"2024/2024-03-07/IMG_0001 2.JPG",
        "2024/2024-03-07/IMG_0001.JPG",
        "2024/2024-03-07/IMG_0002.JPG",
        "2024/2024-03-08/IMG_0001.JPG"};
    const QString clipPath = dateFolder(clip) + QStringLiteral("/C0001.MP4");
    EXPECT_EQ(tree(f.photos), expectedPhotos);
    EXPECT_EQ(tree(f.videos), QStringList{clipPath});
    QStringList both = expectedPhotos + QStringList{clipPath};
    both.sort();
    EXPECT_EQ(tree(f.backup), both) << "the backup takes the library's relative paths";

    const struct {
        const char *card, *library;
    } copies[] = {
        {"DCIM/100CANON/IMG_0001.JPG", "2024/2024-03-07/IMG_0001.JPG"},
        {"DCIM/100CANON/IMG_0002.JPG", "2024/2024-03-07/IMG_0002.JPG"},
        {"DCIM/102CANON/IMG_0001.JPG", "2024/2024-03-07/IMG_0001 2.JPG"},
        {"DCIM/101CANON/IMG_0001.JPG", "2024/2024-03-08/IMG_0001.JPG"},
    };

    for (const auto &copy : copies) {
        SCOPED_TRACE(copy.library);
        const QByteArray source = sha256(f.card + '/' + copy.card);
        EXPECT_EQ(sha256(f.photos + '/' + copy.library), source);
        EXPECT_EQ(sha256(f.backup + '/' + copy.library), source);
    }
    EXPECT_EQ(sha256(f.videos + '/' + clipPath), sha256(clip));

    const ImportSummary &summary = *f.state.summary();
    EXPECT_EQ(summary.photos, 4);
    EXPECT_EQ(summary.videos, 1);
    EXPECT_EQ(summary.failed, 0);
    EXPECT_FALSE(summary.cancelled);
    ASSERT_EQ(summary.backups.size(), 1);
    EXPECT_EQ(summary.backups[0], (BackupResult{QStringLiteral("backup"), true, 5, 0, 0}));
    EXPECT_EQ(f.ejected, QStringList{f.card}) << "asked once, for the card's root";
    EXPECT_TRUE(summary.ejected);
    EXPECT_EQ(f.state.job(), nullptr);
    EXPECT_EQ(f.state.importedPhotoFolder(), f.photos + QStringLiteral("/2024"));
}

TEST(ImportRun, ASecondImportOnlyRestoresWhatTheBackupLacks)
{
    RunFixture f;
    f.photo(QStringLiteral("DCIM/100CANON/IMG_0001.JPG"), "2024:03:07 09:00:00");
    f.photo(QStringLiteral("DCIM/100CANON/IMG_0002.JPG"), "2024:03:07 10:00:00");
    ASSERT_TRUE(f.ready());
    ASSERT_TRUE(f.import());

    ASSERT_TRUE(f.importMore());
    EXPECT_EQ(f.state.alreadyCount(), 2);
    EXPECT_TRUE(f.state.newItems().isEmpty());

    const QString lost = f.backup + QStringLiteral("/2024/2024-03-07/IMG_0002.JPG");
    ASSERT_TRUE(QFile::remove(lost));
    const QStringList library = tree(f.photos);
    ASSERT_TRUE(f.import()) << "with a backup on, a plan of imported files still runs";
    EXPECT_EQ(tree(f.photos), library);
    EXPECT_EQ(sha256(lost), sha256(f.card + QStringLiteral("/DCIM/100CANON/IMG_0002.JPG")));
    const ImportSummary &summary = *f.state.summary();
    EXPECT_EQ(summary.skipped, 2);
    EXPECT_EQ(summary.photos, 0);
    EXPECT_EQ(summary.backups[0], (BackupResult{QStringLiteral("backup"), true, 1, 1, 0}));

    // Without backups there is nothing to do.
    ASSERT_TRUE(f.importMore());
    f.settings.setBackupEnabled(false);
    f.runner.startImport();
    EXPECT_EQ(f.state.phase(), ImportState::Phase::ready);
}

TEST(ImportRun, AFolderThatCannotBeMadeFailsItsFilesAndKeepsTheCard)
{
    RunFixture f;
    f.settings.setEjectAfter(true);
    f.photo(QStringLiteral("DCIM/100CANON/IMG_0001.JPG"), "2024:03:07 09:00:00");
    f.photo(QStringLiteral("DCIM/100CANON/IMG_0002.JPG"), "2025:01:01 09:00:00");
    test::makeFolder(f.photos, QString());
    ASSERT_TRUE(test::writeBytes(f.photos + QStringLiteral("/2024"), "a file where a folder must go"));

    ASSERT_TRUE(f.ready());
    ASSERT_TRUE(f.import());
    const ImportSummary &summary = *f.state.summary();
    EXPECT_EQ(summary.failed, 1);
    EXPECT_EQ(summary.photos, 1);
    ASSERT_EQ(summary.failures.size(), 1);
    const QString message = summary.failures[0].mid(QStringLiteral("IMG_0001.JPG: ").size());
    EXPECT_TRUE(summary.failures[0].startsWith(QStringLiteral("IMG_0001.JPG: ")));
    EXPECT_TRUE(message == QString::fromLocal8Bit(std::strerror(ENOTDIR))
        || message == QString::fromLocal8Bit(std::strerror(EEXIST)))
        << message.toStdString();
    EXPECT_TRUE(f.ejected.isEmpty()) << "a failed library copy keeps the card in";
    EXPECT_EQ(tree(f.backup), QStringList{"2025/2025-01-01/IMG_0002.JPG"});
    EXPECT_EQ(summary.backups[0], (BackupResult{QStringLiteral("backup"), true, 1, 0, 0}))
        << "a failed library copy is never handed to the backups";
}

TEST(ImportRun, APhotoOrFolderWhoseNameIsNotTextIsNamedAndKeepsTheCard)
{
    RunFixture f;
    f.settings.setEjectAfter(true);
    f.photo(QStringLiteral("DCIM/100CANON/IMG_0001.JPG"), "2024:03:07 09:00:00");
    f.photo(QStringLiteral("DCIM/100CANON/IMG_0002.JPG"), "2024:03:07 10:00:00");
    f.photo(QStringLiteral("DCIM/100CANON/IMG_0003.JPG"), "2024:03:07 11:00:00");
    ASSERT_FALSE(test::writeUndecodedFile(f.card + "/DCIM/100CANON", "BAD\xff\xfe.JPG", "photo").isEmpty());
    // A folder of such a name holds two photos, one of them a folder further down, and a note that is no photo.
    ASSERT_FALSE(test::makeUndecodedFolder(f.card + "/DCIM", "101\xe9").isEmpty());
    ASSERT_FALSE(test::writeUndecodedFile(f.card + "/DCIM", "101\xe9/IMG_0004.JPG", "photo").isEmpty());
    ASSERT_FALSE(test::makeUndecodedFolder(f.card + "/DCIM", "101\xe9/MORE").isEmpty());
    ASSERT_FALSE(test::writeUndecodedFile(f.card + "/DCIM", "101\xe9/MORE/IMG_0005.JPG", "photo").isEmpty());
    ASSERT_FALSE(test::writeUndecodedFile(f.card + "/DCIM", "101\xe9/NOTE.TXT", "note").isEmpty());

    ASSERT_TRUE(f.ready());
    EXPECT_EQ(f.state.newItems().size(), 3);
    ASSERT_EQ(f.state.notImportable().size(), 3);
    EXPECT_EQ(ImportTexts::notImportableLine(f.state.notImportable()),
        QStringLiteral("3 can’t be imported — IMG_0004.JPG: the name of the folder 101\uFFFD isn’t valid text, and 2 "
                       "more"));
    ASSERT_TRUE(f.import());

    const ImportSummary &summary = *f.state.summary();
    EXPECT_EQ(summary.photos, 3);
    EXPECT_EQ(summary.failed, 3) << "every photo that stays on the card";
    EXPECT_EQ(summary.failures,
        (QStringList{
            QStringLiteral("IMG_0004.JPG: the name of the folder 101\uFFFD isn’t valid text"),
            QStringLiteral("IMG_0005.JPG: the name of the folder 101\uFFFD isn’t valid text"),
            QStringLiteral("BAD\uFFFD\uFFFD.JPG: the name isn’t valid text"),
        }));
    EXPECT_EQ(ImportTexts::summaryTitle(summary), QStringLiteral("Imported 3 photos"));
    const QList<ImportTexts::ResultLine> lines = ImportTexts::resultLines(summary, std::nullopt);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first().text, QStringLiteral("3 couldn’t be copied"));
    EXPECT_TRUE(f.ejected.isEmpty()) << "a card that still holds a photo is not ejected";
    EXPECT_FALSE(summary.ejected);
    EXPECT_EQ(tree(f.photos).size(), 3);
    EXPECT_EQ(summary.backups[0], (BackupResult{QStringLiteral("backup"), true, 3, 0, 0}));
}

TEST(ImportRun, StopAfterTheThirdFile)
{
    RunFixture f;
    f.settings.setEjectAfter(true);
    for (int i = 1; i <= 10; ++i)
        f.photo(QStringLiteral("DCIM/100CANON/IMG_%1.JPG").arg(i, 2, 10, QLatin1Char('0')),
            QStringLiteral("2024:03:07 09:00:%1").arg(i, 2, 10, QLatin1Char('0')).toUtf8().constData());
    QSemaphore third, resume;
    int copies = 0;
    f.runner.setCopier([&](const QString &from, const QString &to, bool skip, const FileTransfer::Step &step) {
        const ImportWork::CopyResult result = ImportWork::watchedCopy(from, to, skip, step);
        if (++copies == 3) {
            third.release();
            resume.acquire();
        }
        return result;
    });

    ASSERT_TRUE(f.ready());
    f.runner.startImport();
    ASSERT_TRUE(third.tryAcquire(1, 10000));
    ASSERT_NE(f.state.job(), nullptr);
    f.state.job()->watch()->stop(); // the Stop button
    resume.release();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return f.state.phase() == ImportState::Phase::done;
        },
        10000));

    const ImportSummary &summary = *f.state.summary();
    EXPECT_TRUE(summary.cancelled);
    EXPECT_EQ(summary.photos, 3);
    EXPECT_EQ(tree(f.photos),
        (QStringList{"2024/2024-03-07/IMG_01.JPG", "2024/2024-03-07/IMG_02.JPG", "2024/2024-03-07/IMG_03.JPG"}));
    EXPECT_TRUE(f.ejected.isEmpty());
    for (const QString &file : tree(f.dir.path()))
        EXPECT_FALSE(file.endsWith(QStringLiteral(".quorl-import"))) << file.toStdString();
}

TEST(ImportRun, SafeCopyNumbersAroundTakenNames)
{
    TempDir dir;
    ASSERT_TRUE(test::writeBytes(dir.file("src.JPG"), "12345"));
    test::makeFolder(dir.path(), QStringLiteral("to"));
    ASSERT_TRUE(test::writeBytes(dir.file("to/IMG_1.JPG"), "other"));
    ASSERT_TRUE(test::writeBytes(dir.file("to/IMG_1 2.JPG"), "longer one"));

    using Kind = ImportWork::CopyResult::Kind;
    // Name, size and time agree, the bytes do not (another body's photo in the same second): copied under
    // the next free number, where the copy keeps the time and is found again.
    const struct timespec times[2] = {{1709802302, 0}, {1709802302, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(dir.file("src.JPG")).constData(), times, 0), 0);
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(dir.file("to/IMG_1.JPG")).constData(), times, 0), 0);
    const auto copied = ImportWork::safeCopy(dir.file("src.JPG"), dir.file("to/IMG_1.JPG"), true);
    EXPECT_EQ(copied.kind, Kind::copied);
    EXPECT_EQ(copied.url, dir.file("to/IMG_1 3.JPG"));
    EXPECT_EQ(test::readBytes(copied.url), QByteArray("12345"));
    EXPECT_EQ(ImportWork::safeCopy(dir.file("src.JPG"), dir.file("to/IMG_1.JPG"), true).kind, Kind::alreadyThere)
        << "same size, time and bytes";
    const auto missing = ImportWork::safeCopy(dir.file("gone.JPG"), dir.file("to/gone.JPG"), false);
    EXPECT_EQ(missing.kind, Kind::failed);
    EXPECT_EQ(missing.message, QString::fromLocal8Bit(std::strerror(ENOENT)));
    EXPECT_EQ(tree(dir.file("to")), (QStringList{"IMG_1 2.JPG", "IMG_1 3.JPG", "IMG_1.JPG"}));

    // A name near the file system's limit still gets a temporary it takes, and no temporary stays.
    const QString longName = QString(246, QLatin1Char('a')) + QStringLiteral(".JPG");
    const auto longCopy = ImportWork::safeCopy(dir.file("src.JPG"), dir.file("long/") + longName, false);
    EXPECT_EQ(longCopy.kind, Kind::copied) << longCopy.message.toStdString();
    EXPECT_EQ(tree(dir.file("long")), QStringList{longName});
}

// The summary may be ready long after the user went to another window: the end of a run, and only the end,
// asks for the user's attention to the import window.
TEST(ImportRun, TheEndOfARunAsksForAttention)
{
    RunFixture f;
    f.photo(QStringLiteral("DCIM/100CANON/IMG_0001.JPG"), "2024:03:07 09:00:00");
    ASSERT_TRUE(f.ready());
    QSemaphore go;
    f.holdCopies(go);
    f.runner.startImport();
    ASSERT_EQ(f.state.phase(), ImportState::Phase::importing);
    EXPECT_TRUE(f.shell.calls.filter(QStringLiteral("askForAttention")).isEmpty()) << "not while it runs";
    go.release();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return f.state.phase() == ImportState::Phase::done;
        },
        10000));
    EXPECT_EQ(
        f.shell.calls.filter(QStringLiteral("askForAttention")), QStringList{QStringLiteral("askForAttention import")});
}

TEST(ImportRun, CardsComingAndGoingDuringAndAfterAnImport)
{
    RunFixture f;
    const auto opened = [&] {
        return f.shell.calls.filter(QStringLiteral("showWindow "));
    };
    f.photo(QStringLiteral("DCIM/100CANON/IMG_0001.JPG"), "2024:03:07 09:00:00");
    f.planner.startWatching();
    f.volumes.set({f.card});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return f.state.phase() == ImportState::Phase::ready;
        },
        5000));
    ASSERT_EQ(opened(), QStringList{QStringLiteral("showWindow import in front")});

    QSemaphore first, resume;
    f.runner.setCopier([&](const QString &from, const QString &to, bool skip, const FileTransfer::Step &step) {
        first.release();
        resume.acquire();
        return ImportWork::watchedCopy(from, to, skip, step);
    });
    f.runner.startImport();
    ASSERT_TRUE(first.tryAcquire(1, 10000));
    const QString other = test::makeFolder(f.dir.path(), QStringLiteral("OTHER/DCIM"));
    f.volumes.set({f.card, QFileInfo(other).absolutePath()});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return f.state.cards().size() == 2;
        },
        5000));
    EXPECT_EQ(f.state.source()->url, f.card) << "a card mounted during an import is only listed";
    EXPECT_EQ(opened().size(), 1);
    resume.release();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return f.state.phase() == ImportState::Phase::done;
        },
        10000));

    f.volumes.set({QFileInfo(other).absolutePath()});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return f.state.cards().size() == 1;
        },
        5000));
    EXPECT_EQ(f.state.phase(), ImportState::Phase::done) << "unmounting keeps the summary on screen";
    EXPECT_TRUE(f.state.summary().has_value());
    EXPECT_TRUE(f.state.source().has_value());
}

// The application's browser follows the import: the open folder shows the photos an import put into it, and
// "Open in Quorl" shows the folder they went to in the grid.
TEST(ImportRun, TheBrowserShowsWhatTheImportBrought)
{
    test::OwnContext own;
    AppContext &context = own.context();
    Browser &browser = context.browser();
    ImportSettings &settings = context.importSettings();
    ImportState &state = context.importState();
    ImportPlanner &planner = context.importPlanner();
    ImportRunner &runner = context.importRunner();
    TempDir dir;
    const QString library = dir.file(QStringLiteral("library"));
    settings.setPhotoFolder(library);
    settings.setVideoFolder(dir.file(QStringLiteral("videos")));
    settings.setBackups({});
    settings.setBackupEnabled(false);
    const QString shoot = test::makeFolder(dir.path(), QStringLiteral("shoot"));
    ASSERT_TRUE(test::writeJpegWithDates(shoot + QStringLiteral("/IMG_0001.JPG"), "2024:03:07 09:00:00"));
    ASSERT_TRUE(test::writeJpegWithDates(shoot + QStringLiteral("/IMG_0002.JPG"), "2024:03:08 09:00:00"));

    // The browser shows a day of the library that already holds a photo.
    const QString day = test::makeFolder(library, QStringLiteral("2024/2024-03-07"));
    ASSERT_TRUE(test::writeImage(day + QStringLiteral("/EARLIER.JPG")));
    context.opener().goTo(day);
    QTRY_COMPARE(browser.allPhotos(), QStringList{day + QStringLiteral("/EARLIER.JPG")});

    planner.select({shoot, QStringLiteral("shoot"), false});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return state.phase() == ImportState::Phase::ready;
        },
        5000));
    runner.startImport();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return state.phase() == ImportState::Phase::done;
        },
        10000));
    QTRY_COMPARE(browser.allPhotos(),
        (QStringList{day + QStringLiteral("/EARLIER.JPG"), day + QStringLiteral("/IMG_0001.JPG")}));

    // The photos went into two days: their year opens, in the grid.
    browser.setMode(ViewMode::loupe);
    runner.openInQuorl();
    QTRY_COMPARE(browser.folder(), library + QStringLiteral("/2024"));
    EXPECT_EQ(browser.mode(), ViewMode::grid);

    // Asked again while that folder is open in the loupe, it comes back to the grid.
    browser.setMode(ViewMode::loupe);
    runner.openInQuorl();
    EXPECT_EQ(browser.folder(), library + QStringLiteral("/2024"));
    EXPECT_EQ(browser.mode(), ViewMode::grid);
}

// A second body of the same camera model: one name, one size, other bytes and another time. Its photo is
// new, imported under the next number into the library and the backup, and neither first photo is touched.
TEST(ImportRun, TheSecondBodysPhotoIsImportedBesideTheFirst)
{
    RunFixture f;
    const QString raw = test::makeFolder(f.card, QStringLiteral("DCIM/100NIKON")) + QStringLiteral("/IMG_0001.NEF");
    writeRaw(raw, 600000, 'B', 1709802302);
    const QByteArray first = sha256(raw);
    ASSERT_TRUE(f.ready());
    ASSERT_TRUE(f.import());
    const QString folder = dateFolder(raw);

    // The second card in the same reader: the other body's photo.
    ASSERT_TRUE(QFile::remove(raw));
    writeRaw(raw, 600000, 'A', 1709802310);
    const QByteArray second = sha256(raw);
    ASSERT_NE(first, second);
    ASSERT_TRUE(f.importMore());
    ASSERT_EQ(f.state.plan().size(), 1);
    EXPECT_FALSE(f.state.plan().first().alreadyImported);
    EXPECT_EQ(f.state.plan().first().relative, folder + QStringLiteral("/IMG_0001 2.NEF"));
    ASSERT_TRUE(f.import());
    EXPECT_EQ(f.state.summary()->photos, 1);
    EXPECT_EQ(f.state.summary()->backups[0], (BackupResult{QStringLiteral("backup"), true, 1, 0, 0}));
    for (const QString &root : {f.photos, f.backup}) {
        SCOPED_TRACE(root.toStdString());
        EXPECT_EQ(tree(root), (QStringList{folder + QStringLiteral("/IMG_0001 2.NEF"), folder + "/IMG_0001.NEF"}));
        EXPECT_EQ(sha256(root + '/' + folder + QStringLiteral("/IMG_0001.NEF")), first);
        EXPECT_EQ(sha256(root + '/' + folder + QStringLiteral("/IMG_0001 2.NEF")), second);
    }
}

// A FAT card keeps times in 2-second steps (and exFAT read through FUSE in whole seconds): two bodies' photos
// of one name and size taken a second apart have one time there. Only their bytes tell them apart, and
// both are imported. The card is a FAT image, through fusefat where the kernel has no FAT driver.
TEST(ImportRun, TwoBodiesPhotosASecondApartOnAFatCardAreBothImported)
{
    test::LoopMount fat(16, QStringLiteral("vfat"), test::LoopMount::Driver::orFuse);
    if (!fat.isValid())
        GTEST_SKIP() << "no FAT card image could be mounted: " << fat.reason().toStdString();
    RunFixture f;
    f.card = fat.path();
    const QString raw = test::makeFolder(f.card, QStringLiteral("DCIM/100NIKON")) + QStringLiteral("/DSC_0001.NEF");
    constexpr qint64 shot = 1709802302; // an even second
    writeRaw(raw, 600000, 'A', shot);
    const QByteArray first = sha256(raw);
    ASSERT_TRUE(f.ready());
    ASSERT_TRUE(f.import());
    EXPECT_EQ(f.state.summary()->photos, 1);
    const QString folder = dateFolder(raw);

    // The other body's card: its photo a second later, kept under the same time.
    ASSERT_TRUE(QFile::remove(raw));
    writeRaw(raw, 600000, 'B', shot + 1);
    ASSERT_EQ(QFileInfo(raw).lastModified().toSecsSinceEpoch(), shot) << "the card keeps 2-second steps";
    const QByteArray second = sha256(raw);
    ASSERT_TRUE(f.importMore());
    ASSERT_EQ(f.state.plan().size(), 1);
    EXPECT_FALSE(f.state.plan().first().alreadyImported);
    ASSERT_TRUE(f.import());
    EXPECT_EQ(f.state.summary()->photos, 1);
    for (const QString &root : {f.photos, f.backup}) {
        SCOPED_TRACE(root.toStdString());
        EXPECT_EQ(tree(root), (QStringList{folder + QStringLiteral("/DSC_0001 2.NEF"), folder + "/DSC_0001.NEF"}));
        EXPECT_EQ(sha256(root + '/' + folder + QStringLiteral("/DSC_0001.NEF")), first);
        EXPECT_EQ(sha256(root + '/' + folder + QStringLiteral("/DSC_0001 2.NEF")), second);
    }
}

// A library copy damaged in place keeps its size and time: it is no longer the card's photo. Importing the
// card again brings the photo in anew, and a backup location added since receives the card's bytes, never
// the damaged copy's.
TEST(ImportRun, ALibraryCopyDamagedInPlaceIsNotImported)
{
    RunFixture f;
    const QString raw = test::makeFolder(f.card, QStringLiteral("DCIM/100NIKON")) + QStringLiteral("/DSC_0001.NEF");
    writeRaw(raw, 600000, 'A', 1709802302);
    ASSERT_TRUE(f.ready());
    ASSERT_TRUE(f.import());
    const QString folder = dateFolder(raw);
    const QString copy = f.photos + QLatin1Char('/') + folder + QStringLiteral("/DSC_0001.NEF");

    // A few bytes at the end of the image data go bad; size and time stay.
    struct stat before {
    };

    ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &before), 0);
    {
        QFile file(copy);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(600000 - 100));
        ASSERT_EQ(file.write("damaged"), 7);
    }
    const struct timespec times[2] = {before.st_mtim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(copy).constData(), times, 0), 0);

    const QString later = test::makeFolder(f.dir.path(), QStringLiteral("later-backup"));
    f.settings.setBackups({SendLocation::forFolder(f.backup), SendLocation::forFolder(later)});
    ASSERT_TRUE(f.importMore());
    ASSERT_EQ(f.state.plan().size(), 1);
    EXPECT_FALSE(f.state.plan().first().alreadyImported);
    ASSERT_TRUE(f.import());
    const QString again = folder + QStringLiteral("/DSC_0001 2.NEF");
    EXPECT_EQ(sha256(f.photos + '/' + again), sha256(raw));
    EXPECT_EQ(tree(later), QStringList{again});
    EXPECT_EQ(sha256(later + '/' + again), sha256(raw));
}

// Two card files of one name and day: the second was numbered. Importing the card again finds both in the
// library and makes nothing new.
TEST(ImportRun, ImportingACardAgainFindsItsNumberedFiles)
{
    RunFixture f;
    f.photo(QStringLiteral("DCIM/100CANON/IMG_0001.JPG"), "2024:03:07 09:00:00");
    f.photo(QStringLiteral("DCIM/101CANON/IMG_0001.JPG"), "2024:03:07 09:30:00");
    ASSERT_TRUE(f.ready());
    ASSERT_TRUE(f.import());
    const QStringList library = tree(f.photos);
    EXPECT_EQ(library, (QStringList{"2024/2024-03-07/IMG_0001 2.JPG", "2024/2024-03-07/IMG_0001.JPG"}));

    for (int again = 0; again < 2; ++again) {
        ASSERT_TRUE(f.importMore());
        EXPECT_EQ(f.state.newItems().size(), 0);
        EXPECT_EQ(f.state.alreadyCount(), 2);
        ASSERT_TRUE(f.import()) << "the backup is checked";
        EXPECT_EQ(tree(f.photos), library) << "the library gains no file";
        EXPECT_EQ(tree(f.backup), library);
        EXPECT_EQ(f.state.summary()->backups[0], (BackupResult{QStringLiteral("backup"), true, 0, 2, 0}));
    }
}

// A backup copy with skipping finds the file itself, never a file of the same size that merely shares the
// name: the destination and its numbered names up to the first free one are tried.
TEST(ImportRun, SafeCopySkipsOnlyTheSameFile)
{
    TempDir dir;
    const QString source = dir.file(QStringLiteral("IMG_1.NEF"));
    writeRaw(source, 4000, 'a', 1709802302);
    test::makeFolder(dir.path(), QStringLiteral("to"));
    writeRaw(dir.file(QStringLiteral("to/IMG_1.NEF")), 4000, 'b', 1709802310); // the other body's

    using Kind = ImportWork::CopyResult::Kind;
    const auto copied = ImportWork::safeCopy(source, dir.file(QStringLiteral("to/IMG_1.NEF")), true);
    EXPECT_EQ(copied.kind, Kind::copied);
    EXPECT_EQ(copied.url, dir.file(QStringLiteral("to/IMG_1 2.NEF")));
    EXPECT_EQ(sha256(copied.url), sha256(source));
    EXPECT_EQ(ImportWork::safeCopy(source, dir.file(QStringLiteral("to/IMG_1.NEF")), true).kind, Kind::alreadyThere)
        << "found under its number";
    EXPECT_EQ(tree(dir.file(QStringLiteral("to"))), (QStringList{"IMG_1 2.NEF", "IMG_1.NEF"}));
}

// A backup location that is the library folder itself (here through a symlink) would copy every photo onto
// its own library copy, and one on the card would write onto a card that is only ever read: each is skipped
// for the run, and the summary says why as it does for one not connected.
TEST(ImportRun, ABackupLocationThatIsTheLibraryFolderOrTheCardIsSkipped)
{
    RunFixture f;
    f.photo(QStringLiteral("DCIM/100CANON/IMG_0001.JPG"), "2024:03:07 09:00:00");
    f.photo(QStringLiteral("DCIM/100CANON/IMG_0002.JPG"), "2024:03:07 10:00:00");
    QDir().mkpath(f.photos);
    const QString link = f.dir.file(QStringLiteral("photos-link"));
    ASSERT_EQ(::symlink(QFile::encodeName(f.photos).constData(), QFile::encodeName(link).constData()), 0);
    const QString onCard = test::makeFolder(f.card, QStringLiteral("MISC"));
    const QStringList cardBefore = tree(f.card);
    f.settings.setBackups({SendLocation::forFolder(f.card, QStringLiteral("the card")),
        SendLocation::forFolder(f.backup),
        SendLocation::forFolder(link),
        SendLocation::forFolder(onCard, QStringLiteral("card folder"))});
    ASSERT_TRUE(f.ready());
    ASSERT_TRUE(f.import());

    const ImportSummary &summary = *f.state.summary();
    EXPECT_EQ(summary.photos, 2);
    EXPECT_EQ(summary.failed, 0);
    EXPECT_EQ(summary.backups,
        (QList<BackupResult>{{QStringLiteral("backup"), true, 2, 0, 0},
            {QStringLiteral("the card"), false, 0, 0, 0, BackupSkip::source},
            {QStringLiteral("photos-link"), false, 0, 0, 0, BackupSkip::destination},
            {QStringLiteral("card folder"), false, 0, 0, 0, BackupSkip::source}}));
    EXPECT_EQ(tree(f.photos).size(), 2) << "no second copy of any photo";
    EXPECT_EQ(tree(f.card), cardBefore) << "nothing written on the card";
    const QList<ImportTexts::ResultLine> lines = ImportTexts::resultLines(summary, std::nullopt);
    QStringList texts;
    for (const ImportTexts::ResultLine &line : lines)
        texts.append(line.text);
    EXPECT_EQ(texts,
        (QStringList{QStringLiteral("backup: 2 backed up"),
            QStringLiteral("the card: the source itself — skipped"),
            QStringLiteral("photos-link: the destination itself — skipped"),
            QStringLiteral("card folder: the source itself — skipped")}));
}

// One backup folder listed twice (through a symlink; a bind mount is alike, the same device and inode) is
// backed up once: two workers copying into one folder at once would report each other's files as failures.
// The second listing is named as skipped, on its lane and in the summary, so that nothing reads as a second
// copy that is not there.
TEST(ImportRun, ABackupFolderListedTwiceIsBackedUpOnce)
{
    RunFixture f;
    for (int i = 1; i <= 5; ++i)
        f.photo(QStringLiteral("DCIM/100CANON/IMG_000%1.JPG").arg(i), "2024:03:07 09:00:00");
    const QString link = f.dir.file(QStringLiteral("bklink"));
    ASSERT_EQ(::symlink(QFile::encodeName(f.backup).constData(), QFile::encodeName(link).constData()), 0);
    f.settings.setBackups({SendLocation::forFolder(f.backup, QStringLiteral("bk")),
        SendLocation::forFolder(link, QStringLiteral("bklink")),
        SendLocation::forFolder(f.backup + QStringLiteral("/"), QStringLiteral("bk again"))});
    ASSERT_TRUE(f.ready());
    f.runner.startImport();
    ASSERT_TRUE(f.state.job());
    ASSERT_EQ(f.state.job()->backups().size(), 2) << "the same path spelled twice gets one lane";
    const JobLanePtr linkLane = f.state.job()->backups().at(1);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return f.state.phase() == ImportState::Phase::done;
        },
        10000));

    const ImportSummary &summary = *f.state.summary();
    EXPECT_EQ(summary.failed, 0);
    EXPECT_EQ(summary.backups,
        (QList<BackupResult>{{QStringLiteral("bk"), true, 5, 0, 0},
            {QStringLiteral("bklink"), false, 0, 0, 0, BackupSkip::listedTwice}}));
    EXPECT_EQ(tree(f.backup).size(), 5);
    QStringList texts;
    for (const ImportTexts::ResultLine &line : ImportTexts::resultLines(summary, std::nullopt))
        texts.append(line.text);
    EXPECT_TRUE(texts.contains(QStringLiteral("bklink: listed twice — skipped"))) << texts.join(u'|').toStdString();
    EXPECT_EQ(linkLane->skipped(), QStringLiteral("listed twice — skipped"));
}

// A backup disk that stops answering (a sleeping share, a FUSE mount whose daemon is stopped) never holds the
// library copy: every photo arrives while the look at the disk is held, and Stop ends the run at once,
// whatever the look is stuck on. The summary names the location as skipped, and the card is ejected: the
// library has every file.
TEST(ImportRun, ABackupDiskThatStopsAnsweringHoldsNeitherTheImportNorStop)
{
    RunFixture f;
    f.settings.setEjectAfter(true);
    f.settings.setBackups({SendLocation::forFolder(f.backup, QStringLiteral("NAS"))});
    for (int i = 1; i <= 3; ++i)
        f.photo(QStringLiteral("DCIM/100CANON/IMG_000%1.JPG").arg(i), "2024:03:07 09:00:00");
    test::HeldLooks asleep(f.lanes.looks(), f.backup);
    ASSERT_TRUE(f.ready());
    f.runner.startImport();
    ASSERT_TRUE(f.state.job());
    const JobLanePtr lane = f.state.job()->backups().value(0);
    ASSERT_TRUE(lane);
    QTRY_COMPARE(tree(f.photos).size(), 3);
    EXPECT_TRUE(asleep.waitForLook());
    EXPECT_EQ(f.state.phase(), ImportState::Phase::importing) << "the look is still held: the run waits for it";

    f.state.job()->watch()->stop(); // the Stop button
    // Well below the look's own time limit (10 s): only the stop can have ended it.
    QTRY_VERIFY_WITH_TIMEOUT(f.state.phase() == ImportState::Phase::done, 5000);
    ASSERT_TRUE(f.state.summary().has_value());
    const ImportSummary &summary = *f.state.summary();
    EXPECT_EQ(summary.photos, 3);
    EXPECT_EQ(summary.failed, 0);
    EXPECT_EQ(summary.backups, (QList<BackupResult>{{QStringLiteral("NAS"), false, 0, 0, 0, BackupSkip::noAnswer}}));
    QStringList texts;
    for (const ImportTexts::ResultLine &line : ImportTexts::resultLines(summary, std::nullopt))
        texts.append(line.text);
    EXPECT_TRUE(texts.contains(QStringLiteral("NAS: didn’t answer in time — skipped")))
        << texts.join(u'|').toStdString();
    EXPECT_EQ(lane->skipped(), QStringLiteral("didn’t answer in time — skipped"));
    EXPECT_EQ(f.ejected, QStringList{f.card});
    asleep.release();
    EXPECT_TRUE(tree(f.backup).isEmpty());
}

// A thread of this process waits for an answer of a FUSE daemon.
bool aThreadWaitsOnFuse()
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QByteArray where = test::readBytes(tasks.filePath(task + QStringLiteral("/wchan")));
        if (where.contains("fuse") || where.contains("request_wait_answer"))
            return true;
    }
    return false;
}

// A backup disk that stops answering after the plan found it, in the middle of a copy, holds neither the import
// nor Stop: once stopped, the import waits for the location's copies only while they go on, then names it as not
// answering, and lets go of its worker without waiting for the copy stuck in the kernel.
TEST(ImportRun, ABackupDiskThatStopsAnsweringMidCopyHoldsNeitherTheImportNorStop)
{
    test::LoopMount disk(8, QStringLiteral("vfat"), test::LoopMount::Driver::stoppableFuse);
    if (!disk.isValid())
        GTEST_SKIP() << "a stopped FUSE daemon not tested: " << disk.reason().toStdString();
    // The plan's look and the folders below the location are answered from what the kernel has cached; the
    // copy's first new name asks the stopped daemon.
    const QString root = disk.file(QStringLiteral("Backups"));
    const QString folder = root + QStringLiteral("/2024/2024-03-07");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString &made : {root, root + QStringLiteral("/2024"), folder})
        ASSERT_TRUE(QFileInfo(made).isDir());

    struct stat info {
    };

    ASSERT_EQ(::stat(QFile::encodeName(root).constData(), &info), 0);
    test::TempDir library;
    const QString photo = library.file(QStringLiteral("IMG_0001.JPG"));
    ASSERT_TRUE(test::writeBytes(photo, QByteArray(3000, 'p')));
    auto cancel = std::make_shared<JobWatch>();
    auto lane = std::make_shared<JobLane>(QStringLiteral("NAS"), QString(), QStringLiteral("externaldrive"), 6000);
    ASSERT_TRUE(disk.stop());

    const Lanes lanes;
    auto worker = std::make_unique<BackupWorker>(QStringLiteral("NAS"), root, cancel, lane, cancel->newCrew());
    worker->begin(lanes, PlannedBackup{SendLocation::forFolder(root), BackupSkip::none, quint64(info.st_dev)});
    worker->add(photo, QStringLiteral("2024/2024-03-07/IMG_0001.JPG"), 3000);
    worker->add(photo, QStringLiteral("2024/2024-03-07/IMG_0002.JPG"), 3000);
    ASSERT_TRUE(QTest::qWaitFor(aThreadWaitsOnFuse, 5000)) << "the copy never reached the stopped disk";
    cancel->stop(); // the Stop button
    BackupSkip skip = BackupSkip::none;
    const bool endedAlone = test::endsBefore(
        8000,
        [&] {
            worker->wait();
            skip = worker->skip();
            worker.reset();
        },
        [&disk] {
            disk.resume();
        });
    EXPECT_TRUE(QTest::qWaitFor(
        [] {
            return Lanes().queue(Lane::jobStrands).isIdle();
        },
        5000))
        << "the copy left behind ends once the disk answers";
    ASSERT_TRUE(endedAlone) << "Stop waited for the disk";
    EXPECT_EQ(skip, BackupSkip::noAnswer);
    EXPECT_TRUE(QDir(folder).isEmpty()) << "nothing written after it woke";
    EXPECT_EQ(lane->skipped(), QStringLiteral("didn’t answer in time — skipped"));
}

// A backup disk that falls asleep after two of five copies, given up on after Stop: the summary keeps the two it
// holds and says why it holds no more, and the third copy, whose last bytes were on their way, is taken back when
// the disk answers again: the location holds exactly what the summary names.
TEST(ImportRun, ABackupGivenUpAfterTwoCopiesReportsThem)
{
    RunFixture f;
    f.settings.setBackups({SendLocation::forFolder(f.backup, QStringLiteral("StallImp"))});
    for (int i = 1; i <= 5; ++i)
        f.photo(QStringLiteral("DCIM/100CANON/IMG_000%1.JPG").arg(i), "2024:03:07 09:00:00");
    auto heldAt = std::make_shared<QSemaphore>();
    auto awake = std::make_shared<QSemaphore>();
    const Backup::StepHold before = Backup::setStepHold([heldAt, awake](const QString &target) {
        if (!target.endsWith(QStringLiteral("IMG_0003.JPG")))
            return;
        heldAt->release();
        awake->acquire();
    });
    ASSERT_TRUE(f.ready());
    f.runner.startImport();
    ASSERT_TRUE(f.state.job());
    const JobLanePtr lane = f.state.job()->backups().value(0);
    ASSERT_TRUE(lane);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return heldAt->tryAcquire();
        },
        10000))
        << "the third backup copy never began";
    f.state.job()->watch()->stop(); // the Stop button
    QTRY_VERIFY_WITH_TIMEOUT(f.state.phase() == ImportState::Phase::done, 5000);
    ASSERT_TRUE(f.state.summary().has_value());
    const ImportSummary summary = *f.state.summary();
    awake->release();
    Backup::setStepHold(before);
    EXPECT_EQ(
        summary.backups, (QList<BackupResult>{{QStringLiteral("StallImp"), true, 2, 0, 0, BackupSkip::noAnswer}}));
    QStringList texts;
    for (const ImportTexts::ResultLine &line : ImportTexts::resultLines(summary, std::nullopt))
        texts.append(line.text);
    EXPECT_TRUE(texts.contains(QStringLiteral("StallImp: 2 backed up, then didn’t answer in time")))
        << texts.join(u'|').toStdString();
    EXPECT_EQ(lane->skipped(), QStringLiteral("2 backed up, then didn’t answer in time"));
    EXPECT_TRUE(QTest::qWaitFor(
        [] {
            return Lanes().queue(Lane::jobStrands).isIdle();
        },
        10000))
        << "the copy left behind ends once the disk answers";
    QStringList backedUp;
    for (const QString &file : tree(f.backup))
        backedUp.append(QFileInfo(file).fileName());
    EXPECT_EQ(backedUp, (QStringList{QStringLiteral("IMG_0001.JPG"), QStringLiteral("IMG_0002.JPG")}));
}

// A backup disk unplugged after the plan leaves at most its bare mount point, a folder of the system disk:
// the import's backup never makes the location's folder again, nor folders on another device than the plan
// saw. Its files fail, and nothing is written where the disk was.
TEST(ImportRun, ABackupLocationGoneSinceThePlanIsNeverMadeAgain)
{
    test::TempDir dir;
    const QString mountPoint = test::makeFolder(dir.path(), QStringLiteral("media"));
    const QString photo = dir.file(QStringLiteral("IMG_0001.JPG"));
    ASSERT_TRUE(test::writeBytes(photo, QByteArray(3000, 'p')));

    struct stat info {
    };

    ASSERT_EQ(::stat(QFile::encodeName(mountPoint).constData(), &info), 0);
    const quint64 device = quint64(info.st_dev);
    const Lanes lanes;

    const struct {
        const char *what;
        QString root;
        quint64 device;
    } rows[] = {
        {"the location's folder is gone", mountPoint + QStringLiteral("/Backups"), device},
        {"the mount point is left, of another device now", mountPoint, device + 1},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        auto lane = std::make_shared<JobLane>(QStringLiteral("Backups"), QString(), QStringLiteral("externaldrive"));
        const auto job = std::make_shared<JobWatch>();
        BackupWorker worker(QStringLiteral("Backups"), row.root, job, lane, job->newCrew());
        worker.begin(lanes, PlannedBackup{SendLocation::forFolder(row.root), BackupSkip::none, row.device});
        worker.add(photo, QStringLiteral("2024/2024-03-07/IMG_0001.JPG"), 3000);
        worker.wait();
        EXPECT_EQ(worker.counts().failed, 1);
        EXPECT_EQ(lane->snapshot().failed, 1);
        EXPECT_TRUE(QDir(mountPoint).isEmpty()) << "nothing is written below the mount point";
    }

    // Where the plan saw it, the folders are made below it.
    const auto job = std::make_shared<JobWatch>();
    BackupWorker worker(QStringLiteral("media"),
        mountPoint,
        job,
        std::make_shared<JobLane>(QStringLiteral("media"), QString(), QStringLiteral("externaldrive")),
        job->newCrew());
    worker.begin(lanes, PlannedBackup{SendLocation::forFolder(mountPoint), BackupSkip::none, device});
    worker.add(photo, QStringLiteral("2024/2024-03-07/IMG_0001.JPG"), 3000);
    worker.wait();
    EXPECT_EQ(worker.counts().copied, 1);
    EXPECT_EQ(tree(mountPoint), QStringList{QStringLiteral("2024/2024-03-07/IMG_0001.JPG")});
}
