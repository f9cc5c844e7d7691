/*
 * Exercises the main toolbar in an application context from BarsFixture. Files are written and
 * loaded, then the tests read button texts, tips, visibility and menu rows. They also click or
 * trigger controls and check the browser state, beeps, toasts and stored defaults that follow. The
 * fixture builds the toolbar on first use, so a test may set up files and load folders before
 * touching it. Menus are opened and closed before their rows are read, since their rows reflect
 * the moment they open.
 */
#include "app/MainToolbar.h"

#include "BarsFixture.h"
#include "app/Application.h"
#include "app/FilterSortButton.h"
#include "app/FolderPathMenu.h"
#include "app/FolderTitle.h"
#include "app/StatusBar.h"
#include "app/ToolbarButtons.h"
#include "app/ViewModePicker.h"
#include "appwidgets/AppCommands.h"
#include "browserstate/Panels.h"
#include "browserstate/Toasts.h"
#include "browsing/Culling.h"
#include "browsing/FolderLoader.h"
#include "browsing/FolderOpener.h"
#include "platform/Places.h"
#include "platform/Sound.h"
#include "send/ui/SendButton.h"
#include "widgets/Tip.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QJsonValue>
#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace quorl;

namespace
{

// Builds one MainToolbar per test on first use and keeps the command set it was given for as long
// as the toolbar lives.
class Toolbar : public test::BarsFixture
{
protected:
    MainToolbar &toolbar()
    {
        // Later calls return the same toolbar. Building it here instead of at setup lets a test
        // prepare and load folders first.
        if (!m_toolbar) {
            AppContext &c = context();
            // The toolbar gets the commands by reference. m_commands is declared before m_toolbar,
            // so the toolbar is destroyed first and never outlives them.
            m_commands = Application::commandsFor(c);
            m_toolbar = std::make_unique<MainToolbar>(c.browser(),
                *m_commands,
                c.opener(),
                c.comparison(),
                new SendButton({c.browser(), c.transfers(), c.sendStore(), c.connections(), *m_commands}));
            // Shown so that visibility checks and mouse clicks act on a widget that is on screen.
            show(*m_toolbar);
        }
        return *m_toolbar;
    }

    QMenu *filterMenu() { return toolbar().filterSort()->filterMenu(); }

    QAbstractButton *segment(ViewMode mode) { return toolbar().viewModePicker()->segment(mode); }

    // Returns the text of the first checked segment, taken in grid, loupe, compare order. It
    // returns an empty string when none is checked.
    QString checkedSegment()
    {
        for (ViewMode mode : {ViewMode::grid, ViewMode::loupe, ViewMode::compare}) {
            if (segment(mode)->isChecked())
                return segment(mode)->text();
        }
        return {};
    }

    // Opening and closing the menu first fills its rows with current counts, so the row can be
    // matched by its exact text, count included. A missing row fails the ASSERT, which returns
    // from this helper only; the test goes on.
    void choose(QMenu *menu, const QString &row)
    {
        openAndClose(menu);
        QAction *item = menuItem(menu, row);
        ASSERT_TRUE(item);
        item->trigger();
    }

private:
    std::unique_ptr<AppCommands> m_commands;
    std::unique_ptr<MainToolbar> m_toolbar;
};

} // namespace

