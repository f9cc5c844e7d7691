#include "app/TrayItem.h"

#include "TestApplication.h"
#include "app/AppDelegate.h"
#include "app/MainWindow.h"
#include "context/AppContext.h"
#include "import/ImportSettings.h"
#include "platform/Defaults.h"
#include "shell/AppWindows.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QGuiApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>

#include <chrono>

#include <gtest/gtest.h>

using namespace quorl;

namespace
{

// The tray item of the application as main() builds it, on settings never stored: the setting is on by
// default.
class TrayItemTest : public ::testing::Test
{
protected:
    ImportSettings &importSettings() { return app.context().importSettings(); }

    TrayItem &tray() { return app.application().tray(); }

    // A desktop with or without a system tray, as the application's delegate asks it; the item reads it
    // again, as it does when the setting changes.
    void setTray(bool exists)
    {
        app.answers.tray = exists;
        tray().refresh();
    }

    test::OwnApplication app;
};

} // namespace

TEST_F(TrayItemTest, ShownWithoutAStoredSettingAndFollowsTheSetting)
{
    setTray(true);
    ASSERT_FALSE(app.defaults().contains(QStringLiteral("importMenuBar")));
    EXPECT_TRUE(tray().isShown());
    ASSERT_NE(tray().trayIcon(), nullptr);
    EXPECT_FALSE(tray().trayIcon()->icon().isNull());

    importSettings().setMenuBar(false);
    EXPECT_FALSE(tray().isShown());
    EXPECT_EQ(app.defaults().boolean(QStringLiteral("importMenuBar")), false);
    importSettings().setMenuBar(true);
    EXPECT_TRUE(tray().isShown());
}

TEST_F(TrayItemTest, NoItemWithoutATray)
{
    setTray(false);
    EXPECT_FALSE(tray().isShown());
    EXPECT_EQ(tray().trayIcon(), nullptr);
    // The setting is left as it is: another session may have a tray.
    EXPECT_TRUE(importSettings().menuBar());
}

// Quorl in the tray only: a tray that goes for good leaves nothing to reach it by, and its main window comes
// back once the tray stayed away its time; one that restarts (back within a moment) leaves it where it was.
TEST_F(TrayItemTest, ATrayThatGoesWhileNoWindowIsOpenBringsTheMainWindowBack)
{
    setTray(true);
    app.application().finishLaunching();
    MainWindow *main = app.mainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    main->close();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return app.context().windows().policy() == ActivationPolicy::accessory;
    }));
    test::ManualClock &clock = static_cast<test::FakeDesktop &>(app.context().desktop()).fakeClock();
    const std::chrono::milliseconds trayGone(AppDelegate::kTrayGoneMs);

    // A panel that restarts: nothing is left waiting to bring the window back.
    AppDelegate &delegate = app.application().delegate();
    setTray(false);
    EXPECT_FALSE(tray().isShown());
    EXPECT_TRUE(delegate.awaitsTheTray());
    clock.advance(trayGone / 2);
    setTray(true);
    EXPECT_TRUE(tray().isShown());
    EXPECT_FALSE(delegate.awaitsTheTray()) << "the tray came back in time";
    clock.advance(trayGone / 4);
    QCoreApplication::processEvents();
    EXPECT_FALSE(main->isVisible());

    // A panel closed for good soon after: its time counts from when it went this time.
    setTray(false);
    clock.advance(trayGone - std::chrono::milliseconds(1));
    QCoreApplication::processEvents();
    EXPECT_FALSE(main->isVisible()) << "the window came back before the tray's time was up";
    EXPECT_TRUE(delegate.awaitsTheTray());
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(delegate.awaitsTheTray());
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return main->isVisible();
    }));
    EXPECT_EQ(app.context().windows().policy(), ActivationPolicy::regular);
}

// The tray's host as a login starts it: after Quorl, on a session bus and an X server of their own (see
// CMakeLists.txt), with the application's own shell, which follows the host. The icon comes with the host, and
// closing the window leaves Quorl in the tray; the host gone, the window comes back, and closing it ends Quorl.
TEST(TrayHostOnPrivateBus, TheIconFollowsAHostThatStartsLateAndGoes)
{
    if (qEnvironmentVariableIsEmpty("QUORL_PRIVATE_SESSION_BUS") || QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs a private session bus and an X server (run by TrayHost.FollowedOnAPrivateBusUnderXvfb)";
    ASSERT_FALSE(QDBusConnection::sessionBus().interface()->isServiceRegistered(
        QStringLiteral("org.kde.StatusNotifierWatcher")));
    test::OwnApplication app;
    app.answering = false;
    Application &application = app.application();
    application.finishLaunching();
    MainWindow *main = app.mainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    EXPECT_FALSE(application.tray().isShown()) << "no tray yet";
    EXPECT_TRUE(application.delegate().shouldTerminateAfterLastWindowClosed());

    QProcess host;
    host.start(QStringLiteral(QUORL_FAKE_TRAY_HOST));
    const auto stop = qScopeGuard([&host] {
        host.kill();
        host.waitForFinished();
    });
    ASSERT_TRUE(host.waitForReadyRead(10000));
    QByteArray said = host.readAll();
    ASSERT_TRUE(said.startsWith("ready"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            said += host.readAll();
            return application.tray().isShown() && said.contains("\nitem ");
        },
        30000))
        << "the icon registered with the host: " << said.toStdString();
    EXPECT_FALSE(application.delegate().shouldTerminateAfterLastWindowClosed());

    main->close();
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return app.context().windows().policy() == ActivationPolicy::accessory;
    })) << "Quorl stays in the tray";

    host.kill();
    host.waitForFinished();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return !application.tray().isShown();
        },
        30000));
    // The tray stays away its time, on the clock the desktop gives Quorl.
    EXPECT_FALSE(main->isVisible());
    static_cast<test::FakeDesktop &>(app.context().desktop())
        .fakeClock()
        .advance(std::chrono::milliseconds(AppDelegate::kTrayGoneMs));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return main->isVisible();
        },
        30000))
        << "nothing else reaches Quorl: its window comes back";
    EXPECT_TRUE(application.delegate().shouldTerminateAfterLastWindowClosed());

    // Closing it now ends the run.
    QTimer::singleShot(0, main, [main] {
        main->close();
    });
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [] {
        QCoreApplication::exit(1);
    });
    giveUp.start(30000);
    EXPECT_EQ(QCoreApplication::exec(), 0) << "Quorl quit";
}
