/*
 * Loads real folders through the context's folder loader and checks the browser state that
 * results: raw and JPEG grouping with sidecars, flags read from file tags, sidecar ratings,
 * subfolder order, selection and filter resets, and what a reload keeps or shares. Each test
 * writes files into the fixture's temporary folder, calls load, and compares the browser's tables,
 * mostly through describeAll, which renders each shown photo as one line of name, companions, flag
 * and rating. A second fixture puts its folder under a cloud-storage path and blocks the fetch of
 * placeholder files on a semaphore, so a test can check the browser both before and after a
 * background sidecar read lands.
 */
#include "BrowserFixture.h"
#include "browserstate/CloudState.h"
#include "browsing/FolderLoader.h"
#include "files/CloudWatch.h"
#include "platform/CloudFiles.h"
#include "platform/FolderListing.h"

#include <QProcess>
#include <QSemaphore>
#include <QSignalSpy>

using namespace quorl;
using namespace quorl::test;

namespace
{

// Adds nothing to the fixture; it only gives these cases their own suite name.
class BrowserLoad : public BrowserFixture
{
};

// One photo of the loaded state as a line: name, companions, flag, rating.
QString describe(Browser &b, const QString &photo)
{
    // A photo with no companions gives an empty list here, so its bracket prints as [].
    QStringList companions;
    for (const QString &c : b.companions().value(photo))
        companions.append(QFileInfo(c).fileName());
    // The first arg call fills %1 to %3 from the three strings; the rating is an int, so a second
    // arg call fills the remaining %4, giving for example "IMG_1.JPG [IMG_1.CR2] reject 3".
    return QStringLiteral("%1 [%2] %3 %4")
        .arg(QFileInfo(photo).fileName(), companions.join(QLatin1Char(',')), toString(b.flag(photo)))
        .arg(b.rating(photo));
}

// Walks only the shown photos, in shown order, so an expectation also checks the sort and that
// companions never appear as photos of their own.
QStringList describeAll(Browser &b)
{
    QStringList lines;
    for (const QString &photo : b.photos())
        lines.append(describe(b, photo));
    return lines;
}

} // namespace

// The raw file is tagged Pick and the JPEG Reject. With pairing on they become one photo, the JPEG
// shown with the raw as companion, its flag reject and its rating 3 from the one sidecar; with
// pairing off each file keeps its own tag and the same sidecar rates both.
TEST_F(BrowserLoad, PairsRawAndJpegWithRejectWinningAndSharedSidecar)
{
    addTagged(QStringLiteral("IMG_1.CR2"), {QStringLiteral("Pick")});
    addTagged(QStringLiteral("IMG_1.JPG"), {QStringLiteral("Reject")});
    add(QStringLiteral("IMG_1.xmp"), sidecarWithRating(QStringLiteral("3")).toUtf8());

    const struct {
        const char *rule;
        bool pairing;
        QStringList expected;
    } rows[] = {
        {"pairing on: one photo, reject wins, rated", true, {QStringLiteral("IMG_1.JPG [IMG_1.CR2] reject 3")}},
        {"pairing off: two photos, each its own flag, both rated",
            false,
            {QStringLiteral("IMG_1.CR2 [] pick 3"), QStringLiteral("IMG_1.JPG [] reject 3")}},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        // The setting is stored before each load and the second row loads the same folder again,
        // so the load must read pairRawJpeg anew rather than keep the previous grouping.
        defaults().setBool(QStringLiteral("pairRawJpeg"), row.pairing);
        context().loader().load(dir.path());
        EXPECT_EQ(describeAll(browser()), row.expected);
    }
}

TEST_F(BrowserLoad, NamesBeyondAsciiAndLongTagListsLoadLikeAnyOther)
{
    // More tags than fit the first read of the attribute, the flag last.
    QStringList tags;
    for (int i = 0; i < 60; ++i)
        tags.append(QStringLiteral("Trip %1").arg(i));
    tags.append(QStringLiteral("Reject"));
    // The raw name starts with an upper-case A-umlaut, the JPEG with a lower-case one and the
    // sidecar is upper-case throughout; the expected single line shows all three grouped, so the
    // matching ignores case beyond ASCII, and the flag is still found after sixty other tags.
    addTagged(QStringLiteral("\u00c4rger_1.CR2"), tags);
    add(QStringLiteral("\u00e4rger_1.jpg"));
    add(QStringLiteral("\u00c4RGER_1.xmp"), sidecarWithRating(QStringLiteral("4")).toUtf8());
    context().loader().load(dir.path());
    EXPECT_EQ(describeAll(browser()), QStringList{QStringLiteral("\u00e4rger_1.jpg [\u00c4rger_1.CR2] reject 4")});
}

