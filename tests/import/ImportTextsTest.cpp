/*
 * Checks the texts that ImportTexts builds for the import window: contents and reading lines,
 * summary titles and durations, ordered result lines, and status lines and button titles. The
 * status lines follow an ImportState while an ImportPlanner scans a source. The last test drives
 * ImportPlanner::chooseFolder through the fixture's shell. Tests that scan real files wait on the
 * event loop until the state reports ready or is no longer checking, because scanning runs
 * asynchronously.
 */
#include "import/ImportTexts.h"

#include "ImportFixtures.h"
#include "TestSupport.h"
#include "import/ImportPlanner.h"
#include "import/ImportSettings.h"
#include "import/ImportState.h"
#include "platform/ByteCount.h"

#include <QFile>
#include <QTest>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace quorl;

namespace
{

// Every file shares one url; only kind, date and size matter to the texts. Dates without an offset
// parse as local time.
MediaFile media(MediaKind kind, const char *date, qint64 size)
{
    return {QStringLiteral("/card/x"), kind, QDateTime::fromString(QString::fromUtf8(date), Qt::ISODate), size};
}

// Runs the event loop for up to 5000 ms until the scan reports ready, and returns false on
// timeout.
bool ready(ImportState &state)
{
    return QTest::qWaitFor(
        [&] {
            return state.phase() == ImportState::Phase::ready;
        },
        5000);
}

} // namespace

