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
#include "platform/FileOps.h"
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

#include <cerrno>
#include <memory>
#include <optional>
#include <utility>

#include <gtest/gtest.h>
#include <signal.h>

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

// A session without a display or a desktop environment, where xdg-open opens what it is given with the
// program that BROWSER names, in the foreground, and answers with that program's exit status.
class BareSession
{
public:
    explicit BareSession(const QByteArray &browser)
    {
        for (const char *name : {"DISPLAY",
                 "WAYLAND_DISPLAY",
                 "XDG_CURRENT_DESKTOP",
                 "DESKTOP_SESSION",
                 "KDE_FULL_SESSION",
                 "GNOME_DESKTOP_SESSION_ID",
                 "MATE_DESKTOP_SESSION_ID",
                 "BROWSER"}) {
            if (qEnvironmentVariableIsSet(name))
                m_saved.append({name, qgetenv(name)});
            qunsetenv(name);
        }
        qputenv("BROWSER", browser);
    }

    ~BareSession()
    {
        qunsetenv("BROWSER");
        for (const auto &[name, value] : std::as_const(m_saved))
            qputenv(name, value);
    }

    BareSession(const BareSession &) = delete;
    BareSession &operator=(const BareSession &) = delete;

private:
    QList<std::pair<const char *, QByteArray>> m_saved;
};

// The system's desktop, with every answer it gives to "show these items" recorded.
class AnsweredDesktop : public Desktop
{
public:
    void showItems(const QStringList &paths, QObject *receiver, std::function<void(bool shown)> done) override
    {
        m_system.showItems(paths, receiver, [this, done = std::move(done)](bool shown) {
            answers.append(shown);
            done(shown);
        });
    }

    QStringList defaultApplications(const QStringList &mimeTypes) override
    {
        return m_system.defaultApplications(mimeTypes);
    }

    bool setDefaultApplication(const QString &desktopFile, const QStringList &mimeTypes) override
    {
        return m_system.setDefaultApplication(desktopFile, mimeTypes);
    }

    bool setDesktopPicture(const QString &imagePath, QString *error, bool *named) override
    {
        return m_system.setDesktopPicture(imagePath, error, named);
    }

    void showProgress(std::optional<double> fraction) override { m_system.showProgress(fraction); }

    void openUrl(const QUrl &url, QObject *receiver, std::function<void(bool opened)> done) override
    {
        m_system.openUrl(url, receiver, std::move(done));
    }

    bool startProgram(const QStringList &arguments) override { return m_system.startProgram(arguments); }

    Clock &clock() override { return m_system.clock(); }

    QList<bool> answers;

private:
    SystemDesktop m_system;
};

