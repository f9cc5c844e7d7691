#pragma once

// A command shell that only records what the commands asked of the windows and the application, and a host
// for the commands of a test's own browser.

#include "commands/Command.h"
#include "commands/CommandHost.h"
#include "library/FolderTree.h"
#include "model/Browser.h"
#include "send/EditorStore.h"

#include <QStringList>

namespace quorl::test
{

class RecordingShell final : public CommandShell
{
public:
    QStringList calls;
    bool textTakesUndo = false;

    void showFullScreen() override { calls << QStringLiteral("showFullScreen"); }

    void hideFullScreen() override { calls << QStringLiteral("hideFullScreen"); }

    void toggleWindowFullScreen() override { calls << QStringLiteral("toggleWindowFullScreen"); }

    void closeMainWindow() override { calls << QStringLiteral("closeMainWindow"); }

    void quit() override { calls << QStringLiteral("quit"); }

    bool forwardTextUndo(bool redo) override
    {
        calls << (redo ? QStringLiteral("forwardRedo") : QStringLiteral("forwardUndo"));
        return textTakesUndo;
    }

    void showAbout() override { calls << QStringLiteral("showAbout"); }

    void checkForUpdates() override { calls << QStringLiteral("checkForUpdates"); }

    void openImportWindow() override { calls << QStringLiteral("openImportWindow"); }

    void openSettings() override { calls << QStringLiteral("openSettings"); }

    void showWindow(const QString &scene, bool toFront) override
    {
        calls << QStringLiteral("showWindow ") + scene + (toFront ? QStringLiteral(" in front") : QString());
    }

    void becomeRegularApplication() override { calls << QStringLiteral("becomeRegularApplication"); }
};

// The commands' host on a test's browser: an editor store and folder nodes of its own, and the recording
// shell.
struct RecordingHost {
    explicit RecordingHost(Browser &browser)
        : editors(browser.defaults())
        , host{browser, editors, shell, folders}
    {
    }

    RecordingShell shell;
    FolderTree folders;
    EditorStore editors;
    CommandHost host;
};

} // namespace quorl::test