TEST_F(Toolbar, NoFolderOpen)
{
    // With no folder open there is no parent to go to, so the button is disabled, yet it keeps its
    // usual text.
    EXPECT_FALSE(toolbar().enclosingFolder()->isEnabled());
    // The button reads as the Go menu's row does, with no folder open as well.
    EXPECT_EQ(toolbar().enclosingFolder()->text(), QStringLiteral("Enclosing Folder"));
    EXPECT_TRUE(toolbar().viewModePicker()->isVisible());
    EXPECT_EQ(checkedSegment(), QStringLiteral("Grid"));
    EXPECT_FALSE(toolbar().showsPhotoActions());
    EXPECT_FALSE(toolbar().filterSort()->isVisible());
    // With no folder, the title falls back to the application name and the subtitle is hidden.
    EXPECT_EQ(toolbar().folderTitle()->nameButton()->text(), QStringLiteral("Quorl"));
    EXPECT_FALSE(toolbar().folderTitle()->subtitle()->isVisible());
    FolderPathMenu *menu = toolbar().folderTitle()->pathMenu();
    // The rebuilt path menu has no rows at all, not even the divider and Show in File Manager row
    // that appear once a folder is open.
    menu->rebuild();
    EXPECT_TRUE(menu->actions().isEmpty());
    EXPECT_EQ(tipText(toolbar().enclosingFolder()),
        QStringLiteral("Enclosing folder (Alt+Up) \u2014 click the folder name for the whole path"));
    EXPECT_EQ(tipText(toolbar().viewModePicker()), QStringLiteral("Grid (G) \u00b7 Loupe (L) \u00b7 Compare (C)"));
}

TEST_F(Toolbar, PhotoActionsOnlyWhileTheFolderHasPhotos)
{
    // Only subfolder "a" holds a photo. The top folder therefore shows no photo actions, while "a"
    // does.
    addFolder(QStringLiteral("a"));
    add(QStringLiteral("a/IMG_1.jpg"));
    context().loader().load(dir.path());
    EXPECT_FALSE(toolbar().showsPhotoActions());
    context().loader().load(dir.file(QStringLiteral("a")));
    EXPECT_TRUE(toolbar().showsPhotoActions());
    // The toolbar lays its items out on the next turn of the event loop.
    QTRY_VERIFY(toolbar().filterSort()->isVisible());
    context().loader().load(dir.path());
    QTRY_VERIFY(!toolbar().filterSort()->isVisible());
}

// A 2-photo folder with one "Pick": after Show › Picks a Compare is refused and Grid stays selected.
TEST_F(Toolbar, RefusedCompareSnapsBackWithBeepAndToast)
{
    // One of the two photos is tagged Pick. The status line therefore counts 1 pick and 0 rejects,
    // and the Picks filter leaves one photo visible.
    addTagged(QStringLiteral("IMG_1.jpg"), {QStringLiteral("Pick")});
    add(QStringLiteral("IMG_2.jpg"));
    context().loader().load(dir.path());
    StatusBar status(browser());
    show(status, QSize(900, 26));
    EXPECT_EQ(status.countsLabel()->text(), QStringLiteral("1 pick \u00b7 0 rejects"));
    EXPECT_TRUE(status.countsLabel()->isVisible());

    // The row text ends with the count in parentheses after two spaces, and must match exactly.
    choose(filterMenu(), QStringLiteral("Picks  (1)"));
    ASSERT_EQ(browser().filter(), FlagFilter::picks);
    ASSERT_EQ(browser().photos().size(), 1);

    // Counting beeps from the current value keeps the check independent of any beep before it.
    const int beeps = context().sound().beepCount();
    // With one visible photo, Compare is refused. There is one beep and a toast, and the mode and
    // the checked segment stay on Grid.
    QTest::mouseClick(segment(ViewMode::compare), Qt::LeftButton);
    EXPECT_EQ(context().sound().beepCount(), beeps + 1);
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Compare needs two photos"));
    EXPECT_EQ(browser().mode(), ViewMode::grid);
    EXPECT_EQ(checkedSegment(), QStringLiteral("Grid"));

    // From the loupe the loupe stays.
    QTest::mouseClick(segment(ViewMode::loupe), Qt::LeftButton);
    // A second refusal, this time from Loupe, keeps Loupe checked and adds exactly one beep. The
    // segment returns to the mode in effect, not to Grid.
    QTest::mouseClick(segment(ViewMode::compare), Qt::LeftButton);
    EXPECT_EQ(checkedSegment(), QStringLiteral("Loupe"));
    EXPECT_EQ(context().sound().beepCount(), beeps + 2);
}

