// The General page's default-viewer row on the desktop's own programs (xdg-mime), on a desktop of the test's
// own. Every other test of the page answers from a FakeDesktop.

#include "DesktopFixture.h"
#include "SettingsRows.h"
#include "TestContext.h"
#include "TestSupport.h"
#include "chrome/ui/GeneralSettingsPage.h"
#include "context/AppContext.h"
#include "shell/SystemDesktop.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include <memory>

#include <gtest/gtest.h>

using namespace quorl;
using namespace quorl::test;

namespace
{

// The General page of the test's own context, on the system's desktop.
class GeneralPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppContext &context = own.context();
        page = std::make_unique<GeneralSettingsPage>(own.defaults(),
            context.browser(),
            context.loader(),
            context.updateChecker(),
            context.diskCache(),
            std::make_shared<SystemDesktop>(),
            context.lanes());
    }

    OwnContext own;
    std::unique_ptr<GeneralSettingsPage> page;
};

} // namespace

TEST_F(GeneralPageTest, MakingQuorlTheDefaultReachesXdgMime)
{
    DesktopFixture desktop;
    desktop.installQuorl();
    // Another viewer is the default for JPEG so far.
    ASSERT_TRUE(writeBytes(desktop.applications(QStringLiteral("viewer.desktop")),
        "[Desktop Entry]\nType=Application\nName=Viewer\nExec=/bin/true %f\nMimeType=image/jpeg;\n"));
    ASSERT_TRUE(writeBytes(desktop.dir.file(QStringLiteral("config/mimeapps.list")),
        "[Default Applications]\nimage/jpeg=viewer.desktop\n"));
    QSignalSpy read(page.get(), &GeneralSettingsPage::viewerStatusRead);
    page->show();
    // xdg-mime is a shell script that runs once per photo type: on a loaded machine the dozen of them take
    // tens of seconds.
    ASSERT_TRUE(read.wait(60000));
    SettingsRow *row = rowNamed(page.get(), QStringLiteral("Default app"));
    ASSERT_TRUE(row);
    auto *button = qobject_cast<QPushButton *>(row->control());
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), QLatin1String("Make Quorl the Default Photo Viewer"));
    EXPECT_NE(xdgMimeDefault(QStringLiteral("image/jpeg")), QLatin1String("org.quorl.Quorl.desktop"));

    QSignalSpy made(page.get(), &GeneralSettingsPage::madeDefault);
    button->click();
    ASSERT_TRUE(made.wait(60000));
    EXPECT_EQ(xdgMimeDefault(QStringLiteral("image/jpeg")), QLatin1String("org.quorl.Quorl.desktop"));
    EXPECT_EQ(row->detail(), QLatin1String("Done. The file manager may take a moment to show the new icons."));
    EXPECT_EQ(button->text(), QLatin1String("Quorl Is the Default Viewer"));
    EXPECT_FALSE(button->isEnabled());
    auto *line = page->findChild<QLabel *>(QStringLiteral("viewerStatus"));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->text(), QLatin1String("All photo types"));
}
