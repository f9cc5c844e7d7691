#include "send/ui/SendPanel.h"

#include "TestSupport.h"
#include "browser/Browser.h"
#include "files/FilePrompts.h"
#include "platform/Defaults.h"
#include "platform/FileTags.h"
#include "send/SendStore.h"
#include "send/ui/DestinationsSettingsView.h"
#include "send/ui/SendButton.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace quorl;
using quorl::test::TempDir;

namespace
{

class SendPanelView : public ::testing::Test
{
protected:
    SendPanelView()
        : defaults(settings.file(QStringLiteral("settings.json")))
        , browser(defaults,
              [] {
                  return QString();
              })
        , store(defaults)
    {
        for (int i = 1; i <= 5; ++i) {
            const QString photo = dir.file(QStringLiteral("IMG_%1.JPG").arg(i));
            EXPECT_TRUE(test::writeBytes(photo, "photo"));
            if (i <= 2)
                EXPECT_TRUE(FileTags::write(photo, {QStringLiteral("Pick")}));
            else
                EXPECT_TRUE(FileTags::write(photo, {QStringLiteral("Reject")}));
        }
        browser.load(dir.path(), dir.file(QStringLiteral("IMG_1.JPG")));
    }

    TempDir settings, dir;
    Defaults defaults;
    Browser browser;
    SendStore store;
};

} // namespace

TEST_F(SendPanelView, ShowsTheDefaultsAndRunsTheRejectsRowAfterClosing)
{
    auto *panel = new SendPanel(browser, store);
    panel->popUp(QPoint(0, 0));
    const QList<QRadioButton *> choices = panel->findChildren<QRadioButton *>();
    ASSERT_EQ(choices.size(), 1);
    EXPECT_TRUE(choices.first()->text().startsWith(QStringLiteral("Other folder…")));
    EXPECT_TRUE(choices.first()->isChecked());
    EXPECT_EQ(panel->copyButton()->text(), QStringLiteral("Copy · 2")) << "the picks";
    EXPECT_TRUE(panel->copyButton()->isEnabled());
    EXPECT_EQ(panel->rejectsButton()->text(), QStringLiteral("Move 3 Rejects to Trash…"));

    bool asked = false;
    browser.filePrompts().setConfirmer([&asked](const FilePrompts::Confirmation &) {
        asked = true;
        return false;
    });
    QPointer<SendPanel> alive(panel);
    panel->rejectsButton()->click();
    EXPECT_TRUE(alive.isNull() || !alive->isVisible());
    EXPECT_FALSE(asked) << "the action waits until the panel is gone";
    QTRY_VERIFY_WITH_TIMEOUT(asked, 2000);

    browser.setIsTransferring(true);
    auto *busy = new SendPanel(browser, store);
    EXPECT_FALSE(busy->isEnabled());
    delete busy;
}

TEST_F(SendPanelView, TheButtonOpensAFreshPanelAndClosesIt)
{
    SendButton button(browser);
    button.toggle();
    ASSERT_TRUE(button.panel());
    button.toggle();
    QTRY_VERIFY_WITH_TIMEOUT(!button.panel(), 2000);
}

TEST_F(SendPanelView, AddingTheFirstBackupFolderTurnsTheBackupOnAndThePanelSaysSo)
{
    DestinationsSettingsView page(store);
    TempDir backup;
    QString answer;
    QList<DestinationsSettingsView::FolderRequest> asked;
    page.setFolderChooser([&](const DestinationsSettingsView::FolderRequest &request) {
        asked.append(request);
        return answer;
    });
    page.addBackup(); // cancelled
    EXPECT_TRUE(store.backups().isEmpty());
    EXPECT_FALSE(store.backupEnabled());

    answer = backup.path();
    page.addBackup();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.last().title, QStringLiteral("Add Backup Folder"));
    ASSERT_EQ(store.backups().size(), 1);
    EXPECT_TRUE(defaults.contains(QStringLiteral("sendBackups")));
    EXPECT_EQ(defaults.boolean(QStringLiteral("sendBackupEnabled")), std::optional<bool>(true));
    EXPECT_EQ(SendPanelModel(browser, store).backupSummary(),
        QStringLiteral("On: runs in parallel with Copy and Move to 1 of 1 ticked location."));
    {
        SendPanel panel(browser, store);
        auto *summary = panel.findChild<QLabel *>(QStringLiteral("backupSummary"));
        ASSERT_TRUE(summary);
        EXPECT_EQ(
            summary->text(), QStringLiteral("On: runs in parallel with Copy and Move to 1 of 1 ticked location."));
        // Unticking the location in the panel writes the list, and the summary follows.
        auto *tick = panel.findChildren<QCheckBox *>().last();
        tick->click();
        EXPECT_FALSE(store.backups().first().enabled);
        QTRY_COMPARE_WITH_TIMEOUT(panel.findChild<QLabel *>(QStringLiteral("backupSummary"))->text(),
            QStringLiteral("On, but no location is ticked — tick at least one above."),
            2000);
    }

    // Off, then a second one: it stays off.
    store.setBackupEnabled(false);
    page.addBackup();
    EXPECT_FALSE(store.backupEnabled());

    for (int i = 0; i < 3; ++i)
        page.addDestination();
    auto addButton = [&page]() -> QPushButton * {
        for (QPushButton *button : page.findChildren<QPushButton *>()) {
            if (button->accessibleName() == QStringLiteral("Add Destination Folder…"))
                return button;
        }
        return nullptr;
    };
    QTRY_VERIFY_WITH_TIMEOUT(addButton() && !addButton()->isEnabled(), 2000); // three fill every slot

    // A tick box on the page writes its location and survives the list being drawn again.
    QCheckBox *tick = nullptr;
    for (QCheckBox *box : page.findChildren<QCheckBox *>()) {
        if (box->accessibleName().startsWith(QStringLiteral("Back up to ")))
            tick = box;
    }
    ASSERT_TRUE(tick);
    tick->click();
    EXPECT_FALSE(store.backups().last().enabled);
}
