#include "import/ui/ImportWindow.h"

#include "FakeDesktop.h"
#include "ImportWindowFixture.h"
#include "TestSupport.h"
#include "browserstate/Browser.h"
#include "chrome/ui/ProgressPanel.h"
#include "import/ImportSettings.h"
#include "import/ui/ImportBackupEditor.h"
#include "import/ui/ImportPanels.h"
#include "import/ui/ImportSummaryView.h"
#include "import/ui/ImportView.h"
#include "import/ui/PatternRow.h"
#include "import/ui/SourceRow.h"
#include "platform/Defaults.h"
#include "platform/Dispatch.h"
#include "platform/Lanes.h"
#include "send/Connections.h"
#include "widgets/Looks.h"
#include "widgets/PanelHeader.h"
#include "widgets/SettingsKit.h"
#include "widgets/TextTone.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSemaphore>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <memory>

#include <gtest/gtest.h>

using namespace quorl;

namespace
{

bool near(const QColor &a, const QColor &b, int tolerance = 16)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// The colour a button is filled with: just inside its top edge, above its label and focus ring.
QColor fillOf(QWidget *button)
{
    return button->grab().toImage().pixelColor(button->width() / 2, 1);
}

int pixelsNear(const QImage &image, const QColor &color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += near(image.pixelColor(x, y), color, 24) ? 1 : 0;
    }
    return count;
}

QPushButton *buttonTitled(QWidget *face, const QString &title)
{
    for (QPushButton *button : face->findChildren<QPushButton *>()) {
        if (button->text() == title)
            return button;
    }
    return nullptr;
}

} // namespace

TEST(ImportWindow, WithoutACardOrSourceOnlyTheFolderButtonShows)
{
    test::ImportWindowFixture f;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window()));

    EXPECT_EQ(f.window().objectName(), QStringLiteral("import"));
    EXPECT_EQ(f.window().windowTitle(), QStringLiteral("Quorl"));
    EXPECT_TRUE(f.view().sourceRows().isEmpty());
    EXPECT_EQ(f.view().folderButtonText(), QStringLiteral("No card inserted — Import From Folder…"));
    EXPECT_EQ(f.view().contentsText(), QString()) << "no contents line without a source";
    EXPECT_EQ(f.view().statusText(), QStringLiteral("Insert a card or choose a folder"));
    EXPECT_EQ(f.view().importButton()->text(), QStringLiteral("Import"));
    EXPECT_FALSE(f.view().importButton()->isEnabled());
    EXPECT_EQ(f.view().example()->example(), QStringLiteral("2026/2026-12-07/IMG_0001.CR3"));
    EXPECT_EQ(f.view().setupFace()->width(), 1000);

    // The folder button asks for a folder; cancelling changes nothing, a folder becomes the selected source.
    f.view().folderButton()->click();
    EXPECT_EQ(f.panelTitles, QStringList{QStringLiteral("Import From Folder")});
    EXPECT_FALSE(f.state.source());
    const QString shoot = test::makeFolder(f.dir.path(), QStringLiteral("shoot"));
    f.panelAnswers = {shoot};
    f.view().folderButton()->click();
    ASSERT_TRUE(f.waitFor(ImportState::Phase::ready));
    ASSERT_EQ(f.view().sourceRows().size(), 1);
    EXPECT_EQ(f.view().sourceRows().at(0)->title(), QStringLiteral("shoot"));
    EXPECT_TRUE(f.view().sourceRows().at(0)->isSelected());
    EXPECT_EQ(f.view().contentsText(), QStringLiteral("No photos or videos found."));
    EXPECT_EQ(f.view().statusText(), QStringLiteral("Nothing new to import"));
    EXPECT_FALSE(f.view().importButton()->isEnabled());
}