TEST_F(BrowserLoad, EveryPhotoOfALargeFolderGetsItsOwnFlagAndDate)
{
    // Enough photos for the listing to read dates and tags on several threads; flags and dates that
    // differ from one photo to the next, so that any mix-up between photos shows.
    constexpr int count = 2600;
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    QHash<QString, Flag> flags;
    // Every seventh file is Pick and, of the rest, every eleventh is Reject behind another tag:
    // files 0 and 7 are picks, 11 and 22 rejects, and 77 a pick because the first test wins.
    for (int i = 0; i < count; ++i) {
        // Names are zero-padded to five digits, for example DSC_00042.JPG, so the check loop below
        // can rebuild each path from i.
        const QString name = QStringLiteral("DSC_%1.JPG").arg(i, 5, 10, QLatin1Char('0'));
        QString path;
        if (i % 7 == 0) {
            path = addTagged(name, {QStringLiteral("Pick")});
            flags.insert(path, Flag::pick);
        } else if (i % 11 == 0) {
            path = addTagged(name, {QStringLiteral("Trip"), QStringLiteral("Reject")});
            flags.insert(path, Flag::reject);
        } else {
            path = add(name);
        }
        // The modification time is set last, after content and tags are written; each file is 61
        // seconds after the one before, so file 3 must read start plus 183 seconds.
        QFile file(path);
        // QFileDevice::setFileTime needs the file open, hence the open in read-write mode without
        // writing.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(start.addSecs(i * 61), QFileDevice::FileModificationTime));
    }
    context().loader().load(dir.path());
    // Stops the test here if the count is off, since the loop below would otherwise report a
    // failure for nearly every photo.
    ASSERT_EQ(browser().allPhotos().size(), count);
    int wrong = 0;
    for (int i = 0; i < count; ++i) {
        const QString path = dir.file(QStringLiteral("DSC_%1.JPG").arg(i, 5, 10, QLatin1Char('0')));
        // Untagged files were never put in the hash, so the default Flag::none stands for them.
        if (browser().flag(path) != flags.value(path, Flag::none)
            || browser().modificationDates().value(path) != start.addSecs(i * 61)) {
            ADD_FAILURE() << qPrintable(path) << " has " << qPrintable(toString(browser().flag(path))) << ", "
                          << qPrintable(browser().modificationDates().value(path).toString(Qt::ISODate));
            // Reports at most five wrong photos and then stops, so a systematic mix-up does not
            // flood the output.
            if (++wrong == 5)
                break;
        }
    }
}

