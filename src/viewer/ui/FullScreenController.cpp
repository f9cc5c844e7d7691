#include "viewer/ui/FullScreenController.h"

#include "shell/Activation.h"
#include "shell/MainWindowRef.h"
#include "model/Browser.h"
#include "viewer/ui/FullScreenView.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace quorl
{

FullScreenController &FullScreenController::shared()
{
    static auto *s = [] {
        auto *controller = new FullScreenController;
        // Model code asks the application's probe whether full screen is open; the viewer answers it from
        // its first use on, also where no application delegate runs.
        Activation::setFullScreenWindowProbe([controller]() -> QWindow * {
            QWidget *window = controller->window();
            return window ? window->windowHandle() : nullptr;
        });
        // Stepping through photos hides the pointer until it moves while the viewer is open.
        QObject::connect(&Browser::shared(), &Browser::pointerHidingRequested, [controller](bool hidden) {
            if (QWidget *window = controller->window(); window && hidden)
                window->setCursor(Qt::BlankCursor);
        });
        return controller;
    }();
    return *s;
}

FullScreenView *FullScreenController::view() const
{
    return qobject_cast<FullScreenView *>(m_window.data());
}

void FullScreenController::show()
{
    if (m_window)
        return;
    Browser &browser = Browser::shared();
    if (browser.current().isEmpty())
        return;
    browser.resetZoom();

    QScreen *screen = nullptr;
    if (QWindow *main = MainWindowRef::shared().window())
        screen = main->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen && !QGuiApplication::screens().isEmpty())
        screen = QGuiApplication::screens().first();
    // Without any screen there is nowhere to show the viewer.
    if (!screen)
        return;

    auto *window = new FullScreenView(browser);
    window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setWindowTitle(QStringLiteral("Quorl"));
    window->winId();
    window->windowHandle()->setScreen(screen);
    window->setGeometry(screen->geometry());
    // Full-screen state asks the window manager to put it above the panels, which covers the taskbar and
    // the top bar as the viewer should.
    window->setWindowState(Qt::WindowFullScreen);
    window->setCursor(Qt::BlankCursor);
    m_window = window;
    window->show();
    window->raise();
    window->activateWindow();
    browser.prefetchAround();
}

void FullScreenController::hide()
{
    if (!m_window)
        return;
    Browser::shared().resetZoom();
    QWidget *window = m_window;
    m_window = nullptr;
    window->hide();
    window->deleteLater();
    if (QWindow *main = MainWindowRef::shared().window()) {
        main->show();
        main->raise();
        main->requestActivate();
    }
}

} // namespace quorl