TEST(ImportWindow, ACardMountedWhileOpenIsTakenUpAndPlanned)
{
    test::ImportWindowFixture f;
    f.settings.setOpenOnCard(false); // the window itself takes up the card, not the card watch
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window()));
    const QString card = f.card(QStringLiteral("EOS_DIGITAL"));
    f.volumes.set({card});
    ASSERT_TRUE(f.waitFor(ImportState::Phase::ready));

    ASSERT_EQ(f.view().sourceRows().size(), 1);
    EXPECT_EQ(f.view().sourceRows().at(0)->title(), QStringLiteral("EOS_DIGITAL"));
    EXPECT_EQ(f.view().sourceRows().at(0)->detail(), card);
    EXPECT_TRUE(f.view().sourceRows().at(0)->isSelected());
    EXPECT_EQ(f.view().folderButtonText(), QStringLiteral("Import From Folder…"));
    EXPECT_TRUE(f.view().contentsText().startsWith(QStringLiteral("3 photos · 1 video · ")));
    EXPECT_TRUE(f.view().contentsText().contains(QStringLiteral(" · 7 Dec 2026 – ")))
        << f.view().contentsText().toStdString();
    EXPECT_TRUE(f.view().statusText().startsWith(QStringLiteral("3 new photos · 1 new video · ")));
    EXPECT_EQ(f.view().importButton()->text(), QStringLiteral("Import 4"));
    EXPECT_TRUE(f.view().importButton()->isEnabled());
    EXPECT_EQ(f.view().example()->example(), QStringLiteral("2026/2026-12-07/IMG_0001.JPG"));

    // Typing a name pattern re-plans at once and the example follows.
    QLineEdit *names = f.view().namePatternRow()->field();
    names->selectAll();
    QTest::keyClicks(names, QStringLiteral("{YYYY}{MM}{DD}_{NAME}"));
    EXPECT_EQ(f.settings.namePattern(), QStringLiteral("{YYYY}{MM}{DD}_{NAME}"));
    EXPECT_EQ(f.view().example()->example(), QStringLiteral("2026/2026-12-07/20261207_IMG_0001.JPG"));
}

TEST(ImportWindow, TheRunShowsItsPanelThenTheSummaryAndEjects)
{
    test::ImportWindowFixture f;
    const QString backup = test::makeFolder(f.dir.path(), QStringLiteral("Shuttle"));
    f.settings.setBackups({SendLocation::forFolder(backup)});
    f.settings.setBackupEnabled(true);
    // The library copies wait for the test, so that the panel can be seen while the import runs.
    QSemaphore go;
    f.holdCopies(go);
    const QString card = f.card(QStringLiteral("EOS_DIGITAL"));
    f.volumes.set({card});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window()));
    ASSERT_TRUE(f.waitFor(ImportState::Phase::ready));

    QTest::keyClick(f.view().importButton(), Qt::Key_Return);
    ASSERT_EQ(f.state.phase(), ImportState::Phase::importing) << "Return starts the import";
    ASSERT_NE(f.view().progressPanel(), nullptr);
    EXPECT_TRUE(f.view().progressPanel()->isVisible());
    EXPECT_FALSE(f.view().setupFace()->isVisible()) << "the panel alone shows during the import";
    go.release(4);
    ASSERT_TRUE(f.waitFor(ImportState::Phase::done));

    ImportSummaryView *summary = f.view().summaryView();
    EXPECT_TRUE(summary->isVisible());
    EXPECT_EQ(f.view().progressPanel(), nullptr);
    EXPECT_EQ(summary->width(), 720);
    EXPECT_EQ(summary->title(), QStringLiteral("Imported 3 photos and 1 video"));
    EXPECT_TRUE(summary->lineTexts().contains(QStringLiteral("Shuttle: 4 backed up")))
        << summary->lineTexts().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(summary->ejectButton()->isVisible());
    EXPECT_FALSE(summary->lineTexts().contains(QStringLiteral("Card ejected — you can remove it")));

    summary->ejectButton()->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return f.state.summary() && f.state.summary()->ejected;
        },
        5000));
    EXPECT_EQ(f.ejected, QStringList{card});
    EXPECT_TRUE(summary->lineTexts().contains(QStringLiteral("Card ejected — you can remove it")));
    EXPECT_FALSE(summary->ejectButton()->isVisible());
    EXPECT_TRUE(summary->openButton()->isEnabled());
    // "Open in Quorl" is the prominent button, filled with the accent, and of the large size: taller than the
    // summary's other buttons.
    EXPECT_TRUE(near(fillOf(summary->openButton()), summary->palette().color(QPalette::Highlight)));
    for (QPushButton *button : summary->findChildren<QPushButton *>()) {
        if (button != summary->openButton() && button->isVisible()) {
            EXPECT_GE(summary->openButton()->height(), button->height() + 6) << button->text().toStdString();
        }
    }
}

