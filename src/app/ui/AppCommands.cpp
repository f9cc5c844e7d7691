#include "app/ui/AppCommands.h"

#include "app/Activation.h"
#include "app/CommandSet.h"
#include "app/MainWindowRef.h"
#include "app/WindowOpener.h"
#include "app/ui/AppDelegate.h"
#include "browser/Browser.h"
#include "chrome/UpdateChecker.h"
#include "platform/Sound.h"
#include "viewer/ui/FullScreenController.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace quorl::AppCommands
{

namespace
{

QWidget *mainWidget()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("main") && window->isVisible())
            return window;
    }
    return nullptr;
}

class AppShell final : public CommandShell
{
public:
    void showFullScreen() override { FullScreenController::shared().show(); }

    void hideFullScreen() override { FullScreenController::shared().hide(); }

    void toggleWindowFullScreen() override
    {
        if (QWidget *window = fullScreenTarget())
            window->setWindowState(window->windowState() ^ Qt::WindowFullScreen);
    }

    void closeMainWindow() override
    {
        if (QWindow *main = MainWindowRef::shared().window())
            main->close();
    }

    void quit() override
    {
        if (AppDelegate *delegate = AppDelegate::instance())
            delegate->requestQuit();
    }

    bool forwardTextUndo(bool redo) override { return Browser::shared().forwardToTextUndo(redo); }

    void showAbout() override { }

    void checkForUpdates() override { UpdateChecker::shared().check(true); }

    void openImportWindow() override { WindowOpener::show(QStringLiteral("import"), false); }
};

} // namespace

QWidget *fullScreenTarget()
{
    if (QWidget *main = mainWidget())
        return main;
    return QApplication::activeWindow();
}

CommandState currentState()
{
    return currentState(Browser::shared());
}

CommandState currentState(const Browser &browser)
{
    CommandState state = CommandSet::snapshot(browser);
    state.fullScreen = FullScreenController::shared().window() != nullptr;
    const QWidget *main = mainWidget();
    state.windowFullScreen = main && main->isFullScreen();
    state.trayItemShown = Activation::trayItemShown();
    return state;
}

CommandShell &shell()
{
    static AppShell shell;
    return shell;
}

bool runIfEnabled(CommandId id)
{
    return runIfEnabled(id, Browser::shared());
}

bool runIfEnabled(CommandId id, Browser &browser)
{
    const CommandState state = currentState(browser);
    if (!CommandSet::isEnabled(id, state))
        return false;
    CommandSet::perform(id, browser, shell(), state, CommandSet::Trigger::menu);
    return true;
}

void run(CommandId id)
{
    run(id, Browser::shared());
}

void run(CommandId id, Browser &browser)
{
    if (!runIfEnabled(id, browser))
        Sound::beep();
}

} // namespace quorl::AppCommands
