/*
 * Tests the sidebar model that lists favourites and locations over the browser, a folder tree of
 * the test's own and a volume monitor whose mounted list the test sets. The fixture builds the
 * model lazily on first use, so a test can make folders and set favourites before any row exists.
 * Helpers find a top-level row of a folder within one section by counting header rows, or a child
 * row one level under a parent. Folder looks, counts and children arrive later than the change
 * that asks for them, so tests change favourites, mounts, disk contents or the open folder and
 * then wait for the model to show the result.
 */
#include "library/SidebarModel.h"

#include "HeldLooks.h"
#include "browser/BrowserFixture.h"
#include "browsing/FolderLoader.h"
#include "browsing/FolderOpener.h"
#include "library/FolderTree.h"
#include "library/Location.h"
#include "platform/VolumeMonitor.h"

#include <QSignalSpy>
#include <QTest>

using namespace quorl;
using namespace quorl::test;

namespace
{

// Members depend on those declared before them: tree is built on looks, and the volume monitor's
// lambda reads mounted through this. Declaration order therefore matters to construction.
class SidebarModelTest : public BrowserFixture
{
protected:
    // The first call builds the model over browser(), tree and volumes, and later calls return
    // that same model. A test that sets favourites before its first call sees them in the very
    // first rows read.
    SidebarModel &model()
    {
        if (!m_model)
            m_model = std::make_unique<SidebarModel>(browser(), tree, volumes);
        return *m_model;
    }

    // Lists the display text of every top-level row in order, headers and hints included. For
    // favourites {b, a} this gives FAVORITES, b, a, LOCATIONS, then each location's title.
    QStringList topTexts()
    {
        QStringList texts;
        for (int row = 0; row < model().rowCount(); ++row)
            texts.append(model().index(row, 0).data().toString());
        return texts;
    }

    // The first top-level folder row of this folder in the given section (0 favourites, 1 locations).
    QModelIndex topRow(const QString &folder, int section)
    {
        // seen counts the headers passed so far: -1 before the first, 0 under favourites, 1 under
        // locations. A folder that is both a favourite and a location therefore yields a different
        // row for each section.
        int seen = -1;
        for (int row = 0; row < model().rowCount(); ++row) {
            const QModelIndex index = model().index(row, 0);
            if (model().kind(index) == SidebarModel::Kind::header)
                ++seen;
            else if (seen == section && model().path(index) == folder)
                return index;
        }
        // An invalid index means the folder has no row in that section. Tests use isValid() to see
        // a row come or go.
        return {};
    }

    // Searches only the direct children of parent, not deeper levels. It returns an invalid index
    // when no child has that path.
    QModelIndex childRow(const QModelIndex &parent, const QString &folder)
    {
        for (int row = 0; row < model().rowCount(parent); ++row) {
            const QModelIndex index = model().index(row, 0, parent);
            if (model().path(index) == folder)
                return index;
        }
        return {};
    }

    // An invalid QVariant here means the row shows no count. The tests expect that for zero
    // counts, subfolder rows and every location row.
    static QVariant count(const QModelIndex &index) { return index.data(SidebarModel::CountRole); }

    // QTest::qWaitFor keeps processing events while it polls, so results posted from off-thread
    // looks are delivered. The test fails if the condition is still false after 5000 ms.
    void waitUntil(const std::function<bool()> &condition) { ASSERT_TRUE(QTest::qWaitFor(condition, 5000)); }

    DiskLooks looks; // the rows' looks at their folders, the test's own
    FolderTree tree{looks}; // the test's own registry: nodes never leak into other tests
    // The mounted volumes, as the test sets them: folders standing in for cards.
    QStringList mounted;
    // The monitor asks this lambda for the mounted folders. Tests edit mounted and then call
    // volumes.check() to make it look again.
    VolumeMonitor volumes{[this] {
        return mounted;
    }};

private:
    // Declared last, so it is destroyed first, before the volumes, tree and looks it was built on.
    std::unique_ptr<SidebarModel> m_model;
};

} // namespace