TEST_F(BrowserLoad, GroupsClassifiesAndOrdersAFolderTheSameWayAfterACopy)
{
    add(QStringLiteral("IMG_2.JPG"));
    add(QStringLiteral("IMG_2.PNG"));
    add(QStringLiteral("IMG_3.CR2"));
    add(QStringLiteral("IMG_3.DNG"));
    add(QStringLiteral("IMG_4.CR2"));
    add(QStringLiteral("IMG_4.JPG"));
    add(QStringLiteral("IMG_4.TIF"));
    add(QStringLiteral("IMG_5.CR2"));
    // Two sidecar names for one raw file; the expected rating 4 shows img_5.xmp, with the
    // extension replaced, is the one that counts, and IMG_5.CR2.xmp with the extension appended is
    // not.
    add(QStringLiteral("img_5.xmp"), sidecarWithRating(QStringLiteral("4")).toUtf8());
    add(QStringLiteral("IMG_5.CR2.xmp"), sidecarWithRating(QStringLiteral("1")).toUtf8());
    add(QStringLiteral(".hidden.jpg"));
    add(QStringLiteral("notes.txt"));
    addFolder(QStringLiteral("IMG 10"));
    addFolder(QStringLiteral("IMG 2"));
    addFolder(QStringLiteral(".cache"));
    addTagged(QStringLiteral("IMG_6.jpg"), {QStringLiteral("Picky"), QStringLiteral("pick")});
    addTagged(QStringLiteral("IMG_7.jpg"), {QStringLiteral("Pick"), QStringLiteral("Reject"), QStringLiteral("Red")});
    // Two sidecars for one key: the later name in byte order wins, on every run.
    add(QStringLiteral("IMG_8.heic"));
    // In byte order "I" sorts before "i", so img_8.xmp is the later name and its rating 5 is the
    // expected one.
    add(QStringLiteral("IMG_8.XMP"), sidecarWithRating(QStringLiteral("2")).toUtf8());
    add(QStringLiteral("img_8.xmp"), sidecarWithRating(QStringLiteral("5")).toUtf8());

    // JPG and PNG of IMG_2 stay separate photos, as do CR2 and DNG of IMG_3; IMG_4's JPG takes the
    // CR2 and TIF as companions; the hidden file, the text file and the folders are not photos;
    // IMG_6's "Picky" and "pick" give no flag, so tag names match exactly, case included; IMG_7
    // tagged both Pick and Reject shows reject.
    const QStringList expected = {
        QStringLiteral("IMG_2.JPG [] none 0"),
        QStringLiteral("IMG_2.PNG [] none 0"),
        QStringLiteral("IMG_3.CR2 [] none 0"),
        QStringLiteral("IMG_3.DNG [] none 0"),
        QStringLiteral("IMG_4.JPG [IMG_4.CR2,IMG_4.TIF] none 0"),
        QStringLiteral("IMG_5.CR2 [] none 4"),
        QStringLiteral("IMG_6.jpg [] none 0"),
        QStringLiteral("IMG_7.jpg [] reject 0"),
        QStringLiteral("IMG_8.heic [] none 5"),
    };
    context().loader().load(dir.path());
    EXPECT_EQ(describeAll(browser()), expected);
    // Subfolders come in numeric order, IMG 2 before IMG 10, and the hidden .cache is left out.
    EXPECT_EQ(names(browser().subfolders()), (QStringList{QStringLiteral("IMG 2"), QStringLiteral("IMG 10")}));
    // The other tag on IMG_7 was read, not touched.
    EXPECT_EQ(FileTags::read(dir.file(QStringLiteral("IMG_7.jpg"))),
        (QStringList{QStringLiteral("Pick"), QStringLiteral("Reject"), QStringLiteral("Red")}));

    // The copy goes to a second temporary folder that is removed when the test ends.
    TempDir elsewhere;
    const QString copy = elsewhere.file(QStringLiteral("copy"));
    QProcess cp;
    // A source ending in "/." copies the folder's contents, hidden entries included, into copy,
    // and -a keeps times and extended attributes, so the tags the load reads come along.
    cp.start(QStringLiteral("cp"), {QStringLiteral("-a"), dir.path() + QStringLiteral("/."), copy});
    // Waits up to ten seconds; a non-zero exit code means the copy cannot be trusted as complete,
    // so the test stops.
    ASSERT_TRUE(cp.waitForFinished(10000));
    ASSERT_EQ(cp.exitCode(), 0);
    context().loader().load(copy);
    EXPECT_EQ(describeAll(browser()), expected);
}

TEST_F(BrowserLoad, SidecarRatingsAreClampedAndOnlyStarsCount)
{
    // Rows: -1 and 0 read as unrated, 9 is clamped to 5, the element form with spaces around 2
    // reads as 2, bytes that are not valid UTF-8 leave the photo unrated although a Rating
    // attribute is present, and an upper-case .XMP is found like .xmp.
    const struct {
        const char *rule, *name;
        QByteArray sidecar;
        int rating;
    } rows[] = {
        {"-1 is unrated", "a", sidecarWithRating(QStringLiteral("-1")).toUtf8(), 0},
        {"0 is unrated", "b", sidecarWithRating(QStringLiteral("0")).toUtf8(), 0},
        {"9 is 5", "c", sidecarWithRating(QStringLiteral("9")).toUtf8(), 5},
        {"element form",
            "d",
            "<rdf:Description xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" "
            "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"><xmp:Rating> 2 </xmp:Rating></rdf:Description>",
            2},
        {"not UTF-8 is unrated", "e", "xmp:Rating=\"3\" \xff\xfe", 0},
        {"upper-case sidecar extension", "f", sidecarWithRating(QStringLiteral("3")).toUtf8(), 3},
    };

    for (const auto &row : rows) {
        const QString base = QString::fromUtf8(row.name);
        add(base + QStringLiteral(".jpg"));
        // Only row f gets the upper-case extension; all other sidecars end in .xmp.
        add(base + (base == QLatin1String("f") ? QStringLiteral(".XMP") : QStringLiteral(".xmp")), row.sidecar);
    }
    // All six photos load in one pass, so each row is checked against the same loaded state.
    context().loader().load(dir.path());
    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        const QString photo = dir.file(QString::fromUtf8(row.name) + QStringLiteral(".jpg"));
        EXPECT_EQ(browser().rating(photo), row.rating);
        // The ratings table holds only photos rated above zero: an explicit 0 and no rating both
        // leave no entry.
        EXPECT_EQ(browser().ratings().contains(photo), row.rating > 0);
    }
}

