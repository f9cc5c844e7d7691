/*
 * Answers the Shell requests for this process: each question goes to the answers shell when one
 * was given, else to a modal dialog parented by dialogParent(). The shell is built before the
 * windows, the full-screen controller, the delegate and the browser, and attach() hands it raw
 * pointers to them later. Until attach(), the null checks turn most requests into no-ops. A
 * TrayHost exists only when there is no answers shell, and desktopHasTray() relies on that
 * pairing. askToStopJobs() records its dialog in m_stopQuestion so that withdrawStopJobsQuestion()
 * can close it while it is still up.
 */
#include "app/AppShell.h"

#include "app/AboutPanel.h"
#include "app/AppDelegate.h"
#include "app/Dialogs.h"
#include "app/TrayHost.h"
#include "appwidgets/AppCommands.h"
#include "browserstate/Browser.h"
#include "browsing/ui/FolderDialogs.h"
#include "chrome/UpdateChecker.h"
#include "platform/Lanes.h"
#include "shell/AppWindows.h"
#include "viewer/ui/FullScreenController.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace quorl
{

namespace
{

// Where a folder panel starts, looked at with the context's looks; before the windows are attached, with looks of
// its own.
QString panelStart(const Lanes *lanes, const QString &asked, const QString &openFolder)
{
    // Once lanes are attached, the start folder is checked with the context's looks; before that,
    // a local DiskLooks does the checking.
    if (lanes)
        return lookedPanelStart(lanes->looks(), asked, openFolder);
    DiskLooks own;
    return lookedPanelStart(own, asked, openFolder);
}

} // namespace

AppShell::AppShell(Shell *answers)
    : m_answers(answers)
    , m_trayHost(answers ? nullptr : std::make_unique<TrayHost>())
{
}

AppShell::~AppShell() = default;

// Only stores the pointers; the shell never deletes any of these objects.
void AppShell::attach(AppWindows *windows,
    FullScreenController *fullScreen,
    AppDelegate *delegate,
    UpdateChecker *updates,
    const Browser *browser,
    const Lanes *lanes)
{
    m_windows = windows;
    m_fullScreen = fullScreen;
    m_delegate = delegate;
    m_updates = updates;
    m_browser = browser;
    m_lanes = lanes;
}

QString AppShell::openFolder() const
{
    // Without an attached browser, the fallback start folder is empty.
    return m_browser ? m_browser->folder() : QString();
}

QWidget *AppShell::dialogParent() const
{
    // The active window comes first, which may be Settings or the import window and not only the
    // main window.
    if (QWidget *active = QApplication::activeWindow())
        return active;
    const QWindow *main = m_windows ? m_windows->mainWindow() : nullptr;
    // The main window is known only as a QWindow, so its widget is found by matching
    // windowHandle(); when it is hidden, dialogs get no parent.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (main && window->windowHandle() == main && window->isVisible())
            return window;
    }
    return nullptr;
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
    // XOR flips only the full-screen flag, so a maximised state stays set underneath.
    if (QWidget *window = AppCommands::fullScreenTarget())
        window->setWindowState(window->windowState() ^ Qt::WindowFullScreen);
}

void AppShell::closeMainWindow()
{
    if (QWindow *main = m_windows ? m_windows->mainWindow() : nullptr)
        main->close();
}

void AppShell::closeActiveWindow()
{
    QWidget *window = QApplication::activeWindow();
    if (!window)
        return;
    // The full-screen viewer stands in front of the main window: closing it leaves full screen.
    if (m_fullScreen && window == m_fullScreen->window()) {
        m_fullScreen->hide();
        return;
    }
    window->close();
}

void AppShell::quit()
{
    // Goes through the delegate, which may ask about running jobs and wait for them to end before
    // the event loop stops.
    if (m_delegate)
        m_delegate->requestQuit();
}

bool AppShell::forwardTextUndo(bool redo)
{
    return AppCommands::forwardTextUndo(redo);
}

