#pragma once

// The application's delegate: the launch steps in their fixed order, the switch between regular and
// tray-only as windows open and close, the event monitors of the keyboard router, the middle button and
// the wheel, the items the file manager (or a second launch) asks Quorl to open, what happens when the
// last window closes, and the one way out of the application.

#include <QObject>
#include <QStringList>

#include <functional>

class QTimer;
class QWindow;

namespace quorl
{

class Activity;
class AppCommands;
class AppWindows;
class Browser;
class Clock;
class Defaults;
class FolderOpener;
class ImportPlanner;
class Shell;
class ThumbnailDiskCache;
class UpdateChecker;
class EventMonitor;

class AppDelegate : public QObject
{
    Q_OBJECT
public:
    static constexpr int kLoginCloseDelayMs = 400;
    static constexpr int kUpdateCheckDelayMs = 4000;
    // How long the tray icon may stay away while no window is open before the main window comes back: a
    // panel that restarts is back within it.
    static constexpr int kTrayGoneMs = 3000;

    // What the delegate works with, each for its own steps.
    struct Services {
        Shell &shell; // asks before stopping jobs, ends the event loop, tells whether the desktop has a tray
        AppWindows &windows; // regular or tray-only, the main and full-screen windows, the opener of scenes
        Activity &activity; // the running jobs
        FolderOpener &opener; // opens the items handed over
        const AppCommands &commands; // run by the keyboard router and the middle button
        Browser &browser; // scrolled by the wheel
        ImportPlanner &importPlanner; // its card watch starts at launch
        Defaults &defaults; // the saved appearance
        ThumbnailDiskCache &diskCache; // trimmed at launch
        UpdateChecker &updateChecker; // checks when due, after launch
        Clock &clock; // times the launch's delayed steps and the wait for a tray that went
    };

    // launchedAtLogin: started by the session's autostart (OpenItems::isLoginItemLaunch).
    AppDelegate(const Services &services, bool launchedAtLogin, QObject *parent = nullptr);
    ~AppDelegate() override;

    bool launchedAtLogin() const { return m_launchedAtLogin; }

    // The launch steps, in order: the card watch starts; the window watchers go in; after a login start
    // with the tray icon shown, the main window closes 0.4 s later and Quorl becomes tray-only; the saved
    // appearance applies; the thumbnail cache is trimmed in the background; 4 s later the update check runs
    // when due; the key, middle-button and wheel monitors go in.
    void didFinishLaunching();

    // True from a login start with the tray icon shown until the main window has closed for it.
    bool isClosingForLogin() const;

    // Opens one of the items (OpenItems::choose, once the items were looked at off the UI thread) in the
    // browser, which brings the main window forward.
    void openItems(const QStringList &paths);

    // Items a second launch handed over; a launch without items brings Quorl forward, as a click on its
    // taskbar entry would.
    void receiveHandOff(const QStringList &paths);

    // Brings Quorl forward: with the main window closed it opens again; else a shown window is raised (the
    // main window first), else the minimised progress or import window, else the first minimised one, is
    // restored.
    void reopen();

    // Closing the last window ends Quorl only when no tray icon keeps it running.
    bool shouldTerminateAfterLastWindowClosed() const;

    // The one way out: Esc at the end of its cascade, the last window closing, Ctrl+Q and the tray's Quit
    // all come here. With nothing running Quorl quits at once. While a copy, move, export or import runs
    // it first asks; on confirmation it asks the jobs to stop and quits only once they have ended, so no
    // worker is cut off in the middle of a file.
    void requestQuit();

    // The session ends, or the process was asked to end by a signal: the way out of requestQuit() without
    // its question, as nobody may be there to answer it. Running jobs are asked to stop, and the event loop
    // ends once they have ended; then main() finishes the queued work as after Quit.
    void endOnRequest();

    bool isQuitPending() const { return m_quitPending; }

    // The jobs requestQuit() waits for: by default those of Activity; tests put their own in place. The
    // question before stopping them and the end of the event loop are the shell's.
    struct Jobs {
        std::function<bool()> running;
        std::function<void()> stopAll;
    };

    void setJobs(Jobs jobs);

    // Whether the tray is gone and the main window comes back unless it returns within kTrayGoneMs.
    bool awaitsTheTray() const;

public Q_SLOTS:
    // The running jobs changed: a quit waiting for them goes ahead once none is left, and a question whether to
    // stop them, asked meanwhile, is withdrawn once none is left (Quorl then quits as asked).
    void jobsChanged();
    // The tray icon came or went (its setting, or the tray's host). Gone for kTrayGoneMs while no window is
    // open, it leaves nothing to reach Quorl by: the main window comes back.
    void trayShownChanged();

private:
    void watchWindows();
    void installMonitors();
    void windowClosed(QWindow *window);
    bool quitWhenIdle();
    void finishQuit();

    Services m_services;
    bool m_launchedAtLogin;
    bool m_watching = false;
    bool m_quitPending = false;
    bool m_asking = false;
    bool m_jobsEndedWhileAsking = false; // the question asked was withdrawn
    bool m_quitting = false;
    Jobs m_jobs;
    EventMonitor *m_keyMonitor = nullptr;
    EventMonitor *m_mouseMonitor = nullptr;
    EventMonitor *m_scrollMonitor = nullptr;
    EventMonitor *m_windowWatcher = nullptr;
    QTimer *m_loginClose = nullptr;
    bool m_trayAwaited = false; // the tray went, and the wait for it runs on the services' clock
    quint64 m_trayChanges = 0;
};

} // namespace quorl
