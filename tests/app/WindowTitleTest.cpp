/*
 * Drives a full app context over a real temporary folder tree and checks that
 * ToolbarTexts::folderTitle and subtitle follow the browser as folders open and the filter
 * changes. Opening is asynchronous, so each open waits with QTRY_VERIFY until the loader is no
 * longer loading before any text is read.
 */
#include "TestContext.h"
#include "TestSupport.h"
#include "browserstate/Browser.h"
#include "browsing/Culling.h"
#include "browsing/FolderLoader.h"
#include "browsing/FolderOpener.h"
#include "context/AppContext.h"
#include "platform/Defaults.h"
#include "windowtexts/ToolbarTexts.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace quorl;
using quorl::test::TempDir;
using quorl::test::TestContext;

// The main window's title and subtitle, as the browser's state composes them.
TEST(WindowTitle, FromTheBrowserCountsShownPhotosAndNamesTheParent)
{
    // A separate temporary settings folder keeps the Defaults file this test writes away from any
    // other.
    TempDir settings;
    TempDir dir;
    const QString folder = dir.file(QStringLiteral("Trip"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Day 1")));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Day 2")));
    for (const char *name : {"a.jpg", "b.jpg", "c.jpg"})
        ASSERT_TRUE(test::writeImage(folder + QLatin1Char('/') + QLatin1String(name)));
    Defaults defaults(settings.file(QStringLiteral("settings.json")));
    TestContext own(defaults);
    AppContext &context = own.context;
    Browser &browser = context.browser();
    EXPECT_EQ(ToolbarTexts::subtitle(browser), QString());

    context.opener().open(folder);
    QTRY_VERIFY(!context.loader().isLoading());
    // Trip sits directly in the temporary folder, so that folder's own name is the expected parent
    // part.
    const QString parentName = QDir(dir.path()).dirName();
    EXPECT_EQ(ToolbarTexts::folderTitle(browser.folder()), QStringLiteral("Trip"));
    // Day 1 and Day 2 give 2 folders, and a, b and c give 3 photos.
    EXPECT_EQ(ToolbarTexts::subtitle(browser), parentName + QStringLiteral(" \u00b7 2 folders \u00b7 3 photos"));

    // The shown list counts, not the folder's.
    context.culling().setFlag(Flag::pick, browser.allPhotos().first());
    // Only a is picked, so the picks filter shows 1 photo while the folder count stays 2.
    browser.setFilter(FlagFilter::picks);
    EXPECT_EQ(ToolbarTexts::subtitle(browser), parentName + QStringLiteral(" \u00b7 2 folders \u00b7 1 photos"));

    // The root has no parent part; a folder right below it names the root as "/", as the sidebar does.
    context.opener().open(QStringLiteral("/"));
    QTRY_VERIFY(!context.loader().isLoading());
    ASSERT_TRUE(browser.photos().isEmpty());
    EXPECT_EQ(
        ToolbarTexts::subtitle(browser), QString::number(browser.subfolders().size()) + QStringLiteral(" folders"));
    // section(0, 1) keeps the first path component with its leading slash, so a path like
    // /a/b/Trip gives /a, a folder right below the root.
    context.opener().open(folder.section(QLatin1Char('/'), 0, 1));
    QTRY_VERIFY(!context.loader().isLoading());
    EXPECT_TRUE(ToolbarTexts::subtitle(browser).startsWith(QStringLiteral("/ \u00b7 ")));
}