// Each face answers its keys as soon as it shows, whichever way the user reached it: the keys go to the window
// as the keyboard sends them, wherever the face that went left the focus.
TEST(ImportWindow, EveryFaceAnswersItsKeysAsSoonAsItShows)
{
    enum class Press { mouse, key, accessibleAction };
    const auto press = [](Press how, QPushButton *button) {
        switch (how) {
        case Press::mouse:
            QTest::mouseClick(button, Qt::LeftButton);
            break;
        case Press::key:
            QTest::keyClick(button->window()->windowHandle(), Qt::Key_Return);
            break;
        case Press::accessibleAction:
            QAccessible::queryAccessibleInterface(button)->actionInterface()->doAction(
                QAccessibleActionInterface::pressAction());
            break;
        }
    };
    for (const Press how : {Press::mouse, Press::key, Press::accessibleAction}) {
        SCOPED_TRACE(int(how));
        test::ImportWindowFixture f;
        f.volumes.set({f.card(QStringLiteral("EOS_DIGITAL"))});
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window()));
        ASSERT_TRUE(f.waitFor(ImportState::Phase::ready));
        press(how, f.view().importButton());
        ASSERT_TRUE(f.waitFor(ImportState::Phase::done));
        ASSERT_TRUE(f.view().summaryView()->openButton()->isEnabled());

        // Return on the summary that replaced the progress panel: the photos open in the main window and the
        // import window goes.
        QTest::keyClick(f.window().windowHandle(), Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return f.context.browser().folder() == f.state.importedPhotoFolder();
            },
            5000))
            << f.context.browser().folder().toStdString();
        EXPECT_FALSE(f.window().isVisible());

        // Opened again on the summary, "Import More" pressed the same way brings the setup back, whose Esc
        // closes the window.
        f.application.scenes().open(Scene::import);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window()));
        QPushButton *more = buttonTitled(f.view().summaryView(), QStringLiteral("Import More"));
        ASSERT_TRUE(more);
        if (how == Press::key)
            more->setFocus(); // Return is the summary's "Open in Quorl": a keyboard user reaches it by Tab and Space
        if (how == Press::key)
            QTest::keyClick(more, Qt::Key_Space);
        else
            press(how, more);
        ASSERT_TRUE(f.waitFor(ImportState::Phase::ready));
        ASSERT_TRUE(f.view().setupFace()->isVisible());
        QTest::keyClick(f.window().windowHandle(), Qt::Key_Escape);
        EXPECT_FALSE(f.window().isVisible()) << "Esc closes the window";
    }
}

// The summary's "Show in File Manager" on a desktop where nothing shows folders says so, naming the folders the
// files went to.
TEST(ImportWindow, ShowInFileManagerSaysWhenNothingShowedTheFolders)
{
    test::ImportWindowFixture f;
    auto &desktop = static_cast<test::FakeDesktop &>(f.context.desktop());
    desktop.setShowsItems(false);
    QStringList alerts;
    f.answers.alerts = [&alerts](const QString &message, const QString &informative) {
        alerts << message << informative;
    };
    f.volumes.set({f.card(QStringLiteral("EOS_DIGITAL"))});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window()));
    ASSERT_TRUE(f.waitFor(ImportState::Phase::ready));
    f.runner.startImport();
    ASSERT_TRUE(f.waitFor(ImportState::Phase::done));
    QPushButton *reveal = buttonTitled(f.view().summaryView(), QStringLiteral("Show in File Manager"));
    ASSERT_TRUE(reveal);
    reveal->click();

    ASSERT_EQ(desktop.shownItems().size(), 1);
    const QStringList folders = desktop.shownItems().first();
    EXPECT_EQ(folders.size(), 2) << "the photos' folder and the videos' own";
    ASSERT_EQ(alerts.size(), 2);
    EXPECT_EQ(alerts.at(0), QStringLiteral("No application could show the 2 folders"));
    EXPECT_TRUE(alerts.at(1).startsWith(folders.join(QLatin1Char('\n')) + QStringLiteral("\n\n")))
        << alerts.at(1).toStdString();
}

