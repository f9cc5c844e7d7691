#include "app/AppDelegate.h"

#include "HeldLooks.h"
#include "TestApplication.h"
#include "TestSupport.h"
#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/Scenes.h"
#include "browserstate/Browser.h"
#include "browserstate/BrowserSettings.h"
#include "browserstate/Toasts.h"
#include "browsing/FolderLoader.h"
#include "browsing/FolderOpener.h"
#include "context/AppContext.h"
#include "import/ImportSettings.h"
#include "platform/Defaults.h"
#include "platform/EndRequests.h"
#include "shell/AppWindows.h"

#include <QApplication>
#include <QDialog>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <array>
#include <csignal>
#include <memory>

#include <gtest/gtest.h>
#include <unistd.h>

using namespace quorl;
using namespace quorl::test;

namespace
{

class AppDelegateTest : public ::testing::Test
{
protected:
    // The user's answer to stopping the jobs is answerStop, and the end of the event loop is counted instead
    // of ending the test.
    void SetUp() override
    {
        answers.eventLoopEnd = [this] {
            ++quits;
        };
        answers.stopJobs = [this] {
            ++questions;
            return answerStop;
        };
    }

    // The application as main() builds it, on settings of its own, with a delegate that counts quits instead
    // of ending the test, on a desktop with or without a tray; the tray icon's setting on unless the test
    // stored it off.
    AppDelegate &launch(bool tray, bool atLogin = false)
    {
        setDesktopTray(tray);
        make(atLogin);
        AppDelegate &delegate = application->delegate();
        delegate.setJobs({[this] {
                              return jobsRunning;
                          },
            [this] {
                ++stops;
            }});
        main = application->scenes().mainWindow();
        application->finishLaunching();
        return delegate;
    }

    // The application, as the session's autostart or the user starts it; the one before has ended.
    void make(bool atLogin)
    {
        application.reset();
        Application::Options options = applicationOptions(cache.path());
        options.launchedAtLogin = atLogin;
        options.answers = &answers;
        application = std::make_unique<Application>(defaults, options);
    }

    // A desktop with or without a system tray: the tray icon shows while its setting is on and there is one.
    void setDesktopTray(bool tray) { answers.tray = tray; }

    ImportSettings &importSettings() { return application->context().importSettings(); }

    // The running application's windows: Quorl starts there as a regular application.
    AppWindows &windows() { return application->context().windows(); }

    TempDir settings;
    TempDir cache;
    Defaults defaults{settings.file(QStringLiteral("settings.json"))};
    // The looks of the application a case makes, which outlive it.
    DiskLooks looks;
    RecordingShell answers;
    std::unique_ptr<Application> application;
    MainWindow *main = nullptr;
    int quits = 0;
    int stops = 0;
    int questions = 0;
    bool jobsRunning = false;
    bool answerStop = true;
};

} // namespace

TEST_F(AppDelegateTest, QuitWithNothingRunningIsImmediate)
{
    launch(false).requestQuit();
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(questions, 0);
}

TEST_F(AppDelegateTest, QuitWhileAJobRunsAsksAndWaitsForTheWorkers)
{
    AppDelegate &app = launch(false);
    jobsRunning = true;

    answerStop = false;
    app.requestQuit();
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(stops, 0) << "keeping the job running stops nothing";
    EXPECT_EQ(quits, 0);
    EXPECT_FALSE(app.isQuitPending());

    // The tray's Quit chosen while the alert is still up asks no second time.
    answers.stopJobs = [this, &app] {
        ++questions;
        app.requestQuit();
        return true;
    };
    app.requestQuit();
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(quits, 0) << "no quit while the workers still run";
    EXPECT_TRUE(app.isQuitPending());
    app.requestQuit();
    EXPECT_EQ(questions, 2) << "a request while waiting for the workers asks nothing";
    EXPECT_EQ(stops, 1);

    app.jobsChanged(); // one job of several ended
    EXPECT_EQ(quits, 0);
    jobsRunning = false;
    app.jobsChanged();
    EXPECT_EQ(quits, 1);
    app.jobsChanged();
    EXPECT_EQ(quits, 1);
}

