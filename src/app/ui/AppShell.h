#pragma once

// What the services and the commands ask of the windows and the application, answered by this process's
// windows: the full-screen viewer, the main window, the scenes, the delegate's quit.

#include "shell/Shell.h"

namespace quorl
{

class AppDelegate;
class FullScreenController;
class UpdateChecker;

class AppShell final : public Shell
{
public:
    // The shell exists before the windows and the delegate it speaks for; until they are attached its
    // requests find nothing to act on.
    void attach(FullScreenController *fullScreen, AppDelegate *delegate, UpdateChecker *updates);

    void showFullScreen() override;
    void hideFullScreen() override;
    void toggleWindowFullScreen() override;
    void closeMainWindow() override;
    void quit() override;
    bool forwardTextUndo(bool redo) override;
    void showAbout() override;
    void checkForUpdates() override;
    void openImportWindow() override;
    void openSettings() override;
    void showWindow(const QString &scene, bool toFront) override;
    void becomeRegularApplication() override;

private:
    FullScreenController *m_fullScreen = nullptr;
    AppDelegate *m_delegate = nullptr;
    UpdateChecker *m_updates = nullptr;
};

} // namespace quorl
