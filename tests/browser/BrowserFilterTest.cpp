/*
 * Exercises the browser's flag filter, minimum rating, sorting and neighbour prefetch over photos
 * written to a temporary folder. The fixture adds named photos and sets their modification times.
 * Flags and ratings go straight into the browser's tables. Capture dates come from a captureDates
 * callback in the context options, which runs off the main thread. drainBackgroundWork waits for
 * that work before a test reads the order. Row tables reuse one folder, setting every input again
 * in each row.
 */
#include "BrowserFixture.h"
#include "browserstate/CloudState.h"
#include "browsing/FolderLoader.h"
#include "browsing/Navigation.h"
#include "files/CloudWatch.h"
#include "platform/NameOrder.h"
#include "viewer/PhotoImages.h"

#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>

#include <fcntl.h>
#include <sys/stat.h>

using namespace quorl;
using namespace quorl::test;

namespace
{

class BrowserFilter : public BrowserFixture
{
protected:
    // Photos named in this order, all in the test folder; returns their paths.
    QStringList addPhotos(const QStringList &names)
    {
        QStringList paths;
        for (const QString &name : names)
            paths.append(add(name));
        return paths;
    }

    // Sets a file's modification time (seconds since the epoch).
    static void setModified(const QString &path, qint64 seconds)
    {
        // Sets access and modification times to the same whole second. AT_FDCWD resolves relative
        // paths against the working directory. On failure, ASSERT_EQ returns from this helper, not
        // from the calling test.
        const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    }
};

// Strips directories so orders can be compared against bare names.
QStringList fileNames(const QStringList &paths)
{
    QStringList out;
    for (const QString &p : paths)
        out.append(QFileInfo(p).fileName());
    return out;
}

} // namespace

TEST_F(BrowserFilter, TheCurrentPhotoStaysOrTheOneMovingIntoItsPlaceTakesOver)
{
    const QStringList p = addPhotos({QStringLiteral("A.jpg"), QStringLiteral("B.jpg"), QStringLiteral("C.jpg")});

    // flags replaces the whole flag table. shown and current are bare names, and selection is the
    // expected index of the current photo in the shown list.
    const struct {
        const char *rule;
        QHash<QString, Flag> flags;
        FlagFilter filter;
        QStringList shown;
        QString current;
        int selection;
    } rows[] = {
        {"B leaves: C moves into its place",
            {{p[0], Flag::pick}, {p[2], Flag::pick}},
            FlagFilter::picks,
            {QStringLiteral("A.jpg"), QStringLiteral("C.jpg")},
            QStringLiteral("C.jpg"),
            1},
        {"only A left: clamped to the last photo",
            {{p[0], Flag::pick}},
            FlagFilter::picks,
            {QStringLiteral("A.jpg")},
            QStringLiteral("A.jpg"),
            0},
        {"nothing left: no current photo", {}, FlagFilter::rejects, {}, QString(), 0},
        {"B still shown: stays current",
            {{p[0], Flag::reject}},
            FlagFilter::unflagged,
            {QStringLiteral("B.jpg"), QStringLiteral("C.jpg")},
            QStringLiteral("B.jpg"),
            0},
    };

    // Each row reloads and sets B (index 1) as current, with A and B picked, before applying its
    // filter. In the first row, C moves into index 1 when B leaves. When A is the only photo left,
    // the index is clamped to 0.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        context().loader().load(dir.path());
        browser().setSelection(1);
        browser().setPicked({p[0], p[1]});
        browser().tables().replace(row.flags);
        browser().setFilter(row.filter);
        EXPECT_EQ(shownNames(), row.shown);
        EXPECT_EQ(currentName(), row.current);
        EXPECT_EQ(browser().selection(), row.selection);
    }
}