TEST(ImportWindow, AFileWhoseNameIsNotTextIsShownBeforeAndNamedAfterTheImport)
{
    test::ImportWindowFixture f;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window()));
    const QString shoot = test::makeFolder(f.dir.path(), QStringLiteral("shoot"));
    for (const char *name : {"IMG_0001.JPG", "IMG_0002.JPG"})
        ASSERT_TRUE(test::writeJpegWithDates(shoot + '/' + name, "2026:12:07 10:00:00"));
    ASSERT_FALSE(test::writeUndecodedFile(shoot, "caf\xe9.jpg", "photo").isEmpty());
    f.panelAnswers = {shoot};
    f.view().folderButton()->click();
    ASSERT_TRUE(f.waitFor(ImportState::Phase::ready));

    EXPECT_TRUE(f.view().statusText().startsWith(QStringLiteral("2 new photos · ")))
        << f.view().statusText().toStdString();
    EXPECT_EQ(
        f.view().notImportableText(), QStringLiteral("1 can’t be imported — caf\uFFFD.jpg: the name isn’t valid text"));
    f.view().importButton()->click();
    ASSERT_TRUE(f.waitFor(ImportState::Phase::done));

    ImportSummaryView *summary = f.view().summaryView();
    EXPECT_EQ(summary->title(), QStringLiteral("Imported 2 photos"));
    const QStringList lines = summary->lineTexts();
    EXPECT_TRUE(lines.contains(QStringLiteral("1 couldn’t be copied"))) << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("caf\uFFFD.jpg: the name isn’t valid text")));
}

// An import window the user minimised while the files were copied comes back when the summary is there.
TEST(ImportWindow, AWindowMinimisedDuringTheRunComesBackWithTheSummary)
{
    test::ImportWindowFixture f;
    QSemaphore go;
    f.holdCopies(go);
    f.volumes.set({f.card(QStringLiteral("EOS_DIGITAL"))});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window()));
    ASSERT_TRUE(f.waitFor(ImportState::Phase::ready));
    f.runner.startImport();
    ASSERT_EQ(f.state.phase(), ImportState::Phase::importing);
    f.window().showMinimized();
    QWindow *window = f.window().windowHandle();
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->windowStates() & Qt::WindowMinimized);

    go.release(4);
    ASSERT_TRUE(f.waitFor(ImportState::Phase::done));
    EXPECT_FALSE(window->windowStates() & Qt::WindowMinimized);
    EXPECT_TRUE(f.view().summaryView()->isVisibleTo(&f.window()));
}

TEST(ImportWindow, ButtonsFollowTheAccentLiveAndReadOnIt)
{
    test::ImportWindowFixture f;
    f.defaults.setBool(QStringLiteral("useSystemAccent"), false);
    const QColor yellow(0xF2, 0xC2, 0x30), blue(0x1E, 0x4F, 0xBF);
    f.defaults.setString(QStringLiteral("accentHex"), yellow.name());
    f.settings.setOpenOnCard(false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window()));
    QPushButton *import = f.view().importButton();
    QToolButton *folder = f.view().folderButton();

    // Nothing to import: the button is a plain disabled one, not the accent.
    ASSERT_FALSE(import->isEnabled());
    EXPECT_FALSE(near(fillOf(import), yellow, 60));

    f.volumes.set({f.card(QStringLiteral("EOS_DIGITAL"))});
    ASSERT_TRUE(f.waitFor(ImportState::Phase::ready));
    ASSERT_TRUE(import->isEnabled());
    for (const QColor &accent : {yellow, blue}) {
        SCOPED_TRACE(accent.name().toStdString());
        f.defaults.setString(QStringLiteral("accentHex"), accent.name());
        QTRY_VERIFY(near(fillOf(import), accent));
        // The label is black or white, whichever has the contrast on the fill.
        const QColor label = accent == yellow ? QColor(Qt::black) : QColor(Qt::white);
        EXPECT_GT(pixelsNear(import->grab().toImage(), label), 20);
        // The folder button's label and symbol: the accent's hue, darkened or lightened only as far as it takes
        // to read on the window (a yellow accent on a light window would not).
        const QColor ink = TextTones::readable(accent, f.window().palette());
        EXPECT_GE(TextTones::contrast(ink, f.window().palette().color(QPalette::Window)), 4.5);
        EXPECT_NEAR(ink.hslHueF(), accent.hslHueF(), 0.02);
        EXPECT_GT(pixelsNear(folder->grab().toImage(), ink), 20) << "the folder button's label and symbol";
    }
}

