/*
 * Tests the folder tree, which keeps one node per folder path however that path is spelled. Each
 * node runs background looks at the folder's existence, its photo count, its subfolder listing and
 * its cloud state. A call on the node starts each of these off the calling thread, and the node
 * publishes through a signal only when the answer changes. A second request while one runs is not
 * doubled, and a known answer is taken again only when forced. The tests wait with signal spies or
 * QTest polling, and they pass in a listing function or a fake clock where timing must be
 * controlled.
 */
#include "library/FolderTree.h"

#include "HeldLooks.h"
#include "TestSupport.h"
#include "platform/DiskLook.h"
#include "platform/FolderListing.h"

#include <QDir>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

#include <atomic>

#include <gtest/gtest.h>

using namespace quorl;
using quorl::test::TempDir;

namespace
{

// Creates each name under the temporary folder, with any missing parents. ASSERT_TRUE inside a
// void helper returns only from the helper, so a failed mkpath is reported but the test goes on.
void makeFolders(const TempDir &dir, const QStringList &names)
{
    for (const QString &name : names)
        ASSERT_TRUE(QDir().mkpath(dir.file(name)));
}

// Turns names relative to the temporary folder into full paths, for comparing with a node's
// children.
QStringList paths(const TempDir &dir, const QStringList &names)
{
    QStringList out;
    for (const QString &name : names)
        out.append(dir.file(name));
    return out;
}

} // namespace

TEST(FolderTree, OneNodePerStandardizedPath)
{
    TempDir dir;
    makeFolders(dir, {QStringLiteral("a"), QStringLiteral("b")});
    DiskLooks looks;
    FolderTree tree(looks);
    // Standardizing makes every spelling below resolve to this node. The trailing slash of this
    // first call is what the node keeps as its url, as checked after the loop.
    FolderNode *first = tree.node(dir.file(QStringLiteral("a/")));

    const struct {
        const char *rule;
        QString path;
    } rows[] = {
        {"plain path", dir.file(QStringLiteral("a"))},
        {"trailing slash", dir.file(QStringLiteral("a/"))},
        {"through a sibling and ..", dir.file(QStringLiteral("b/../a"))},
        {"current-folder component", dir.file(QStringLiteral("./a"))},
        {"doubled slash", dir.path() + QStringLiteral("//a")},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        EXPECT_EQ(tree.node(row.path), first);
    }
    EXPECT_EQ(first->url(), dir.file(QStringLiteral("a/"))) << "the node keeps the path of the first call";
    EXPECT_NE(tree.node(dir.file(QStringLiteral("b"))), first);
}

TEST(FolderTree, ExistenceIsLookedAtInTheBackgroundAndRepublishedOnlyWhenItChanges)
{
    TempDir dir;
    makeFolders(dir, {QStringLiteral("gone")});
    ASSERT_TRUE(test::writeBytes(dir.file(QStringLiteral("file.jpg")), "x"));
    DiskLooks looks;
    FolderTree tree(looks);
    // Starts a look at a path that is not a folder and waits until the node reports it missing. A
    // node starts out as existing, so waiting for false is waiting for the look to finish.
    const auto looked = [&tree](const QString &path) {
        FolderNode *node = tree.node(path);
        node->refreshExists();
        EXPECT_TRUE(QTest::qWaitFor([node] {
            return !node->exists();
        }));
        return node->exists();
    };
    EXPECT_FALSE(looked(dir.file(QStringLiteral("file.jpg")))) << "a file is no folder";
    EXPECT_FALSE(looked(dir.file(QStringLiteral("never"))));

    FolderNode *node = tree.node(dir.file(QStringLiteral("gone")));
    EXPECT_TRUE(node->exists()) << "a folder not looked at yet is not shown missing";
    // The spy counts only changes of the answer. It shows both that an unchanged look publishes
    // nothing and that the later change publishes exactly once.
    QSignalSpy spy(node, &FolderNode::existsChanged);
    node->refreshExists();
    QTRY_VERIFY(!node->isLooking());
    EXPECT_EQ(spy.count(), 0) << "an unchanged answer publishes nothing";
    // Removing the folder does not touch the node until a look is asked for.
    ASSERT_TRUE(QDir(dir.file(QStringLiteral("gone"))).removeRecursively());
    EXPECT_TRUE(node->exists()) << "existence changes only through a look";
    node->refreshExists();
    node->refreshExists(); // one look at a time
    // One signal for two calls confirms that the second call started no look of its own.
    ASSERT_TRUE(spy.wait(5000));
    EXPECT_FALSE(node->exists());
    EXPECT_EQ(node->look(), PathLook::missing);
    QTRY_VERIFY(!node->isLooking());
    EXPECT_EQ(spy.count(), 1);
}

