/*
 * Tracks windows for one object: it holds the tray probe given at construction, applies the same
 * counting rules as the Activation functions, and brings a scene's window forward or asks the
 * opener to make one. show() marks the application regular before acting. When the window is to
 * come to front or the policy was accessory, it repeats the raise once after kRepeatDelayMs, so a
 * window made or shown in between is also brought up; m_repeats counts the repeats still pending.
 */
#include "shell/AppWindows.h"

#include <QGuiApplication>
#include <QTimer>

namespace quorl
{

namespace
{

void front(QWindow *window)
{
    // Only the minimised flag is cleared, so a maximised or full-screen state is kept.
    if (window->windowStates() & Qt::WindowMinimized)
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    window->raise();
    window->requestActivate();
}

} // namespace

AppWindows::AppWindows(std::function<bool()> trayShown, QObject *parent)
    : QObject(parent)
    , m_trayShown(std::move(trayShown))
{
}

bool AppWindows::trayItemShown() const
{
    return m_trayShown && m_trayShown();
}

bool AppWindows::counts(const QWindow *window) const
{
    if (!window)
        return false;
    if (window == fullScreenWindow())
        return true;
    // A frameless top-level window is no titled window: the tray icon's own window on desktops that embed
    // it is one, and it must not keep Quorl regular.
    return window->type() == Qt::Window && !(window->flags() & Qt::FramelessWindowHint);
}

bool AppWindows::isOpen(const QWindow *window)
{
    return window && window->isVisible();
}

bool AppWindows::hasOpenWindow(const QWindow *except) const
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (const QWindow *window : windows) {
        if (window != except && isOpen(window) && counts(window))
            return true;
    }
    return false;
}

void AppWindows::updateForClosing(const QWindow *closing, bool jobsRunning)
{
    if (!trayItemShown() || jobsRunning || hasOpenWindow(closing))
        return;
    if (policy() != ActivationPolicy::accessory)
        setPolicy(ActivationPolicy::accessory);
}

void AppWindows::show(Scene scene, bool toFront)
{
    const ActivationPolicy before = policy();
    setPolicy(ActivationPolicy::regular);
    if (QWindow *found = window(scene))
        front(found);
    else if (m_opener)
        m_opener(scene);

    if (!toFront && before == ActivationPolicy::regular)
        return;
    // Looked up again then: the window may have been made in between, and the opener is not run twice.
    ++m_repeats;
    QTimer::singleShot(kRepeatDelayMs, this, [this, scene] {
        --m_repeats;
        if (QWindow *found = window(scene))
            front(found);
    });
}

QWindow *AppWindows::window(Scene scene) const
{
    if (scene == Scene::main) {
        QWindow *main = mainWindow();
        // The main window is taken only while it is open; otherwise the lookup falls to the name
        // search like any other scene.
        if (isOpen(main))
            return main;
    }
    return sceneWindow(sceneName(scene));
}

QWindow *AppWindows::sceneWindow(const QString &identifier)
{
    // startsWith with an empty identifier matches every name, so an empty one returns nothing
    // instead.
    if (identifier.isEmpty())
        return nullptr;
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow *candidate : windows) {
        // The first open window whose object name starts with the identifier wins.
        if (candidate->objectName().startsWith(identifier) && isOpen(candidate))
            return candidate;
    }
    return nullptr;
}

} // namespace quorl
