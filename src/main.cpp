#include "app/AppDelegate.h"
#include "app/Application.h"
#include "context/AppContext.h"
#include "platform/Defaults.h"
#include "platform/Dispatch.h"
#include "platform/Libraries.h"
#include "shell/AppInfo.h"
#include "shell/OpenItems.h"
#include "shell/SingleInstance.h"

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

    const QStringList arguments = app.arguments().mid(1);
    const bool atLogin = OpenItems::isLoginItemLaunch(arguments);
    const QStringList items = OpenItems::fromArguments(arguments);

    // One Quorl per session: a later launch hands its items to the running one and ends. A login start
    // while Quorl already runs has nothing to hand over.
    SingleInstance instance;
    if (instance.claim() == SingleInstance::Role::another && (atLogin || instance.handOff(items)))
        return 0;

    // The application in its order: the shell, the context with its services (the browser reads its
    // settings and opens the last folder), the delegate, which starts loading what this launch asked to
    // open, the scenes with the main window, the tray item.
    Application::Options options;
    options.launchedAtLogin = atLogin;
    options.items = items;
    // The user's settings, written for the last time when the store goes at the end of main().
    Defaults defaults(Defaults::standardFilePath());
    Application quorl(defaults, options);
    QObject::connect(&instance, &SingleInstance::itemsReceived, &quorl.delegate(), &AppDelegate::receiveHandOff);
    quorl.finishLaunching();
    const int status = app.exec();
    // Ending: a launch from now on starts a Quorl of its own rather than handing its items to this one.
    instance.release();
    quorl.finishWork();
    // What the user asked for is written, or told as not written: the teardown waits for nothing held by a disk
    // that does not answer.
    Dispatch::endWhenQuiet(status, quitQuietLimit());
    return status;
}
