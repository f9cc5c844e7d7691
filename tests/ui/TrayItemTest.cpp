#include "app/ui/TrayItem.h"

#include "shell/Activation.h"
#include "import/ImportSettings.h"
#include "platform/Defaults.h"

#include <QSystemTrayIcon>

#include <gtest/gtest.h>

using namespace quorl;

namespace
{

class TrayItemTest : public ::testing::Test
{
protected:
    // The setting as a first run has it: never stored, so on by default. Tests of the application delegate
    // and the activity store it while they run.
    TrayItemTest() { forgetMenuBarSetting(); }

    ~TrayItemTest() override
    {
        Activation::setTrayProbe({});
        forgetMenuBarSetting();
    }

    static void forgetMenuBarSetting()
    {
        ImportSettings::shared().setMenuBar(kImportMenuBar.fallback);
        kImportMenuBar.remove(Defaults::standard());
    }

    static void setTray(bool exists)
    {
        Activation::setTrayProbe([exists] {
            return exists;
        });
    }
};

} // namespace

TEST_F(TrayItemTest, ShownWithoutAStoredSettingAndFollowsTheSetting)
{
    setTray(true);
    ASSERT_FALSE(Defaults::standard().contains(QStringLiteral("importMenuBar")));
    TrayItem tray;
    EXPECT_TRUE(tray.isShown());
    ASSERT_NE(tray.trayIcon(), nullptr);
    EXPECT_FALSE(tray.trayIcon()->icon().isNull());

    ImportSettings::shared().setMenuBar(false);
    EXPECT_FALSE(tray.isShown());
    EXPECT_EQ(Defaults::standard().boolean(QStringLiteral("importMenuBar")), false);
    ImportSettings::shared().setMenuBar(true);
    EXPECT_TRUE(tray.isShown());
}

TEST_F(TrayItemTest, NoItemWithoutATray)
{
    setTray(false);
    TrayItem tray;
    EXPECT_FALSE(tray.isShown());
    EXPECT_EQ(tray.trayIcon(), nullptr);
    // The setting is left as it is: another session may have a tray.
    EXPECT_TRUE(ImportSettings::shared().menuBar());
}
