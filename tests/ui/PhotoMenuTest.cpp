#include "appwidgets/PhotoMenu.h"

#include "TestApplication.h"
#include "TestSupport.h"
#include "app/MainWindow.h"
#include "browserstate/Browser.h"
#include "browserstate/Toasts.h"
#include "browserstate/UndoHistory.h"
#include "browsing/Culling.h"
#include "browsing/FolderLoader.h"
#include "browsing/Navigation.h"
#include "commands/CommandId.h"
#include "context/AppContext.h"
#include "platform/Defaults.h"
#include "send/EditorStore.h"
#include "shell/SystemDesktop.h"

#include <QAction>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QUrl>

#include <memory>
#include <optional>

#include <gtest/gtest.h>

using namespace quorl;
using test::TempDir;

namespace
{

QAction *actionTitled(QMenu *menu, const QString &title)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == title)
            return action;
        if (action->menu())
            if (QAction *inner = actionTitled(action->menu(), title))
                return inner;
    }
    return nullptr;
}

// A folder of photos and the application as main() builds it, on settings of its own.
class PhotoMenuTest : public ::testing::Test
{
protected:
    void load(std::initializer_list<const char *> names, int photos)
    {
        for (const char *name : names)
            ASSERT_TRUE(test::writeBytes(shoot.file(QString::fromUtf8(name)), "x"));
        context.loader().load(shoot.path());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return browser.photos().size() == photos;
            },
            5000));
    }

    // The main window's menu bar, which holds the Photo and Image menus.
    QMenu *menuTitled(const QString &title)
    {
        for (QAction *action : window.menuBar()->actions()) {
            if (action->menu() && action->text() == title)
                return action->menu();
        }
        return nullptr;
    }

    TempDir shoot;
    test::OwnApplication app;
    AppContext &context = app.context();
    Browser &browser = context.browser();
    EditorStore &editors = context.editors();
    MainWindow &window = *app.mainWindow();
};

// What a file manager is asked to show, recorded on the session bus in its place.
class FileManagerRecorder : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QStringList uris;
    int calls = 0;

public Q_SLOTS:

    void ShowItems(const QStringList &items, const QString &startupId)
    {
        Q_UNUSED(startupId);
        uris = items;
        ++calls;
    }
};

} // namespace

TEST_F(PhotoMenuTest, ShowInFileManagerSendsThePhotoAndItsCompanionsButNoSidecar)
{
    auto &desktop = static_cast<test::FakeDesktop &>(context.desktop());
    load({"IMG_1.CR2", "IMG_1.JPG", "IMG_1.xmp", "IMG_2.jpg"}, 2);
    const QString photo = browser.photos().first();
    ASSERT_TRUE(browser.isPair(photo));
    std::unique_ptr<QMenu> menu(PhotoMenu::make(app.application().commands(), photo, false, nullptr));
    QAction *reveal = actionTitled(menu.get(), QStringLiteral("Show in File Manager"));
    ASSERT_TRUE(reveal);
    reveal->trigger();
    ASSERT_EQ(desktop.shownItems().size(), 1);
    EXPECT_EQ(desktop.shownItems().first(), browser.files(photo));
    EXPECT_EQ(desktop.shownItems().first().size(), 2) << "the RAW and the JPEG, not the sidecar";
}

// Runs under its own session bus (dbus-run-session, see CMakeLists.txt); elsewhere it would take the
// desktop's file-manager name, so it only runs where the private bus is promised.
TEST(SystemDesktopReveal, TheFileManagerIsAskedOverTheSessionBusWithEncodedUris)
{
    if (qEnvironmentVariableIsEmpty("QUORL_PRIVATE_SESSION_BUS"))
        GTEST_SKIP() << "needs a private session bus (run by the PhotoMenuRevealOnPrivateBus test)";
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected());
    FileManagerRecorder recorder;
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    ASSERT_TRUE(bus.registerObject(
        QStringLiteral("/org/freedesktop/FileManager1"), &recorder, QDBusConnection::ExportAllSlots));

    const TempDir shoot;
    const QStringList files{shoot.file(QStringLiteral("IMG 1.CR2")), shoot.file(QStringLiteral("IMG_1#é.JPG"))};
    for (const QString &file : files)
        ASSERT_TRUE(test::writeBytes(file, "x"));
    SystemDesktop desktop;
    QObject receiver;
    std::optional<bool> shown;
    desktop.showItems(files, &receiver, [&shown](bool answer) {
        shown = answer;
    });
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return recorder.calls > 0;
        },
        5000));
    EXPECT_EQ(recorder.calls, 1);
    QStringList expected;
    for (const QString &file : files)
        expected.append(QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded));
    EXPECT_EQ(recorder.uris, expected);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return shown.has_value();
    }));
    EXPECT_EQ(shown, true);
    bus.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
    bus.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
}

