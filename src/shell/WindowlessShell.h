#pragma once

// The shell of an application context that has no windows (the command-line probe, the benchmarks): every
// request to the windows is answered with nothing, no text field takes an undo, and every question is
// cancelled, so that nothing changes on disk without a user who asked for it.

#include "shell/Shell.h"

namespace quorl
{

class WindowlessShell : public Shell
{
public:
    void showFullScreen() override { }

    void hideFullScreen() override { }

    void toggleWindowFullScreen() override { }

    void closeMainWindow() override { }

    void closeActiveWindow() override { }

    void quit() override { }

    bool forwardTextUndo(bool) override { return false; }

    bool editText(TextEdit) override { return false; }

    void showAbout() override { }

    void checkForUpdates() override { }

    void openImportWindow() override { }

    void openSettings() override { }

    void showWindow(Scene, bool) override { }

    void askForAttention(Scene) override { }

    void becomeRegularApplication() override { }

    QString chooseFolderOrPhoto(const QString &) override { return {}; }

    QStringList chooseFavoriteFolders(const QString &) override { return {}; }

    QString chooseFolder(const FolderRequest &) override { return {}; }

    QString chooseEditorApplication() override { return {}; }

    std::optional<QString> askName(const NameRequest &) override { return std::nullopt; }

    bool confirm(const Confirmation &) override { return false; }

    void alert(const QString &, const QString &) override { }

    bool alertFreeUpRefused(const QString &, const QString &) override { return false; }

    bool askToStopJobs() override { return false; }

    bool desktopHasTray() override { return false; }

    void endEventLoop() override { }
};

} // namespace quorl
