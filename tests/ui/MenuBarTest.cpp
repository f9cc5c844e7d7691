/*
 * Drives the application's real menu bar and its key equivalents through GoogleTest, from a window
 * built on settings of its own. One test walks every leaf action of the menu bar across a chain of
 * browser states and checks that no two enabled, visible actions share a shortcut. The MenuBarKeys
 * fixture launches the application with its question hooks replaced by counters, loads a folder of
 * three photos and three subfolders in grid mode, and then sends keys to the focus window. After
 * each key, processPendingEvents lets the menus refresh, and Dispatch::settle waits for tag writes
 * made off the window's thread. The helpers look up menus by their visible title and actions by
 * their objectName.
 */
#include "TestApplication.h"
#include "TestSupport.h"
#include "app/AboutPanel.h"
#include "app/AppDelegate.h"
#include "app/MainWindow.h"
#include "app/Scenes.h"
#include "browserstate/Browser.h"
#include "browserstate/BrowserSettings.h"
#include "browserstate/FolderTiles.h"
#include "browserstate/Panels.h"
#include "browserstate/Toasts.h"
#include "browserstate/UndoHistory.h"
#include "browserstate/ZoomState.h"
#include "browsing/FolderLoader.h"
#include "browsing/Navigation.h"
#include "context/AppContext.h"
#include "metadata/RatingStore.h"
#include "platform/Defaults.h"
#include "platform/Dispatch.h"
#include "platform/FileTags.h"
#include "platform/Sound.h"
#include "shell/AppInfo.h"
#include "viewer/ui/FullScreenController.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <memory>

#include <gtest/gtest.h>

using namespace quorl;
using namespace quorl::test;

namespace
{

// Every action of the menu bar, submenus' included.
QList<QAction *> allActions(const QList<QAction *> &actions)
{
    QList<QAction *> all;
    for (QAction *action : actions) {
        // An action that carries a submenu is replaced by that submenu's leaves, so menu titles
        // never appear in the result; separators are dropped as well.
        if (action->menu())
            all += allActions(action->menu()->actions());
        else if (!action->isSeparator())
            all << action;
    }
    return all;
}

// Searches only the top-level menus and compares raw text, so a title with a mnemonic "&" must be
// passed with it; returns null when nothing matches.
QMenu *menuTitled(QMenuBar *bar, const QString &title)
{
    for (QAction *action : bar->actions()) {
        if (action->menu() && action->text() == title)
            return action->menu();
    }
    return nullptr;
}

// Matches the objectName the menu bar gives each command entry, for example "undo", among leaf
// actions only; the first match wins, and it returns null when the name is absent.
QAction *actionNamed(QMenuBar *bar, const char *command)
{
    for (QAction *action : allActions(bar->actions())) {
        if (action->objectName() == QLatin1String(command))
            return action;
    }
    return nullptr;
}

// Three photos and three subfolders.
struct Folder {
    TempDir dir;

    // The fixture loads this folder, so a.jpg becomes the current photo, and Sub1 to Sub3 serve as
    // folder tiles.
    Folder()
    {
        for (const char *name : {"a.jpg", "b.jpg", "c.jpg"})
            writeImage(dir.file(QString::fromLatin1(name)));
        for (const char *sub : {"Sub1", "Sub2", "Sub3"})
            QDir().mkpath(dir.file(QString::fromLatin1(sub)));
    }
};

} // namespace

