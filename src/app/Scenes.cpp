#include "app/Scenes.h"

#include "app/MainWindow.h"
#include "app/QuorlCommands.h"
#include "app/SettingsWindow.h"
#include "chrome/Activity.h"
#include "chrome/ui/ProgressWindow.h"
#include "context/AppContext.h"
#include "import/ImportSettings.h"
#include "import/ui/ImportWindow.h"
#include "shell/MainWindowRef.h"
#include "shell/WindowOpener.h"
#include "viewer/ui/FullScreenController.h"
#include "viewer/ui/PhotoViewParts.h"

#include <QWidget>

namespace quorl
{

Scenes::Scenes(AppContext &context)
    : m_context(context)
    , m_fullScreen(new FullScreenController(
          PhotoViewParts{context.browser(),
              context.navigation(),
              context.comparison(),
              {context.imageLoader(), context.thumbnails(), context.clippingMask(), context.defaults()},
              CommandRunner(context)},
          context.images(),
          context.shell()))
{
    WindowOpener::setAction([this](const QString &scene) {
        open(scene);
    });
}

Scenes::~Scenes()
{
    WindowOpener::setAction({});
    MainWindowRef::shared().setWindow(nullptr);
    delete m_fullScreen;
    for (const QPointer<QWidget> &window : std::as_const(m_windows))
        delete window.data();
}

QWidget *Scenes::make(const QString &identifier)
{
    if (identifier == QLatin1String(kMain)) {
        auto *window = new MainWindow(m_context);
        // The menu bar's commands belong to the main window.
        installCommands(window->menuBar(), m_context, *m_fullScreen);
        return window;
    }
    if (identifier == QLatin1String(kSettings))
        return new SettingsWindow(m_context);
    if (identifier == QLatin1String(kProgress))
        return new ProgressWindow(m_context.activity());
    if (identifier == QLatin1String(kImport))
        return new ImportWindow(m_context.importState(),
            m_context.importPlanner(),
            m_context.importRunner(),
            m_context.importSettings(),
            m_context.shell());
    return nullptr;
}

QWidget *Scenes::open(const QString &identifier)
{
    QPointer<QWidget> &slot = m_windows[identifier];
    const bool existed = !slot.isNull();
    if (!existed)
        slot = make(identifier);
    QWidget *window = slot.data();
    if (!window) {
        m_windows.remove(identifier);
        return nullptr;
    }
    window->show();
    if (window->isMinimized())
        window->showNormal();
    // A window shown for the first time comes up on top by itself; raising it again would also lift it
    // above the toolkit's hidden helper windows, which some window lookups by title then find first.
    if (existed) {
        window->raise();
        window->activateWindow();
    }
    if (identifier == QLatin1String(kMain))
        MainWindowRef::shared().setWindow(window->windowHandle());
    return window;
}

MainWindow *Scenes::mainWindow() const
{
    return qobject_cast<MainWindow *>(m_windows.value(QLatin1String(kMain)).data());
}

} // namespace quorl
