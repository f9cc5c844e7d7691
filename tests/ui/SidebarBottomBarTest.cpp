/*
 * Drives the sidebar's bottom bar with real mouse clicks against a test context, checking what
 * each button shows, whether it is enabled, and what it stores. The fixture keeps one Defaults,
 * backed by a settings file in a temporary folder, and hands it to the test context. The tests
 * then read back through it whatever the bar wrote, such as the favourites list or the
 * review-progress switch. The bar is built on the first call to bar(), and a second temporary
 * folder holds two files, so loading it opens a folder that has content. The last two tests
 * instead reach the bar inside a whole main window or a sidebar view.
 */
#include "library/ui/SidebarBottomBar.h"

#include "TestApplication.h"
#include "TestContext.h"
#include "TestSupport.h"
#include "ViewParts.h"
#include "app/ReviewProgress.h"
#include "app/StatusBar.h"
#include "browserstate/Browser.h"
#include "browserstate/Panels.h"
#include "browserstate/ReviewMeter.h"
#include "browsing/FolderLoader.h"
#include "context/AppContext.h"
#include "library/ui/SidebarView.h"
#include "platform/Defaults.h"
#include "widgets/Tip.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonValue>
#include <QTest>
#include <QToolButton>

#include <memory>

#include <gtest/gtest.h>

using namespace quorl;
using quorl::test::TempDir;

namespace
{

class BottomBar : public ::testing::Test
{
protected:
    // The settings file lives in its own temporary folder, apart from the folder the tests open,
    // so loading that folder never lists it.
    BottomBar()
        : defaults(settings.file(QStringLiteral("settings.json")))
        , own(defaults)
    {
        for (const char *name : {"IMG_1.jpg", "IMG_2.jpg"})
            EXPECT_TRUE(test::writeBytes(dir.file(QString::fromLatin1(name)), "x"));
    }

    // Built on first call only, so a test may load a folder or change favourites before or after
    // the bar exists. It is resized and shown, and the call waits until the window is exposed so
    // that clicks and tooltips reach a mapped widget. The 44-pixel height matches what the sidebar
    // test expects of the bar in place.
    SidebarBottomBar &bar()
    {
        if (!m_bar) {
            m_bar =
                std::make_unique<SidebarBottomBar>(context.browser(), context.defaults(), test::commandsFor(context));
            m_bar->resize(240, 44);
            m_bar->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(m_bar.get()));
        }
        return *m_bar;
    }

    // An absent key reads as an empty list, so a comparison still works before anything was
    // stored.
    QStringList storedFavorites()
    {
        return defaults.stringList(QStringLiteral("sidebarFolders")).value_or(QStringList());
    }

    // Members are built in declaration order, so settings must come before defaults, which opens a
    // file in it, and defaults before own, which is given it; context and browser are then
    // references into own.
    TempDir settings;
    TempDir dir;
    Defaults defaults;
    test::TestContext own;
    AppContext &context = own.context;
    Browser &browser = context.browser();

private:
    // Declared last, so it is destroyed first, before the context and browser it was built from.
    std::unique_ptr<SidebarBottomBar> m_bar;
};

} // namespace

TEST_F(BottomBar, StarAddsAndRemovesTheOpenFolder)
{
    EXPECT_EQ(bar().star()->symbol(), QStringLiteral("star"));
    EXPECT_FALSE(bar().star()->isEnabled());
    EXPECT_EQ(tipText(bar().star()), QStringLiteral("Open a folder first"));

    // A favourite other than the open folder is set first, so the click is seen to append after it
    // rather than replace the list.
    browser.setFavorites({QStringLiteral("/elsewhere")});
    context.loader().load(dir.path());
    EXPECT_TRUE(bar().star()->isEnabled());
    EXPECT_EQ(tipText(bar().star()), QStringLiteral("Add this folder to Favorites (Ctrl+Meta+T)"));

    // The click writes the grown list to the settings at once, and the star turns filled and
    // accented with a removal tip.
    QTest::mouseClick(bar().star(), Qt::LeftButton);
    EXPECT_EQ(storedFavorites(), (QStringList{QStringLiteral("/elsewhere"), dir.path()}));
    EXPECT_EQ(bar().star()->symbol(), QStringLiteral("star.fill"));
    EXPECT_TRUE(bar().star()->accent());
    EXPECT_EQ(tipText(bar().star()), QStringLiteral("Remove this folder from Favorites"));

    // The list is asked again at the click: a favourite stored in another spelling is still found.
    browser.setFavorites({QStringLiteral("/elsewhere"), dir.path() + QStringLiteral("/.")});
    QTest::mouseClick(bar().star(), Qt::LeftButton);
    // Only the entry that matches the open folder goes; the unrelated favourite stays where it
    // was.
    EXPECT_EQ(storedFavorites(), QStringList{QStringLiteral("/elsewhere")});
    EXPECT_EQ(bar().star()->symbol(), QStringLiteral("star"));

    // Clicked again: back at the end of the list.
    QTest::mouseClick(bar().star(), Qt::LeftButton);
    EXPECT_EQ(storedFavorites(), (QStringList{QStringLiteral("/elsewhere"), dir.path()}));
}