// Ctrl+Q while a copy runs asks whether to stop it; the copy then ends by itself while the question is up: the
// question is withdrawn (it no longer says anything true), and Quorl quits as asked, stopping nothing.
TEST_F(AppDelegateTest, AQuestionWhetherToStopAJobThatEndedMeanwhileIsWithdrawnAndQuorlQuits)
{
    AppDelegate &app = launch(false);
    jobsRunning = true;
    answers.stopJobs = [this, &app] {
        ++questions;
        jobsRunning = false;
        app.jobsChanged(); // the job ended
        EXPECT_EQ(answers.stopQuestionsWithdrawn, 1);
        return false; // a withdrawn question answers as cancelled
    };
    app.requestQuit();
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(answers.stopQuestionsWithdrawn, 1);
    EXPECT_EQ(stops, 0);
    EXPECT_EQ(quits, 1);

    // A job that goes on keeps the question, and Cancel keeps Quorl.
    launch(false);
    jobsRunning = true;
    answers.stopJobs = [this] {
        ++questions;
        return false;
    };
    application->delegate().requestQuit();
    EXPECT_EQ(answers.stopQuestionsWithdrawn, 1);
    EXPECT_EQ(quits, 1);
}

// The end of the session (SIGTERM), a closed terminal (SIGHUP) and Ctrl+C (SIGINT) end Quorl as Quit does, but
// without the question nobody may be there to answer: the jobs are asked to stop at once, the event loop ends
// when they have ended, and a second signal asks nothing more. Arriving while the question is up, the request
// goes ahead whatever the answer.
TEST_F(AppDelegateTest, ASignalToEndStopsTheJobsWithoutAskingAndQuitsWhenTheyHaveEnded)
{
    static constexpr std::array<int, 3> kEndSignals{SIGTERM, SIGHUP, SIGINT};

    struct Case {
        int signal;
        bool whileAsking;
    };

    // What the shell that started the tests left (a script's background job has SIGINT ignored) comes back
    // after the case, once its applications have put back what each of them found.
    struct Dispositions {
        std::unique_ptr<Application> &application;
        std::array<struct sigaction, 3> saved{};

        explicit Dispositions(std::unique_ptr<Application> &app)
            : application(app)
        {
            for (std::size_t i = 0; i < saved.size(); ++i)
                ::sigaction(kEndSignals[i], nullptr, &saved[i]);
        }

        ~Dispositions()
        {
            application.reset();
            for (std::size_t i = 0; i < saved.size(); ++i)
                ::sigaction(kEndSignals[i], &saved[i], nullptr);
        }
    } const shellsOwn(application);

    for (const Case c : {Case{SIGTERM, false}, Case{SIGHUP, false}, Case{SIGINT, false}, Case{SIGTERM, true}}) {
        SCOPED_TRACE(c.signal);
        quits = stops = questions = 0;
        // As a terminal starts Quorl: a script's background job has SIGINT ignored, and so would Quorl. The
        // application before goes first, since it gives back the disposition it found.
        application.reset();
        std::signal(c.signal, SIG_DFL);
        AppDelegate &app = launch(false);
        jobsRunning = true;
        if (c.whileAsking) {
            answers.stopJobs = [this] {
                ++questions;
                ::kill(::getpid(), SIGTERM);
                QTRY_COMPARE(stops, 1);
                return false; // "keep running" chosen: too late, the session ends
            };
            app.requestQuit();
        } else {
            ASSERT_EQ(::kill(::getpid(), c.signal), 0);
            QTRY_COMPARE(stops, 1);
        }
        EXPECT_EQ(questions, c.whileAsking ? 1 : 0);
        EXPECT_EQ(quits, 0) << "no quit while the workers still run";
        EXPECT_TRUE(app.isQuitPending());

        QSignalSpy handled(&application->endRequests(), &EndRequests::received);
        ::kill(::getpid(), SIGTERM);
        ASSERT_TRUE(handled.wait());
        EXPECT_EQ(stops, 1) << "a second signal asks nothing more";
        jobsRunning = false;
        app.jobsChanged();
        EXPECT_EQ(quits, 1);
    }
}

TEST_F(AppDelegateTest, ClosingTheLastWindowQuitsOnlyWithoutTheTrayIcon)
{
    const struct {
        const char *rule;
        bool setting;
        bool tray;
        int quits;
        ActivationPolicy policy;
    } rows[] = {
        {"tray icon off: Quorl quits", false, true, 1, ActivationPolicy::regular},
        {"tray icon on: it stays in the tray", true, true, 0, ActivationPolicy::accessory},
        {"setting on but no tray: behaves as off", true, false, 1, ActivationPolicy::regular},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        quits = 0;
        AppDelegate &delegate = launch(row.tray);
        importSettings().setMenuBar(row.setting);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
        EXPECT_EQ(delegate.shouldTerminateAfterLastWindowClosed(), row.quits == 1);
        main->close();
        test::processPendingEvents();
        EXPECT_EQ(quits, row.quits);
        EXPECT_EQ(windows().policy(), row.policy);
        EXPECT_TRUE(importSettings().menuBar() == row.setting) << "the stored setting never changes";
    }
}

