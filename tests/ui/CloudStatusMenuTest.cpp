/*
 * Tests CloudStatusMenu on folders built inside a temporary directory. icloudFolder writes photos
 * under the iCloud Drive path, the test context's loader loads them into the Browser, and the menu
 * is read through its symbol name, number, tooltip and filled actions. Later changes to picks, the
 * cloud-only and downloading sets, or the loaded folder are read back from the same menu object,
 * so the checks see it follow the browser's state. A last test checks the static tooltips and
 * badge rectangles of CloudBadge and FolderCloudBadge.
 */
#include "files/ui/CloudStatusMenu.h"

#include "TestContext.h"
#include "TestSupport.h"
#include "ViewParts.h"
#include "browserstate/Browser.h"
#include "browserstate/CloudState.h"
#include "browsing/FolderLoader.h"
#include "context/AppContext.h"
#include "files/CloudWatch.h"
#include "platform/Defaults.h"
#include "widgets/CloudBadge.h"
#include "widgets/FolderCloudBadge.h"
#include "widgets/Tip.h"

#include <QDir>
#include <QFile>
#include <QMenu>

#include <memory>

#include <gtest/gtest.h>
#include <unistd.h>

using namespace quorl;
using quorl::test::TempDir;

namespace
{

class CloudStatusMenuTest : public ::testing::Test
{
protected:
    CloudStatusMenuTest()
        : defaults(settings.file(QStringLiteral("settings.json")))
        , own(defaults)
    {
    }

