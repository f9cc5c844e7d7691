#pragma once

// The shell of an application context that has no windows (the command-line probe, the benchmarks): every
// request to the windows is answered with nothing, and no text field takes an undo.

#include "shell/Shell.h"

namespace quorl
{

class WindowlessShell final : public Shell
{
public:
    void showFullScreen() override { }

    void hideFullScreen() override { }

    void toggleWindowFullScreen() override { }

    void closeMainWindow() override { }

    void quit() override { }

    bool forwardTextUndo(bool) override { return false; }

    void showAbout() override { }

    void checkForUpdates() override { }

    void openImportWindow() override { }

    void openSettings() override { }

    void showWindow(const QString &, bool) override { }

    void becomeRegularApplication() override { }
};

} // namespace quorl
