#pragma once

// What the application's services and commands ask of the windows and of the user: the full-screen
// viewer, the main window, the application, and the editing field that may take an undo first. The app's
// windows implement it; tests record the calls and give their own answers. Main thread only.

#include <QString>

namespace quorl
{

class Shell
{
public:
    virtual ~Shell() = default;

    virtual void showFullScreen() = 0;
    virtual void hideFullScreen() = 0;
    virtual void toggleWindowFullScreen() = 0;
    virtual void closeMainWindow() = 0;
    virtual void quit() = 0;
    // Offers undo or redo to the text field being edited (or another window's responder) first; true when
    // it took it.
    virtual bool forwardTextUndo(bool redo) = 0;
    virtual void showAbout() = 0;
    virtual void checkForUpdates() = 0;
    virtual void openImportWindow() = 0;
    virtual void openSettings() = 0;
    // Opens (or brings up) the window of a scene: "main", "import", "progress", "settings".
    virtual void showWindow(const QString &scene, bool toFront) = 0;
    // Shows Quorl in the taskbar again, as a window of its own is coming.
    virtual void becomeRegularApplication() = 0;
};

} // namespace quorl