TEST_F(BrowserLoad, SelectsTheGroupOfTheRequestedFileAndResetsTheFilter)
{
    add(QStringLiteral("A.jpg"));
    add(QStringLiteral("IMG_1.CR2"));
    add(QStringLiteral("IMG_1.JPG"));
    addTagged(QStringLiteral("Z.jpg"), {QStringLiteral("Pick")});
    context().loader().load(dir.path());
    // The picks filter with a minimum of 2 stars leaves nothing shown: Z is the only pick and it
    // is unrated.
    browser().setFilter(FlagFilter::picks);
    browser().setMinRating(2);
    ASSERT_TRUE(browser().photos().isEmpty());

    // The requested path contains "/./" and names the raw companion; the expectations below show
    // the path is matched after normalising and through companions, so the group's JPEG becomes
    // current.
    context().loader().load(dir.path(), dir.path() + QStringLiteral("/./IMG_1.CR2"));
    EXPECT_EQ(browser().filter(), FlagFilter::all);
    EXPECT_EQ(browser().minRating(), 0);
    EXPECT_EQ(currentName(), QStringLiteral("IMG_1.JPG"));
    // The anchor is set to the same index as the selection.
    EXPECT_EQ(browser().selectionAnchor(), browser().selection());

    // A file that is not there: the first photo is current.
    context().loader().load(dir.path(), dir.file(QStringLiteral("gone.jpg")));
    // gone.jpg does not exist, so index 0, A.jpg as first by name, becomes current.
    EXPECT_EQ(currentName(), QStringLiteral("A.jpg"));
    EXPECT_EQ(browser().selection(), 0);
}

TEST_F(BrowserLoad, ReplacesTheFolderStateAndKeepsWhatALoadDoesNotOwn)
{
    const QString a = addFolder(QStringLiteral("a"));
    const QString b = addFolder(QStringLiteral("b"));
    ASSERT_TRUE(writeBytes(a + QStringLiteral("/1.jpg"), "x"));
    ASSERT_TRUE(writeBytes(a + QStringLiteral("/2.jpg"), "x"));
    ASSERT_TRUE(writeBytes(b + QStringLiteral("/notes.txt"), "x"));
    context().loader().load(a);
    browser().setMode(ViewMode::loupe);
    // State of several kinds is set here: mode, picked and selection belong to the view, while
    // revisions and thumb size are expected to survive every load below.
    browser().setPicked({a + QStringLiteral("/1.jpg"), a + QStringLiteral("/2.jpg")});
    browser().setSelection(1);
    browser().setRevisions({{a + QStringLiteral("/1.jpg"), 2}});
    browser().setThumbSize(ThumbSize::large);

    // Same folder again: mode stays, selection and picked are reset.
    context().loader().load(a);
    EXPECT_EQ(browser().mode(), ViewMode::loupe);
    EXPECT_TRUE(browser().picked().isEmpty());
    EXPECT_EQ(browser().selection(), 0);

    // A folder without photos always ends in the grid.
    context().loader().load(b);
    // Folder b holds only notes.txt, so there are no photos and the mode falls back to grid even
    // from loupe, while revisions, thumb size and the stored lastFolder show what the load leaves
    // alone or records.
    EXPECT_EQ(browser().mode(), ViewMode::grid);
    EXPECT_TRUE(browser().photos().isEmpty());
    EXPECT_EQ(browser().current(), QString());
    EXPECT_EQ(browser().revisions().value(a + QStringLiteral("/1.jpg")), 2);
    EXPECT_EQ(browser().thumbSize(), ThumbSize::large);
    EXPECT_EQ(defaults().string(QStringLiteral("lastFolder")), b);

    // An unreadable folder loads as an empty one.
    context().loader().load(dir.file(QStringLiteral("missing")));
    // The unreadable path is still recorded as the current folder, with empty photo and subfolder
    // lists.
    EXPECT_EQ(browser().folder(), dir.file(QStringLiteral("missing")));
    EXPECT_TRUE(browser().allPhotos().isEmpty());
    EXPECT_TRUE(browser().subfolders().isEmpty());
}

