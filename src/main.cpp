#include "shell/AppInfo.h"
#include "shell/OpenItems.h"
#include "shell/SingleInstance.h"
#include "app/ui/AppDelegate.h"
#include "app/ui/MainWindow.h"
#include "app/ui/Scenes.h"
#include "app/ui/TrayItem.h"
#include "model/Browser.h"
#include "browser/ui/FolderDialogs.h"
#include "chrome/UpdateChecker.h"
#include "chrome/ui/UpdateBanner.h"
#include "chrome/ui/QuorlAccent.h"
#include "send/ui/SendDialogs.h"
#include "files/ui/CloudAlert.h"
#include "files/ui/FilePromptDialogs.h"
#include "import/ImportModel.h"
#include "platform/Defaults.h"
#include "platform/Libraries.h"
#include "platform/Sound.h"
#include "send/EditorStore.h"
#include "send/ui/EditorDialogs.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    using namespace quorl;
    // Before QApplication: it may start threads, and libvips and exiv2 must be set up before any does.
    if (!Libraries::initialize(argv[0])) {
        std::fprintf(stderr, "quorl: the image library libvips could not start\n");
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(AppInfo::kName));
    QApplication::setApplicationVersion(AppInfo::version());
    QApplication::setDesktopFileName(QString::fromLatin1(AppInfo::kDesktopId));
    // The delegate decides when the last window closing ends the run (tray icon, running jobs).
    QApplication::setQuitOnLastWindowClosed(false);
    Sound::setBeepHandler([] {
        QApplication::beep();
    });

    const QStringList arguments = app.arguments().mid(1);
    const bool atLogin = OpenItems::isLoginItemLaunch(arguments);
    const QStringList items = OpenItems::fromArguments(arguments);

    // One Quorl per session: a later launch hands its items to the running one and ends. A login start
    // while Quorl already runs has nothing to hand over.
    SingleInstance instance;
    if (instance.claim() == SingleInstance::Role::another && (atLogin || instance.handOff(items)))
        return 0;

    // The shared objects in their order: the delegate, the browser (it reads its settings and opens the
    // last folder), the editor store, the import engine; then the main scene opens, and the tray item is
    // there while the tray setting is on. The import, progress and Settings windows open when asked for.
    // Every window takes the accent colour when it is first shown, and follows its settings from then on.
    QuorlAccent::install(Defaults::standard());
    AppDelegate delegate(atLogin);
    Browser &browser = Browser::shared();
    EditorStore::shared();
    ImportModel::shared();
    QObject::connect(&instance, &SingleInstance::itemsReceived, &delegate, &AppDelegate::receiveHandOff);
    Scenes::open(QString::fromLatin1(Scenes::kMain));
    installFolderDialogs(browser, Scenes::mainWindow());
    installCloudAlert(browser, Scenes::mainWindow());
    installFilePromptDialogs(browser, Scenes::mainWindow());
    installEditorDialogs(EditorStore::shared(), Scenes::mainWindow());
    installSendDialogs(browser, Scenes::mainWindow());
    TrayItem tray;
    installUpdateAlerts(UpdateChecker::shared());

    delegate.didFinishLaunching();
    if (!items.isEmpty())
        delegate.openItems(items);
    return app.exec();
}
