#include "viewer/ui/FullScreenController.h"

#include "browserstate/Browser.h"
#include "browserstate/ZoomState.h"
#include "browsing/Navigation.h"
#include "shell/AppWindows.h"
#include "viewer/PhotoImages.h"
#include "viewer/ui/FullScreenView.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace quorl
{

FullScreenController::FullScreenController(
    const PhotoViewParts &parts, PhotoImages &images, Shell &shell, AppWindows &windows, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
    , m_images(images)
    , m_shell(shell)
    , m_windows(windows)
{
    // Stepping through photos hides the pointer until it moves while the viewer is open.
    connect(&parts.navigation, &Navigation::pointerHidingRequested, this, [this](bool hidden) {
        if (QWidget *window = m_window.data(); window && hidden)
            window->setCursor(Qt::BlankCursor);
    });
}

FullScreenController::~FullScreenController()
{
    if (m_window)
        m_windows.setFullScreenWindow(nullptr);
    delete m_window.data();
    delete m_closing.data();
}

FullScreenView *FullScreenController::view() const
{
    return qobject_cast<FullScreenView *>(m_window.data());
}

void FullScreenController::show()
{
    if (m_window)
        return;
    Browser &browser = m_parts.browser;
    if (browser.current().isEmpty())
        return;
    browser.zoomState().reset();

    QScreen *screen = nullptr;
    if (QWindow *main = m_windows.mainWindow())
        screen = main->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen && !QGuiApplication::screens().isEmpty())
        screen = QGuiApplication::screens().first();
    // Without any screen there is nowhere to show the viewer.
    if (!screen)
        return;

    auto *window = new FullScreenView(m_parts, m_shell);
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
    // Model code asks the windows whether full screen is open.
    m_windows.setFullScreenWindow(window->windowHandle());
    window->show();
    window->raise();
    window->activateWindow();
    m_images.prefetchAround();
}

void FullScreenController::hide()
{
    if (!m_window)
        return;
    m_parts.browser.zoomState().reset();
    QWidget *window = m_window;
    m_window = nullptr;
    m_windows.setFullScreenWindow(nullptr);
    window->hide();
    m_closing = window;
    window->deleteLater();
    if (QWindow *main = m_windows.mainWindow()) {
        main->show();
        main->raise();
        main->requestActivate();
    }
}

} // namespace quorl
