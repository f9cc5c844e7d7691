#pragma once

// What Quorl asks of the desktop outside its own windows: which application opens a type of file by default
// and making Quorl that application (xdg-utils' xdg-mime over the freedesktop mimeapps.list files), showing
// files in the file manager, opening links and starting programs, the desktop picture, the progress bar on
// the taskbar entry, and the clock with its timers.
// The application context owns the system's (SystemDesktop); the tests' contexts give a fake one, so that
// a window under test never waits for the desktop's programs, and the tests of those programs run them on a
// desktop of their own. Safe from any thread; the queries block while the programs run: call them off the UI
// thread.

#include "shell/Clock.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace quorl
{

class Desktop
{
public:
    virtual ~Desktop() = default;

    // The desktop file that opens each MIME type by default, in the order asked; an empty string where none
    // does.
    virtual QStringList defaultApplications(const QStringList &mimeTypes) = 0;
    // Makes the desktop file the default application of every MIME type given, in one request; true when the
    // desktop took it. Which types it took shows in defaultApplications() afterwards.
    virtual bool setDefaultApplication(const QString &desktopFile, const QStringList &mimeTypes) = 0;

    // Shows the items selected in a window of the file manager; without one, opens the folder that holds the
    // first item in the application the desktop chooses for folders. done runs on the main thread once the
    // desktop answered, with false when nothing showed them, so that the caller can tell the user; a program
    // started for them has shown them, however it ends later. It does not run when receiver is gone by then.
    // Main thread only.
    virtual void showItems(const QStringList &paths, QObject *receiver, std::function<void(bool shown)> done) = 0;
    // Makes the image file the desktop picture of every screen; false with a reason when that failed. named
    // tells whether any setting names the file now (a failure may come after some screens were written).
    virtual bool setDesktopPicture(const QString &imagePath, QString *error, bool *named) = 0;
    // Shows the fraction (0 to 1) of the work running on Quorl's taskbar entry, or removes the bar with none.
    // Main thread only.
    virtual void showProgress(std::optional<double> fraction) = 0;

    // Opens the link (a web page, a folder) in the application the desktop chooses for it. done runs on the
    // main thread once the desktop answered, with false when no application could open it (no web browser
    // installed, say), so that the caller can tell the user; an application started for it has opened it,
    // however it ends later. It does not run when receiver is gone by then. Main thread only.
    virtual void openUrl(const QUrl &url, QObject *receiver, std::function<void(bool opened)> done) = 0;
    // Starts a program (the first argument) with the other arguments, straight through exec: no command
    // shell reads a file name. The program outlives Quorl. True when it started.
    virtual bool startProgram(const QStringList &arguments) = 0;

    // The time and the timers.
    virtual Clock &clock() = 0;
};

} // namespace quorl
