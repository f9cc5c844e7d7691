#include "app/AppDelegate.h"

#include "app/EventMonitor.h"
#include "app/KeyRouter.h"
#include "browsing/FolderOpener.h"
#include "chrome/Activity.h"
#include "chrome/UpdateChecker.h"
#include "chrome/ui/Appearance.h"
#include "import/ImportPlanner.h"
#include "shell/AppWindows.h"
#include "shell/Clock.h"
#include "shell/Shell.h"
#include "viewer/ThumbnailDiskCache.h"
#include "viewer/ui/ScrollRouter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>

namespace quorl
{

namespace
{

bool isMinimised(const QWindow *window)
{
    return window->windowStates() & Qt::WindowMinimized;
}

void front(QWindow *window)
{
    if (isMinimised(window))
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    window->raise();
    window->requestActivate();
}

} // namespace

AppDelegate::AppDelegate(const Services &services, bool launchedAtLogin, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_launchedAtLogin(launchedAtLogin)
    , m_jobs{[activity = &services.activity] {
                 return !activity->jobs().isEmpty();
             },
          [activity = &services.activity] {
              activity->stopAll();
          }}
{
    connect(&services.activity, &Activity::jobsChanged, this, &AppDelegate::jobsChanged);
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::didFinishLaunching()
{
    m_services.importPlanner.startWatching();
    watchWindows();
    if (m_launchedAtLogin && m_services.windows.trayItemShown()) {
        m_loginClose = new QTimer(this);
        m_loginClose->setSingleShot(true);
        connect(m_loginClose, &QTimer::timeout, this, [&windows = m_services.windows] {
            if (QWindow *main = windows.mainWindow())
                main->close();
            windows.setPolicy(ActivationPolicy::accessory);
        });
        m_loginClose->start(kLoginCloseDelayMs);
    }
    Prefs::applyAppearance(Prefs::appearance(m_services.defaults));
    m_services.diskCache.trimInBackground();
    m_services.clock.after(std::chrono::milliseconds(kUpdateCheckDelayMs), this, [this] {
        m_services.updateChecker.checkIfDue();
    });
    installMonitors();
}

bool AppDelegate::isClosingForLogin() const
{
    return m_loginClose && m_loginClose->isActive();
}

void AppDelegate::watchWindows()
{
    if (m_watching)
        return;
    m_watching = true;
    // The browser asks to come forward after it opened a folder or photo: the main window shows it, and
    // opens again when it was closed.
    AppWindows &windows = m_services.windows;
    connect(&m_services.opener, &FolderOpener::activationRequested, this, [&windows] {
        windows.show(Scene::main, false);
    });
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [&windows](QWindow *window) {
        if (windows.counts(window) && windows.policy() != ActivationPolicy::regular)
            windows.setPolicy(ActivationPolicy::regular);
    });
    m_windowWatcher = new EventMonitor(
        {QEvent::Close, QEvent::WindowStateChange},
        [this, &windows](QWindow *window, QEvent *event) {
            if (event->type() == QEvent::WindowStateChange) {
                if (isMinimised(window) && windows.policy() != ActivationPolicy::regular)
                    windows.setPolicy(ActivationPolicy::regular);
            } else if (windows.counts(window)) {
                // Decided on the next turn, once the window is gone from the screen.
                QPointer<QWindow> closing(window);
                QTimer::singleShot(0, this, [this, closing] {
                    windowClosed(closing.data());
                });
            }
            return false;
        },
        this);
}

void AppDelegate::installMonitors()
{
    if (m_keyMonitor)
        return;
    m_keyMonitor = new EventMonitor(
        {QEvent::ShortcutOverride, QEvent::KeyPress},
        [this](QWindow *window, QEvent *event) {
            return KeyRouter::handle(m_services.commands, m_services.windows, window, static_cast<QKeyEvent *>(event));
        },
        this);
    m_mouseMonitor = new EventMonitor(
        {QEvent::MouseButtonPress, QEvent::MouseButtonDblClick},
        [this](QWindow *window, QEvent *event) {
            return KeyRouter::handleMiddleClick(
                m_services.commands, m_services.windows, window, static_cast<QMouseEvent *>(event));
        },
        this);
    m_scrollMonitor = new EventMonitor(
        {QEvent::Wheel},
        [this](QWindow *window, QEvent *event) {
            return ScrollRouter::handle(
                m_services.browser, m_services.windows, window, static_cast<QWheelEvent *>(event));
        },
        this);
}

void AppDelegate::windowClosed(QWindow *window)
{
    AppWindows &windows = m_services.windows;
    windows.updateForClosing(window, !m_services.activity.jobs().isEmpty());
    if (m_quitting || windows.hasOpenWindow(window) || !shouldTerminateAfterLastWindowClosed())
        return;
    // The user chose to keep a running job: the main window comes back, so that Quorl is not left
    // running without any window and without a tray icon to reach it.
    if (!quitWhenIdle())
        windows.show(Scene::main, false);
}

void AppDelegate::openItems(const QStringList &paths)
{
    m_services.opener.openItems(paths);
}

void AppDelegate::receiveHandOff(const QStringList &paths)
{
    if (paths.isEmpty())
        reopen();
    else
        openItems(paths);
}

void AppDelegate::reopen()
{
    // The main window closed is what is missing, even while Settings or the import window stays open: on a
    // desktop without a tray no menu is left that brings it back.
    AppWindows &windows = m_services.windows;
    if (!windows.window(Scene::main)) {
        windows.show(Scene::main, false);
        return;
    }
    const QWindowList topLevel = QGuiApplication::topLevelWindows();
    QList<QWindow *> shown;
    QList<QWindow *> minimised;
    for (QWindow *window : topLevel) {
        if (AppWindows::isOpen(window) && windows.counts(window))
            (isMinimised(window) ? minimised : shown).append(window);
    }
    if (!shown.isEmpty()) {
        // A window is in view already; the desktop's counterpart of activating the application is raising
        // it, the main window first.
        QWindow *main = windows.mainWindow();
        front(shown.contains(main) ? main : shown.first());
        return;
    }
    if (minimised.isEmpty()) {
        windows.show(Scene::main, false);
        return;
    }
    QWindow *chosen = minimised.first();
    for (QWindow *window : minimised) {
        if (window->objectName().startsWith(sceneName(Scene::progress))
            || window->objectName().startsWith(sceneName(Scene::import))) {
            chosen = window;
            break;
        }
    }
    front(chosen);
}

bool AppDelegate::shouldTerminateAfterLastWindowClosed() const
{
    return !m_services.windows.trayItemShown();
}

bool AppDelegate::awaitsTheTray() const
{
    return m_trayAwaited;
}

void AppDelegate::trayShownChanged()
{
    // Every change starts the wait afresh: the one a change before it began comes to nothing.
    const quint64 change = ++m_trayChanges;
    m_trayAwaited = !m_services.windows.trayItemShown();
    if (!m_trayAwaited)
        return;
    m_services.clock.after(std::chrono::milliseconds(kTrayGoneMs), this, [this, change] {
        if (change != m_trayChanges)
            return;
        m_trayAwaited = false;
        AppWindows &windows = m_services.windows;
        if (!m_quitting && !windows.trayItemShown() && !windows.hasOpenWindow())
            windows.show(Scene::main, false);
    });
}

void AppDelegate::requestQuit()
{
    quitWhenIdle();
}

bool AppDelegate::quitWhenIdle()
{
    // A request while the alert is up (the tray's Quit) or while the jobs wind down adds nothing.
    if (m_quitting || m_quitPending || m_asking)
        return true;
    if (!m_jobs.running()) {
        finishQuit();
        return true;
    }
    m_asking = true;
    m_jobsEndedWhileAsking = false;
    const bool stop = m_services.shell.askToStopJobs();
    m_asking = false;
    // The jobs ended by themselves while the question was up: it was withdrawn, and nothing holds the quit.
    if (m_jobsEndedWhileAsking && !m_jobs.running()) {
        finishQuit();
        return true;
    }
    if (!stop)
        return false;
    m_quitPending = true;
    m_jobs.stopAll();
    jobsChanged(); // they may have ended while the alert was up
    return true;
}

void AppDelegate::endOnRequest()
{
    if (m_quitting || m_quitPending)
        return;
    // A question on screen is left to close with the event loops when the jobs have ended.
    m_quitPending = true;
    m_jobs.stopAll();
    jobsChanged();
}

void AppDelegate::jobsChanged()
{
    // A question about jobs that are gone no longer applies.
    if (m_asking && !m_quitPending && !m_jobs.running() && !m_jobsEndedWhileAsking) {
        m_jobsEndedWhileAsking = true;
        m_services.shell.withdrawStopJobsQuestion();
    }
    if (m_quitPending && !m_jobs.running())
        finishQuit();
}

void AppDelegate::finishQuit()
{
    if (m_quitting)
        return;
    m_quitting = true;
    m_quitPending = false;
    m_services.shell.endEventLoop();
}

void AppDelegate::setJobs(Jobs jobs)
{
    m_jobs = std::move(jobs);
}

} // namespace quorl