// The real menu bar of the application on settings of its own, walked action by action in the states that
// change it most.
TEST(MenuBarActions, NoTwoEnabledVisibleActionsShareAKey)
{
    // Declared before the application, so the application is destroyed first and the temporary
    // folder is removed after it.
    Folder folder;
    OwnApplication app;
    AppContext &context = app.context();
    Browser &browser = context.browser();
    QMenuBar *bar = app.mainWindow()->menuBar();
    QStringList menus;
    for (QAction *action : bar->actions())
        menus << action->text();
    // The top-level titles in order; renaming or reordering a menu fails here, before the walk
    // starts.
    EXPECT_EQ(menus.join(QLatin1Char(' ')), QStringLiteral("Quorl File Edit View Go Photo Image"));

    const QSet<QString> tiles = {folder.dir.file("Sub1"), folder.dir.file("Sub2"), folder.dir.file("Sub3")};

    // The states apply cumulatively and in order. For example, "the tiles behind the loupe" only
    // switches the mode, so the three tiles picked in the step before stay selected.
    const struct {
        const char *name;
        std::function<void(AppContext &)> apply;
    } states[] = {
        {"no folder", [](AppContext &) {}},
        {"three folder tiles in the grid",
            [&](AppContext &c) {
                c.loader().load(folder.dir.path());
                c.browser().setMode(ViewMode::grid);
                c.browser().folderTiles().setSelectedFolderTiles(tiles);
            }},
        {"the tiles behind the loupe",
            [](AppContext &c) {
                c.browser().setMode(ViewMode::loupe);
            }},
        {"two photos picked",
            [](AppContext &c) {
                // The tiles are cleared first, otherwise the photo selection would stay behind
                // them.
                c.browser().folderTiles().setSelectedFolderTiles({});
                c.browser().setMode(ViewMode::grid);
                // Extending right from the current photo adds its neighbour, which gives the two
                // selected photos.
                c.navigation().extendSelection(Navigation::Direction::right);
            }},
        {"the loupe at zoom 1",
            [](AppContext &c) {
                c.browser().setMode(ViewMode::loupe);
                c.browser().zoomState().setZoom(1);
            }},
        {"all panels hidden",
            [](AppContext &c) {
                // This is a toggle, so it hides the panels only because every earlier state left
                // them shown.
                c.browser().panels().toggleAllPanels();
            }},
    };

    for (const auto &state : states) {
        SCOPED_TRACE(state.name);
        state.apply(context);
        // Lets the menus recompute their enabled, visible and shortcut states before the walk
        // reads them.
        processPendingEvents();
        // Each shortcut maps to the text of the first entry that claimed it, so a failure names
        // both entries.
        QHash<QKeySequence, QString> taken;
        int keys = 0;
        for (QAction *action : allActions(bar->actions())) {
            // Only entries that are enabled, visible and keyed take part; a hidden or disabled
            // entry may reuse a key held by a shown one.
            if (action->shortcut().isEmpty() || !action->isEnabled() || !action->isVisible())
                continue;
            ++keys;
            EXPECT_FALSE(taken.contains(action->shortcut()))
                << qPrintable(action->shortcut().toString()) << ": " << qPrintable(taken.value(action->shortcut()))
                << " and " << qPrintable(action->text());
            taken.insert(action->shortcut(), action->text());
        }
        // Keeps the check from passing vacuously: every state must expose more than ten keys.
        EXPECT_GT(keys, 10) << "the walk found the menus' keys";
    }

    // A step named after a file shows its "&" as itself.
    browser.undoHistory().registerStep({QStringLiteral("Rename “Tom & Ann.jpg”"), [] {}, [] {}});
    // The Undo entry picks up the new step's title only after the refresh runs.
    processPendingEvents();
    QAction *undo = actionNamed(bar, "undo");
    ASSERT_TRUE(undo);
    // Qt reads a single "&" in menu text as a mnemonic marker, so the title doubles it to display
    // it literally.
    EXPECT_EQ(undo->text(), QStringLiteral("Undo Rename “Tom && Ann.jpg”"));

    // The Edit pair followed the state: the folder pair's Delete is hidden again, the photo pair's shown.
    QAction *trashFolders = actionNamed(bar, "trashSelectedFolders");
    QAction *trashPhoto = actionNamed(bar, "moveToTrash");
    ASSERT_TRUE(trashFolders && trashPhoto);
    // The last states have no folder tile selected, because "two photos picked" cleared them.
    EXPECT_FALSE(trashFolders->isVisible());
    EXPECT_TRUE(trashPhoto->isVisible() && trashPhoto->isEnabled());
}

// ---- Keys through the application's real event path: the application as main() builds it, launched ----

namespace
{

class MenuBarKeys : public ::testing::Test
{
protected:
    // The hooks are replaced before launch. A quit only increments quits instead of ending the
    // loop, and the stop-jobs question increments questions and answers false, which keeps the
    // jobs running.
    void SetUp() override
    {
        app.answers.eventLoopEnd = [this] {
            ++quits;
        };
        app.answers.stopJobs = [this] {
            ++questions;
            return false;
        };
        Application &application = app.application();
        AppDelegate &delegate = application.delegate();
        // The first callback reports the fixture's jobsRunning, so a test can flip it between
        // keys; the second does nothing.
        delegate.setJobs({[this] {
                              return jobsRunning;
                          },
            [] {}});
        // Activating the window must come before the folder load, because the keys go to whichever
        // window has focus.
        application.finishLaunching();
        main = app.mainWindow();
        ASSERT_TRUE(main);
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
        context().loader().load(folder.dir.path());
        browser().setMode(ViewMode::grid);
        // Set explicitly so the F6 test starts from a known state in which the filmstrip is shown.
        browser().panels().setShowFilmstrip(true);
        processPendingEvents();
    }