// A share that falls asleep: the looks, the listing and the count wait on threads of their own, nothing of the
// window's waits for them, and once the time limit passed the folder is shown as not answering; when the disk
// answers again, the next look finds it.
TEST(FolderTree, AFolderWhoseDiskDoesNotAnswerIsShownAsNotAnswering)
{
    TempDir dir;
    makeFolders(dir, {QStringLiteral("Share/Shots")});
    const QString share = dir.file(QStringLiteral("Share"));
    DiskLooks looks;
    FolderTree tree(looks);
    FolderNode *node = tree.node(share);
    // setLimit returns the previous limit so it can be put back once the share is released. A
    // limit of 300 ms keeps the wait for the timeout short.
    const std::chrono::milliseconds limit = looks.setLimit(std::chrono::milliseconds(300));
    {
        // While this object lives, looks at the share do not answer. Its scope ends before the
        // limit is restored, so the later look reaches the disk.
        test::HeldLooks asleep(looks, share);
        QSignalSpy spy(node, &FolderNode::existsChanged);
        // Each of these would wait for the disk, and the disk never answers while the case holds it.
        node->refreshExists();
        node->loadCount(true);
        node->loadChildren(true);
        // Waits until a look has actually reached the held share before waiting for the timeout's
        // signal.
        ASSERT_TRUE(asleep.waitForLook());
        ASSERT_TRUE(spy.wait(5000));
        EXPECT_EQ(node->look(), PathLook::noAnswer);
        EXPECT_FALSE(node->exists());
        QTRY_VERIFY(!node->isCounting() && !node->isLoading());
        // A count that ran into the limit leaves no number at all, rather than zero.
        EXPECT_FALSE(node->photoCount().has_value());
        EXPECT_FALSE(node->children().has_value()) << "a listing that did not answer is asked for again later";
        EXPECT_EQ(spy.count(), 1);
    }
    looks.setLimit(limit);
    // With the share released, a fresh look finds the folder again. The non-forced listing then
    // runs, because the timed-out listing kept no children.
    node->refreshExists();
    QTRY_COMPARE(node->look(), PathLook::folder);
    node->loadChildren(false);
    QTRY_VERIFY(node->children().has_value());
    EXPECT_EQ(*node->children(), paths(dir, {QStringLiteral("Share/Shots")}));
}

TEST(FolderTree, CountsDistinctPhotoNamesOnly)
{
    TempDir dir;
    // The names cover a RAW and a JPEG sharing a base name in different cases, a hidden file, a
    // sidecar and an unrelated file.
    for (const char *name : {"A.CR2", "a.jpg", "b.JPG", ".c.jpg", "d.xmp", "notes.txt"})
        ASSERT_TRUE(test::writeBytes(dir.file(QString::fromLatin1(name)), "x"));
    EXPECT_EQ(FolderNode::countPhotos(dir.path()), 2)
        << "a RAW+JPEG pair counts once, hidden files, sidecars and other files not at all";
    // A folder that does not exist counts as zero instead of failing.
    EXPECT_EQ(FolderNode::countPhotos(dir.file(QStringLiteral("missing"))), 0);
}