TEST_F(BrowserLoad, SubdirectoriesAreVisibleFoldersInNameOrder)
{
    addFolder(QStringLiteral("b"));
    addFolder(QStringLiteral("A"));
    addFolder(QStringLiteral("IMG 10"));
    addFolder(QStringLiteral("IMG 9"));
    addFolder(QStringLiteral(".hidden"));
    add(QStringLiteral("file.jpg"));
    // A symbolic link named link pointing to A is listed as a folder of its own, while the hidden
    // folder and the file are not.
    ASSERT_EQ(::symlink("A", QFile::encodeName(dir.file(QStringLiteral("link"))).constData()), 0);
    // A before b shows case is ignored, and IMG 9 before IMG 10 shows numbers in names compare by
    // value.
    EXPECT_EQ(names(FolderListing::subdirectories(dir.path())),
        (QStringList{QStringLiteral("A"),
            QStringLiteral("b"),
            QStringLiteral("IMG 9"),
            QStringLiteral("IMG 10"),
            QStringLiteral("link")}));
    // A folder that does not exist lists as empty rather than failing.
    EXPECT_TRUE(FolderListing::subdirectories(dir.file(QStringLiteral("nothing"))).isEmpty());
}

// A folder inside a cloud-storage location, with a fetch the test controls.
class BrowserCloudLoad : public BrowserFixture
{
protected:
    void SetUp() override
    {
        // The folder sits under the home directory's cloud-storage path so CloudFiles::provider
        // recognises it; the process id and a rising serial give every test and every parallel run
        // a folder of its own.
        cloud = QDir::homePath() + QStringLiteral("/Library/CloudStorage/OneDrive-Test/Photos")
            + QString::number(QCoreApplication::applicationPid()) + QStringLiteral("-") + QString::number(++serial);
        ASSERT_TRUE(QDir().mkpath(cloud));
        ASSERT_EQ(CloudFiles::provider(cloud), QStringLiteral("OneDrive"));
    }

    void TearDown() override
    {
        // Releases the semaphore a hundred times so any fetch still blocked in acquire returns,
        // then drains background work before the folder is removed, so no worker writes into a
        // deleted path.
        release.release(100);
        drainBackgroundWork();
        QDir(cloud).removeRecursively();
    }

    // The fetch fills the placeholder with a sidecar of this rating once the test releases it.
    void fetchWithRating(int rating)
    {
        // Each fetch blocks on the semaphore until the test calls release once, then writes a
        // sidecar with the given rating over the placeholder and returns writeBytes's result.
        context().cloudClient().setFetchBackend([this, rating](const QString &path) {
            release.acquire();
            return writeBytes(path, sidecarWithRating(QString::number(rating)).toUtf8());
        });
    }

    QString cloud;
    QSemaphore release;
    // Static inline, so one counter is shared by every instance and each test gets a new number.
    static inline int serial = 0;
};

TEST_F(BrowserCloudLoad, OnlineOnlySidecarIsReadInTheBackgroundOnceFetched)
{
    const QString photo = cloud + QStringLiteral("/IMG_1.jpg");
    ASSERT_TRUE(writeBytes(photo, "local"));
    // The photo has local bytes but its sidecar is a placeholder: the load does not wait for it,
    // leaves the rating at 0, records the sidecar as pending for the photo and does not mark the
    // photo cloud-only.
    ASSERT_TRUE(makePlaceholder(cloud + QStringLiteral("/IMG_1.xmp")));
    fetchWithRating(4);
    context().loader().load(cloud);
    EXPECT_EQ(browser().rating(photo), 0);
    EXPECT_EQ(browser().pendingSidecars().value(photo), cloud + QStringLiteral("/IMG_1.xmp"));
    EXPECT_FALSE(browser().cloud().cloudOnly().contains(photo));

    // The spy is made before the release so the ratingsChanged signal from the background read
    // cannot be missed; wait runs the event loop for up to five seconds.
    QSignalSpy ratings(&browser(), &Browser::ratingsChanged);
    release.release();
    ASSERT_TRUE(ratings.wait(5000));
    EXPECT_EQ(browser().rating(photo), 4);
    // Once read, the sidecar leaves the pending table.
    EXPECT_TRUE(browser().pendingSidecars().isEmpty());
}

