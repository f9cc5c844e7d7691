#include "app/AppInfo.h"
#include "app/ui/MainWindow.h"
#include "browser/Browser.h"
#include "browser/ui/FolderDialogs.h"
#include "platform/Libraries.h"
#include "platform/Sound.h"

#include <QApplication>
#include <QFileInfo>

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
    Sound::setBeepHandler([] {
        QApplication::beep();
    });

    QStringList items;
    for (const QString &arg : app.arguments().mid(1)) {
        if (!arg.startsWith(QLatin1Char('-')))
            items.append(QFileInfo(arg).absoluteFilePath());
    }

    // The browser starts with the application: it reads its settings and opens the last folder.
    Browser &browser = Browser::shared();
    MainWindow window;
    installFolderDialogs(browser, &window);
    QObject::connect(&browser, &Browser::activationRequested, &window, [&window] {
        window.raise();
        window.activateWindow();
    });
    window.show();
    return app.exec();
}
