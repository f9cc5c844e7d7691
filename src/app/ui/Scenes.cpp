#include "app/ui/Scenes.h"

#include "shell/MainWindowRef.h"
#include "shell/WindowOpener.h"
#include "app/ui/MainWindow.h"
#include "app/ui/QuorlCommands.h"
#include "model/Browser.h"
#include "chrome/Activity.h"
#include "chrome/ui/ProgressWindow.h"
#include "app/ui/SettingsWindow.h"
#include "import/ImportModel.h"
#include "import/ImportSettings.h"
#include "import/ui/ImportWindow.h"
#include "send/EditorStore.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

namespace quorl::Scenes
{

namespace
{

QHash<QString, QPointer<QWidget>> &windows()
{
    static auto *s = new QHash<QString, QPointer<QWidget>>;
    return *s;
}

QWidget *make(const QString &identifier)
{
    if (identifier == QLatin1String(kMain)) {
        auto *window = new MainWindow;
        // The menu bar's commands belong to the main window.
        installCommands(window->menuBar(), Browser::shared(), EditorStore::shared());
        return window;
    }
    if (identifier == QLatin1String(kSettings))
        return new SettingsWindow;
    if (identifier == QLatin1String(kProgress))
        return new ProgressWindow(Activity::shared());
    if (identifier == QLatin1String(kImport))
        return new ImportWindow(ImportModel::shared(), ImportSettings::shared());
    return nullptr;
}

} // namespace

QWidget *open(const QString &identifier)
{
    QPointer<QWidget> &slot = windows()[identifier];
    const bool existed = !slot.isNull();
    if (!existed)
        slot = make(identifier);
    QWidget *window = slot.data();
    if (!window) {
        windows().remove(identifier);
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
    if (identifier == QLatin1String(kMain) || identifier == QLatin1String(kImport))
        WindowOpener::setAction([](const QString &scene) {
            open(scene);
        });
    if (identifier == QLatin1String(kMain))
        MainWindowRef::shared().setWindow(window->windowHandle());
    return window;
}

MainWindow *mainWindow()
{
    return qobject_cast<MainWindow *>(windows().value(QLatin1String(kMain)).data());
}

} // namespace quorl::Scenes