TEST_F(BrowserCloudLoad, LateSidecarRatingNeverOverridesTheUserOrAnotherFolder)
{
    const QString photo = cloud + QStringLiteral("/IMG_1.jpg");
    ASSERT_TRUE(writeBytes(photo, "local"));
    ASSERT_TRUE(makePlaceholder(cloud + QStringLiteral("/IMG_1.xmp")));

    const struct {
        const char *rule;
        bool otherFolder;
        int userRating;
        int expected;
    } rows[] = {
        {"a rating given meanwhile stays", false, 2, 2},
        {"another folder opened meanwhile: dropped", true, 0, 0},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        // Each row starts from a fresh placeholder, since the previous row's fetch replaced it
        // with a real sidecar.
        ASSERT_TRUE(makePlaceholder(cloud + QStringLiteral("/IMG_1.xmp")));
        fetchWithRating(5);
        context().loader().load(cloud);
        // A user rating set between the load and the fetch; the later sidecar value of 5 must not
        // replace it.
        if (row.userRating)
            browser().tables().replace({{photo, row.userRating}});
        // Opening the temporary folder before the fetch finishes makes the late result belong to a
        // folder no longer shown, so it is dropped.
        if (row.otherFolder)
            context().loader().load(dir.path());
        release.release();
        drainBackgroundWork();
        EXPECT_EQ(browser().rating(photo), row.expected);
        if (row.otherFolder) {
            context().loader().load(cloud);
            EXPECT_EQ(browser().rating(photo), 5); // local now: read at load
        }
    }
}

TEST_F(BrowserCloudLoad, PhotosWithAnOnlineOnlyFileAreMarkedOnlyInCloudLocations)
{
    // A is a placeholder photo, B's JPEG is local but its NEF companion is a placeholder, and C is
    // all local; A and B are expected marked, so a group counts if any of its files is online
    // only, and the mark is keyed by the shown photo.
    ASSERT_TRUE(makePlaceholder(cloud + QStringLiteral("/A.jpg")));
    ASSERT_TRUE(writeBytes(cloud + QStringLiteral("/B.JPG"), "local"));
    ASSERT_TRUE(makePlaceholder(cloud + QStringLiteral("/B.NEF")));
    ASSERT_TRUE(writeBytes(cloud + QStringLiteral("/C.jpg"), "local"));
    context().loader().load(cloud);
    EXPECT_EQ(browser().cloud().cloudOnly(),
        (QSet<QString>{cloud + QStringLiteral("/A.jpg"), cloud + QStringLiteral("/B.JPG")}));

    // The same placeholders outside a cloud location are never tested.
    ASSERT_TRUE(makePlaceholder(dir.file(QStringLiteral("A.jpg"))));
    ASSERT_TRUE(makePlaceholder(dir.file(QStringLiteral("A.xmp"))));
    // A.xmp is a placeholder too, yet outside a cloud location no sidecar is left pending.
    context().loader().load(dir.path());
    EXPECT_TRUE(browser().cloud().cloudOnly().isEmpty());
    EXPECT_TRUE(browser().pendingSidecars().isEmpty());
}