TEST_F(SidebarModelTest, FavoritesThenLocationsWithAHintWhenThereAreNoFavorites)
{
    // Favourites are listed in the order given (b before a), under a FAVORITES header. LOCATIONS
    // then follows, with one row per entry of Location::all(volumes).
    const QString a = addFolder(QStringLiteral("a"));
    const QString b = addFolder(QStringLiteral("b"));
    browser().setFavorites({b, a});
    QStringList expected = {
        QStringLiteral("FAVORITES"), QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("LOCATIONS")};
    for (const Location &location : Location::all(volumes))
        expected.append(location.title);
    EXPECT_EQ(topTexts(), expected);
    // favoriteOffset is the row's position among the favourites: b is 0 and a is 1. favoriteIndex
    // maps position 0 back to b's row.
    EXPECT_EQ(model().favoriteOffset(topRow(a, 0)), 1);
    EXPECT_EQ(model().favoriteIndex(0), topRow(b, 0));

    // With no favourites, the section keeps its header and puts a single hint row at top-level row
    // 1.
    browser().setFavorites({});
    EXPECT_EQ(topTexts().mid(0, 3),
        (QStringList{QStringLiteral("FAVORITES"),
            QStringLiteral("Right-click any folder \u203a Add to Favorites"),
            QStringLiteral("LOCATIONS")}));
    EXPECT_EQ(model().kind(model().index(1, 0)), SidebarModel::Kind::hint);
}

TEST_F(SidebarModelTest, ACardMountedOrEjectedComesAndGoesInTheLocations)
{
    const QString card = addFolder(QStringLiteral("EOS_DIGITAL"));
    EXPECT_FALSE(topRow(card, 1).isValid());

    // A mount is made by adding the folder to mounted and asking the monitor to check. The
    // location row appears only once the change reaches the model, hence the wait.
    mounted = {card};
    volumes.check();
    waitUntil([&] {
        return topRow(card, 1).isValid();
    });
    // The mounted folder's row is titled with the folder's own name.
    EXPECT_EQ(topRow(card, 1).data().toString(), QStringLiteral("EOS_DIGITAL"));

    // Emptying mounted and checking again removes the card's location row.
    mounted.clear();
    volumes.check();
    waitUntil([&] {
        return !topRow(card, 1).isValid();
    });
}

TEST_F(SidebarModelTest, LocationRowsHaveFixedTitlesAndNoCounts)
{
    // The test expects home/Pictures among the locations. Making it a favourite as well gives the
    // folder one row in each section.
    const QString home = QDir::homePath();
    ASSERT_TRUE(writeImage(home + QStringLiteral("/Pictures/p.jpg")));
    browser().setFavorites({home + QStringLiteral("/Pictures")});
    const QModelIndex location = topRow(home + QStringLiteral("/Pictures"), 1);
    const QModelIndex favorite = topRow(home + QStringLiteral("/Pictures"), 0);
    ASSERT_TRUE(location.isValid());
    EXPECT_TRUE(location.data(SidebarModel::FixedTitleRole).toBool());
    EXPECT_FALSE(favorite.data(SidebarModel::FixedTitleRole).toBool());
    // The two rows of one folder share one node in the tree, so a look or count done for either is
    // seen by both.
    EXPECT_EQ(model().node(location), model().node(favorite)) << "one node serves both rows";

    // Starts the counts for the rows in view. The favourite's count arrives later, so the check
    // waits for it.
    model().visibleRowsAppeared();
    waitUntil([&] {
        return count(favorite).isValid();
    });
    EXPECT_EQ(count(favorite).toInt(), 1);
    EXPECT_FALSE(count(location).isValid()) << "locations never show a count";
}

TEST_F(SidebarModelTest, CountsFollowTheOpenFolderAndTheNodes)
{
    // Sets up three favourites. open holds 1.jpg, 2.jpg and 2.CR2; full holds two JPEGs and a
    // subfolder, sub, with a third; empty holds nothing.
    const QString open = addFolder(QStringLiteral("open"));
    const QString full = addFolder(QStringLiteral("full"));
    const QString empty = addFolder(QStringLiteral("empty"));
    const QString sub = addFolder(QStringLiteral("full/sub"));
    for (const char *name : {"open/1.jpg", "open/2.jpg", "open/2.CR2", "full/a.jpg", "full/b.jpg", "full/sub/c.jpg"})
        add(QString::fromLatin1(name));
    browser().setFavorites({open, full, empty});
    // Opens a folder in the browser and waits for loading to end, so the open folder's count comes
    // from the browser's photos.
    context().opener().goTo(open);
    QTRY_VERIFY(!context().loader().isLoading());
    model().visibleRowsAppeared();
    // photoCount is an optional, so this waits until each node has been counted. empty's count of
    // 0 still counts as present.
    waitUntil([&] {
        return tree.node(full)->photoCount() && tree.node(empty)->photoCount() && tree.node(open)->photoCount();
    });

    FolderNode *fullNode = tree.node(full);
    // Loads full's subfolders so that its favourite row gets a child row for sub.
    fullNode->loadChildren();
    waitUntil([&] {
        return fullNode->children().has_value();
    });
    const QModelIndex subRow = childRow(topRow(full, 0), sub);
    ASSERT_TRUE(subRow.isValid());

    // Gives the expected CountRole data per row. open shows 2 because 2.jpg and 2.CR2 count once
    // as a pair. full shows 2 without sub's photo. empty's 0 and the subfolder row show nothing.
    const struct {
        const char *rule;
        QModelIndex row;
        QVariant expected;
    } rows[] = {
        {"the open folder shows the browser's photos, a pair once", topRow(open, 0), 2},
        {"a favourite that is not open shows its own count", topRow(full, 0), 2},
        {"a count of 0 is never shown", topRow(empty, 0), QVariant()},
        {"subfolder rows show no count", subRow, QVariant()},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        EXPECT_EQ(count(row.row), row.expected);
    }
    // SelectedRole is set on the open folder's row and not on another favourite's.
    EXPECT_TRUE(topRow(open, 0).data(SidebarModel::SelectedRole).toBool());
    EXPECT_FALSE(topRow(full, 0).data(SidebarModel::SelectedRole).toBool());

    // Once sub is open, its child row carries the browser's count of 1 and the selection, although
    // subfolder rows otherwise show no count.
    context().opener().goTo(sub);
    QTRY_VERIFY(!context().loader().isLoading());
    EXPECT_EQ(count(childRow(topRow(full, 0), sub)), 1) << "the open folder counts also as a subfolder row";
    EXPECT_TRUE(childRow(topRow(full, 0), sub).data(SidebarModel::SelectedRole).toBool());
}