bool AppShell::editText(TextEdit edit)
{
    return AppCommands::editText(edit);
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
    showWindow(Scene::import, false);
}

void AppShell::openSettings()
{
    showWindow(Scene::settings, false);
}

void AppShell::showWindow(Scene scene, bool toFront)
{
    if (m_windows)
        m_windows->show(scene, toFront);
}

void AppShell::askForAttention(Scene scene)
{
    QWindow *window = m_windows ? m_windows->window(scene) : nullptr;
    if (!window)
        return;
    // The window is restored first, since alert() on a minimised window would only flash a taskbar
    // entry the user may not look at.
    if (window->windowStates() & Qt::WindowMinimized)
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    // A duration of 0 keeps the alert up until the window is activated.
    window->alert(0);
}

void AppShell::becomeRegularApplication()
{
    if (m_windows)
        m_windows->setPolicy(ActivationPolicy::regular);
}

QString AppShell::chooseFolderOrPhoto(const QString &openFolder)
{
    if (m_answers)
        return m_answers->chooseFolderOrPhoto(openFolder);
    // This panel starts at the given folder, with no fallback to the open folder.
    return chooseFolderOrImage(dialogParent(), panelStart(m_lanes, openFolder, QString()));
}

QStringList AppShell::chooseFavoriteFolders(const QString &openFolder)
{
    return m_answers ? m_answers->chooseFavoriteFolders(openFolder)
                     : chooseFolders(dialogParent(), panelStart(m_lanes, openFolder, QString()));
}

QString AppShell::chooseFolder(const FolderRequest &request)
{
    // A panel that names no folder of its own starts where the user is, never in the directory Quorl was
    // started from; so does one whose folder is gone (a location on a drive that is not attached) or does not
    // answer (a share asleep).
    FolderRequest asked = request;
    // An empty or missing requested folder falls back to the browser's open folder, as decided in
    // panelStart().
    asked.startFolder = panelStart(m_lanes, request.startFolder, openFolder());
    return m_answers ? m_answers->chooseFolder(asked) : Dialogs::runFolderPanel(dialogParent(), asked);
}

QString AppShell::chooseEditorApplication()
{
    if (m_answers)
        return m_answers->chooseEditorApplication();
    // Without lanes, no dialog is shown and the result is an empty string.
    return m_lanes ? Dialogs::chooseEditorApplication(dialogParent(), *m_lanes) : QString();
}

std::optional<QString> AppShell::askName(const NameRequest &request)
{
    return m_answers ? m_answers->askName(request) : Dialogs::askName(dialogParent(), request);
}

bool AppShell::confirm(const Confirmation &confirmation)
{
    return m_answers ? m_answers->confirm(confirmation) : Dialogs::confirm(dialogParent(), confirmation);
}

void AppShell::alert(const QString &message, const QString &informative)
{
    if (m_answers)
        m_answers->alert(message, informative);
    else
        Dialogs::alert(dialogParent(), message, informative);
}

bool AppShell::alertFreeUpRefused(const QString &message, const QString &informative)
{
    if (m_answers)
        return m_answers->alertFreeUpRefused(message, informative);
    return Dialogs::alertFreeUpRefused(dialogParent(), message, informative);
}

bool AppShell::askToStopJobs()
{
    // The dialog is recorded in m_stopQuestion only while it is up, so that jobsChanged() in the
    // delegate can withdraw it.
    return m_answers ? m_answers->askToStopJobs() : Dialogs::askToStopJobs(dialogParent(), &m_stopQuestion);
}

void AppShell::withdrawStopJobsQuestion()
{
    if (m_answers)
        m_answers->withdrawStopJobsQuestion();
    else if (m_stopQuestion)
        m_stopQuestion->reject();
}

bool AppShell::desktopHasTray()
{
    return m_answers ? m_answers->desktopHasTray() : m_trayHost->available();
}

void AppShell::endEventLoop()
{
    if (m_answers)
        m_answers->endEventLoop();
    else
        QCoreApplication::exit(0);
}

} // namespace quorl