TEST(FolderTree, CountIsTakenOnceUnlessForced)
{
    TempDir dir;
    ASSERT_TRUE(test::writeBytes(dir.file(QStringLiteral("one.jpg")), "x"));
    DiskLooks looks;
    FolderTree tree(looks);
    FolderNode *node = tree.node(dir.path());
    EXPECT_FALSE(node->photoCount().has_value());
    QSignalSpy spy(node, &FolderNode::photoCountChanged);
    node->loadCount(false);
    node->loadCount(true); // a count already runs: not doubled
    ASSERT_TRUE(spy.wait(5000));
    EXPECT_EQ(node->photoCount(), 1);

    ASSERT_TRUE(test::writeBytes(dir.file(QStringLiteral("two.nef")), "x"));
    // The count is already known, so without force nothing starts even though a second photo was
    // added. The forced count then finds 2, and the spy has seen one signal per finished count.
    node->loadCount(false);
    EXPECT_FALSE(node->isCounting()) << "a known count is not taken again without force";
    node->loadCount(true);
    ASSERT_TRUE(spy.wait(5000));
    EXPECT_EQ(node->photoCount(), 2);
    EXPECT_EQ(spy.count(), 2);
}

TEST(FolderTree, ExpandingLoadsSubfoldersOnceInNameOrder)
{
    TempDir dir;
    makeFolders(dir,
        {QStringLiteral("2024/10"),
            QStringLiteral("2024/9"),
            QStringLiteral("2024/.hidden"),
            QStringLiteral("2024/Alpha"),
            QStringLiteral("2024/beta")});
    ASSERT_TRUE(test::writeBytes(dir.file(QStringLiteral("2024/file.jpg")), "x"));
    // Atomic, because the listing function runs on a worker thread while the test reads the
    // counter.
    std::atomic<int> listings = 0;
    DiskLooks looks;
    FolderTree tree(looks, [&listings](const QString &folder) {
        ++listings;
        return FolderListing::subdirectories(folder);
    });
    FolderNode *node = tree.node(dir.file(QStringLiteral("2024")));
    QSignalSpy spy(node, &FolderNode::childrenChanged);
    node->setExpanded(true);
    // Expanding a node whose subfolders are not known starts a listing at once.
    EXPECT_TRUE(node->isLoading());
    node->setExpanded(true); // already loading: nothing more
    ASSERT_TRUE(spy.wait(5000));
    // Hidden folders and plain files are left out. 9 sorts before 10, so numbers compare by value,
    // and Alpha sorts before beta, so letter case does not decide the order.
    EXPECT_EQ(*node->children(),
        paths(dir,
            {QStringLiteral("2024/9"),
                QStringLiteral("2024/10"),
                QStringLiteral("2024/Alpha"),
                QStringLiteral("2024/beta")}));
    EXPECT_FALSE(node->isLoading());

    node->setExpanded(false);
    EXPECT_TRUE(node->children().has_value()) << "collapsing keeps the loaded subfolders";
    node->setExpanded(true);
    // The subfolders are known, so neither expanding again nor a non-forced load lists the folder
    // a second time.
    node->loadChildren(false);
    EXPECT_FALSE(node->isLoading()) << "known subfolders are not listed again without force";
    EXPECT_EQ(listings, 1);
    // Delivers any queued signals, so a late publish would show in the spy count.
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count(), 1);
}

TEST(FolderTree, UnreadableFolderLoadsAsEmptyAndIsNotRetried)
{
    TempDir dir;
    DiskLooks looks;
    FolderTree tree(looks);
    FolderNode *node = tree.node(dir.file(QStringLiteral("missing")));
    QSignalSpy spy(node, &FolderNode::childrenChanged);
    // The folder does not exist, so the listing fails. The node still gets an empty list, and that
    // list counts as known.
    node->loadChildren(false);
    ASSERT_TRUE(spy.wait(5000));
    ASSERT_TRUE(node->children().has_value());
    EXPECT_TRUE(node->children()->isEmpty());
    // Because the empty list is known, a non-forced load starts nothing.
    node->loadChildren(false);
    EXPECT_FALSE(node->isLoading());
}