TEST_F(BrowserLoad, FinishedDownloadRaisesTheRevisionAndReadsAMissingRating)
{
    const QString photo = add(QStringLiteral("P.jpg"));
    const QString rated = add(QStringLiteral("R.jpg"));
    context().loader().load(dir.path());
    // R gets a rating before its sidecar exists; P has none.
    browser().tables().replace({{rated, 1}});
    add(QStringLiteral("P.xmp"), sidecarWithRating(QStringLiteral("3")).toUtf8());
    add(QStringLiteral("R.xmp"), sidecarWithRating(QStringLiteral("5")).toUtf8());

    // P is reported twice and its revision reaches 2, one per report; its sidecar, written after
    // the load, is read and gives 3, while R's sidecar 5 is read but the rating already known
    // stays.
    context().loader().didFinishDownloading(photo);
    context().loader().didFinishDownloading(photo);
    context().loader().didFinishDownloading(rated);
    drainBackgroundWork();
    EXPECT_EQ(browser().revisions().value(photo), 2);
    EXPECT_EQ(browser().rating(photo), 3);
    EXPECT_EQ(browser().rating(rated), 1); // a rating already known stays
}

TEST_F(BrowserLoad, ALateRatingLeavesAFilterItNoLongerMatches)
{
    const QString a = add(QStringLiteral("A.jpg"));
    add(QStringLiteral("B.jpg"));
    context().loader().load(dir.path());
    // Unreviewed shows both photos while neither has a flag or rating; the rating that arrives for
    // A after a download removes A from the shown list without another setFilter call.
    browser().setFilter(FlagFilter::unreviewed);
    ASSERT_EQ(shownNames(), (QStringList{QStringLiteral("A.jpg"), QStringLiteral("B.jpg")}));
    add(QStringLiteral("A.xmp"), sidecarWithRating(QStringLiteral("2")).toUtf8());
    context().loader().didFinishDownloading(a);
    drainBackgroundWork();
    EXPECT_EQ(shownNames(), QStringList{QStringLiteral("B.jpg")});
}

TEST_F(BrowserLoad, AReloadKeepsOneCopyOfEachPathAndOfTheList)
{
    // A folder of a hundred thousand photos holds mostly paths: every table names a photo with the one
    // string of the photo list, also after reloads that find the same files or one more, and the shown
    // list is that list while nothing is filtered out.
    addTagged(QStringLiteral("IMG_1.CR2"), {QStringLiteral("Pick")});
    add(QStringLiteral("IMG_1.JPG"));
    add(QStringLiteral("IMG_1.xmp"), sidecarWithRating(QStringLiteral("3")).toUtf8());
    addTagged(QStringLiteral("IMG_2.jpg"), {QStringLiteral("Reject")});
    add(QStringLiteral("IMG_3.jpg"));
    // Three loads of one folder: the first, one that finds the same files, and one after IMG_4 is
    // added.
    for (const char *load : {"first load", "same files", "one file more"}) {
        SCOPED_TRACE(load);
        if (QByteArrayView(load) == "one file more")
            add(QStringLiteral("IMG_4.jpg"));
        context().loader().load(dir.path());
        const QStringList &all = browser().allPhotos();
        // isSharedWith compares the strings' shared data, not their contents, so a table key that
        // is an equal but separate string fails.
        auto listed = [&all](const QString &photo) {
            return std::any_of(all.cbegin(), all.cend(), [&photo](const QString &p) {
                return p.isSharedWith(photo);
            });
        };
        for (const QString &photo : browser().modificationDates().keys())
            EXPECT_TRUE(listed(photo)) << "date of " << photo.toStdString();
        for (const QString &photo : browser().flags().keys())
            EXPECT_TRUE(listed(photo)) << "flag of " << photo.toStdString();
        for (const QString &photo : browser().ratings().keys())
            EXPECT_TRUE(listed(photo)) << "rating of " << photo.toStdString();
        for (const QString &photo : browser().companions().keys())
            EXPECT_TRUE(listed(photo)) << "companions of " << photo.toStdString();
        // Every photo has a date; two flags come from the IMG_1 group's Pick and IMG_2's Reject;
        // one rating from the IMG_1 sidecar; one companion entry for the IMG_1 group.
        EXPECT_EQ(browser().modificationDates().size(), all.size());
        EXPECT_EQ(browser().flags().size(), 2);
        EXPECT_EQ(browser().ratings().size(), 1);
        EXPECT_EQ(browser().companions().size(), 1);
        // With nothing filtered out the shown list shares its data with the full list rather than
        // being a second copy.
        EXPECT_TRUE(browser().photos().isSharedWith(all));
    }
    // IMG_1's two files make one photo, so five files after IMG_4 is added give four photos.
    EXPECT_EQ(browser().allPhotos().size(), 4);
}
