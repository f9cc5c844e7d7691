#pragma once

// The application's windows as code outside any window sees them: the main window and the full-screen
// viewer's window, both held weakly; the opener of a scene's window by its identifier ("main", "import",
// "progress", "settings"); and whether Quorl runs as a regular application or only as its tray icon. The
// application context owns one; every window, service and router of that context asks it, so two
// contexts in one process never see each other's windows or state. Main thread only.
//
// Regular or tray-only: Quorl is regular while a window is shown or a job runs; with the tray icon on, it
// falls back to tray-only once the last such window closes and no job runs, and keeps running there. Linux
// desktops list windows, not applications, in the taskbar, so the state changes no decoration: it is what
// the rest of the application asks ("is Quorl only in the tray?") and what decides whether closing the last
// window ends the run.
//
// A window's identifier is the object name of its QWindow. Qt names a widget's window after the widget's
// object name with "Window" appended ("import" gives "importWindow"), so a scene's windows carry names that
// begin with the scene identifier, and the lookup tests that prefix.

#include "shell/Scene.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWindow>

#include <functional>

namespace quorl
{

enum class ActivationPolicy { regular, accessory };

class AppWindows : public QObject
{
    Q_OBJECT
public:
    // Opens a scene's window; the scenes store theirs when they are made.
    using Opener = std::function<void(Scene scene)>;

    static constexpr int kRepeatDelayMs = 200;

    // trayShown answers trayItemShown(); none: there is no tray.
    explicit AppWindows(std::function<bool()> trayShown = {}, QObject *parent = nullptr);

    // The main window as the main scene last reported it: absent by itself once that window goes. The
    // keyboard router and the application delegate recognise, close and front the main window through it;
    // model code that needs the main window's screen reads it here.
    QWindow *mainWindow() const { return m_main.data(); }

    void setMainWindow(QWindow *window) { m_main = window; }

    // The full-screen viewer's window while the viewer is open: that is the application's test for full
    // screen. Its controller sets it when the viewer opens and clears it when it closes.
    QWindow *fullScreenWindow() const { return m_fullScreen.data(); }

    void setFullScreenWindow(QWindow *window) { m_fullScreen = window; }

    ActivationPolicy policy() const { return m_policy; } // regular at start

    void setPolicy(ActivationPolicy policy) { m_policy = policy; }

    // Whether the tray icon keeps Quorl running: the kImportMenuBar setting is on and the desktop has a
    // system tray to show the icon in. A desktop without one (plain GNOME, a bare X server) makes Quorl
    // behave as if the setting were off, so that closing the last window still ends it instead of leaving
    // an invisible process behind; the stored setting is left as it is.
    bool trayItemShown() const;

    // A window that keeps Quorl regular: the full-screen viewer's, or a top-level window with a title bar
    // that is no dialog, tool window, popup or tooltip.
    bool counts(const QWindow *window) const;
    // Shown or minimised (Qt keeps a minimised window visible).
    static bool isOpen(const QWindow *window);
    // Whether a counting window other than `except` is open.
    bool hasOpenWindow(const QWindow *except = nullptr) const;

    // The fall-back to tray-only after a window closed (or, with no window given, after the last job ended):
    // it happens only with the tray icon shown, no job running and no other counting window open.
    void updateForClosing(const QWindow *closing, bool jobsRunning);

    // The opener of scenes; the last one stored wins, and every stored one can open every scene.
    void setOpener(Opener opener) { m_opener = std::move(opener); }

    bool hasOpener() const { return bool(m_opener); }

    // Makes Quorl regular, then fronts the scene's open window (restoring it when minimised) or, when it has
    // none, opens it with the opener (nothing without one). The fronting is repeated once 200 ms later,
    // because a window that is just being mapped can lose the first request, except when toFront is false
    // and Quorl was regular already. Only the import's card watch passes toFront, for a card that opens the
    // import window by itself; on Linux the window manager decides either way whether the window takes the
    // focus from another application.
    void show(Scene scene, bool toFront);

    // True while a fronting waits for its repetition.
    bool isRepeating() const { return m_repeats > 0; }

    // The scene's open (shown or minimised) window: for the main scene the main window first, then
    // sceneWindow() of its name.
    QWindow *window(Scene scene) const;

    // The first open top-level window whose name begins with the identifier; none for an empty identifier.
    // What a panel uses that knows the scene it sits in.
    static QWindow *sceneWindow(const QString &identifier);

private:
    std::function<bool()> m_trayShown;
    QPointer<QWindow> m_main;
    QPointer<QWindow> m_fullScreen;
    ActivationPolicy m_policy = ActivationPolicy::regular;
    Opener m_opener;
    int m_repeats = 0; // frontings waiting for their repetition
};

} // namespace quorl
