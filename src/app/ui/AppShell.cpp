/*
 * Implements Shell over pointers handed in by attach(), which it does not own. Until attach()
 * runs, the full-screen, quit and update requests do nothing. The other requests go directly to
 * MainWindowRef, AboutPanel, WindowOpener and Activation.
 */
#include "app/ui/AppShell.h"

#include "app/ui/AboutPanel.h"
#include "app/ui/AppDelegate.h"
#include "chrome/UpdateChecker.h"
#include "shell/Activation.h"
#include "shell/MainWindowRef.h"
#include "shell/WindowOpener.h"
#include "viewer/ui/FullScreenController.h"
#include "widgets/AppCommands.h"

#include <QWidget>
#include <QWindow>

namespace quorl
{

void AppShell::attach(FullScreenController *fullScreen, AppDelegate *delegate, UpdateChecker *updates)
{
    // Passing null for any one of them disables only that request again.
    m_fullScreen = fullScreen;
    m_delegate = delegate;
    m_updates = updates;
}

void AppShell::showFullScreen()
{
    if (m_fullScreen)
        m_fullScreen->show();
}

void AppShell::hideFullScreen()
{
    if (m_fullScreen)
        m_fullScreen->hide();
}

void AppShell::toggleWindowFullScreen()
{
    // Uses the same target as the commands: the main window, else the active one. XOR flips only
    // the full-screen bit.
    if (QWidget *window = AppCommands::fullScreenTarget())
        window->setWindowState(window->windowState() ^ Qt::WindowFullScreen);
}

void AppShell::closeMainWindow()
{
    if (QWindow *main = MainWindowRef::shared().window())
        main->close();
}

void AppShell::quit()
{
    if (m_delegate)
        m_delegate->requestQuit();
}

bool AppShell::forwardTextUndo(bool redo)
{
    return AppCommands::forwardTextUndo(redo);
}

void AppShell::showAbout()
{
    AboutPanel::show();
}

void AppShell::checkForUpdates()
{
    if (m_updates)
        m_updates->check(true);
}

void AppShell::openImportWindow()
{
    WindowOpener::show(QStringLiteral("import"), false);
}

void AppShell::openSettings()
{
    WindowOpener::show(QStringLiteral("settings"), false);
}

void AppShell::showWindow(const QString &scene, bool toFront)
{
    WindowOpener::show(scene, toFront);
}

void AppShell::becomeRegularApplication()
{
    Activation::setPolicy(ActivationPolicy::regular);
}

} // namespace quorl