// With no file manager on the bus and no program that opens the folder, Ctrl+Alt+R says so, naming what it was
// asked to show, instead of doing nothing.
TEST_F(PhotoMenuTest, ShowInFileManagerSaysWhenNothingShowedThePhoto)
{
    auto &desktop = static_cast<test::FakeDesktop &>(context.desktop());
    desktop.setShowsItems(false);
    QStringList alerts;
    app.answers.alerts = [&alerts](const QString &message, const QString &informative) {
        alerts << message << informative;
    };
    load({"IMG_1.CR2", "IMG_1.JPG", "IMG_2.jpg"}, 2);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const QString photo = browser.current();
    ASSERT_TRUE(browser.isPair(photo));
    QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier | Qt::AltModifier);

    ASSERT_EQ(desktop.shownItems().size(), 1);
    ASSERT_EQ(alerts.size(), 2);
    EXPECT_EQ(alerts.at(0), QStringLiteral("No application could show the photo"));
    EXPECT_TRUE(alerts.at(1).startsWith(browser.files(photo).join(QLatin1Char('\n')) + QStringLiteral("\n\n")))
        << alerts.at(1).toStdString();
    EXPECT_TRUE(alerts.at(1).contains(QStringLiteral("Install a file manager")));

    // Where the desktop shows them, nothing more is said.
    alerts.clear();
    desktop.setShowsItems(true);
    QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(desktop.shownItems().size(), 2);
    EXPECT_TRUE(alerts.isEmpty());
}

// The same through the system's desktop on a session bus of its own (see CMakeLists.txt) that has no file
// manager, where xdg-open, without a display and with a browser list naming no program that exists, opens
// nothing: the real programs' failure reaches the user as a message.
TEST(SystemDesktopReveal, WithoutAFileManagerOrAProgramForTheFolderCtrlAltRSaysSo)
{
    if (qEnvironmentVariableIsEmpty("QUORL_PRIVATE_SESSION_BUS"))
        GTEST_SKIP() << "needs a private session bus (run by the PhotoMenuRevealOnPrivateBus test)";
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    ASSERT_FALSE(
        QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.freedesktop.FileManager1")));
    const QByteArray display = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    qputenv("BROWSER", "quorl-test-no-such-program");
    const auto restore = qScopeGuard([display] {
        qunsetenv("BROWSER");
        if (!display.isEmpty())
            qputenv("DISPLAY", display);
    });

    const TempDir shoot;
    ASSERT_TRUE(test::writeBytes(shoot.file(QStringLiteral("IMG_1.jpg")), "x"));
    test::OwnApplication app;
    app.options.desktop = std::make_shared<SystemDesktop>();
    QStringList alerts;
    app.answers.alerts = [&alerts](const QString &message, const QString &) {
        alerts << message;
    };
    AppContext &context = app.context();
    context.loader().load(shoot.path());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return context.browser().photos().size() == 1;
        },
        5000));
    MainWindow &window = *app.mainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return !alerts.isEmpty();
        },
        30000));
    EXPECT_EQ(alerts, QStringList{QStringLiteral("No application could show the photo")});
}

TEST_F(PhotoMenuTest, TheEditorShortcutOpensEveryPickedPhotoOnceAsArguments)
{
    TempDir apps;
    const QString record = shoot.file(QStringLiteral("record.txt"));
    const QString script = apps.file(QStringLiteral("recorder.sh"));
    ASSERT_TRUE(test::writeArgumentRecorder(script, record));
    const QString entry = apps.file(QStringLiteral("recorder.desktop"));
    ASSERT_TRUE(test::writeBytes(
        entry, QStringLiteral("[Desktop Entry]\nType=Application\nName=Recorder\nExec=%1 %F\n").arg(script).toUtf8()));
    editors.setEditors({ExternalEditor::make(QStringLiteral("Recorder & Co"), entry)});

    load({"IMG_1.CR2", "IMG_1.JPG", "a'$(touch pwned);b.jpg", "c.jpg"}, 3);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QMenu *image = menuTitled(QStringLiteral("Image"));
    ASSERT_TRUE(image);
    QAction *editor = actionTitled(image, QStringLiteral("Recorder && Co"));
    ASSERT_TRUE(editor) << "the editor's name shows its \"&\"";
    EXPECT_EQ(editor->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_1));

    context.navigation().selectAll();
    ASSERT_EQ(browser.actionTargets().size(), 3);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            editor = actionTitled(image, QStringLiteral("Recorder && Co"));
            return editor && editor->isEnabled();
        },
        2000));
    window.activateWindow();
    QTest::keyClick(&window, Qt::Key_1, Qt::ControlModifier | Qt::AltModifier);

    // The desktop starts the program with the files as its own arguments (exec, no command shell: the
    // editors' tests run it for real).
    auto &desktop = static_cast<test::FakeDesktop &>(context.desktop());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !desktop.startedPrograms().isEmpty();
        },
        10000));
    ASSERT_EQ(desktop.startedPrograms().size(), 1) << "one start";
    QStringList arguments = desktop.startedPrograms().first();
    EXPECT_EQ(arguments.takeFirst(), script);
    arguments.sort();
    QStringList expected{shoot.file(QStringLiteral("IMG_1.CR2")),
        shoot.file(QStringLiteral("a'$(touch pwned);b.jpg")),
        shoot.file(QStringLiteral("c.jpg"))};
    expected.sort();
    EXPECT_EQ(arguments, expected) << "absolute paths, the RAW of the pair, shell syntax as part of one argument";
}

