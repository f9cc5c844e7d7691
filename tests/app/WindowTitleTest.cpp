#include "app/WindowTitle.h"

#include "TestSupport.h"
#include "browser/Browser.h"
#include "platform/Defaults.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace quorl;
using quorl::test::TempDir;

TEST(WindowTitle, TitleIsTheFolderName)
{
    EXPECT_EQ(WindowTitle::title(QString()), QStringLiteral("Quorl"));
    EXPECT_EQ(WindowTitle::title(QStringLiteral("/home/ann/Pictures/2024")), QStringLiteral("2024"));
    EXPECT_EQ(WindowTitle::title(QStringLiteral("/home/ann/Pictures/2024/")), QStringLiteral("2024"));
    EXPECT_EQ(WindowTitle::title(QStringLiteral("/")), QStringLiteral("/"));
}

TEST(WindowTitle, SubtitleJoinsThePartsThatArePresent)
{
    const struct {
        const char *rule;
        const char *parent;
        int subfolders, photos;
        const char *expected;
    } rows[] = {
        {"nothing open", "", 0, 0, ""},
        {"all three parts", "Pictures", 3, 1, "Pictures \u00b7 3 folders \u00b7 1 photos"},
        {"counts of one stay plural", "Pictures", 1, 1, "Pictures \u00b7 1 folders \u00b7 1 photos"},
        {"no subfolders", "Pictures", 0, 12, "Pictures \u00b7 12 photos"},
        {"no shown photos", "Pictures", 2, 0, "Pictures \u00b7 2 folders"},
        {"the root has no parent", "", 4, 2, "4 folders \u00b7 2 photos"},
        {"an empty folder names only its parent", "Pictures", 0, 0, "Pictures"},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        EXPECT_EQ(WindowTitle::subtitle(QString::fromUtf8(row.parent), row.subfolders, row.photos),
            QString::fromUtf8(row.expected));
    }
}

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
    EXPECT_EQ(WindowTitle::subtitle(browser), QString());

    browser.open(folder);
    const QString parentName = QDir(dir.path()).dirName();
    EXPECT_EQ(WindowTitle::title(browser.folder()), QStringLiteral("Trip"));
    EXPECT_EQ(WindowTitle::subtitle(browser), parentName + QStringLiteral(" \u00b7 2 folders \u00b7 3 photos"));

    // The shown list counts, not the folder's.
    browser.setFlag(Flag::pick, browser.allPhotos().first());
    browser.setFilter(FlagFilter::picks);
    EXPECT_EQ(WindowTitle::subtitle(browser), parentName + QStringLiteral(" \u00b7 2 folders \u00b7 1 photos"));

    // The root has no parent part; a folder right below it names the root as "/", as the sidebar does.
    browser.open(QStringLiteral("/"));
    ASSERT_TRUE(browser.photos().isEmpty());
    EXPECT_EQ(
        WindowTitle::subtitle(browser), QString::number(browser.subfolders().size()) + QStringLiteral(" folders"));
    browser.open(folder.section(QLatin1Char('/'), 0, 1));
    EXPECT_TRUE(WindowTitle::subtitle(browser).startsWith(QStringLiteral("/ \u00b7 ")));
}
