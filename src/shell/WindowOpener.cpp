/*
 * Keeps one stored action and a count of pending repeat frontings, both shared by every caller on
 * the main thread. show() makes Quorl regular, then fronts the window that window() finds or, when
 * there is none, runs the stored action. It may then queue a second lookup and fronting after
 * kRepeatDelayMs, which isRepeating() reports while it waits. window() tries the main window
 * reference for "main" before it scans top-level windows by name prefix.
 */
#include "shell/WindowOpener.h"

#include "shell/Activation.h"
#include "shell/MainWindowRef.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

namespace quorl::WindowOpener
{

namespace
{

// The action sits in a heap object that is never deleted, so it is not destroyed at program exit
// while code may still call it.
Action &storedAction()
{
    static auto *s = new Action;
    return *s;
}

int s_repeats = 0; // frontings waiting for their repetition

void front(QWindow *window)
{
    if (window->windowStates() & Qt::WindowMinimized)
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    window->raise();
    window->requestActivate();
}

} // namespace

void setAction(Action action)
{
    storedAction() = std::move(action);
}

bool hasAction()
{
    return bool(storedAction());
}

void show(const QString &identifier, bool toFront)
{
    const ActivationPolicy before = Activation::policy();
    Activation::setPolicy(ActivationPolicy::regular);
    if (QWindow *found = window(identifier))
        front(found);
    else if (storedAction())
        storedAction()(identifier);

    // The repeat is skipped only when toFront is false and the policy was already regular; toFront
    // false after any other policy still repeats.
    if (!toFront && before == ActivationPolicy::regular)
        return;
    // Looked up again then: the window may have been made in between, and the action is not run twice.
    ++s_repeats;
    QTimer::singleShot(kRepeatDelayMs, QCoreApplication::instance(), [identifier] {
        --s_repeats;
        if (QWindow *found = window(identifier))
            front(found);
    });
}

bool isRepeating()
{
    return s_repeats > 0;
}

QWindow *window(const QString &identifier)
{
    // When the main window reference is not open, "main" falls through to the prefix scan.
    if (identifier == QLatin1String("main")) {
        QWindow *main = MainWindowRef::shared().window();
        if (Activation::isOpen(main))
            return main;
    }
    // Without this check an empty identifier would match every window, since every name starts
    // with the empty string.
    if (identifier.isEmpty())
        return nullptr;
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow *candidate : windows) {
        if (candidate->objectName().startsWith(identifier) && Activation::isOpen(candidate))
            return candidate;
    }
    return nullptr;
}

} // namespace quorl::WindowOpener
