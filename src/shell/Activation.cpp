/*
 * Keeps the activation policy and two probe callbacks in one process-wide State, reached through
 * state(); the application installs the probes. counts and isOpen judge single windows,
 * hasOpenWindow scans Qt's top-level windows with them, and updateForClosing uses that scan to
 * decide the switch to accessory. Nothing here switches back to regular; setPolicy does what its
 * caller asks.
 */
#include "shell/Activation.h"

#include <QGuiApplication>
#include <QWindow>

namespace quorl::Activation
{

namespace
{

struct State {
    ActivationPolicy policy = ActivationPolicy::regular;
    std::function<bool()> trayProbe;
    std::function<QWindow *()> fullScreenProbe;
};

State &state()
{
    // Allocated once and never deleted, so it stays usable during static destruction at exit.
    static auto *s = new State;
    return *s;
}

} // namespace

ActivationPolicy policy()
{
    return state().policy;
}

void setPolicy(ActivationPolicy policy)
{
    state().policy = policy;
}

bool trayItemShown()
{
    // A probe that was never installed reads as no tray, and then updateForClosing never switches.
    return state().trayProbe && state().trayProbe();
}

void setTrayProbe(std::function<bool()> probe)
{
    state().trayProbe = std::move(probe);
}

void setFullScreenWindowProbe(std::function<QWindow *()> probe)
{
    state().fullScreenProbe = std::move(probe);
}

QWindow *fullScreenWindow()
{
    return state().fullScreenProbe ? state().fullScreenProbe() : nullptr;
}

bool counts(const QWindow *window)
{
    if (!window)
        return false;
    if (window == fullScreenWindow())
        return true;
    // A frameless top-level window is no titled window: the tray icon's own window on desktops that embed
    // it is one, and it must not keep Quorl regular.
    return window->type() == Qt::Window && !(window->flags() & Qt::FramelessWindowHint);
}

bool isOpen(const QWindow *window)
{
    return window && window->isVisible();
}

bool hasOpenWindow(const QWindow *except)
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (const QWindow *window : windows) {
        if (window != except && isOpen(window) && counts(window))
            return true;
    }
    return false;
}

void updateForClosing(const QWindow *closing, bool jobsRunning)
{
    if (!trayItemShown() || jobsRunning || hasOpenWindow(closing))
        return;
    if (policy() != ActivationPolicy::accessory)
        setPolicy(ActivationPolicy::accessory);
}

} // namespace quorl::Activation
