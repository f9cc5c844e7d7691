/*
 * Creates the application's top-level windows, one per Scene, and keeps track of them, building
 * each from the context's services. open looks up the scene's slot in m_windows and makes the
 * window through make when the slot reads null, which is on first use or after the widget was
 * deleted. It then shows the window, raises it only when it already existed, and hands the main
 * window's handle to the context's windows. The static builders put together the service bundles
 * the views take. The destructor unhooks the opener and the main window from the context before
 * deleting the full-screen controller and every window still alive.
 */
#include "app/Scenes.h"

#include "app/DetailColumn.h"
#include "app/MainToolbar.h"
#include "app/MainWindow.h"
#include "app/QuorlCommands.h"
#include "app/SettingsWindow.h"
#include "chrome/Activity.h"
#include "chrome/ui/GeneralSettingsPage.h"
#include "chrome/ui/ProgressWindow.h"
#include "chrome/ui/UpdateBanner.h"
#include "context/AppContext.h"
#include "import/ImportSettings.h"
#include "import/ui/ImportSettingsView.h"
#include "import/ui/ImportWindow.h"
#include "library/ui/GridView.h"
#include "library/ui/InfoPanel.h"
#include "library/ui/SidebarTree.h"
#include "library/ui/SidebarView.h"
#include "send/ui/DestinationsSettingsView.h"
#include "send/ui/EditorsSettingsView.h"
#include "send/ui/SendButton.h"
#include "send/ui/SendPanel.h"
#include "shell/AppWindows.h"
#include "viewer/ui/CompareView.h"
#include "viewer/ui/FullScreenController.h"
#include "viewer/ui/LoupeView.h"
#include "viewer/ui/PhotoViewParts.h"

#include <QWidget>

namespace quorl
{

Scenes::Scenes(AppContext &context, const AppCommands &commands)
    : m_context(context)
    , m_commands(commands)
    , m_fullScreen(new FullScreenController(
          photoViewParts(context, commands), context.images(), context.shell(), context.windows()))
{
    // The opener captures this, so the destructor clears it before Scenes goes away.
    context.windows().setOpener([this](Scene scene) {
        open(scene);
    });
}

Scenes::~Scenes()
{
    // These are cleared first, so nothing reaches a scene or the main window through the context
    // while the windows are being deleted.
    m_context.windows().setOpener({});
    m_context.windows().setMainWindow(nullptr);
    delete m_fullScreen;
    // A window already deleted elsewhere reads null through its QPointer, and deleting null does
    // nothing.
    for (const QPointer<QWidget> &window : std::as_const(m_windows))
        delete window.data();
}

// Each call builds a fresh bundle from the context; nothing is cached between calls.
PhotoViewParts Scenes::photoViewParts(AppContext &c, const AppCommands &commands)
{
    return PhotoViewParts{c.browser(),
        c.navigation(),
        c.comparison(),
        {c.imageLoader(), c.thumbnails(), c.clippingMask(), c.defaults(), c.lanes()},
        commands};
}

GridActions Scenes::gridActions(AppContext &c, const AppCommands &commands)
{
    return GridActions{c.navigation(), c.drops(), commands};
}

SidebarActions Scenes::sidebarActions(AppContext &c, const AppCommands &commands)
{
    return SidebarActions{c.opener(), c.favorites(), c.drops(), c.sound(), commands};
}

SendPanelParts Scenes::sendPanelParts(AppContext &c, const AppCommands &commands)
{
    return SendPanelParts{c.browser(), c.transfers(), c.sendStore(), c.connections(), commands};
}

QWidget *Scenes::make(Scene scene)
{
    switch (scene) {
    case Scene::main:
        return makeMainWindow();
    case Scene::settings:
        return makeSettingsWindow();
    case Scene::progress:
        return new ProgressWindow(m_context.activity());
    case Scene::import:
        return new ImportWindow(m_context.importState(),
            m_context.importPlanner(),
            m_context.importRunner(),
            m_context.importSettings(),
            m_context.connections(),
            m_context.shell());
    }
    // This is reached only for a Scene value outside the cases; open then removes the slot it
    // inserted.
    return nullptr;
}

QWidget *Scenes::makeMainWindow()
{
    AppContext &c = m_context;
    const AppCommands &commands = m_commands;
    MainWindow::Panes panes;
    panes.sidebar =
        new SidebarView(c.browser(), c.folderTree(), c.volumes(), c.defaults(), sidebarActions(c, commands));
    panes.detail = new DetailColumn(c.browser(), c.opener());
    // The detail column makes the loupe and compare views on demand, and each gets its own freshly
    // built parts bundle.
    panes.detail->setFactory(DetailView::loupe, [&c, &commands](QWidget *parent) {
        return new LoupeView(photoViewParts(c, commands), c.shell(), c.cloud(), parent);
    });
    panes.detail->setFactory(DetailView::compare, [&c, &commands](QWidget *parent) {
        return new CompareView(photoViewParts(c, commands), parent);
    });
    panes.info = new InfoPanel(c.browser(), c.culling(), c.placeNames(), c.lanes(), c.desktop(), c.shell());
    panes.toolbar =
        new MainToolbar(c.browser(), commands, c.opener(), c.comparison(), new SendButton(sendPanelParts(c, commands)));
    panes.banner = new UpdateBanner(c.updateChecker());
    // The grid is handed over as a factory rather than a widget, so MainWindow chooses when to
    // make it and under which parent.
    panes.grid = [&c, &commands](QWidget *parent) {
        return new GridView(c.browser(), c.folderTree(), c.thumbnails(), gridActions(c, commands), parent);
    };
    auto *window = new MainWindow(c.browser(), c.drops(), panes);
    // The menu bar's commands belong to the main window.
    installCommands(window->menuBar(), m_commands);
    return window;
}

QWidget *Scenes::makeSettingsWindow()
{
    AppContext &c = m_context;
    SettingsWindow::Pages pages;
    pages.general = new GeneralSettingsPage(
        c.defaults(), c.browser(), c.loader(), c.updateChecker(), c.diskCache(), c.sharedDesktop(), c.lanes());
    pages.editors = new EditorsSettingsView(c.editors());
    pages.destinations = new DestinationsSettingsView(c.sendStore(), c.connections(), c.shell());
    pages.import = new ImportSettingsView(c.importSettings(), c.connections(), c.shell());
    return new SettingsWindow(pages);
}

QWidget *Scenes::open(Scene scene)
{
    // operator[] inserts an empty slot for a new scene, so a failed make must remove it again
    // below.
    QPointer<QWidget> &slot = m_windows[scene];
    const bool existed = !slot.isNull();
    // A window deleted elsewhere also reads null here and is made anew.
    if (!existed)
        slot = make(scene);
    QWidget *window = slot.data();
    if (!window) {
        m_windows.remove(scene);
        return nullptr;
    }
    window->show();
    // show alone leaves a minimized window minimized; showNormal restores it.
    if (window->isMinimized())
        window->showNormal();
    // A window shown for the first time comes up on top by itself; raising it again would also lift it
    // above the toolkit's hidden helper windows, which some window lookups by title then find first.
    if (existed) {
        window->raise();
        window->activateWindow();
    }
    // The handle is registered again on every open, so a re-made main window replaces the handle
    // of a deleted one.
    if (scene == Scene::main)
        m_context.windows().setMainWindow(window->windowHandle());
    return window;
}

MainWindow *Scenes::mainWindow() const
{
    // value on a missing key gives an empty QPointer, so this is null before the main scene opens
    // or after its window is deleted.
    return qobject_cast<MainWindow *>(m_windows.value(Scene::main).data());
}

} // namespace quorl