    AppContext &context() { return app.context(); }

    Browser &browser() { return context().browser(); }

    // To the focus window, then the menus' refresh has its turn.
    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        pressInFocusWindow(key, modifiers);
        processPendingEvents();
    }

    QMenuBar *bar() const { return main->menuBar(); }

    // Member order makes the application end before the folder is deleted.
    Folder folder;
    OwnApplication app;
    MainWindow *main = nullptr;
    int quits = 0;
    int questions = 0;
    bool jobsRunning = false;
};

} // namespace

TEST_F(MenuBarKeys, CtrlZTakesBackAPickAndBeepsWithNothingLeft)
{
    Browser &b = browser();
    const QString photo = b.current();
    // P picks the current photo.
    press(Qt::Key_P);
    Dispatch::settle(); // the tag is written off the window's thread
    ASSERT_EQ(FileTags::read(photo).value_or(QStringList()), QStringList{QStringLiteral("Pick")});
    QMenu *edit = menuTitled(bar(), QStringLiteral("Edit"));
    ASSERT_TRUE(edit);
    // Emitting aboutToShow makes the Edit menu refresh its titles as it does when opened.
    Q_EMIT edit->aboutToShow();
    EXPECT_EQ(edit->actions().first()->text(), QStringLiteral("Undo Pick"));

    press(Qt::Key_Z, Qt::ControlModifier);
    Dispatch::settle();
    EXPECT_EQ(FileTags::read(photo).value_or(QStringList()), QStringList()) << "the tag went with the undo";
    EXPECT_EQ(b.flag(photo), Flag::none);
    // After the undo, the step moves from Undo to Redo, which sits second.
    EXPECT_EQ(edit->actions().first()->text(), QStringLiteral("Undo"));
    EXPECT_EQ(edit->actions().at(1)->text(), QStringLiteral("Redo Pick"));

    // The undo history is now empty, so a further Ctrl+Z has nothing to take back and should beep
    // once.
    const int beeps = context().sound().beepCount();
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(context().sound().beepCount(), beeps + 1) << "an empty history beeps";
}

// The menu bar belongs to the main window; its keys reach the commands from the full-screen viewer too.
TEST_F(MenuBarKeys, TheMenuKeysWorkInTheFullScreenViewer)
{
    Browser &b = browser();
    FullScreenController &fullScreen = app.application().scenes().fullScreen();
    fullScreen.show();
    QWidget *viewer = fullScreen.window();
    ASSERT_TRUE(viewer);
    // Keys must reach the viewer's own window to show that the main window's menu keys still apply
    // there.
    ASSERT_TRUE(QTest::qWaitForWindowActive(viewer));
    const QString first = b.current();
    // Ctrl+Right is Next Photo, so the current photo changes.
    press(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_NE(b.current(), first) << "Next Photo, a key of the main window's menus";
    press(Qt::Key_P);
    Dispatch::settle(); // the step is taken once the tag is written, off the window's thread
    ASSERT_EQ(b.undoHistory().undoTitle(), QStringLiteral("Undo Pick"));
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(b.undoHistory().undoTitle(), QStringLiteral("Undo"));
    fullScreen.hide();
}

TEST_F(MenuBarKeys, UndoGoesToTheFieldBeingEditedFirst)
{
    Browser &b = browser();
    press(Qt::Key_P);
    Dispatch::settle(); // the step is taken once the tag is written, off the window's thread
    ASSERT_EQ(b.undoHistory().undoTitle(), QStringLiteral("Undo Pick"));
    // The window owns the field as its Qt parent, but unique_ptr deletes it at scope end; a
    // QObject detaches from its parent when deleted, so it is not freed twice.
    const std::unique_ptr<QLineEdit> field(new QLineEdit(main));
    field->show();
    field->setFocus();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return field->hasFocus();
        },
        10000));
    QTest::keyClicks(field.get(), QStringLiteral("abc"));
    ASSERT_EQ(field->text(), QStringLiteral("abc"));

    // Chosen from the menu, as the key itself never leaves the field.
    actionNamed(bar(), "undo")->trigger();
    // The field's own undo removes the typed "abc", while the browser's Pick step stays.
    EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(b.undoHistory().undoTitle(), QStringLiteral("Undo Pick")) << "the browser's history is untouched";

    field->clearFocus();
    field->hide();
    // With the field hidden, reactivating the main window leaves no focused field, so Undo falls
    // through to the browser.
    main->activateWindow();
    actionNamed(bar(), "undo")->trigger();
    EXPECT_EQ(b.undoHistory().undoTitle(), QStringLiteral("Undo")) << "without a field the browser undoes";
}

