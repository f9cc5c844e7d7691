#pragma once

// What the services and the commands ask of the windows, the user and the desktop, answered by this
// process's windows: the full-screen viewer, the main window, the scenes, the delegate's quit, and modal
// dialogs over the window in front for the questions.

#include "shell/Shell.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class QWidget;

namespace quorl
{

class AppDelegate;
class AppWindows;
class Browser;
class Lanes;
class FullScreenController;
class TrayHost;
class UpdateChecker;

class AppShell final : public Shell
{
public:
    // answers: a shell that answers the questions and tells the desktop's facts instead of the dialogs and
    // the desktop (the window tests' own); none: the dialogs and the desktop.
    explicit AppShell(Shell *answers = nullptr);
    ~AppShell() override;

    // The shell exists before the windows and the delegate it speaks for; until they are attached its
    // requests find nothing to act on.
    // The browser tells where folder panels start: in the open folder. The windows and the lanes (which the
    // dialogs' own reads take) are the context's.
    void attach(AppWindows *windows,
        FullScreenController *fullScreen,
        AppDelegate *delegate,
        UpdateChecker *updates,
        const Browser *browser,
        const Lanes *lanes);

    void showFullScreen() override;
    void hideFullScreen() override;
    void toggleWindowFullScreen() override;
    void closeMainWindow() override;
    void closeActiveWindow() override;
    void quit() override;
    bool forwardTextUndo(bool redo) override;
    bool editText(TextEdit edit) override;
    void showAbout() override;
    void checkForUpdates() override;
    void openImportWindow() override;
    void openSettings() override;
    void showWindow(Scene scene, bool toFront) override;
    void askForAttention(Scene scene) override;
    void becomeRegularApplication() override;
    QString chooseFolderOrPhoto(const QString &openFolder) override;
    QStringList chooseFavoriteFolders(const QString &openFolder) override;
    QString chooseFolder(const FolderRequest &request) override;
    QString chooseEditorApplication() override;
    std::optional<QString> askName(const NameRequest &request) override;
    bool confirm(const Confirmation &confirmation) override;
    void alert(const QString &message, const QString &informative) override;
    bool alertFreeUpRefused(const QString &message, const QString &informative) override;
    bool askToStopJobs() override;
    void withdrawStopJobsQuestion() override;
    // The tray's host as it comes and goes; null where the answers tell whether there is a tray.
    bool desktopHasTray() override;

    TrayHost *trayHost() const { return m_trayHost.get(); }

    void endEventLoop() override;

private:
    // The open folder, empty when none is open.
    QString openFolder() const;
    // Dialogs stand over the window the user works in: the active one, else the main window while it shows.
    QWidget *dialogParent() const;

    Shell *m_answers;
    AppWindows *m_windows = nullptr;
    FullScreenController *m_fullScreen = nullptr;
    AppDelegate *m_delegate = nullptr;
    UpdateChecker *m_updates = nullptr;
    const Browser *m_browser = nullptr;
    const Lanes *m_lanes = nullptr;
    QPointer<QDialog> m_stopQuestion; // the question of askToStopJobs() while it is up
    std::unique_ptr<TrayHost> m_trayHost;
};

} // namespace quorl
