#include "app/TrayItem.h"

#include "TestApplication.h"
#include "app/AppDelegate.h"
#include "context/AppContext.h"
#include "import/ImportSettings.h"
#include "platform/Defaults.h"

#include <QSystemTrayIcon>

#include <gtest/gtest.h>

using namespace quorl;

namespace
{

// The tray item of the application as main() builds it, on settings never stored: the setting is on by
// default.
class TrayItemTest : public ::testing::Test
{
protected:
    ImportSettings &importSettings() { return app.context().importSettings(); }

    TrayItem &tray() { return app.application().tray(); }

    // A desktop with or without a system tray, as the application's delegate asks it; the item reads it
    // again, as it does when the setting changes.
    void setTray(bool exists)
    {
        app.answers.tray = exists;
        tray().refresh();
    }

    test::OwnApplication app;
};

} // namespace

TEST_F(TrayItemTest, ShownWithoutAStoredSettingAndFollowsTheSetting)
{
    setTray(true);
    ASSERT_FALSE(app.defaults().contains(QStringLiteral("importMenuBar")));
    EXPECT_TRUE(tray().isShown());
    ASSERT_NE(tray().trayIcon(), nullptr);
    EXPECT_FALSE(tray().trayIcon()->icon().isNull());

    importSettings().setMenuBar(false);
    EXPECT_FALSE(tray().isShown());
    EXPECT_EQ(app.defaults().boolean(QStringLiteral("importMenuBar")), false);
    importSettings().setMenuBar(true);
    EXPECT_TRUE(tray().isShown());
}

TEST_F(TrayItemTest, NoItemWithoutATray)
{
    setTray(false);
    EXPECT_FALSE(tray().isShown());
    EXPECT_EQ(tray().trayIcon(), nullptr);
    // The setting is left as it is: another session may have a tray.
    EXPECT_TRUE(importSettings().menuBar());
}