// The system's desktop on a session bus of its own (dbus-run-session, see CMakeLists.txt) where no file manager
// answers; elsewhere a test would take the desktop's file-manager name, so these only run where the private bus
// is promised.
class SystemDesktopReveal : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("QUORL_PRIVATE_SESSION_BUS"))
            GTEST_SKIP() << "needs a private session bus (run by the PhotoMenuRevealOnPrivateBus test)";
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    }

    static bool fileManagerAnswers()
    {
        return QDBusConnection::sessionBus().interface()->isServiceRegistered(
            QStringLiteral("org.freedesktop.FileManager1"));
    }

    // The application as main() builds it on desktop, its one photo current, and Ctrl+Alt+R pressed.
    void revealThePhoto(std::shared_ptr<Desktop> desktop)
    {
        ASSERT_TRUE(test::writeBytes(shoot.file(QStringLiteral("IMG_1.jpg")), "x"));
        app.options.desktop = std::move(desktop);
        app.answers.alerts = [this](const QString &message, const QString &) {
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
    }

    TempDir shoot;
    test::OwnApplication app;
    QStringList alerts;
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

TEST_F(SystemDesktopReveal, TheFileManagerIsAskedOverTheSessionBusWithEncodedUris)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    FileManagerRecorder recorder;
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    ASSERT_TRUE(bus.registerObject(
        QStringLiteral("/org/freedesktop/FileManager1"), &recorder, QDBusConnection::ExportAllSlots));

    const TempDir shoot;
    QStringList files{shoot.file(QStringLiteral("IMG 1.CR2")), shoot.file(QStringLiteral("IMG_1#é.JPG"))};
    for (const QString &file : files)
        ASSERT_TRUE(test::writeBytes(file, "x"));
    // A name that is no text, whose bytes the folder's listing kept.
    files.append(test::writeUndecodedFile(shoot.path(),
        "BAD\xff\xfe"
        "1.jpg",
        "x"));
    ASSERT_FALSE(files.last().isEmpty());
    FileOps::keepNativeNames({{files.last(),
        QFile::encodeName(shoot.path())
            + "/BAD\xff\xfe"
              "1.jpg"}});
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
    for (const QString &file : files.mid(0, 2))
        expected.append(QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded));
    expected.append(QUrl::fromLocalFile(shoot.path()).toString(QUrl::FullyEncoded) + QStringLiteral("/BAD%FF%FE1.jpg"));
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
TEST_F(SystemDesktopReveal, WithoutAFileManagerOrAProgramForTheFolderCtrlAltRSaysSo)
{
    ASSERT_FALSE(fileManagerAnswers());
    const BareSession session("quorl-test-no-such-program");
    ASSERT_NO_FATAL_FAILURE(revealThePhoto(std::make_shared<SystemDesktop>()));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return !alerts.isEmpty();
        },
        30000));
    EXPECT_EQ(alerts, QStringList{QStringLiteral("No application could show the photo")});
}

// Where no desktop environment runs, xdg-open waits for the program it started for the folder and ends with
// its status. A program that shows the folder and is killed minutes later has shown it: Ctrl+Alt+R says
// nothing then, neither when the program starts nor when it ends.
TEST_F(SystemDesktopReveal, AProgramThatShowedTheFolderAndEndsBadlyLaterBringsNoAlert)
{
    ASSERT_FALSE(fileManagerAnswers());
    const TempDir programs;
    const QString started = programs.file(QStringLiteral("started"));
    const QString program = programs.file(QStringLiteral("file-manager.sh"));
    // It says who it is and who started it, then shows the folder until it is killed. xdg-open tries its
    // browsers twice; the second time it fails at once, and xdg-open ends.
    ASSERT_TRUE(test::writeBytes(program,
        QStringLiteral("#!/bin/sh\n[ -e '%1' ] && exit 1\necho \"$$ $PPID\" > '%1.part' && mv '%1.part' '%1'\n"
                       "exec sleep 300\n")
            .arg(started)
            .toUtf8()));
    ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const BareSession session(QFile::encodeName(program));
    auto desktop = std::make_shared<AnsweredDesktop>();
    ASSERT_NO_FATAL_FAILURE(revealThePhoto(desktop));

    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return QFileInfo::exists(started);
        },
        30000))
        << "xdg-open started the program for the folder";
    const QList<QByteArray> ids = test::readBytes(started).trimmed().split(' ');
    ASSERT_EQ(ids.size(), 2);
    const pid_t shown = ids.at(0).toInt();
    const pid_t opener = ids.at(1).toInt();
    const auto end = qScopeGuard([shown] {
        ::kill(shown, SIGKILL);
    });
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return !desktop->answers.isEmpty();
        },
        30000))
        << "a program runs for the folder: that is the answer";

    // The program is killed; xdg-open ends with its status.
    ASSERT_EQ(::kill(shown, SIGKILL), 0);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return ::kill(opener, 0) != 0 && errno == ESRCH;
        },
        30000))
        << "xdg-open ended and was heard of";
    test::processPendingEvents();
    EXPECT_EQ(desktop->answers, QList<bool>{true});
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(QLatin1Char(' ')).toStdString();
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
        10000));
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
        10000))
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
        10000));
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
        10000))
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
        10000))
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