TEST_F(PhotoMenuTest, ThePhotoMenuFollowsTheBrowserWhileClosed)
{
    load({"a.jpg", "b.jpg", "c.jpg"}, 3);
    QMenu *photo = menuTitled(QStringLiteral("Photo"));
    ASSERT_TRUE(photo);
    EXPECT_TRUE(actionTitled(photo, QStringLiteral("Copy Selected Photo to…")));
    context.navigation().selectAll();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return actionTitled(photo, QStringLiteral("Copy 3 Selected Photos to…"));
        },
        2000))
        << "rebuilt while closed";
    QAction *minimum = actionTitled(photo, QStringLiteral("★★ && up (0)"));
    ASSERT_TRUE(minimum) << "the minimum-rating rows show their \"&\"";
    minimum->trigger();
    EXPECT_EQ(browser.minRating(), 2);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            QAction *row = actionTitled(photo, QStringLiteral("★★ && up (0)"));
            return row && row->isChecked();
        },
        2000));
}

// A flag asked again after every share of a change of many photos: the closed menu's rows stay the same
// actions and take the new states, rather than being made anew each turn.
TEST_F(PhotoMenuTest, AFlagBringsTheClosedPhotoMenuUpToDateInItsOwnRows)
{
    load({"a.jpg", "b.jpg", "c.jpg"}, 3);
    QMenu *photo = menuTitled(QStringLiteral("Photo"));
    ASSERT_TRUE(photo);
    const QPointer<QAction> trashRejects = photo->findChild<QAction *>(toString(CommandId::trashRejects));
    ASSERT_TRUE(trashRejects);
    EXPECT_FALSE(trashRejects->isEnabled());
    const qsizetype rows = photo->actions().size();

    context.culling().setFlag(Flag::reject, browser.photos().first());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return trashRejects && trashRejects->isEnabled();
        },
        2000))
        << "the same row, enabled";
    EXPECT_EQ(photo->actions().size(), rows);
}

// The Photo menu is open on its Show rows while a flag is shown: their counts follow it in the open menu, whose
// rows stay where they are.
TEST_F(PhotoMenuTest, AnOpenPhotoMenuFollowsTheCounts)
{
    load({"a.jpg", "b.jpg", "c.jpg"}, 3);
    QMenu *photo = menuTitled(QStringLiteral("Photo"));
    ASSERT_TRUE(photo);
    photo->popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return photo->isVisible();
    }));
    const QPointer<QAction> picks = actionTitled(photo, QStringLiteral("Picks (0)"));
    ASSERT_TRUE(picks);
    const qsizetype rows = photo->actions().size();

    context.navigation().selectAll();
    context.culling().setFlag(Flag::pick);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return picks && picks->text() == QStringLiteral("Picks (3)");
        },
        2000))
        << "the same row, its count now";
    EXPECT_TRUE(photo->isVisible());
    EXPECT_EQ(photo->actions().size(), rows);
    photo->hide();
}

TEST_F(PhotoMenuTest, RotatingSeveralPhotosFromTheLoupeIsOneTurnWithOneUndoStep)
{
    for (const char *name : {"a.jpg", "b.jpg", "c.jpg"})
        ASSERT_TRUE(test::writeImage(shoot.file(QString::fromUtf8(name)), 24, 16));
    context.loader().load(shoot.path());
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return browser.photos().size() == 3;
    }));
    context.navigation().selectAll();
    browser.setMode(ViewMode::loupe);
    browser.toasts().setFlagToast(QString());
    // The filmstrip's, the compare panes' and the full-screen menus are this menu of a photo.
    std::unique_ptr<QMenu> menu(PhotoMenu::make(app.application().commands(), browser.current(), false, &window));
    QAction *rotate = actionTitled(menu.get(), QStringLiteral("Rotate Right 3 Photos"));
    ASSERT_TRUE(rotate);
    rotate->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(browser.toasts().flagToast(), QStringLiteral("Rotated 3 photos"), 10000);
    EXPECT_EQ(browser.undoHistory().undoSteps().size(), 1);
    EXPECT_EQ(browser.undoHistory().undoTitle(), QStringLiteral("Undo Rotate Right · 3 Photos"));
    for (const QString &photo : browser.photos())
        EXPECT_EQ(browser.revisions().value(photo), 1);
}

#include "PhotoMenuTest.moc"
#include "app/Application.h"
#include "appwidgets/AppCommands.h"