TEST_F(BrowserFilter, FilterAndMinimumRatingTogether)
{
    const QStringList p =
        addPhotos({QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg"), QStringLiteral("d.jpg")});
    context().loader().load(dir.path());
    browser().tables().replace({{p[0], Flag::pick}, {p[1], Flag::pick}, {p[3], Flag::reject}});
    // The first call with flags and this call with ratings fill separate tables, so every photo
    // has a flag or a rating. That leaves the unreviewed row empty.
    browser().tables().replace({{p[0], 2}, {p[1], 4}, {p[2], 5}});

    // Flags and ratings: a is a pick with 2 stars, b a pick with 4, c unflagged with 5, d a reject
    // with none. Picks of 3 stars or more leave only b.
    const struct {
        const char *rule;
        FlagFilter filter;
        int minRating;
        QStringList shown;
    } rows[] = {
        {"all, any rating", FlagFilter::all, 0, {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}},
        {"unreviewed: no flag and no rating", FlagFilter::unreviewed, 0, {}},
        {"unflagged: whatever the rating", FlagFilter::unflagged, 0, {"c.jpg"}},
        {"picks of 3 stars or more", FlagFilter::picks, 3, {"b.jpg"}},
        {"all of 5 stars", FlagFilter::all, 5, {"c.jpg"}},
        {"rejects", FlagFilter::rejects, 0, {"d.jpg"}},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        // Both the minimum rating and the filter are set in every row, so nothing carries over
        // from the row before.
        browser().setMinRating(row.minRating);
        browser().setFilter(row.filter);
        EXPECT_EQ(shownNames(), row.shown);
    }
}

TEST_F(BrowserFilter, AMultiSelectionNarrowsToShownPhotosAndASingleOneCollapses)
{
    const QStringList p = addPhotos({QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")});
    context().loader().load(dir.path());
    browser().tables().replace({{p[0], Flag::pick}, {p[1], Flag::pick}});
    browser().setPicked({p[0], p[1], p[2]});
    browser().setFilter(FlagFilter::picks);
    // c is not a pick, so filtering to picks drops it from the multi-selection and keeps a and b.
    EXPECT_EQ(browser().picked(), (QSet<QString>{p[0], p[1]}));
    browser().tables().replace({{p[0], Flag::pick}});
    browser().setFilter(FlagFilter::picks);
    // Only a is shown now. A picked set narrowed to a single photo is cleared rather than kept.
    EXPECT_TRUE(browser().picked().isEmpty());
}

TEST_F(BrowserFilter, SortsByEachKeyWithNameTieBreaksAndReversesAsAWhole)
{
    const QStringList p = addPhotos(
        {QStringLiteral("IMG_10.jpg"), QStringLiteral("B.jpg"), QStringLiteral("a.jpg"), QStringLiteral("IMG_2.jpg")});
    setModified(p[0], 1000); // IMG_10
    setModified(p[1], 3000); // B
    setModified(p[2], 1000); // a
    setModified(p[3], 2000); // IMG_2

    // By modification time: a and IMG_10 tie at 1000 and a wins by name, then IMG_2 at 2000, then
    // B at 3000. The name order is natural, so IMG_2 comes before IMG_10.
    const struct {
        const char *rule;
        PhotoSort sort;
        bool reversed;
        QStringList order;
    } rows[] = {
        {"name: natural, case-insensitive", PhotoSort::name, false, {"a.jpg", "B.jpg", "IMG_2.jpg", "IMG_10.jpg"}},
        {"name reversed", PhotoSort::name, true, {"IMG_10.jpg", "IMG_2.jpg", "B.jpg", "a.jpg"}},
        {"modified: earlier first, ties by name",
            PhotoSort::dateModified,
            false,
            {"a.jpg", "IMG_10.jpg", "IMG_2.jpg", "B.jpg"}},
        {"modified reversed, tie-breaks too",
            PhotoSort::dateModified,
            true,
            {"B.jpg", "IMG_2.jpg", "IMG_10.jpg", "a.jpg"}},
    };

    context().loader().load(dir.path());
    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        browser().setSortReversed(row.reversed);
        browser().setSortOrder(row.sort);
        // No filter is set, so the full sorted list and the shown list must match.
        EXPECT_EQ(fileNames(browser().allPhotos()), row.order);
        EXPECT_EQ(shownNames(), row.order);
    }
}

TEST_F(BrowserFilter, SortsByRatingHighestFirst)
{
    const QStringList p = addPhotos({QStringLiteral("X.jpg"), QStringLiteral("Y.jpg"), QStringLiteral("Z.jpg")});
    context().loader().load(dir.path());
    browser().tables().replace({{p[0], 5}, {p[2], 5}});
    browser().setSortOrder(PhotoSort::rating);
    // Y has no rating and comes last. X and Z tie at 5 and are ordered by name. Reversing flips
    // the whole list, the tie included.
    EXPECT_EQ(shownNames(), (QStringList{"X.jpg", "Z.jpg", "Y.jpg"}));
    browser().setSortReversed(true);
    EXPECT_EQ(shownNames(), (QStringList{"Y.jpg", "Z.jpg", "X.jpg"}));
}

TEST_F(BrowserFilter, ResortKeepsTheCurrentPhotoAndUnorderedNamesTheirPreviousOrder)
{
    // Same name but for case: the comparator leaves them unordered, so each sort keeps their order.
    const QStringList p = addPhotos({QStringLiteral("b.jpg"), QStringLiteral("B.JPG"), QStringLiteral("a.jpg")});
    context().loader().load(dir.path());
    const QStringList before = browser().allPhotos();
    // a.jpg sorts first. b.jpg and B.JPG keep whatever order they already had.
    ASSERT_EQ(before.first(), p[2]);
    browser().setSelection(int(browser().photos().indexOf(p[0])));

    browser().setSortOrder(PhotoSort::name);
    EXPECT_EQ(browser().allPhotos(), before);
    // Reversed as a whole, the tie included.
    browser().setSortReversed(true);
    EXPECT_EQ(browser().allPhotos(), (QStringList{before[2], before[1], before[0]}));
    // The current photo stays b.jpg, found by path, even though its index changed.
    EXPECT_EQ(browser().current(), p[0]);
    // Sorted forward again from there: the tie keeps the reversed order it now has.
    browser().setSortReversed(false);
    EXPECT_EQ(browser().allPhotos(), (QStringList{before[0], before[2], before[1]}));
    EXPECT_EQ(browser().current(), p[0]);
}

TEST_F(BrowserFilter, NameSortKeysOrderAsTheNameComparisonDoes)
{
    const QStringList names = {"IMG_10.jpg",
        "img_9.JPG",
        "a.jpg",
        "B.jpg",
        "Ä.jpg",
        "z 2.png",
        "z 10.png",
        "_x.jpg",
        "10.jpg",
        "9.jpg",
        "résumé.jpg",
        "resume.jpg"};
    // Every ordered pair is checked, including each name against itself. The precomputed key must
    // agree in sign with the direct comparison, so sorting by keys gives the same order as
    // compare. The names mix case, accents, digit runs, spaces and a leading underscore.
    for (const QString &a : names) {
        for (const QString &b : names) {
            SCOPED_TRACE((a + QStringLiteral(" / ") + b).toStdString());
            const int byKey = NameOrder::sortKey(a).compare(NameOrder::sortKey(b));
            const int byName = NameOrder::compare(a, b);
            EXPECT_EQ(byKey < 0, byName < 0);
            EXPECT_EQ(byKey > 0, byName > 0);
        }
    }
}

TEST_F(BrowserFilter, DateTakenUsesCaptureDatesThenModificationDates)
{
    const QStringList p =
        addPhotos({QStringLiteral("A.jpg"), QStringLiteral("B.jpg"), QStringLiteral("C.jpg"), QStringLiteral("D.jpg")});
    setModified(p[0], 4000);
    setModified(p[1], 1000);
    setModified(p[2], 3000);
    setModified(p[3], 2000);
    // Only B and D carry capture dates; the others sort by their modification dates among them.
    QStringList read;
    // The callback may be called from several threads, so appends to read are serialised.
    QMutex lock;
    contextOptions().captureDates = [&](const QString &photo) -> std::optional<QDateTime> {
        QMutexLocker locker(&lock);
        read.append(QFileInfo(photo).fileName());
        if (photo == p[1])
            return QDateTime::fromSecsSinceEpoch(3500, Qt::UTC);
        if (photo == p[3])
            return QDateTime::fromSecsSinceEpoch(500, Qt::UTC);
        return std::nullopt;
    };
    context().loader().load(dir.path());
    browser().setSortOrder(PhotoSort::dateTaken);
    // First shown in modification-date order, until the dates arrive.
    EXPECT_EQ(shownNames(), (QStringList{"B.jpg", "D.jpg", "C.jpg", "A.jpg"}));
    QSignalSpy sorted(&browser(), &Browser::allPhotosChanged);
    drainBackgroundWork();
    // All arriving dates are applied in one re-sort, so allPhotosChanged fires once.
    EXPECT_EQ(sorted.count(), 1);
    // Now D at 500 and B at 3500 use their capture dates, placing them around C at 3000. A at 4000
    // stays last.
    EXPECT_EQ(shownNames(), (QStringList{"D.jpg", "C.jpg", "B.jpg", "A.jpg"}));
    // Photos without a readable date keep their modification date and are never read again.
    EXPECT_EQ(browser().captureDates().value(p[0]), QDateTime::fromSecsSinceEpoch(4000, Qt::UTC));
    read.clear();
    context().loader().reload();
    drainBackgroundWork();
    // The dates are kept across the reload, so no photo is read again, with or without a capture
    // date.
    EXPECT_TRUE(read.isEmpty());
}

TEST_F(BrowserFilter, AFolderOpenedByDateTakenSelectsTheFirstPhotoOnceTheDatesArrive)
{
    const QStringList p = addPhotos({QStringLiteral("A.jpg"), QStringLiteral("B.jpg"), QStringLiteral("C.jpg")});
    setModified(p[0], 1000);
    setModified(p[1], 2000);
    setModified(p[2], 3000);
    // Taken in the opposite order of their modification.
    contextOptions().captureDates = [&p](const QString &photo) -> std::optional<QDateTime> {
        // The capture time falls with the photo's index: A 10000, B 9000, C 8000. The capture
        // order is therefore C, B, A.
        return QDateTime::fromSecsSinceEpoch(10000 - 1000 * p.indexOf(photo), Qt::UTC);
    };
    browser().setSortOrder(PhotoSort::dateTaken);

    const struct {
        const char *rule;
        std::function<void(AppContext &)> meanwhile;
        const char *selected;
    } rows[] = {
        {"unmoved: the first of the order the dates give", [](AppContext &) {}, "C.jpg"},
        {"moved meanwhile: the user's photo stays",
            [](AppContext &c) {
                c.navigation().move(Navigation::Direction::right);
            },
            "B.jpg"},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        // Clearing the dates makes each row wait for them to arrive again.
        browser().setCaptureDates({}); // dates read for the previous row are not known yet
        context().loader().load(dir.path());
        EXPECT_EQ(currentName(), QStringLiteral("A.jpg")); // by modification date, for now
        // A move made before the dates arrive makes B current, and B stays current after the
        // re-sort. An untouched selection moves to C, the new first photo.
        row.meanwhile(context());
        drainBackgroundWork();
        EXPECT_EQ(shownNames(), (QStringList{"C.jpg", "B.jpg", "A.jpg"}));
        EXPECT_EQ(currentName(), QString::fromUtf8(row.selected));
    }
}

TEST_F(BrowserFilter, CaptureDatesArrivingLateAreDroppedWhenSortOrFolderChanged)
{
    const QStringList p = addPhotos({QStringLiteral("A.jpg"), QStringLiteral("B.jpg")});
    const QString other = addFolder(QStringLiteral("other"));
    // Each read waits at the gate of the step under way; every step drains the reads before the next.
    QSemaphore *gate = nullptr;
    // gate is read when each call runs, so every row's reads wait on that row's own semaphore.
    contextOptions().captureDates = [&gate](const QString &) -> std::optional<QDateTime> {
        gate->acquire();
        return QDateTime::fromSecsSinceEpoch(100, Qt::UTC);
    };

    const struct {
        const char *rule;
        std::function<void(AppContext &)> meanwhile;
    } rows[] = {
        {"back to name sort",
            [](AppContext &c) {
                c.browser().setSortOrder(PhotoSort::name);
            }},
        {"another folder opened",
            [other](AppContext &c) {
                c.loader().load(other);
            }},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        QSemaphore rowGate;
        gate = &rowGate;
        browser().setSortOrder(PhotoSort::name);
        context().loader().load(dir.path());
        browser().setSortOrder(PhotoSort::dateTaken);
        row.meanwhile(context());
        // Releases more permits than the two photos need, so no read stays blocked.
        rowGate.release(10);
        drainBackgroundWork();
        // The dates from the abandoned step are all discarded.
        EXPECT_TRUE(browser().captureDates().isEmpty());
    }
    // A reload of the same folder keeps accepting its own result.
    QSemaphore reloadGate;
    gate = &reloadGate;
    context().loader().load(dir.path());
    browser().setSortOrder(PhotoSort::dateTaken);
    context().loader().reload();
    reloadGate.release(10);
    drainBackgroundWork();
    // Reloading the same folder accepts the dates for both photos.
    EXPECT_EQ(browser().captureDates().size(), 2);
}

TEST_F(BrowserFilter, OnlineOnlyPhotosAreNeverReadForCaptureDates)
{
    const QStringList p = addPhotos({QStringLiteral("A.jpg"), QStringLiteral("B.jpg")});
    QStringList read;
    contextOptions().captureDates = [&read](const QString &photo) -> std::optional<QDateTime> {
        read.append(photo);
        return std::nullopt;
    };
    context().loader().load(dir.path());
    // A is marked online-only after loading but before the dateTaken sort starts the reads.
    browser().cloud().setCloudOnly({p[0]});
    browser().setSortOrder(PhotoSort::dateTaken);
    drainBackgroundWork();
    // Only B is read; A, being online-only, is skipped.
    EXPECT_EQ(read, QStringList{p[1]});
}

TEST_F(BrowserFilter, PrefetchNeighboursWrapAroundAndSkipOnlineOnlyButTheNext)
{
    QStringList names;
    for (int i = 1; i <= 10; ++i)
        names.append(QStringLiteral("P%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
    const QStringList p = addPhotos(names);
    context().loader().load(dir.path());
    browser().setMode(ViewMode::loupe);
    // The current photo is P10 at index 9. The neighbours are the next photo (wrapping round to
    // P01), the previous one (P09), then the one after next (P02).
    browser().setSelection(9);
    EXPECT_EQ(fileNames(context().images().prefetchNeighbours()), (QStringList{"P01.jpg", "P09.jpg", "P02.jpg"}));

    // Current P05, previous P04 and next P06 online-only: only the next is fetched, and it and the current
    // photo are marked as downloading.
    browser().cloud().setCloudOnly({p[3], p[4], p[5]});
    browser().setSelection(4);
    // The current photo is P05. Its previous photo P04 is online-only and skipped. Its next photo
    // P06 is fetched though online-only, and P07 follows it.
    EXPECT_EQ(fileNames(context().images().prefetchNeighbours()), (QStringList{"P06.jpg", "P07.jpg"}));
    // The online-only current photo P05 and the fetched next photo P06 are marked as downloading.
    EXPECT_EQ(browser().cloud().cloudDownloading(), (QSet<QString>{p[4], p[5]}));

    // The grid does not prefetch, so it marks nothing.
    browser().cloud().setCloudDownloading({});
    browser().setMode(ViewMode::grid);
    browser().setSelection(3);
    EXPECT_TRUE(browser().cloud().cloudDownloading().isEmpty());
}

TEST_F(BrowserFilter, PrefetchWithFewerThanThreePhotosRepeatsThem)
{
    addPhotos({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    context().loader().load(dir.path());
    // With two photos and a current, the next and the previous are both b, and the one after next
    // wraps back to a.
    EXPECT_EQ(fileNames(context().images().prefetchNeighbours()), (QStringList{"b.jpg", "b.jpg", "a.jpg"}));
}

TEST_F(BrowserFilter, DateTakenOrderFromRealExifDates)
{
    if (!test::Exiftool::isInstalled())
        GTEST_SKIP() << "exiftool is not installed";
    test::Exiftool exiftool;
    // The times are read in local time, since the format has no time zone. EXIF dates without a
    // zone compare against them directly.
    const auto local = [](const char *text) {
        return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    };

    const struct {
        const char *name, *exifDate; // nullptr: untagged
        QDateTime modified;
    } photos[] = {
        {"A.jpg", "2024:02:29 13:05:00", local("2020-01-01 00:00:00")},
        {"B.jpg", "2024:02:29 13:05", local("2024-01-01 00:00:00")}, // malformed: its file date counts
        {"C.jpg", nullptr, local("2024-03-01 00:00:00")},
        {"D.jpg", "2023:12:31 10:00:00", local("2025-01-01 00:00:00")},
        {"E.jpg", nullptr, local("2024-02-29 13:05:00")}, // ties with A: the name decides
    };

    for (const auto &p : photos) {
        const QString path = dir.file(QString::fromLatin1(p.name));
        ASSERT_TRUE(writeImage(path));
        if (p.exifDate) {
            bool written = false;
            // The "#=" form writes the value without exiftool's conversion, so B's malformed date
            // is stored as given.
            exiftool.run({QStringLiteral("-q"),
                             QStringLiteral("-overwrite_original"),
                             QStringLiteral("-DateTimeOriginal#=") + QString::fromLatin1(p.exifDate),
                             path},
                &written);
            ASSERT_TRUE(written);
        }
        setModified(path, p.modified.toSecsSinceEpoch());
    }
    context().loader().load(dir.path());
    browser().setSortOrder(PhotoSort::dateTaken);
    drainBackgroundWork();
    // Order: D (EXIF 2023-12-31), B (file date 2024-01-01), A (EXIF 2024-02-29 13:05), E (file
    // date at the same time, after A by name), C (file date 2024-03-01).
    EXPECT_EQ(shownNames(), (QStringList{"D.jpg", "B.jpg", "A.jpg", "E.jpg", "C.jpg"}));
    // A's stored capture date is its EXIF date read as local time, not its file date.
    EXPECT_EQ(browser().captureDates().value(dir.file(QStringLiteral("A.jpg"))), local("2024-02-29 13:05:00"));
}