TEST(ImportTexts, ContentsLineCountsSizesAndDates)
{
    const auto photo = MediaKind::photo;
    const auto video = MediaKind::video;

    // Sizes use decimal units: 1,000,000 + 500,000 + 1,000,000 bytes give "2.5 MB", and 3000 +
    // 3000 give "6 KB". A range that stays within one day shows the date once.
    const struct {
        const char *rule;
        QList<MediaFile> files;
        const char *expected;
    } rows[] = {
        {"photos and videos with a date range",
            {media(photo, "2026-12-07T10:00:00", 1'000'000),
                media(photo, "2026-12-08T10:00:00", 500'000),
                media(video, "2026-12-09T10:00:00", 1'000'000)},
            "2 photos · 1 video · 2.5 MB · 7 Dec 2026 – 9 Dec 2026"},
        {"one photo, one day: no plural, the date once",
            {media(photo, "2026-12-07T09:00:00", 2000)},
            "1 photo · 2 KB · 7 Dec 2026"},
        {"videos only begin with 0 photos",
            {media(video, "2026-03-01T08:00:00", 3000), media(video, "2026-03-01T20:00:00", 3000)},
            "0 photos · 2 videos · 6 KB · 1 Mar 2026"},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        EXPECT_EQ(ImportTexts::contentsLine(row.files), QString::fromUtf8(row.expected));
    }
    // The number is the count of files read so far, appended after the source name.
    EXPECT_EQ(
        ImportTexts::readingLine(QStringLiteral("EOS_DIGITAL"), 120), QStringLiteral("Reading EOS_DIGITAL… 120 files"));
}

TEST(ImportTexts, SummaryTitleAndDuration)
{
    // A cancelled import gets "Import stopped" whatever its counts. With nothing copied, failures
    // decide between the two "nothing" titles.
    const struct {
        const char *rule;
        int photos, videos, failed;
        bool cancelled;
        const char *expected;
    } titles[] = {
        {"photos and videos", 12, 3, 0, false, "Imported 12 photos and 3 videos"},
        {"one photo", 1, 0, 0, false, "Imported 1 photo"},
        {"videos only", 0, 2, 0, false, "Imported 2 videos"},
        {"nothing copied, nothing failed", 0, 0, 0, false, "Nothing new to import"},
        {"nothing copied, failures", 0, 0, 4, false, "Nothing could be imported"},
        {"stopped, whatever was copied", 5, 1, 0, true, "Import stopped"},
    };

    for (const auto &row : titles) {
        SCOPED_TRACE(row.rule);
        ImportSummary summary;
        summary.photos = row.photos;
        summary.videos = row.videos;
        summary.failed = row.failed;
        summary.cancelled = row.cancelled;
        EXPECT_EQ(ImportTexts::summaryTitle(summary), QString::fromUtf8(row.expected));
    }

    // Fractions are dropped (45.2 gives 45s), but anything under a second shows as 1s. 125 seconds
    // is 2m 5s, and 3603 seconds is 1h 0m 3s, with the zero minutes kept.
    const struct {
        const char *rule;
        double seconds;
        const char *expected;
    } durations[] = {
        {"an instant import reads as one second", 0.02, "1s"},
        {"seconds only below a minute", 45.2, "45s"},
        {"minutes and seconds", 125, "2m 5s"},
        {"hours keep their zero minutes", 3603, "1h 0m 3s"},
    };

    for (const auto &row : durations) {
        SCOPED_TRACE(row.rule);
        EXPECT_EQ(ImportTexts::durationText(row.seconds), QString::fromUtf8(row.expected));
    }
    ImportSummary nothing;
    // An empty summary gives zero bytes and a duration that shows as the minimum 1s.
    EXPECT_EQ(ImportTexts::summarySubtitle(nothing), QStringLiteral("Zero KB in 1s"));
}

TEST(ImportTexts, ResultLinesInOrder)
{
    using Tint = ImportTexts::ResultLine::Tint;
    // The failed count of 25 is larger than the 20 failure texts; the count line shows the count,
    // not the number of texts.
    ImportSummary summary;
    summary.skipped = 2;
    summary.failed = 25;
    for (int i = 0; i < 20; ++i)
        summary.failures.append(QStringLiteral("IMG_%1.JPG: gone").arg(i));
    // Each backup entry is a name, whether it is connected, and counts of backed up, already there
    // and failed files.
    summary.backups = {{QStringLiteral("Shuttle"), true, 10, 3, 2},
        {QStringLiteral("NAS"), true, 12, 0, 0},
        {QStringLiteral("Cloud"), false, 0, 0, 0}};
    summary.ejectError = QStringLiteral("busy");

    const QList<ImportTexts::ResultLine> lines = ImportTexts::resultLines(summary, QStringLiteral("/photos/2026"));
    // Two count lines, 20 failure texts, 3 backup lines, 1 eject line and 1 folder line, in that
    // order: 27 in all.
    ASSERT_EQ(lines.size(), 2 + 20 + 3 + 1 + 1);
    EXPECT_EQ(lines[0],
        (ImportTexts::ResultLine{
            QStringLiteral("arrow.uturn.right"), QStringLiteral("2 already imported — skipped"), Tint::primary}));
    EXPECT_EQ(lines[1].text, QStringLiteral("25 couldn’t be copied")) << "the count covers every failure";
    EXPECT_EQ(lines[1].tint, Tint::orange);
    // Failure texts take indices 2 to 21 and carry no symbol; index 21 is the last of them.
    EXPECT_TRUE(lines[21].symbol.isEmpty()) << "twenty failure texts stand under the count";
    EXPECT_EQ(lines[22],
        (ImportTexts::ResultLine{QStringLiteral("externaldrive.badge.exclamationmark"),
            QStringLiteral("Shuttle: 10 backed up · 3 already there · 2 failed"),
            Tint::orange}));
    // With no duplicates and no failures, the line shows only the backed-up count, with a check
    // mark in the secondary tint.
    EXPECT_EQ(lines[23],
        (ImportTexts::ResultLine{
            QStringLiteral("externaldrive.badge.checkmark"), QStringLiteral("NAS: 12 backed up"), Tint::secondary}));
    EXPECT_EQ(lines[24].text, QStringLiteral("Cloud: not connected — skipped"));
    EXPECT_EQ(lines[25],
        (ImportTexts::ResultLine{QStringLiteral("eject"), QStringLiteral("Couldn’t eject: busy"), Tint::orange}));
    EXPECT_EQ(lines[26].text, QStringLiteral("/photos/2026"));

    ImportSummary ejected;
    ejected.ejected = true;
    // With no folder given, no folder line is added; a successful eject is the only line.
    EXPECT_EQ(ImportTexts::resultLines(ejected, std::nullopt),
        (QList<ImportTexts::ResultLine>{
            {QStringLiteral("eject"), QStringLiteral("Card ejected — you can remove it"), Tint::primary}}));
}

TEST(ImportTexts, StatusAndButtonFollowThePlan)
{
    test::ImportFixture f;
    const QString source = test::makeFolder(f.dir.path(), QStringLiteral("shoot"));
    const QString library = f.dir.file(QStringLiteral("library"));
    f.settings.setPhotoFolder(library);
    f.settings.setFolderPattern(QString());
    f.settings.setBackups({});
    // With no source yet, the line prompts for one, and the example path is a fixed sample, even
    // though the folder pattern is empty.
    EXPECT_EQ(ImportTexts::newLine(f.state), QStringLiteral("Insert a card or choose a folder"));
    EXPECT_EQ(ImportTexts::importTitle(f.state, f.settings), QStringLiteral("Import"));
    EXPECT_FALSE(ImportTexts::canImport(f.state, f.settings));
    EXPECT_EQ(ImportTexts::examplePath(f.state), QStringLiteral("2026/2026-12-07/IMG_0001.CR3"));

    ASSERT_TRUE(test::writeImage(source + QStringLiteral("/IMG_0001.JPG")));
    const qint64 size = QFileInfo(source + QStringLiteral("/IMG_0001.JPG")).size();
    f.planner.select({source, QStringLiteral("shoot"), false});
    // select starts the scan asynchronously, so the state reads as reading straight away.
    EXPECT_EQ(ImportTexts::newLine(f.state), QStringLiteral("Reading…"));
    ASSERT_TRUE(ready(f.state));
    EXPECT_EQ(ImportTexts::newLine(f.state), QStringLiteral("1 new photo · ") + ByteCount::fileText(size));
    EXPECT_EQ(ImportTexts::importTitle(f.state, f.settings), QStringLiteral("Import 1"));
    EXPECT_TRUE(ImportTexts::canImport(f.state, f.settings));
    // With an empty folder pattern and the name pattern "{NAME}", the example path is the bare
    // file name.
    EXPECT_EQ(ImportTexts::examplePath(f.state), QStringLiteral("IMG_0001.JPG"));
    EXPECT_EQ(ImportTexts::alreadyLine(f.state.alreadyCount()), QString());

    // The same file already in the library: nothing new, the button only backs up when a backup is active.
    test::makeFolder(library, QString());
    ASSERT_TRUE(test::writeBytes(
        library + QStringLiteral("/IMG_0001.JPG"), test::readBytes(source + QStringLiteral("/IMG_0001.JPG"))));

    // With the card file's time, as an import's copy keeps it: a sample of the bytes is compared meanwhile.
    struct stat st {
    };

    // Copies the card file's modification time onto the library copy (access and modification
    // times alike), so the duplicate check goes on to compare contents.
    ASSERT_EQ(::stat(QFile::encodeName(source + QStringLiteral("/IMG_0001.JPG")).constData(), &st), 0);
    const struct timespec times[2] = {st.st_mtim, st.st_mtim};
    ASSERT_EQ(
        ::utimensat(AT_FDCWD, QFile::encodeName(library + QStringLiteral("/IMG_0001.JPG")).constData(), times, 0), 0);
    // replan re-runs the duplicate check, and the state shows "Checking…" and blocks importing
    // until the check finishes.
    f.planner.replan();
    EXPECT_EQ(ImportTexts::newLine(f.state), QStringLiteral("Checking…"));
    EXPECT_FALSE(ImportTexts::canImport(f.state, f.settings));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !f.state.checking();
        },
        5000));
    EXPECT_EQ(ImportTexts::newLine(f.state), QStringLiteral("Nothing new to import"));
    EXPECT_EQ(ImportTexts::alreadyLine(f.state.alreadyCount()), QStringLiteral("1 already imported — skipped"));
    EXPECT_EQ(ImportTexts::importTitle(f.state, f.settings), QStringLiteral("Import"));
    EXPECT_FALSE(ImportTexts::canImport(f.state, f.settings));
    // Once an enabled backup location exists, the button offers to back up the files that are
    // already imported.
    f.settings.setBackups({SendLocation::forFolder(test::makeFolder(f.dir.path(), QStringLiteral("backup")))});
    f.settings.setBackupEnabled(true);
    EXPECT_EQ(ImportTexts::importTitle(f.state, f.settings), QStringLiteral("Check Backup"));
    EXPECT_TRUE(ImportTexts::canImport(f.state, f.settings));
}

TEST(ImportPlanner, ChoosingAFolderMakesItTheSource)
{
    test::ImportFixture f;
    const QString shoot = test::makeFolder(f.dir.path(), QStringLiteral("shoot"));
    f.planner.chooseFolder();
    EXPECT_FALSE(f.state.source()) << "nothing happens when the panel is cancelled";

    QString answer;
    int asked = 0;
    // Replaces the shell's folder panel; an empty answer stands for a cancelled panel.
    f.shell.folder = [&](const FolderRequest &request) {
        ++asked;
        EXPECT_EQ(request.title, QStringLiteral("Import From Folder"));
        return answer;
    };
    f.planner.chooseFolder();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(f.state.source()) << "a cancelled panel changes nothing";

    // The trailing slash is dropped: the source path equals the folder, and its name is the last
    // path part.
    answer = shoot + QLatin1Char('/');
    f.planner.chooseFolder();
    ASSERT_TRUE(f.state.source());
    EXPECT_EQ(*f.state.source(), (ImportSource{shoot, QStringLiteral("shoot"), false}));
    // Choosing a folder also starts a scan, which must reach ready.
    EXPECT_TRUE(ready(f.state));
}
