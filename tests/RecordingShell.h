#pragma once

// A shell that records what the services and commands asked of the windows and the application, and
// answers the questions to the user as the test says: each question is cancelled unless the test gave an
// answer. A test that builds the whole application hands it in as the application's answers.

#include "shell/Shell.h"

#include <QStringList>

#include <functional>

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

    void closeActiveWindow() override { calls << QStringLiteral("closeActiveWindow"); }

    void quit() override { calls << QStringLiteral("quit"); }

    bool forwardTextUndo(bool redo) override
    {
        calls << (redo ? QStringLiteral("forwardRedo") : QStringLiteral("forwardUndo"));
        return textTakesUndo;
    }

    bool editText(TextEdit) override
    {
        calls << QStringLiteral("editText");
        return false;
    }

    void showAbout() override { calls << QStringLiteral("showAbout"); }

    void checkForUpdates() override { calls << QStringLiteral("checkForUpdates"); }

    void openImportWindow() override { calls << QStringLiteral("openImportWindow"); }

    void openSettings() override { calls << QStringLiteral("openSettings"); }

    void showWindow(quorl::Scene scene, bool toFront) override
    {
        calls << QStringLiteral("showWindow ") + quorl::sceneName(scene)
                + (toFront ? QStringLiteral(" in front") : QString());
    }

    void askForAttention(quorl::Scene scene) override
    {
        calls << QStringLiteral("askForAttention ") + quorl::sceneName(scene);
    }

    void becomeRegularApplication() override { calls << QStringLiteral("becomeRegularApplication"); }

    // The test's answers to the questions; none: cancelled.
    std::function<QString(const QString &openFolder)> folderOrPhoto;
    std::function<QStringList()> favoriteFolders;
    std::function<QString(const FolderRequest &)> folder;
    std::function<QString()> editorApplication;
    std::function<std::optional<QString>(const NameRequest &)> name;
    std::function<bool(const Confirmation &)> confirmation;
    std::function<void(const QString &message, const QString &informative)> alerts;
    std::function<bool(const QString &message, const QString &informative)> freeUpRefused;
    std::function<bool()> stopJobs;
    int stopQuestionsWithdrawn = 0;
    // The desktop: whether it has a tray, and what ending the event loop does instead (it is counted).
    bool tray = false;
    int eventLoopEnds = 0;
    std::function<void()> eventLoopEnd;

    QString chooseFolderOrPhoto(const QString &openFolder) override
    {
        return folderOrPhoto ? folderOrPhoto(openFolder) : QString();
    }

    QStringList chooseFavoriteFolders(const QString &) override
    {
        return favoriteFolders ? favoriteFolders() : QStringList();
    }

    QString chooseFolder(const FolderRequest &request) override { return folder ? folder(request) : QString(); }

    QString chooseEditorApplication() override { return editorApplication ? editorApplication() : QString(); }

    std::optional<QString> askName(const NameRequest &request) override { return name ? name(request) : std::nullopt; }

    bool confirm(const Confirmation &request) override { return confirmation && confirmation(request); }

    void alert(const QString &message, const QString &informative) override
    {
        if (alerts)
            alerts(message, informative);
    }

    bool alertFreeUpRefused(const QString &message, const QString &informative) override
    {
        return freeUpRefused && freeUpRefused(message, informative);
    }

    bool askToStopJobs() override { return stopJobs && stopJobs(); }

    void withdrawStopJobsQuestion() override { ++stopQuestionsWithdrawn; }

    bool desktopHasTray() override { return tray; }

    void endEventLoop() override
    {
        ++eventLoopEnds;
        if (eventLoopEnd)
            eventLoopEnd();
    }
};

} // namespace quorl::test
