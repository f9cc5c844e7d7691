/*
 * Runs commands on a CommandHost made of the shared browser, editor store and folder tree, with
 * the file's own CommandShell as the window side. Each run takes a fresh CommandState from
 * CommandSet::snapshot plus the full-screen and tray flags. It checks that the command is enabled
 * in that state and performs it with the same state; run() beeps when it is not enabled.
 * forwardTextUndo sends undo and redo to the focused, editable text widget of the active window.
 */
#include "app/ui/AppCommands.h"

#include "app/ui/AboutPanel.h"
#include "app/ui/AppDelegate.h"
#include "chrome/UpdateChecker.h"
#include "commands/CommandSet.h"
#include "library/FolderTree.h"
#include "model/Browser.h"
#include "platform/Sound.h"
#include "send/EditorStore.h"
#include "shell/Activation.h"
#include "shell/MainWindowRef.h"
#include "shell/WindowOpener.h"
#include "viewer/ui/FullScreenController.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>
#include <QWindow>

namespace quorl::AppCommands
{

namespace
{

// The main window is the visible top-level widget named "main". A hidden one counts as absent, so
// the full-screen target falls back to the active window.
QWidget *mainWidget()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("main") && window->isVisible())
            return window;
    }
    return nullptr;
}

// Sends each request to a shared singleton or to WindowOpener. quit does nothing while no
// AppDelegate instance exists.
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

    bool forwardTextUndo(bool redo) override { return AppCommands::forwardTextUndo(redo); }

    void showAbout() override { AboutPanel::show(); }

    void checkForUpdates() override { UpdateChecker::shared().check(true); }

    void openImportWindow() override { WindowOpener::show(QStringLiteral("import"), false); }

    void openSettings() override { WindowOpener::show(QStringLiteral("settings"), false); }

    void showWindow(const QString &scene, bool toFront) override { WindowOpener::show(scene, toFront); }

    void becomeRegularApplication() override { Activation::setPolicy(ActivationPolicy::regular); }
};

// The text widget that answers an undo for the focus widget: the field itself, or the field inside a spin
// box or an editable combo box.
QLineEdit *innerField(QWidget *focus)
{
    if (auto *field = qobject_cast<QLineEdit *>(focus))
        return field->isReadOnly() ? nullptr : field;
    if (auto *combo = qobject_cast<QComboBox *>(focus))
        return combo->isEditable() ? combo->lineEdit() : nullptr;
    // A spin box edits through a child line edit; findChild returns the first one it finds, or
    // null.
    if (qobject_cast<QAbstractSpinBox *>(focus))
        return focus->findChild<QLineEdit *>();
    return nullptr;
}

} // namespace

bool forwardTextUndo(bool redo)
{
    // Without an active window there is nothing whose typing the request could mean.
    if (!QApplication::activeWindow())
        return false;
    QWidget *focus = QApplication::focusWidget();
    // Focus that belongs to a window other than the active one is not taken as the target.
    if (!focus || focus->window() != QApplication::activeWindow())
        return false;
    if (QLineEdit *field = innerField(focus)) {
        redo ? field->redo() : field->undo();
        return true;
    }
    // Rich and plain text editors keep their own histories; read-only ones fall through to false.
    if (auto *text = qobject_cast<QTextEdit *>(focus); text && !text->isReadOnly()) {
        redo ? text->redo() : text->undo();
        return true;
    }
    if (auto *text = qobject_cast<QPlainTextEdit *>(focus); text && !text->isReadOnly()) {
        redo ? text->redo() : text->undo();
        return true;
    }
    return false;
}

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
    // Full screen here means that the viewer's window exists, whether or not the main window is
    // itself full screen.
    state.fullScreen = FullScreenController::shared().window() != nullptr;
    const QWidget *main = mainWidget();
    state.windowFullScreen = main && main->isFullScreen();
    state.trayItemShown = Activation::trayItemShown();
    return state;
}

CommandShell &shell()
{
    // A function-local static, made on first use and shared by every host.
    static AppShell shell;
    return shell;
}

CommandHost host()
{
    return host(Browser::shared());
}

CommandHost host(Browser &browser)
{
    return host(browser, EditorStore::shared());
}

CommandHost host(Browser &browser, EditorStore &editors)
{
    return CommandHost{browser, editors, shell(), FolderTree::shared()};
}

bool runIfEnabled(CommandId id)
{
    return runIfEnabled(id, host());
}

bool runIfEnabled(CommandId id, const CommandHost &host, int arg)
{
    // The state is read once and passed to perform, so the command acts on the same state that
    // enabled it.
    const CommandState state = currentState(host.browser);
    if (!CommandSet::isEnabled(id, state))
        return false;
    CommandSet::perform(id, host, state, CommandSet::Trigger::menu, arg);
    return true;
}

void run(CommandId id)
{
    run(id, host());
}

void run(CommandId id, Browser &browser)
{
    run(id, host(browser));
}

void run(CommandId id, const CommandHost &host, int arg)
{
    if (!runIfEnabled(id, host, arg))
        Sound::beep();
}

} // namespace quorl::AppCommands