TEST(ImportWindow, EachFaceKeepsTheTopEdgeWhereTheUserLeftItWithinTheScreen)
{
    test::ImportWindowFixture f;
    QSemaphore go;
    f.holdCopies(go);
    ImportWindow &window = f.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    test::processPendingEvents();
    const QRect area = window.screen()->availableGeometry();
    auto top = [&] {
        return window.frameGeometry().top();
    };
    auto bottom = [&] {
        return window.frameGeometry().bottom();
    };

    // Left at the bottom of the screen without a card, the setup grows upwards when a card brings its plan,
    // just as far as the screen needs.
    const int bare = window.frameGeometry().height();
    window.move(area.left(), area.bottom() + 1 - bare);
    test::processPendingEvents();
    f.volumes.set({f.card(QStringLiteral("EOS_DIGITAL"))});
    ASSERT_TRUE(f.waitFor(ImportState::Phase::ready));
    test::processPendingEvents();
    ASSERT_GT(window.frameGeometry().height(), bare) << "the plan makes the setup taller";
    EXPECT_EQ(bottom(), area.bottom()) << "from " << top() << " to " << bottom();
    EXPECT_GE(top(), area.top());

    // Moved near the top, the running import's panel and then the summary keep that top edge.
    window.move(area.left(), area.top() + 30);
    test::processPendingEvents();
    const int setupHeight = window.frameGeometry().height();
    QTest::keyClick(f.view().importButton(), Qt::Key_Return);
    ASSERT_EQ(f.state.phase(), ImportState::Phase::importing);
    test::processPendingEvents();
    ASSERT_NE(window.frameGeometry().height(), setupHeight) << "the panel is a face of another height";
    EXPECT_EQ(top(), area.top() + 30);
    go.release(4);
    ASSERT_TRUE(f.waitFor(ImportState::Phase::done));
    test::processPendingEvents();
    EXPECT_EQ(top(), area.top() + 30);
    EXPECT_LE(bottom(), area.bottom());
}

// A backup folder may lie on a network disk that sleeps: a worker looks at it, and until it answers the row
// reads "not connected" and stays faded; the answer shows when it comes.
TEST(ImportWindow, ABackupRowShowsItsConnectionWhenTheLookComesBack)
{
    test::ImportWindowFixture f;
    ImportBackupEditor editor(f.settings, f.context.connections(), f.answers);
    editor.show();
    // Every worker that looks at folders is held; whatever fails below, they go on after this case.
    test::QueueGate looks(Lanes().queue(Lane::connectionChecks), Lanes().queue(Lane::connectionChecks).width());
    f.panelAnswers = {test::makeFolder(f.dir.path(), QStringLiteral("Disk"))};
    editor.addButton()->click();
    ASSERT_EQ(editor.rows().size(), 1);
    const BackupLocationRow *row = editor.rows().at(0);
    EXPECT_EQ(row->connectionText(), QStringLiteral("not connected"));
    EXPECT_FALSE(row->isActive());

    looks.release();
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return row->isActive();
    }));
    EXPECT_EQ(row->connectionText(), QStringLiteral("connected"));
}

TEST(ImportWindow, TheBackupEditorKeepsTheSwitchAndTheLimit)
{
    test::ImportWindowFixture f;
    ImportBackupEditor editor(f.settings, f.context.connections(), f.answers);
    editor.show();
    EXPECT_FALSE(editor.backupSwitch()->isEnabled()) << "no locations: nothing to switch on";
    EXPECT_EQ(editor.switchRow()->detail(),
        QStringLiteral("Add a backup folder below — on an external drive, a network share or a cloud drive."));

    QStringList folders;
    for (const char *name : {"One", "Two", "Three"})
        folders.append(test::makeFolder(f.dir.path(), QString::fromUtf8(name)));
    f.panelAnswers = {folders[0]};
    editor.addButton()->click();
    ASSERT_EQ(f.settings.backups().size(), 1);
    EXPECT_EQ(f.settings.backups().at(0).name, QStringLiteral("One"));
    EXPECT_TRUE(f.settings.backupEnabled()) << "the first location turns backing up on";
    EXPECT_TRUE(editor.backupSwitch()->isChecked());
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return editor.rows().at(0)->isActive();
    })) << "active once a worker found the folder";

    // Switched off, every row fades, and a second location leaves the switch alone.
    editor.backupSwitch()->click();
    EXPECT_FALSE(f.settings.backupEnabled());
    EXPECT_FALSE(editor.rows().at(0)->isActive());
    f.panelAnswers = {folders[1], folders[2]};
    editor.addButton()->click();
    editor.addButton()->click();
    ASSERT_EQ(f.settings.backups().size(), 3);
    EXPECT_FALSE(f.settings.backupEnabled());
    EXPECT_FALSE(editor.addButton()->isEnabled()) << "three is the limit";

    // Unticking changes the tooltip; typing a name keeps the row.
    BackupLocationRow *first = editor.rows().at(0);
    first->tick()->click();
    EXPECT_FALSE(f.settings.backups().at(0).enabled);
    QTest::keyClicks(first->nameField(), QStringLiteral(" Drive"));
    EXPECT_EQ(f.settings.backups().at(0).name, QStringLiteral("One Drive"));
    EXPECT_EQ(editor.rows().at(0), first);
    EXPECT_EQ(first->changeButton()->accessibleName(), QStringLiteral("Change Folder of One Drive"))
        << "each row's Change… says which location it changes";

    // Removing frees a place; removing the last stores backing up off.
    f.settings.setBackupEnabled(true);
    for (int i = 0; i < 3; ++i) {
        editor.rows().at(0)->removeButton()->click();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return f.settings.backups().size() == 2 - i;
            },
            10000));
        EXPECT_TRUE(editor.addButton()->isEnabled());
    }
    EXPECT_FALSE(f.settings.backupEnabled());
    EXPECT_EQ(kImportBackupEnabled.read(f.defaults), false);
    EXPECT_TRUE(f.defaults.contains(kImportBackupEnabled.key()));
}

