#pragma once

// What the application's services and commands ask of the windows, of the user and of the desktop: the
// full-screen viewer, the main window, the application, the editing field that may take an undo first, the
// questions that need an answer, the tray. The app's windows implement it; tests record the calls and give
// their own answers. Main thread only.

#include "shell/Questions.h"
#include "shell/Scene.h"

#include <QString>
#include <QStringList>

#include <optional>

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
    // Closes the active window (the main window, Settings, the import window…), as its close button would.
    virtual void closeActiveWindow() = 0;
    virtual void quit() = 0;
    // Offers undo or redo to the text field being edited (or another window's responder) first; true when
    // it took it.
    virtual bool forwardTextUndo(bool redo) = 0;
    // Hands a standard editing action to the text field with the keyboard focus; true when one took it.
    enum class TextEdit { cut, copy, paste, selectAll };
    virtual bool editText(TextEdit edit) = 0;
    virtual void showAbout() = 0;
    virtual void checkForUpdates() = 0;
    virtual void openImportWindow() = 0;
    virtual void openSettings() = 0;
    // Opens (or brings up) the window of a scene.
    virtual void showWindow(Scene scene, bool toFront) = 0;
    // Something finished in a scene's open window while the user may be elsewhere: the window is restored
    // when minimised and asks the desktop for the user's attention (a flashing taskbar entry, say) without
    // taking the focus. Nothing when the scene has no open window.
    virtual void askForAttention(Scene scene) = 0;
    // Shows Quorl in the taskbar again, as a window of its own is coming.
    virtual void becomeRegularApplication() = 0;

    // Questions to the user, each a modal dialog over the window in front. An answer that is empty (or
    // none, or false) means cancelled.
    // A folder, or a photo in it, to open in the browser; the dialog starts in the open folder (empty:
    // none), else in Pictures, else in the home folder.
    virtual QString chooseFolderOrPhoto(const QString &openFolder) = 0;
    // Folders to add to the favourites; the dialog starts as the one above does.
    virtual QStringList chooseFavoriteFolders(const QString &openFolder) = 0;
    virtual QString chooseFolder(const FolderRequest &request) = 0;
    // An application's .desktop file for the list of editors.
    virtual QString chooseEditorApplication() = 0;
    // The text of the name field as the user left it; none when anything but the button was chosen.
    virtual std::optional<QString> askName(const NameRequest &request) = 0;
    // True only when the first button was chosen.
    virtual bool confirm(const Confirmation &confirmation) = 0;
    // A warning with its informative text, and OK.
    virtual void alert(const QString &message, const QString &informative) = 0;
    // Freeing up space was refused: true when the user chose to see the photos in the file manager.
    virtual bool alertFreeUpRefused(const QString &message, const QString &informative) = 0;
    // A copy, move, export or import still runs as Quorl quits: true when the user chose to stop it.
    virtual bool askToStopJobs() = 0;

    // The jobs ended by themselves while askToStopJobs() asks: its question closes, as cancelled. Nothing when no
    // question is up.
    virtual void withdrawStopJobsQuestion() { }

    // Whether the desktop has a system tray to show Quorl's icon in.
    virtual bool desktopHasTray() = 0;
    // Ends the event loop: the last step of quitting, once no job runs any more.
    virtual void endEventLoop() = 0;
};

} // namespace quorl