TEST_F(SidebarModelTest, AFavoriteThatStopsBeingOpenIsCountedAfresh)
{
    // a is counted while it is open. A photo added meanwhile is only seen once a is left and its
    // node is counted again.
    const QString a = addFolder(QStringLiteral("a"));
    const QString b = addFolder(QStringLiteral("b"));
    add(QStringLiteral("a/1.jpg"));
    browser().setFavorites({a, b});
    context().opener().goTo(a);
    QTRY_VERIFY(!context().loader().isLoading());
    model().visibleRowsAppeared();
    waitUntil([&] {
        return tree.node(a)->photoCount().has_value();
    });
    add(QStringLiteral("a/2.jpg")); // e.g. a photo dropped onto the window while the folder was open
    context().opener().goTo(b);
    QTRY_VERIFY(!context().loader().isLoading());
    // Waits until the recount, 2, reaches a's node; the favourite row then shows it.
    waitUntil([&] {
        return tree.node(a)->photoCount() == 2;
    });
    EXPECT_EQ(count(topRow(a, 0)), 2);
}

TEST_F(SidebarModelTest, DisclosureLoadsOnceAndEveryRowOfTheFolderAgrees)
{
    // Makes Pictures with two subfolders, 2023 and 2024 (the latter holding 01), and leaf with
    // none. Both folders become favourites.
    const QString home = QDir::homePath();
    const QString pictures = home + QStringLiteral("/Pictures");
    ASSERT_TRUE(QDir().mkpath(pictures + QStringLiteral("/2024/01")));
    ASSERT_TRUE(QDir().mkpath(pictures + QStringLiteral("/2023")));
    const QString leaf = addFolder(QStringLiteral("leaf"));
    browser().setFavorites({pictures, leaf});

    const QModelIndex leafRow = topRow(leaf, 0);
    EXPECT_TRUE(model().hasChildren(leafRow)) << "a triangle until the subfolders are known";
    // Watches layoutChanged. When leaf's load finds no subfolders, views must be told that the row
    // no longer has children.
    QSignalSpy layout(&model(), &QAbstractItemModel::layoutChanged);
    model().setExpanded(leafRow, true);
    waitUntil([&] {
        return !model().hasChildren(topRow(leaf, 0));
    });
    EXPECT_GE(layout.count(), 1) << "views learn that the triangle went away";

    // Expands only the favourite row but waits on the location row. Both share one node, so its
    // two children appear under both.
    model().setExpanded(topRow(pictures, 0), true);
    waitUntil([&] {
        return model().rowCount(topRow(pictures, 1)) == 2;
    });
    EXPECT_EQ(model().rowCount(topRow(pictures, 0)), 2) << "the favourite and the location show the same subfolders";
    // Child 0 is 2023, so children are listed 2023 before 2024.
    EXPECT_EQ(model().path(model().index(0, 0, topRow(pictures, 1))), pictures + QStringLiteral("/2023"));
    // Expanding a row marks its node as expanded.
    EXPECT_TRUE(tree.node(pictures)->isExpanded());

    // A folder made elsewhere shows up in both rows after one refresh of the node.
    ASSERT_TRUE(QDir().mkpath(pictures + QStringLiteral("/2025")));
    // Passing true loads the children again although they are already known. The new 2025 makes
    // three children under both rows.
    tree.node(pictures)->loadChildren(true);
    waitUntil([&] {
        return model().rowCount(topRow(pictures, 0)) == 3 && model().rowCount(topRow(pictures, 1)) == 3;
    });
}

