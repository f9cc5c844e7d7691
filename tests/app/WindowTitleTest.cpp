#include "TestSupport.h"
#include "app/ToolbarTexts.h"
#include "model/Browser.h"
#include "platform/Defaults.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace quorl;
using quorl::test::TempDir;

// The main window's title and subtitle, as the browser's state composes them.
TEST(WindowTitle, FromTheBrowserCountsShownPhotosAndNamesTheParent)
{
    TempDir settings;
    TempDir dir;
    const QString folder = dir.file(QStringLiteral("Trip"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Day 1")));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Day 2")));
    for (const char *name : {"a.jpg", "b.jpg", "c.jpg"})
        ASSERT_TRUE(test::writeImage(folder + QLatin1Char('/') + QLatin1String(name)));
    Defaults defaults(settings.file(QStringLiteral("settings.json")));
    Browser browser(defaults, [] {
        return QString();
    });
    EXPECT_EQ(ToolbarTexts::subtitle(browser), QString());

    browser.open(folder);
    const QString parentName = QDir(dir.path()).dirName();
    EXPECT_EQ(ToolbarTexts::folderTitle(browser.folder()), QStringLiteral("Trip"));
    EXPECT_EQ(ToolbarTexts::subtitle(browser), parentName + QStringLiteral(" \u00b7 2 folders \u00b7 3 photos"));

    // The shown list counts, not the folder's.
    browser.setFlag(Flag::pick, browser.allPhotos().first());
    browser.setFilter(FlagFilter::picks);
    EXPECT_EQ(ToolbarTexts::subtitle(browser), parentName + QStringLiteral(" \u00b7 2 folders \u00b7 1 photos"));

    // The root has no parent part; a folder right below it names the root as "/", as the sidebar does.
    browser.open(QStringLiteral("/"));
    ASSERT_TRUE(browser.photos().isEmpty());
    EXPECT_EQ(
        ToolbarTexts::subtitle(browser), QString::number(browser.subfolders().size()) + QStringLiteral(" folders"));
    browser.open(folder.section(QLatin1Char('/'), 0, 1));
    EXPECT_TRUE(ToolbarTexts::subtitle(browser).startsWith(QStringLiteral("/ \u00b7 ")));
}
