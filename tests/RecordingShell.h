#pragma once

// A shell that only records what the services and commands asked of the windows and the application.

#include "shell/Shell.h"

#include <QStringList>

namespace quorl::test
{

class RecordingShell final : public Shell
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

} // namespace quorl::test
