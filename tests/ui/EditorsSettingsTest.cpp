/*
 * Tests the editors settings page against an EditorStore that keeps its list in a temporary
 * settings file. The fixture stores an empty editor list, writes a desktop entry into a temporary
 * apps folder, and has the recording shell hand back that entry as the chosen application, so
 * clicks on the add button add rows for it. The page is built and shown only on first use. The
 * tests cover the slots caption, shortcuts by position, saving while typing, the missing-app mark
 * and colours that follow the palette.
 */
#include "FakeDesktop.h"
#include "RecordingShell.h"
#include "TestSupport.h"
#include "commands/CommandSet.h"
#include "platform/Defaults.h"
#include "platform/Sound.h"
#include "send/EditorStore.h"
#include "send/ui/EditorsSettingsView.h"
#include "widgets/TextTone.h"
#include "widgets/Tip.h"

#include <QImage>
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
        store = std::make_unique<EditorStore>(defaults, shell, sound, desktop);
        // The lambda reads app each time it is called, so assigning app afterwards still takes
        // effect.
        shell.editorApplication = [this] {
            return app;
        };
        app = writeApp(QStringLiteral("photo-tool.desktop"), QStringLiteral("Photo Tool"));
    }

    // Writes a minimal desktop entry with the given Name and returns its full path; a failed write
    // is reported without stopping the test.
    QString writeApp(const QString &file, const QString &name)
    {
        const QString path = apps.file(file);
        EXPECT_TRUE(
            test::writeBytes(path, QStringLiteral("[Desktop Entry]\nName=%1\nExec=true %F\n").arg(name).toUtf8()));
        return path;
    }

    // Creates, sizes and shows the view once and waits until it is exposed, so visibility checks
    // and redraws on show behave as on screen; later calls return the same view.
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
    Sound sound;
    test::FakeDesktop desktop;
    std::unique_ptr<EditorStore> store;
    QString app;

private:
    std::unique_ptr<EditorsSettingsView> m_page;
};

} // namespace

TEST_F(EditorsPage, SlotsCaptionAndAddRowFollowTheCount)
{
    EXPECT_TRUE(page().emptyText()->isVisible());
    // Five slots and none used; after four adds it reads 1 of 5, and the fifth add leaves the
    // button disabled.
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
    // Written as the Photo menu's row draws the key it serves.
    EXPECT_EQ(page().rows().at(2).shortcut->text(), QStringLiteral("Ctrl+Alt+3"));
    // Index 2 is the third row, so its chip must match the command's shortcut for slot 2, in
    // native text.
    EXPECT_EQ(page().rows().at(2).shortcut->text(),
        CommandSet::shortcut(CommandId::openWithEditor, CommandState{}, 2).toString(QKeySequence::NativeText));
    EXPECT_EQ(tipText(page().rows().at(0).remove), QStringLiteral("Remove Photo Tool"));
    const QUuid third = page().rows().at(2).id;
    // Removing the first row moves the old third row to index 1, and its chip changes from
    // Ctrl+Alt+3 to Ctrl+Alt+2 because shortcuts follow position.
    QTest::mouseClick(page().rows().at(0).remove, Qt::LeftButton);
    ASSERT_EQ(page().rows().size(), 2);
    EXPECT_EQ(page().rows().at(1).id, third);
    EXPECT_EQ(page().rows().at(1).shortcut->text(), QStringLiteral("Ctrl+Alt+2"));
    EXPECT_EQ(store->editors().size(), 2);
}

TEST_F(EditorsPage, NameFieldsSaveEveryKeystrokeAndAMissingAppIsMarked)
{
    QTest::mouseClick(page().addButton(), Qt::LeftButton);
    QLineEdit *name = page().rows().at(0).name;
    name->setFocus();
    // Selecting all makes the typed text replace the existing name rather than add to it.
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Ed"));
    EXPECT_EQ(store->editors().at(0).name, QStringLiteral("Ed"));
    // The row's widgets must not be rebuilt on each save, or the field being typed in would be
    // replaced.
    EXPECT_EQ(page().rows().at(0).name, name) << "the field being typed in stays";
    // Decodes the stored JSON too, so the name reached the settings file, not only the store's
    // list.
    EXPECT_EQ(decodeEditors(defaults.string(QStringLiteral("externalEditors")).value_or(QString())).value().at(0).name,
        QStringLiteral("Ed"));

    EXPECT_TRUE(page().rows().at(0).warning->pixmap().isNull());
    ASSERT_TRUE(QFile::remove(app));
    // Hiding and showing the page makes it check the row's application again.
    page().hide();
    page().show();
    EXPECT_FALSE(page().rows().at(0).warning->pixmap().isNull()) << "marked when the page is drawn again";
    EXPECT_EQ(tipText(page().rows().at(0).warning), QStringLiteral("App not found"));
    EXPECT_EQ(page().rows().at(0).app->accessibleName(), QStringLiteral("photo-tool.desktop"));
}

// The slots caption is secondary text of the page, though it sits on the add row, whose title is in the
// accent; the shortcut chips and the remove symbols follow a change of palette (another appearance).
TEST_F(EditorsPage, TheSlotsCaptionIsSecondaryAndTheRowsFollowThePalette)
{
    QTest::mouseClick(page().addButton(), Qt::LeftButton);
    ASSERT_EQ(page().rows().size(), 1);
    QPalette red = page().palette();
    red.setColor(QPalette::Highlight, QColor(220, 0, 0));
    page().setPalette(red);
    test::processPendingEvents();
    const QColor caption = page().slotsCaption()->palette().color(QPalette::WindowText);
    EXPECT_EQ(caption, TextTones::color(page().palette(), TextTone::secondary))
        << "drawn " << caption.name().toStdString();
    // Saturation is on a 0 to 255 scale; the red accent is fully saturated.
    EXPECT_LT(caption.hslSaturation(), 20) << "a grey, not the accent";

    // Another appearance: dark text on light becomes light text on dark.
    QPalette dark = red;
    dark.setColor(QPalette::Window, QColor(50, 50, 50));
    dark.setColor(QPalette::WindowText, QColor(240, 240, 240));
    dark.setColor(QPalette::ButtonText, QColor(240, 240, 240));
    page().setPalette(dark);
    test::processPendingEvents();
    const EditorsSettingsView::Row &row = page().rows().first();
    QColor chip = QColor(240, 240, 240);
    // The chip's background is the new text colour at 7% opacity.
    chip.setAlphaF(0.07f);
    EXPECT_EQ(row.shortcut->palette().color(QPalette::Window), chip) << "the chip's coat of the new text colour";
    const QImage remove = row.remove->icon().pixmap(16, 16).toImage();
    QColor strongest;
    for (int y = 0; y < remove.height(); ++y) {
        for (int x = 0; x < remove.width(); ++x) {
            const QColor pixel = remove.pixelColor(x, y);
            // Keeps the most opaque pixel as the symbol's colour; the first pixel seeds it because
            // a default QColor is invalid.
            if (pixel.alpha() > strongest.alpha() || !strongest.isValid())
                strongest = pixel;
        }
    }
    EXPECT_GT(strongest.lightness(), 128) << "a light symbol on the dark page: " << strongest.name().toStdString();
}