TEST_F(MenuBarKeys, TheEditingGroupActsOnTheFocusedFieldAndLeavesCtrlCAndCtrlAToThePhotos)
{
    Browser &b = browser();
    QMenu *edit = menuTitled(bar(), QStringLiteral("Edit"));
    ASSERT_TRUE(edit);
    QStringList titles;
    for (QAction *action : edit->actions())
        titles << (action->isSeparator() ? QStringLiteral("--") : action->text());
    // Positions 0 and 1 hold Undo and Redo; the text group follows, fenced by separators.
    EXPECT_EQ(titles.mid(2, 6), (QStringList{"--", "Cut", "Copy", "Paste", "Select All", "--"}));
    const char *group[] = {"cutText", "copyText", "pasteText", "selectAllText"};
    for (const char *name : group) {
        ASSERT_TRUE(actionNamed(bar(), name)) << name;
        // The whole group is disabled while no text field has focus.
        EXPECT_FALSE(actionNamed(bar(), name)->isEnabled()) << name << " without a field";
    }

    // No field has the focus: the router's keys act on the photos.
    press(Qt::Key_C, Qt::ControlModifier);
    // With no field focused, Ctrl+C puts the current photo on the clipboard as a file URL.
    const QMimeData *copied = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied && copied->hasUrls());
    EXPECT_EQ(copied->urls().first().toLocalFile(), b.current());
    press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(b.selectedPhotos().size(), b.photos().size());

    const std::unique_ptr<QLineEdit> field(new QLineEdit(QStringLiteral("summer trip"), main));
    field->show();
    field->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return field->hasFocus();
    }));
    // Polled, because the group's enabled state follows the focus change only after events run.
    QTRY_VERIFY(actionNamed(bar(), "selectAllText")->isEnabled());
    actionNamed(bar(), "selectAllText")->trigger();
    EXPECT_EQ(field->selectedText(), QStringLiteral("summer trip"));
    actionNamed(bar(), "cutText")->trigger();
    EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("summer trip"));
    actionNamed(bar(), "pasteText")->trigger();
    actionNamed(bar(), "pasteText")->trigger();
    // Each paste inserts at the cursor, which sits at the end after the cut, so the text appears
    // twice.
    EXPECT_EQ(field->text(), QStringLiteral("summer tripsummer trip"));
    // Selects the first six characters, which are "summer".
    field->setSelection(0, 6);
    actionNamed(bar(), "copyText")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("summer"));

    // Gone from the field, the group is off again.
    field->hide();
    main->activateWindow();
    QTRY_VERIFY(!actionNamed(bar(), "copyText")->isEnabled());
}

