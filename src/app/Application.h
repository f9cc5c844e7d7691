#pragma once

// The whole application as main() runs it and the window tests build it: the shell the services and
// commands talk to, the application context with its state and services, the application delegate, the
// window scenes and the tray item, made and wired in this one order.

#include "app/AppDelegate.h"
#include "platform/Dispatch.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

namespace quorl
{

class AppCommands;
class AppContext;
class AppShell;
class Defaults;
class Desktop;
class DiskLooks;
class EndRequests;
class Scenes;
class Shell;
class TrayItem;
class VolumeMonitor;

class Application
{
public:
    struct Options {
        bool launchedAtLogin = false;
        // The folder of the thumbnail disk cache; empty: the user's cache folder.
        QString cacheFolder;
        // What favourites are seeded with on a first start; none: the desktop's Pictures folder.
        std::function<QString()> picturesFolder;
        // The watch of mounted volumes behind the import's card watch; none: the system's.
        VolumeMonitor *volumes = nullptr;
        // The desktop's programs and clock; none: the system's.
        std::shared_ptr<Desktop> desktop = {};
        // Answers the questions to the user and the desktop's facts instead of the dialogs and the
        // desktop (tests answer for the user); none: the dialogs.
        Shell *answers = nullptr;
        // What the file manager asked this launch to open, chosen before the last folder. The items are looked
        // at as soon as the services exist, before the windows are made, and their folder is listed beside
        // the window's making: a share asleep holds neither the window nor the start.
        QStringList items = {};
        // The looks at disks that may sleep; none: the context's own (see AppContext::Options).
        DiskLooks *looks = nullptr;
        // How long the quit waits for a write that shows no sign of going on (Dispatch::settle()).
        std::chrono::milliseconds quitQuietLimit = quorl::quitQuietLimit();
    };

    // Makes everything and opens the main window; the tray item is there while its setting is on.
    Application(Defaults &defaults, const Options &options);
    ~Application();
    Application(const Application &) = delete;
    Application &operator=(const Application &) = delete;

    // The launch steps the delegate runs once the event loop is about to start (card watch, window
    // watchers, update check, key monitors).
    void finishLaunching();

    // Carries out everything the user asked for that is still under way: the queued writes, moves and turns
    // run, their results reach the window, and the undo and redo waiting for them run with their own work.
    // The teardown runs it first; main() runs it once the event loop has ended. The window stays and answers
    // meanwhile (no key reaches it). It waits while the writes go on; once none has shown a sign of going on
    // for the quiet limit, their disk stopped answering: the user is told which photos' flags, ratings or
    // files were not written (in an alert, unless a signal ended Quorl, and on the standard error), and the
    // process ends without them.
    void finishWork();

    // The command table installed on a context: the runner the views and routers of that context use.
    static std::unique_ptr<AppCommands> commandsFor(AppContext &context);

    // What the delegate works with, taken from the context.
    static AppDelegate::Services delegateServices(AppContext &context, const AppCommands &commands);

    AppContext &context() const { return *m_context; }

    const AppCommands &commands() const { return *m_commands; }

    AppDelegate &delegate() const { return *m_delegate; }

    Scenes &scenes() const { return *m_scenes; }

    TrayItem &tray() const { return *m_tray; }

    // The watch of the signals that end the process: its received() comes after the delegate has acted.
    EndRequests &endRequests() const { return *m_endRequests; }

private:
    // finishWork(), with the window answering meanwhile or without a turn of the event loop.
    void finish(bool answering);

    std::unique_ptr<AppShell> m_shell;
    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<AppCommands> m_commands;
    std::unique_ptr<AppDelegate> m_delegate;
    std::unique_ptr<Scenes> m_scenes;
    std::unique_ptr<TrayItem> m_tray;
    std::unique_ptr<EndRequests> m_endRequests;
    std::chrono::milliseconds m_quitQuietLimit;
    // A signal ended Quorl: nobody may be there to answer an alert.
    bool m_endRequested = false;
};

} // namespace quorl