TEST_F(Toolbar, SegmentsSwitchTheMode)
{
    add(QStringLiteral("IMG_1.jpg"));
    add(QStringLiteral("IMG_2.jpg"));
    context().loader().load(dir.path());
    QTest::mouseClick(segment(ViewMode::loupe), Qt::LeftButton);
    EXPECT_EQ(browser().mode(), ViewMode::loupe);
    QTest::mouseClick(segment(ViewMode::compare), Qt::LeftButton);
    EXPECT_EQ(browser().mode(), ViewMode::compare);
    EXPECT_EQ(checkedSegment(), QStringLiteral("Compare"));
    // Compare again changes nothing; a mode set elsewhere shows at once.
    QTest::mouseClick(segment(ViewMode::compare), Qt::LeftButton);
    EXPECT_EQ(browser().mode(), ViewMode::compare);
    browser().setMode(ViewMode::grid);
    EXPECT_EQ(checkedSegment(), QStringLiteral("Grid"));
}

// A screen reader's Toggle on a segment does what a click does: the mode changes, and a refused Compare beeps,
// toasts and leaves the segment of the mode there is checked.
TEST_F(Toolbar, AccessibleToggleOfASegmentChoosesItsMode)
{
    add(QStringLiteral("IMG_1.jpg"));
    context().loader().load(dir.path());
    // Goes through Qt's accessibility interface of the segment widget and first asserts that it
    // offers the toggle action. An ASSERT inside the lambda returns from the lambda only.
    const auto toggle = [this](ViewMode mode) {
        QAccessibleInterface *segmentAccessible = QAccessible::queryAccessibleInterface(segment(mode));
        ASSERT_TRUE(segmentAccessible && segmentAccessible->actionInterface());
        ASSERT_TRUE(
            segmentAccessible->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        segmentAccessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    };

    toggle(ViewMode::loupe);
    EXPECT_EQ(browser().mode(), ViewMode::loupe);
    EXPECT_EQ(checkedSegment(), QStringLiteral("Loupe"));

    // With one photo loaded, Compare from the loupe is refused with one beep, and Loupe stays
    // checked.
    const int beeps = context().sound().beepCount();
    toggle(ViewMode::compare);
    EXPECT_EQ(context().sound().beepCount(), beeps + 1);
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Compare needs two photos"));
    EXPECT_EQ(browser().mode(), ViewMode::loupe);
    EXPECT_EQ(checkedSegment(), QStringLiteral("Loupe"));

    toggle(ViewMode::grid);
    EXPECT_EQ(browser().mode(), ViewMode::grid);

    // After a second photo is added and the folder reloaded, Compare succeeds. The beep count is
    // unchanged, so a granted switch makes no sound.
    add(QStringLiteral("IMG_2.jpg"));
    context().loader().load(dir.path());
    toggle(ViewMode::compare);
    EXPECT_EQ(browser().mode(), ViewMode::compare);
    EXPECT_EQ(checkedSegment(), QStringLiteral("Compare"));
    EXPECT_EQ(context().sound().beepCount(), beeps + 1);
}

TEST_F(Toolbar, FilterAndSortMenuShowsCountsOfTheMomentItOpens)
{
    // Six files give four photos, because the .xmp sidecars are not counted. A is picked and rated
    // 3, B is rejected, C is rated 5, and D carries nothing.
    addTagged(QStringLiteral("A.jpg"), {QStringLiteral("Pick")});
    add(QStringLiteral("A.xmp"), sidecarWithRating(QStringLiteral("3")).toUtf8());
    addTagged(QStringLiteral("B.jpg"), {QStringLiteral("Reject")});
    add(QStringLiteral("C.jpg"));
    add(QStringLiteral("C.xmp"), sidecarWithRating(QStringLiteral("5")).toUtf8());
    add(QStringLiteral("D.jpg"));
    context().loader().load(dir.path());
    // Background work is drained so that the sidecar ratings are in place before the counts are
    // read.
    drainBackgroundWork();

    // The "&&" escapes a literal ampersand in a button text, and the tip shows it as a single "&".
    EXPECT_EQ(toolbar().filterSort()->text(), QStringLiteral("Filter && Sort"));
    EXPECT_EQ(
        toolbar().filterSort()->property("symbol").toString(), QStringLiteral("line.3.horizontal.decrease.circle"));
    EXPECT_EQ(tipText(toolbar().filterSort()), QStringLiteral("Filter & Sort \u2014 now: Name"));
    openAndClose(filterMenu());
    // The menu lists the sort keys with the current one ticked, then a divider shown as an em
    // dash, the rating filters, another divider and the flag filters. For example, "★★ & up (2)"
    // counts A (rated 3) and C (rated 5), while "★★★★ & up (1)" counts only C.
    EXPECT_EQ(menuTexts(filterMenu()),
        (QStringList{
            "\u2713 Name",
            "Date Taken",
            "Date Modified",
            "Rating",
            "Reverse Order",
            "\u2014",
            "\u2713 Any Rating  (4)",
            "\u2605 & up  (2)",
            "\u2605\u2605 & up  (2)",
            "\u2605\u2605\u2605 & up  (2)",
            "\u2605\u2605\u2605\u2605 & up  (1)",
            "\u2605\u2605\u2605\u2605\u2605  (1)",
            "\u2014",
            "\u2713 All Photos  (4)",
            "Unreviewed  (1)",
            "Picks  (1)",
            "Unflagged  (2)",
            "Rejects  (1)",
        }));

    choose(filterMenu(), QStringLiteral("\u2605\u2605\u2605 & up  (2)"));
    EXPECT_EQ(browser().minRating(), 3);
    // Once a filter is active, the symbol switches to its ".fill" variant and the tip adds the
    // filter after the sort.
    EXPECT_EQ(toolbar().filterSort()->property("symbol").toString(),
        QStringLiteral("line.3.horizontal.decrease.circle.fill"));
    EXPECT_EQ(tipText(toolbar().filterSort()),
        QStringLiteral("Filter & Sort \u2014 now: Name \u00b7 \u2605\u2605\u2605 & up"));

    // Each choice reopens the menu through the helper. Both the sort key and the reversal are
    // written to the stored defaults.
    choose(filterMenu(), QStringLiteral("Date Modified"));
    choose(filterMenu(), QStringLiteral("Reverse Order"));
    EXPECT_EQ(browser().sortOrder(), PhotoSort::dateModified);
    EXPECT_TRUE(browser().sortReversed());
    EXPECT_EQ(defaults().object(QStringLiteral("sortOrder")), QJsonValue(QStringLiteral("dateModified")));
    EXPECT_EQ(defaults().object(QStringLiteral("sortReversed")), QJsonValue(true));

    // A flag set after the last opening shows in the counts of the next one.
    context().culling().setFlag(Flag::pick, dir.file(QStringLiteral("D.jpg")));
    openAndClose(filterMenu());
    const QStringList rows = menuTexts(filterMenu());
    EXPECT_TRUE(rows.contains(QStringLiteral("Picks  (2)")));
    EXPECT_TRUE(rows.contains(QStringLiteral("\u2713 \u2605\u2605\u2605 & up  (2)")));
    EXPECT_TRUE(rows.contains(QStringLiteral("\u2713 Date Modified")));
    EXPECT_TRUE(rows.contains(QStringLiteral("\u2713 Reverse Order")));
}

TEST_F(Toolbar, EnclosingFolderOpensTheParentInTheGrid)
{
    addFolder(QStringLiteral("sub"));
    add(QStringLiteral("sub/IMG_1.jpg"));
    // Opening a photo file instead of a folder loads its folder and shows that photo in the loupe.
    context().opener().open(dir.file(QStringLiteral("sub/IMG_1.jpg")));
    QTRY_VERIFY(!context().loader().isLoading());
    ASSERT_EQ(browser().mode(), ViewMode::loupe);
    ASSERT_TRUE(toolbar().enclosingFolder()->isEnabled());
    // The switch to Grid waits until the parent folder has been read. Until then the loupe
    // remains.
    QTest::mouseClick(toolbar().enclosingFolder(), Qt::LeftButton);
    EXPECT_EQ(browser().mode(), ViewMode::loupe) << "the loupe stays until the folder is read";
    QTRY_VERIFY(!context().loader().isLoading());
    EXPECT_EQ(browser().folder(), dir.path());
    EXPECT_EQ(browser().mode(), ViewMode::grid);
    // The root has no enclosing folder, so the button is disabled again.
    context().loader().load(QStringLiteral("/"));
    EXPECT_FALSE(toolbar().enclosingFolder()->isEnabled());
}

TEST_F(Toolbar, FolderTitleSubtitleAndPathMenu)
{
    // Works inside the real home folder so that the path menu stops at home. "2024" holds two
    // subfolders and three photos, which the subtitle counts.
    const QString home = Places::home();
    const QString year = home + QStringLiteral("/Pictures/2024");
    ASSERT_TRUE(QDir().mkpath(year + QStringLiteral("/a")));
    ASSERT_TRUE(QDir().mkpath(year + QStringLiteral("/b")));
    for (const char *name : {"1.jpg", "2.jpg", "3.jpg"})
        ASSERT_TRUE(test::writeBytes(year + QLatin1Char('/') + QLatin1String(name), "x"));
    context().opener().open(year + QStringLiteral("/1.jpg"));
    QTRY_VERIFY(!context().loader().isLoading());

    FolderTitle *title = toolbar().folderTitle();
    EXPECT_EQ(title->nameButton()->text(), QStringLiteral("2024"));
    EXPECT_EQ(title->subtitle()->text(), QStringLiteral("Pictures \u00b7 2 folders \u00b7 3 photos"));
    openAndClose(title->pathMenu());
    // The rows are the ancestors, nearest first up to home, each named by its last path component.
    // A divider and Show in File Manager follow.
    EXPECT_EQ(menuTexts(title->pathMenu()),
        (QStringList{"Pictures", QFileInfo(home).fileName(), "\u2014", "Show in File Manager"}));

    // Choosing an ancestor opens it in the grid, and the title then shows its name.
    menuItem(title->pathMenu(), QStringLiteral("Pictures"))->trigger();
    QTRY_VERIFY(!context().loader().isLoading());
    EXPECT_EQ(browser().folder(), home + QStringLiteral("/Pictures"));
    EXPECT_EQ(browser().mode(), ViewMode::grid);
    EXPECT_EQ(title->nameButton()->text(), QStringLiteral("Pictures"));

    // The home folder and the root list no enclosing folders.
    for (const QString &folder : {home, QStringLiteral("/")}) {
        context().loader().load(folder);
        openAndClose(title->pathMenu());
        EXPECT_EQ(menuTexts(title->pathMenu()), (QStringList{"\u2014", "Show in File Manager"}));
    }
}

TEST_F(Toolbar, SidebarToggleFlipsAndStoresTheSwitch)
{
    // The toggle's text and tip name what the next click will do, and flip on each click. Each
    // click also stores the new state under "showSidebar" in the defaults.
    SidebarToggleButton *toggle = toolbar().sidebarToggle();
    EXPECT_EQ(toggle->text(), QStringLiteral("Hide Sidebar"));
    EXPECT_EQ(tipText(toggle), QStringLiteral("Hide sidebar (S)"));
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_FALSE(browser().panels().showSidebar());
    EXPECT_EQ(defaults().object(QStringLiteral("showSidebar")), QJsonValue(false));
    EXPECT_EQ(toggle->text(), QStringLiteral("Show Sidebar"));
    EXPECT_EQ(tipText(toggle), QStringLiteral("Show sidebar (S)"));
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(browser().panels().showSidebar());
    EXPECT_EQ(defaults().object(QStringLiteral("showSidebar")), QJsonValue(true));
    EXPECT_EQ(tipText(toolbar().importButton()), QStringLiteral("Import photos from a card or folder (Ctrl+Shift+I)"));
    // An icon-only button is named by its help text, so screen readers read what the bubble shows.
    EXPECT_EQ(toolbar().importButton()->accessibleName(), tipText(toolbar().importButton()));
    EXPECT_EQ(toggle->accessibleName(), QStringLiteral("Hide sidebar (S)"));
}