TEST(ImportWindow, TheChosenFolderRowReadsAsChosenNotGreyed)
{
    // The chosen folder's row offers no press, yet it must look like any chosen source: accent mark, full-tone
    // semibold title, not the faded colours of a control that is switched off. Drawn in both appearances.
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        QPalette colors = QApplication::palette();
        colors.setColor(QPalette::Window, dark ? QColor(0x1e, 0x1e, 0x1e) : QColor(0xf6, 0xf6, 0xf6));
        colors.setColor(QPalette::WindowText, dark ? Qt::white : Qt::black);
        colors.setColor(QPalette::Highlight, QColor(0x1e, 0x4f, 0xbf));
        auto rowImage = [&](std::function<void()> action) {
            QWidget host;
            host.setPalette(colors);
            host.setAutoFillBackground(true);
            auto *row = new SourceRow(QStringLiteral("folder"),
                QStringLiteral("shoot"),
                QStringLiteral("/home/u/Pictures/shoot"),
                true,
                std::move(action),
                &host);
            host.resize(320, row->sizeHint().height());
            row->resize(host.size());
            return host.grab().toImage();
        };
        const QImage chosen = rowImage({});
        const QImage offered = rowImage([] {});
        ASSERT_EQ(chosen.size(), offered.size());
        EXPECT_GT(pixelsNear(chosen, Looks::accent(colors)), 20) << "the radio mark in the accent";
        EXPECT_EQ(chosen, offered) << "drawn exactly as a chosen row that a click would act on";
    }
}

TEST(ImportWindow, HeaderAndRowsKeepWhatMatters)
{
    // A header narrower than its title keeps the title whole; only the rules give way.
    PanelHeader header(QStringLiteral("IMPORT"), QStringLiteral("sdcard"));
    header.resize(60, 36);
    header.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&header));
    test::processPendingEvents(); // the layout requests of the shown header
    auto *title = header.findChild<QLabel *>(QStringLiteral("panelTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_GE(title->width(), title->sizeHint().width());

    // The whole source row, empty space included, is the click target.
    int clicks = 0;
    SourceRow row(QStringLiteral("sdcard"),
        QStringLiteral("EOS_DIGITAL"),
        QStringLiteral("/media/u/EOS_DIGITAL/a/very/long/path/that/does/not/fit/the/row/at/all"),
        false,
        [&clicks] {
            ++clicks;
        });
    row.resize(320, row.sizeHint().height());
    row.show();
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(row.width() - 5, row.height() / 2));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(row.isSelected()) << "the state, not the click, selects";

    // Presets replace the whole pattern; the empty one shows a dash.
    EXPECT_EQ(
        PatternRow::presetTitle({QStringLiteral("No subfolders"), QString()}), QStringLiteral("No subfolders   —"));
    PatternRow patterns(QStringLiteral("Folders"), ImportSettings::folderPresets());
    QStringList edits;
    QObject::connect(&patterns, &PatternRow::patternEdited, [&edits](const QString &pattern) {
        edits.append(pattern);
    });
    patterns.setPattern(QStringLiteral("{YYYY}"));
    const QList<QAction *> items = patterns.presetsButton()->menu()->actions();
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items.at(0)->text(), QStringLiteral("Year / Date   {YYYY}/{YYYY}-{MM}-{DD}"));
    items.at(4)->trigger();
    EXPECT_EQ(edits, QStringList{QString()});
    EXPECT_EQ(patterns.pattern(), QString());
}