TEST_F(BottomBar, LargeThumbnailsMakeCells236Wide)
{
    context.loader().load(dir.path());
    ThumbSizeSwitch *sizes = bar().sizeSwitch();
    EXPECT_EQ(tipText(sizes), QStringLiteral("Thumbnail size"));
    EXPECT_EQ(tipText(sizes->button(ThumbSize::large)), QStringLiteral("Large thumbnails"));
    QTest::mouseClick(sizes->button(ThumbSize::large), Qt::LeftButton);
    EXPECT_EQ(browser.thumbSize(), ThumbSize::large);
    EXPECT_EQ(cellWidth(browser.thumbSize()), 236);

    // Outside the grid the switch is dimmed and does not react.
    browser.setMode(ViewMode::loupe);
    EXPECT_FALSE(sizes->isEnabled());
    // The same dimmed opacity the info button shows outside its own view.
    EXPECT_DOUBLE_EQ(sizes->opacity(), 0.35);
    EXPECT_EQ(tipText(sizes), QStringLiteral("Thumbnail size (Grid view)"));
    QTest::mouseClick(sizes->button(ThumbSize::small), Qt::LeftButton);
    EXPECT_EQ(browser.thumbSize(), ThumbSize::large);
    // The key is absent even after the grid-mode click to large, so this check covers both clicks,
    // not only the dimmed one.
    EXPECT_FALSE(defaults.contains(QStringLiteral("thumbSize")));
}

TEST_F(BottomBar, ReviewMeterSwitchHidesTheMeterAndStoresFalse)
{
    context.loader().load(dir.path());
    // A status bar on the same browser lets the test see the meter that the switch governs, not
    // only the switch's own state.
    StatusBar status(browser);
    status.resize(900, 26);
    status.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&status));
    ASSERT_TRUE(status.reviewProgress()->isVisible());
    ReviewProgressButton *toggle = bar().reviewToggle();
    EXPECT_EQ(tipText(toggle), QStringLiteral("Hide review progress (Ctrl+Alt+P)"));

    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(defaults.object(QStringLiteral("showReviewProgress")), QJsonValue(false));
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(tipText(toggle), QStringLiteral("Show review progress (Ctrl+Alt+P)"));
    // QTRY_VERIFY polls while running the event loop, since the status bar may apply the change
    // only on a later turn.
    QTRY_VERIFY(!status.reviewProgress()->isVisible());

    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(defaults.object(QStringLiteral("showReviewProgress")), QJsonValue(true));
    QTRY_VERIFY(status.reviewProgress()->isVisible());

    // Whoever changes the setting, the switch follows.
    ReviewMeter::setShown(defaults, false);
    EXPECT_EQ(tipText(toggle), QStringLiteral("Show review progress (Ctrl+Alt+P)"));
}

TEST_F(BottomBar, InfoSwitchWorksInTheLoupeOnly)
{
    context.loader().load(dir.path());
    BarButton *info = bar().infoButton();
    EXPECT_FALSE(info->isEnabled());
    EXPECT_DOUBLE_EQ(info->opacity(), 0.35);
    EXPECT_EQ(tipText(info), QStringLiteral("Info (Loupe view)"));
    // A click on the disabled button leaves showInfo as it was, which is true here, so the panel
    // state is not touched from the grid.
    QTest::mouseClick(info, Qt::LeftButton);
    EXPECT_TRUE(browser.panels().showInfo());

    browser.setMode(ViewMode::loupe);
    // In the loupe the button turns enabled, with the filled symbol because info is shown.
    EXPECT_TRUE(info->isEnabled());
    EXPECT_EQ(info->symbol(), QStringLiteral("info.circle.fill"));
    EXPECT_EQ(tipText(info), QStringLiteral("Show or hide info (I)"));
    QTest::mouseClick(info, Qt::LeftButton);
    EXPECT_FALSE(browser.panels().showInfo());
    // Hiding info is stored at once as a false value under showInfo, and the symbol and accent go
    // back to the plain look.
    EXPECT_EQ(defaults.object(QStringLiteral("showInfo")), QJsonValue(false));
    EXPECT_EQ(info->symbol(), QStringLiteral("info.circle"));
    EXPECT_FALSE(info->accent());
}

// The switch in the main window's own bar, in the application as main() builds it.
TEST_F(BottomBar, FullScreenSwitchTogglesTheMainWindow)
{
    test::OwnApplication app;
    MainWindow *main = app.mainWindow();
    ASSERT_TRUE(main);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    // The test screen (800 × 600) is narrower than the window's minimum, which would resize it out of full
    // screen at once.
    main->setMinimumSize(0, 0);
    // The button is reached through the window's own sidebar, the same bar type that the other
    // tests build on their own.
    BarButton *button = main->sidebar()->bottomBar()->fullScreenButton();
    EXPECT_EQ(tipText(button), QStringLiteral("Full screen window (F11)"));
    QTest::mouseClick(button, Qt::LeftButton);
    // windowState is a set of flags, so the full-screen bit is tested with a mask; the second
    // click clears it again.
    EXPECT_TRUE(main->windowState() & Qt::WindowFullScreen);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(main->windowState() & Qt::WindowFullScreen);
}

TEST_F(BottomBar, SidebarPinsTheBarBelowAddFavorite)
{
    SidebarView sidebar(
        context.browser(), context.folderTree(), context.volumes(), context.defaults(), test::sidebarActions(context));
    sidebar.resize(240, 600);
    sidebar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sidebar));
    ASSERT_TRUE(sidebar.bottomBar());
    EXPECT_EQ(sidebar.bottomBar()->height(), 44);
    // QRect::bottom() is top plus height minus one, so a bar flush with the lower edge of a
    // 600-high sidebar has y 556 and bottom 599.
    EXPECT_EQ(sidebar.bottomBar()->geometry().bottom(), sidebar.height() - 1);
    // The bar lies below the Add Favorite button, not over it.
    EXPECT_GT(sidebar.bottomBar()->y(), sidebar.addFavoriteButton()->y());
}