TEST_F(AppDelegateTest, KeepingAJobAtTheLastWindowBringsTheMainWindowBack)
{
    launch(false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    jobsRunning = true;
    answerStop = false;
    main->close();
    EXPECT_TRUE(QTest::qWaitFor([this] {
        return main->isVisible();
    }));
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(quits, 0);
}

TEST_F(AppDelegateTest, PanelsAndOtherWindowsDoNotEndTheRun)
{
    launch(false);
    QWidget *import = application->scenes().open(Scene::import);
    QDialog dialog(main);
    dialog.show();
    dialog.close();
    main->close();
    test::processPendingEvents();
    EXPECT_EQ(quits, 0) << "the import window is still open";
    import->close();
    test::processPendingEvents();
    EXPECT_EQ(quits, 1);
}

TEST_F(AppDelegateTest, LoginStartWithTheTrayIconBecomesTrayOnly)
{
    const struct {
        const char *rule;
        bool atLogin;
        bool tray;
        bool mainStays;
        ActivationPolicy policy;
    } rows[] = {
        {"login start, tray icon shown", true, true, false, ActivationPolicy::accessory},
        {"login start without a tray keeps the window", true, false, true, ActivationPolicy::regular},
        {"a normal start never closes the main window", false, true, true, ActivationPolicy::regular},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        launch(row.tray, row.atLogin);
        EXPECT_TRUE(main->isVisible());
        // A window that stays has no close coming for it; one that goes closes once its delay is up.
        EXPECT_EQ(application->delegate().isClosingForLogin(), !row.mainStays);
        QTRY_VERIFY(!application->delegate().isClosingForLogin());
        EXPECT_EQ(main->isVisible(), row.mainStays);
        EXPECT_EQ(windows().policy(), row.policy);
        EXPECT_EQ(quits, 0);
    }
}

TEST_F(AppDelegateTest, LoginStartGoesTrayOnlyEvenWithoutAMainWindow)
{
    make(true);
    setDesktopTray(true);
    delete application->scenes().mainWindow();
    ASSERT_EQ(windows().mainWindow(), nullptr);
    application->finishLaunching();
    QTRY_COMPARE(windows().policy(), ActivationPolicy::accessory);
}

TEST_F(AppDelegateTest, WindowsComingBackMakeQuorlRegular)
{
    launch(true);
    QWidget *import = application->scenes().open(Scene::import);
    ASSERT_TRUE(QTest::qWaitForWindowActive(import));

    windows().setPolicy(ActivationPolicy::accessory);
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    EXPECT_EQ(windows().policy(), ActivationPolicy::regular) << "a titled window became active";

    windows().setPolicy(ActivationPolicy::accessory);
    import->showMinimized();
    EXPECT_TRUE(QTest::qWaitFor([this] {
        return windows().policy() == ActivationPolicy::regular;
    })) << "a window was minimised";
}

TEST_F(AppDelegateTest, OpeningItemsFollowsTheChoiceRule)
{
    TempDir dir;
    for (const char *name : {"IMG_10.jpg", "IMG_9.jpg"})
        writeImage(dir.file(QString::fromLatin1(name)));
    writeBytes(dir.file("notes.txt"), "x");
    QDir().mkpath(dir.file("Shoot"));
    writeImage(dir.file("Shoot/IMG_1.jpg"));
    AppDelegate &delegate = launch(false);
    Browser &b = application->context().browser();

    const auto published = [this] {
        return !application->context().opener().isOpening();
    };
    delegate.openItems({dir.file("IMG_10.jpg"), dir.file("IMG_9.jpg")});
    QTRY_VERIFY(published());
    EXPECT_EQ(b.folder(), dir.path());
    EXPECT_EQ(b.current(), dir.file("IMG_9.jpg"));
    EXPECT_EQ(b.mode(), ViewMode::loupe);

    delegate.openItems({dir.file("notes.txt"), dir.file("Shoot")});
    QTRY_VERIFY(published());
    EXPECT_EQ(b.folder(), dir.file("Shoot"));
    EXPECT_EQ(b.mode(), ViewMode::grid);

    // Handed over by a second launch while the main window was closed: it comes back showing them.
    main->close();
    test::processPendingEvents();
    delegate.receiveHandOff({dir.file("IMG_10.jpg")});
    QTRY_VERIFY(published());
    EXPECT_EQ(b.current(), dir.file("IMG_10.jpg"));
    EXPECT_TRUE(main->isVisible());
}

// What the file manager asked this launch to open is being looked at as soon as the application is made, before
// the event loop runs, and ends up shown over the folder of the last run.
TEST_F(AppDelegateTest, LaunchItemsAreOpenedFromTheStartAndShownOverTheLastFolder)
{
    TempDir last;
    writeImage(last.file("IMG_1.jpg"));
    TempDir dir;
    for (const char *name : {"IMG_1.jpg", "IMG_2.jpg"})
        writeImage(dir.file(QString::fromLatin1(name)));

    const struct {
        const char *rule;
        QString item;
        QString current;
        ViewMode mode;
    } rows[] = {
        {"a folder shows in the grid", dir.path(), dir.file("IMG_1.jpg"), ViewMode::grid},
        {"a photo shows in the loupe", dir.file("IMG_2.jpg"), dir.file("IMG_2.jpg"), ViewMode::loupe},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        application.reset();
        BrowserSettings::kLastFolder.write(defaults, last.path());
        Application::Options options = applicationOptions(cache.path());
        options.answers = &answers;
        options.items = {row.item};
        application = std::make_unique<Application>(defaults, options);
        EXPECT_TRUE(application->context().opener().isOpening());
        application->finishLaunching();

        const Browser &b = application->context().browser();
        QTRY_VERIFY(!application->context().opener().isOpening());
        EXPECT_EQ(b.folder(), dir.path());
        EXPECT_EQ(b.current(), row.current);
        EXPECT_EQ(b.mode(), row.mode);
        EXPECT_TRUE(application->scenes().mainWindow()->isVisible());
    }
}

// Quorl started with a folder of a share that fell asleep: the window shows and answers at once, the folder is
// named as not available once the disk looks' limit passed, the last folder opens instead, and Quit ends it.
TEST_F(AppDelegateTest, AFolderOfASleepingShareOnTheCommandLineHoldsNeitherTheWindowNorQuit)
{
    TempDir last;
    writeImage(last.file("IMG_1.jpg"));
    TempDir share;
    QDir().mkpath(share.file("Shoot"));
    const QString asleepFolder = share.file("Shoot");
    looks.setLimit(std::chrono::milliseconds(500));
    {
        // The disk wakes by itself after a while: a start that waits on it fails here rather than hanging.
        HeldLooks asleep(looks, asleepFolder, 15000);
        TurnsWhileHeld turns(asleep);

        BrowserSettings::kLastFolder.write(defaults, last.path());
        Application::Options options = applicationOptions(cache.path());
        options.answers = &answers;
        options.items = {asleepFolder};
        options.looks = &looks;
        application = std::make_unique<Application>(defaults, options);
        application->finishLaunching();
        MainWindow *window = application->scenes().mainWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        const Browser &b = application->context().browser();
        QTRY_COMPARE_WITH_TIMEOUT(b.folder(), last.path(), 10000);
        EXPECT_TRUE(asleep.holding()) << "the look at the share still waits, and nothing of the window with it";
        EXPECT_GT(turns.count(), 0) << "the window answered while the share slept";
        EXPECT_EQ(b.toasts().flagToast(),
            QStringLiteral("\u201cShoot\u201d didn\u2019t answer in time \u2014 it isn\u2019t available"));

        application->delegate().requestQuit();
        EXPECT_EQ(quits, 1);
        application->finishWork();
    }
}

TEST_F(AppDelegateTest, ReopenPrefersTheMinimisedImportWindowElseOpensTheMainWindow)
{
    AppDelegate &delegate = launch(true);
    QWidget *import = application->scenes().open(Scene::import);
    main->showMinimized();
    import->showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return main->isMinimized() && import->isMinimized();
    }));
    delegate.reopen();
    EXPECT_TRUE(QTest::qWaitFor([import] {
        return !import->isMinimized();
    }));
    EXPECT_TRUE(main->isMinimized());

    main->close();
    import->close();
    test::processPendingEvents();
    delegate.receiveHandOff({}); // a second launch without items
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(import->isVisible());
}

TEST_F(AppDelegateTest, ASecondLaunchBringsBackTheClosedMainWindowWhileSettingsStaysOpen)
{
    AppDelegate &delegate = launch(false);
    QWidget *settingsWindow = application->scenes().open(Scene::settings);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(settingsWindow));
    main->close();
    test::processPendingEvents();
    ASSERT_FALSE(main->isVisible());

    delegate.receiveHandOff({});
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(settingsWindow->isVisible());

    // With the main window open, a launch only brings it forward.
    delegate.receiveHandOff({});
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(application->scenes().mainWindow(), main);
}
