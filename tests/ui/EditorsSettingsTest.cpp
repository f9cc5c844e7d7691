#include "RecordingShell.h"
#include "TestSupport.h"
#include "platform/Defaults.h"
#include "send/EditorStore.h"
#include "send/ui/EditorsSettingsView.h"
#include "widgets/Tip.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace quorl;
using quorl::test::TempDir;

namespace
{

class EditorsPage : public ::testing::Test
{
protected:
    EditorsPage()
        : defaults(settings.file(QStringLiteral("settings.json")))
    {
        // A stored empty list: nothing is seeded from this machine's applications.
        defaults.setString(QStringLiteral("externalEditors"), QStringLiteral("[]"));
        store = std::make_unique<EditorStore>(defaults, shell);
        shell.editorApplication = [this] {
            return app;
        };
        app = writeApp(QStringLiteral("photo-tool.desktop"), QStringLiteral("Photo Tool"));
    }

    QString writeApp(const QString &file, const QString &name)
    {
        const QString path = apps.file(file);
        EXPECT_TRUE(
            test::writeBytes(path, QStringLiteral("[Desktop Entry]\nName=%1\nExec=true %F\n").arg(name).toUtf8()));
        return path;
    }

    EditorsSettingsView &page()
    {
        if (!m_page) {
            m_page = std::make_unique<EditorsSettingsView>(*store);
            m_page->resize(852, 600);
            m_page->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(m_page.get()));
        }
        return *m_page;
    }

    TempDir settings;
    TempDir apps;
    Defaults defaults;
    test::RecordingShell shell;
    std::unique_ptr<EditorStore> store;
    QString app;

private:
    std::unique_ptr<EditorsSettingsView> m_page;
};

} // namespace

TEST_F(EditorsPage, SlotsCaptionAndAddRowFollowTheCount)
{
    EXPECT_TRUE(page().emptyText()->isVisible());
    EXPECT_EQ(page().slotsCaption()->text(), QStringLiteral("5 of 5 slots free"));
    for (int i = 0; i < 4; ++i)
        QTest::mouseClick(page().addButton(), Qt::LeftButton);
    EXPECT_FALSE(page().emptyText()->isVisible());
    EXPECT_EQ(page().rows().size(), 4);
    EXPECT_EQ(page().slotsCaption()->text(), QStringLiteral("1 of 5 slots free"));
    EXPECT_TRUE(page().addButton()->isEnabled());
    QTest::mouseClick(page().addButton(), Qt::LeftButton);
    EXPECT_EQ(page().slotsCaption()->text(), QStringLiteral("All 5 slots used"));
    EXPECT_FALSE(page().addButton()->isEnabled());
}

TEST_F(EditorsPage, RowsShowShortcutsByPositionAndRemoveAtOnce)
{
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(page().addButton(), Qt::LeftButton);
    EXPECT_EQ(page().rows().at(2).shortcut->text(), QStringLiteral("Alt+Ctrl+3"));
    EXPECT_EQ(tipText(page().rows().at(0).remove), QStringLiteral("Remove Photo Tool"));
    const QUuid third = page().rows().at(2).id;
    QTest::mouseClick(page().rows().at(0).remove, Qt::LeftButton);
    ASSERT_EQ(page().rows().size(), 2);
    EXPECT_EQ(page().rows().at(1).id, third);
    EXPECT_EQ(page().rows().at(1).shortcut->text(), QStringLiteral("Alt+Ctrl+2"));
    EXPECT_EQ(store->editors().size(), 2);
}

TEST_F(EditorsPage, NameFieldsSaveEveryKeystrokeAndAMissingAppIsMarked)
{
    QTest::mouseClick(page().addButton(), Qt::LeftButton);
    QLineEdit *name = page().rows().at(0).name;
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Ed"));
    EXPECT_EQ(store->editors().at(0).name, QStringLiteral("Ed"));
    EXPECT_EQ(page().rows().at(0).name, name) << "the field being typed in stays";
    EXPECT_EQ(decodeEditors(defaults.string(QStringLiteral("externalEditors")).value_or(QString())).value().at(0).name,
        QStringLiteral("Ed"));

    EXPECT_TRUE(page().rows().at(0).warning->pixmap().isNull());
    ASSERT_TRUE(QFile::remove(app));
    page().hide();
    page().show();
    EXPECT_FALSE(page().rows().at(0).warning->pixmap().isNull()) << "marked when the page is drawn again";
    EXPECT_EQ(tipText(page().rows().at(0).warning), QStringLiteral("App not found"));
    EXPECT_EQ(page().rows().at(0).app->accessibleName(), QStringLiteral("photo-tool.desktop"));
}