TEST_F(MenuBarKeys, CtrlQAsksFirstWhileACopyRuns)
{
    // With a job running, quitting asks first; the hook answers to keep running, so no quit
    // follows.
    jobsRunning = true;
    press(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(quits, 0) << "the answer was to keep the copy running";
    jobsRunning = false;
    press(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits, 1);
}

TEST_F(MenuBarKeys, F11TogglesTheMainWindowsFullScreenState)
{
    // The test screen (800 × 600) is narrower than the window's minimum, which would resize it out of full
    // screen at once.
    const QSize minimum = main->minimumSize();
    // Restored at the end of the test.
    main->setMinimumSize(0, 0);
    ASSERT_FALSE(main->isFullScreen());
    press(Qt::Key_F11);
    EXPECT_TRUE(main->isFullScreen());
    // The entry's title follows the window's state.
    EXPECT_EQ(actionNamed(bar(), "windowFullScreen")->text(), QStringLiteral("Exit Full Screen"));
    press(Qt::Key_F11);
    EXPECT_FALSE(main->isFullScreen());
    EXPECT_EQ(actionNamed(bar(), "windowFullScreen")->text(), QStringLiteral("Enter Full Screen"));
    main->setMinimumSize(minimum);
}

TEST_F(MenuBarKeys, DeleteWithTwoFolderTilesOffersToTrashThem)
{
    Browser &b = browser();
    // The trash entry's title counts the selected tiles, two here.
    b.folderTiles().setSelectedFolderTiles({folder.dir.file("Sub1"), folder.dir.file("Sub2")});
    processPendingEvents();
    QAction *trash = actionNamed(bar(), "trashSelectedFolders");
    ASSERT_TRUE(trash);
    EXPECT_EQ(trash->text(), QStringLiteral("Move 2 Folders to Trash…"));
    EXPECT_TRUE(trash->isVisible() && trash->isEnabled());

    QString asked;
    // The hook records the question and cancels, so Sub1 must still exist afterwards.
    app.answers.confirmation = [&asked](const Confirmation &confirmation) {
        asked = confirmation.message;
        return false;
    };
    press(Qt::Key_Delete);
    EXPECT_EQ(asked, QStringLiteral("Move 2 folders to the Trash?"));
    EXPECT_TRUE(QFileInfo::exists(folder.dir.file("Sub1"))) << "cancelled";
}

// Delete moves the current photo to the Trash, but not while a field of the main window is being typed in.
TEST_F(MenuBarKeys, DeleteInAFieldDeletesText)
{
    Browser &b = browser();
    const QString photo = b.current();
    const std::unique_ptr<QLineEdit> field(new QLineEdit(QStringLiteral("abc"), main));
    field->show();
    field->setFocus();
    // With the cursor at 0, Delete removes the "a", which leaves "bc". The photo stays and no undo
    // step is taken.
    field->setCursorPosition(0);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return field->hasFocus();
        },
        10000));
    press(Qt::Key_Delete);
    EXPECT_EQ(field->text(), QStringLiteral("bc"));
    EXPECT_TRUE(QFileInfo::exists(photo));
    EXPECT_EQ(b.undoHistory().undoTitle(), QStringLiteral("Undo"));
}

TEST_F(MenuBarKeys, F6TogglesTheFilmstripAlsoAmongFolderTiles)
{
    Browser &b = browser();
    press(Qt::Key_F6);
    EXPECT_FALSE(b.panels().showFilmstrip());
    // F6 also writes the filmstrip setting to the application's defaults.
    EXPECT_FALSE(BrowserSettings::kShowFilmstrip.read(context().defaults())) << "the setting";
    // Selecting a folder tile must not stop F6 from toggling the filmstrip back on.
    b.folderTiles().setSelectedFolderTiles({folder.dir.file("Sub1")});
    press(Qt::Key_F6);
    EXPECT_TRUE(b.panels().showFilmstrip());
}

// The default quit of the delegate ends the event loop with status 0.
TEST(MenuBarQuit, CtrlQEndsTheRunWithStatusZero)
{
    OwnApplication app;
    // Turning answering off lets the delegate's default quit run instead of the fixture-style
    // counters.
    app.answering = false;
    app.application().delegate().setJobs({[] {
                                              return false;
                                          },
        [] {}});
    app.application().finishLaunching();
    auto *main = app.mainWindow();
    ASSERT_TRUE(main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    // The zero-delay timer sends Ctrl+Q only once exec() below is running the loop.
    QTimer::singleShot(0, main, [main] {
        QTest::keyClick(main->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
    });
    // A safety exit: if Ctrl+Q does not quit within ten seconds, the loop ends with 7 instead of
    // hanging, and the check for 0 fails.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        QCoreApplication::exit(7);
    });
    guard.start(10000);
    EXPECT_EQ(QApplication::exec(), 0);
}

TEST(AboutPanel, ShowsTheBuildDateItIsGiven)
{
    QWidget *panel = AboutPanel::show(QVariant(QStringLiteral("5th of March")));
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isVisible());
    auto *line = panel->findChild<QLabel *>(QStringLiteral("buildDate"));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->text(), QStringLiteral("Build date: 5th of March")) << "a string is used as it is";
    // A second show returns the same panel, whose label this call leaves unchanged.
    EXPECT_EQ(AboutPanel::show(QVariant()), panel) << "one panel, brought forward";

    const QDate march5(2026, 3, 5);
    // A missing value, an integer or a date-time is not used; the given fallback day is formatted
    // as day-month-two-digit-year instead.
    EXPECT_EQ(AboutPanel::buildDate(QVariant(), march5), QStringLiteral("05-03-26"));
    EXPECT_EQ(AboutPanel::buildDate(QVariant(20260305), march5), QStringLiteral("05-03-26")) << "no number";
    EXPECT_EQ(AboutPanel::buildDate(QVariant(march5.startOfDay()), march5), QStringLiteral("05-03-26")) << "no date";

    // The menu's About shows the build's own date.
    AboutPanel::show();
    EXPECT_EQ(line->text(), QStringLiteral("Build date: ") + AppInfo::buildDate());
    panel->close();
}