TEST_F(SidebarModelTest, AMissingFolderKeepsItsRowAndSaysSo)
{
    // Makes a favourite and then deletes its folder from disk.
    const QString gone = addFolder(QStringLiteral("drive"));
    browser().setFavorites({gone});
    ASSERT_TRUE(QDir(gone).removeRecursively());
    // Asks for a look at the row as if it had come into view. The answer that the folder is gone
    // arrives later.
    model().rowAppeared(topRow(gone, 0));
    const QModelIndex row = topRow(gone, 0);
    // Looked at off the UI thread.
    waitUntil([&] {
        return !row.data(SidebarModel::ExistsRole).toBool();
    });
    // While the folder is missing, the tooltip is the path followed by a not-found note. Once the
    // folder is back, it is the bare path.
    EXPECT_EQ(row.data(SidebarModel::ToolTipTextRole).toString(),
        gone + QStringLiteral(" \u2014 not found (disconnected drive?)"));
    EXPECT_EQ(browser().favorites(), QStringList{gone}) << "it stays a favourite";

    // Makes the folder again and asks for a fresh look. The wait ends when the tooltip returns to
    // the bare path.
    ASSERT_TRUE(QDir().mkpath(gone));
    model().rowAppeared(topRow(gone, 0));
    waitUntil([&] {
        return topRow(gone, 0).data(SidebarModel::ToolTipTextRole).toString() == gone;
    });
}

// The standard folders are listed from their names and looked at off the UI thread as their rows come into view:
// one the user does not have leaves the list once its look found it missing, and comes back once made; one whose
// disk does not answer stays listed and says so, and the window answers all the while.
TEST_F(SidebarModelTest, StandardFoldersAreLookedAtOffTheWindowsThreadAndThoseMissingLeftOut)
{
    const QString home = QDir::homePath();
    const QString downloads = home + QStringLiteral("/Downloads");
    const QString documents = home + QStringLiteral("/Documents");
    // Desktop and Pictures are made so that they stay listed. Downloads and Documents are removed
    // so that their looks find nothing.
    for (const char *folder : {"Desktop", "Pictures"})
        ASSERT_TRUE(QDir(home).mkpath(QString::fromLatin1(folder)));
    // The held Documents folder is not there either: only a look that answers can say so.
    for (const QString &folder : {downloads, documents})
        ASSERT_TRUE(QDir(folder).removeRecursively());

    // Cuts the time a look may take to 500 ms and keeps the old limit, which is restored after the
    // block. The held Documents look outlasts this limit.
    const std::chrono::milliseconds limit = looks.setLimit(std::chrono::milliseconds(500));
    {
        // The disk wakes by itself after a while: a sidebar that waits on it fails here rather than hanging.
        test::HeldLooks asleep(looks, documents, 15000);
        // Counts turns of the window's event loop while the look is held. A count above 0 shows
        // the window kept answering.
        test::TurnsWhileHeld turns(asleep);
        model().visibleRowsAppeared();
        // Downloads' look answers that the folder is missing, so its location row leaves the list.
        waitUntil([&] {
            return !topRow(downloads, 1).isValid();
        });
        // Documents' look does not answer within the limit. Its row stays, marked as not existing,
        // with the timeout note in its tooltip.
        waitUntil([&] {
            return topRow(documents, 1).data(SidebarModel::ToolTipTextRole).toString()
                == documents + QStringLiteral(" \u2014 didn\u2019t answer in time (a drive or share asleep?)");
        });
        EXPECT_TRUE(asleep.holding()) << "the look still waits for the disk, and nothing of the window with it";
        EXPECT_GT(turns.count(), 0) << "the window answered while the disk slept";
        EXPECT_FALSE(topRow(documents, 1).data(SidebarModel::ExistsRole).toBool());
        for (const char *folder : {"Desktop", "Pictures"})
            EXPECT_TRUE(topRow(home + QLatin1Char('/') + QLatin1String(folder), 1).isValid()) << folder;
    }
    // Puts back the previous limit for the looks that follow.
    looks.setLimit(limit);

    // Made since: listed again once the list is made anew (a volume, a favourite).
    ASSERT_TRUE(QDir().mkpath(downloads));
    // Setting favourites rebuilds the list, and Downloads, made since, gets its location row back.
    browser().setFavorites({home});
    waitUntil([&] {
        return topRow(downloads, 1).isValid();
    });
}