    // A folder in iCloud Drive with count photos, the first online of them online-only.
    QString icloudFolder(int count, int online)
    {
        // Placing the folder at the iCloud Drive path inside dir is what makes the menu show; the
        // Plain folder in the second test, loaded outside it, hides the menu.
        const QString folder = dir.file(QStringLiteral("Library/Mobile Documents/com~apple~CloudDocs/Trip"));
        EXPECT_TRUE(QDir().mkpath(folder));
        for (int i = 0; i < count; ++i) {
            // Zero-padded to two digits: i = 3 gives IMG_03.jpg, so 40 photos run from IMG_00 to
            // IMG_39.
            const QString photo = folder + QStringLiteral("/IMG_%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
            // The first online photos are written empty and then lengthened to 2 << 20 bytes by
            // truncate, so their size is large although no bytes were ever written to them; the
            // others hold 4096 real bytes.
            EXPECT_TRUE(test::writeBytes(photo, i < online ? QByteArray() : QByteArray(4096, 'x')));
            if (i < online) {
                EXPECT_EQ(::truncate(QFile::encodeName(photo).constData(), 2 << 20), 0);
            }
        }
        return folder;
    }

    QStringList menuTexts(CloudStatusMenu &menu)
    {
        // Refilled on every read, so state changed since the previous call shows up in the texts.
        menu.fillMenu();
        QStringList texts;
        for (QAction *action : menu.menu()->actions()) {
            // Separators become "--" and disabled actions gain " (disabled)", so one list
            // comparison checks order, wording and enabled state at once.
            if (action->isSeparator())
                texts.append(QStringLiteral("--"));
            else
                texts.append(action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (disabled)")));
        }
        return texts;
    }

    // Members are built in declaration order: settings must exist before defaults takes its
    // settings.json path, own is built on defaults, and the context and browser references come
    // from own last.
    TempDir settings;
    TempDir dir;
    Defaults defaults;
    test::TestContext own;
    AppContext &context = own.context;
    Browser &browser = context.browser();
};

} // namespace

TEST_F(CloudStatusMenuTest, FortyPhotosOfWhichTwelveAreOnlineOnly)
{
    context.loader().load(icloudFolder(40, 12));
    CloudStatusMenu menu(browser, test::commandsFor(context));
    EXPECT_FALSE(menu.isHidden());
    EXPECT_EQ(menu.symbolName(), QStringLiteral("icloud"));
    EXPECT_EQ(menu.number(), QStringLiteral("12"));
    EXPECT_EQ(tipText(&menu), QStringLiteral("iCloud Drive folder: 12 photos are online-only"));
    EXPECT_EQ(menuTexts(menu),
        (QStringList{QStringLiteral("12 of 40 photos are only in iCloud Drive (disabled)"),
            QStringLiteral("--"),
            QStringLiteral("Download All to This Computer"),
            QStringLiteral("--"),
            QStringLiteral("Free Up Space for All…")}));

    // Five picked photos add the selected download; pending downloads take over the label.
    browser.setPicked(
        {browser.photos()[0], browser.photos()[1], browser.photos()[2], browser.photos()[3], browser.photos()[4]});
    EXPECT_TRUE(menuTexts(menu).contains(QStringLiteral("Download 5 Selected")));
    // Three photos downloading take over from the 12 online-only ones: the number becomes 3 and
    // the symbol becomes the downloading one.
    browser.cloud().setCloudDownloading({browser.photos()[0], browser.photos()[1], browser.photos()[2]});
    EXPECT_EQ(menu.symbolName(), QStringLiteral("icloud.and.arrow.down"));
    EXPECT_EQ(menu.number(), QStringLiteral("3"));
}

TEST_F(CloudStatusMenuTest, AllLocalAllOnlineAndOutsideTheCloud)
{
    // With no online-only photos the number is empty rather than "0".
    context.loader().load(icloudFolder(40, 0));
    CloudStatusMenu menu(browser, test::commandsFor(context));
    EXPECT_EQ(menu.number(), QString());
    EXPECT_EQ(tipText(&menu), QStringLiteral("iCloud Drive folder: all photos are on this computer"));
    QStringList texts = menuTexts(menu);
    EXPECT_EQ(texts.first(), QStringLiteral("All 40 photos are on this computer (disabled)"));
    EXPECT_TRUE(texts.contains(QStringLiteral("Download All to This Computer (disabled)")));

    // Once every photo is cloud-only there is nothing left to free, so Free Up Space is disabled.
    browser.cloud().setCloudOnly(QSet<QString>(browser.allPhotos().cbegin(), browser.allPhotos().cend()));
    EXPECT_TRUE(menuTexts(menu).contains(QStringLiteral("Free Up Space for All… (disabled)")));

    // One picked photo offers no selected download.
    browser.setPicked({browser.photos()[0]});
    // The selected-download row that five picks brought in must not appear for a single pick.
    for (const QString &text : menuTexts(menu))
        EXPECT_FALSE(text.startsWith(QStringLiteral("Download 1"))) << text.toStdString();

    // Outside cloud storage there is no menu at all, even with a download pending.
    const QString plain = dir.file(QStringLiteral("Plain"));
    ASSERT_TRUE(test::writeImage(plain + QStringLiteral("/a.jpg")));
    // Loading a folder outside the cloud path hides the menu; a pending download of an unrelated
    // path does not bring it back.
    context.loader().load(plain);
    browser.cloud().setCloudDownloading({QStringLiteral("/elsewhere/x.jpg")});
    EXPECT_TRUE(menu.isHidden());
}

TEST(CloudBadges, TooltipsAndRoom)
{
    EXPECT_EQ(CloudBadge::toolTip(false), QStringLiteral("In the cloud: downloads when you open it"));
    EXPECT_EQ(CloudBadge::toolTip(true), QStringLiteral("Downloading…"));
    const QRectF icon(0, 0, 28, 28);
    // Both a local folder and an unknown state (nullopt) get an empty badge rectangle.
    EXPECT_TRUE(FolderCloudBadge::rect(icon, FolderCloudState::local, 10).isEmpty()) << "a local folder: no badge";
    EXPECT_TRUE(FolderCloudBadge::rect(icon, std::nullopt, 10).isEmpty());
    EXPECT_TRUE(FolderCloudBadge::toolTip(FolderCloudState::local).isEmpty());
    // A partial folder on a 28 by 28 icon, at size 10, gets a 13-pixel square at 16.5, 16.5.
    EXPECT_EQ(FolderCloudBadge::rect(icon, FolderCloudState::partial, 10), QRectF(16.5, 16.5, 13, 13));
    EXPECT_EQ(FolderCloudBadge::toolTip(FolderCloudState::partial),
        QStringLiteral("Partly downloaded: some photos are only in the cloud"));
    EXPECT_EQ(FolderCloudBadge::toolTip(FolderCloudState::cloudOnly),
        QStringLiteral("Only in the cloud: photos download when you open them"));
}