// Culling in the loupe through the main window's keys, auto-advance on: a pick tags both files of a RAW+JPEG
// pair and moves on, a rating lands in the next photo's sidecar and moves on, and Ctrl+Z takes the rating
// back, each with its toast.
TEST_F(MenuBarKeys, TheLoupePicksRatesAndUndoesThroughTheKeys)
{
    TempDir dir;
    ASSERT_TRUE(writeImage(dir.file(QStringLiteral("IMG_1.JPG"))));
    // The CR2 shares the JPEG's base name, which makes the two files a RAW+JPEG pair.
    ASSERT_TRUE(writeBytes(dir.file(QStringLiteral("IMG_1.CR2")), "raw"));
    ASSERT_TRUE(writeImage(dir.file(QStringLiteral("IMG_2.JPG"))));
    ASSERT_TRUE(writeImage(dir.file(QStringLiteral("IMG_3.JPG"))));
    Browser &b = browser();
    b.setAutoAdvance(true);
    // Loading replaces the fixture's folder, and the loupe opens on IMG_1.JPG.
    context().loader().load(dir.path());
    b.setMode(ViewMode::loupe);
    processPendingEvents();
    ASSERT_EQ(QFileInfo(b.current()).fileName(), QStringLiteral("IMG_1.JPG"));
    // A file without tags reads as an empty list.
    auto tags = [&](const char *name) {
        return FileTags::read(dir.file(QString::fromLatin1(name))).value_or(QStringList());
    };

    press(Qt::Key_P);
    Dispatch::settle(); // the tags are written off the window's thread
    EXPECT_EQ(tags("IMG_1.JPG"), QStringList{QStringLiteral("Pick")});
    EXPECT_EQ(tags("IMG_1.CR2"), QStringList{QStringLiteral("Pick")}) << "both files of the pair";
    EXPECT_EQ(b.toasts().flagToast(), QStringLiteral("Pick"));
    // With auto-advance on, the pick moves to the next photo, IMG_2.JPG.
    EXPECT_EQ(QFileInfo(b.current()).fileName(), QStringLiteral("IMG_2.JPG"));

    // 4 rates IMG_2 and advances. The sidecar takes the photo's base name with .xmp and is written
    // later, hence the polling comparison.
    press(Qt::Key_4);
    const QString sidecar = dir.file(QStringLiteral("IMG_2.xmp"));
    EXPECT_EQ(b.rating(dir.file(QStringLiteral("IMG_2.JPG"))), 4) << "shown before the disk answers";
    EXPECT_EQ(QFileInfo(b.current()).fileName(), QStringLiteral("IMG_3.JPG"));
    QTRY_COMPARE(RatingStore::read(sidecar), std::optional<int>(4));

    // Ctrl+Z takes back only the rating, the last step, and its toast says so.
    press(Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE(RatingStore::read(sidecar).value_or(0), 0);
    EXPECT_EQ(b.rating(dir.file(QStringLiteral("IMG_2.JPG"))), 0);
    EXPECT_EQ(b.toasts().flagToast(), QStringLiteral("Undo Rating"));
    EXPECT_EQ(tags("IMG_1.JPG"), QStringList{QStringLiteral("Pick")}) << "only the last step is taken back";
}

// Ctrl+W, the desktop's Close, closes the window in front: Settings, the import window, the main window.
TEST_F(MenuBarKeys, CtrlWClosesTheWindowInFront)
{
    for (const Scene scene : {Scene::settings, Scene::import}) {
        SCOPED_TRACE(sceneName(scene).toStdString());
        // A QPointer becomes null if closing deletes the window, so the check accepts either a
        // deleted or a hidden window.
        QPointer<QWidget> window = app.application().scenes().open(scene);
        ASSERT_TRUE(window);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        press(Qt::Key_W, Qt::ControlModifier);
        EXPECT_TRUE(!window || !window->isVisible()) << "closed";
        EXPECT_TRUE(main->isVisible()) << "the main window stays";
    }
    // The main window is brought to the front last, so Ctrl+W targets it.
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    QPointer<MainWindow> mainWindow = main;
    press(Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(!mainWindow || !mainWindow->isVisible()) << "the main window closes as well";
}