TEST(FolderTree, OverlappingForcedLoadsEndWithTheNewestListing)
{
    TempDir dir;
    makeFolders(dir, {QStringLiteral("old")});
    // The first listing reads the folder, then is held on its worker until the second load was asked for.
    QSemaphore firstRead;
    QSemaphore firstMayReturn;
    std::atomic<int> listings = 0;
    DiskLooks looks;
    // The first call lists the folder, signals that it has read, and then blocks until released.
    // Later calls list and return at once.
    FolderTree tree(looks, [&](const QString &folder) {
        const bool first = listings++ == 0;
        QStringList list = FolderListing::subdirectories(folder);
        if (first) {
            firstRead.release();
            firstMayReturn.acquire();
        }
        return list;
    });
    FolderNode *node = tree.node(dir.path());
    QSignalSpy spy(node, &FolderNode::childrenChanged);
    node->loadChildren(true);
    // Waits until the first listing has read the folder, so the folder made next cannot be in it.
    ASSERT_TRUE(firstRead.tryAcquire(1, 5000));
    makeFolders(dir, {QStringLiteral("new")});
    node->loadChildren(true); // e.g. "New Folder" refreshing its parent while the first load runs
    // The stale first listing is released only after the second load was requested, which forces
    // the overlap the test needs.
    firstMayReturn.release();
    ASSERT_TRUE(spy.wait(5000));
    EXPECT_EQ(*node->children(), paths(dir, {QStringLiteral("new"), QStringLiteral("old")}))
        << "the older listing never publishes over the newer one";
    EXPECT_FALSE(node->isLoading());
    // The stale listing was dropped and the folder listed once more: no listing is left to publish.
    EXPECT_EQ(listings, 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(node->children()->size(), 2);
}

TEST(FolderTree, CloudChecksOnlyInsideCloudStorageAndAtMostEvery20Seconds)
{
    TempDir dir;
    makeFolders(dir, {QStringLiteral("Library/CloudStorage/Dropbox/Shots"), QStringLiteral("Local")});
    // The node reads the time from this clock, so each row can place "now" at an exact distance
    // from the last check.
    QDateTime clock = QDateTime::currentDateTimeUtc();
    FolderNode::setClockForTesting([&clock] {
        return clock;
    });
    DiskLooks looks;
    FolderTree tree(looks);

    FolderNode *local = tree.node(dir.file(QStringLiteral("Local")));
    // Even a forced call on a folder outside a Library/CloudStorage path starts nothing and
    // records no time.
    local->loadCloudState(true);
    EXPECT_FALSE(local->isCheckingCloud()) << "a folder outside cloud storage is never checked";
    EXPECT_FALSE(local->cloudCheckedAt().has_value());
    EXPECT_FALSE(local->cloud().has_value());

    FolderNode *node = tree.node(dir.file(QStringLiteral("Library/CloudStorage/Dropbox/Shots")));
    node->loadCloudState(false);
    ASSERT_TRUE(node->isCheckingCloud());
    node->loadCloudState(true);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !node->isCheckingCloud();
        },
        5000));
    const QDateTime firstEnd = *node->cloudCheckedAt();

    const struct {
        const char *rule;
        qint64 secondsLater;
        bool force;
        bool checks;
    } rows[] = {
        {"19 s after the last check ended: skipped", 19, false, false},
        {"forced: runs at once", 19, true, true},
        {"20 s after the last check ended: runs", 20, false, true},
    };

    // Each row measures from the end of the previous check, forced or not. A skipped row leaves
    // that end unchanged.
    QDateTime lastEnd = firstEnd;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        clock = lastEnd.addSecs(row.secondsLater);
        node->loadCloudState(row.force);
        EXPECT_EQ(node->isCheckingCloud(), row.checks);
        // Waits for any check to end, so the next row starts with none running.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return !node->isCheckingCloud();
            },
            5000));
        if (row.checks) {
            EXPECT_EQ(*node->cloudCheckedAt(), clock) << "the window is measured from the end of the check";
        }
        lastEnd = *node->cloudCheckedAt();
    }
    // Resets the node clock with an empty function so that later tests use the real time.
    FolderNode::setClockForTesting({});
}
