#pragma once

// Whether Quorl runs as a regular application or only as its tray icon. It is regular while a window is
// shown or a job runs; with the tray icon on, it falls back to tray-only once the last such window closes
// and no job runs, and keeps running there. Linux desktops list windows, not applications, in the
// taskbar, so the state changes no decoration: it is what the rest of the application asks ("is Quorl
// only in the tray?") and what decides whether closing the last window ends the run.

#include <functional>

class QWindow;

namespace quorl
{

enum class ActivationPolicy { regular, accessory };

namespace Activation
{

ActivationPolicy policy(); // regular at start
void setPolicy(ActivationPolicy policy);

// Whether the tray icon keeps Quorl running: the kImportMenuBar setting is on and the desktop has a
// system tray to show the icon in. A desktop without one (plain GNOME, a bare X server) makes Quorl
// behave as if the setting were off, so that closing the last window still ends it instead of leaving
// an invisible process behind; the stored setting is left as it is.
bool trayItemShown();

// What this layer cannot see itself; the application installs both at start. The tray probe answers
// trayItemShown() (the setting and the desktop's tray together); without it there is no tray. Without a
// full-screen probe no window is the full-screen viewer's.
void setTrayProbe(std::function<bool()> probe);
void setFullScreenWindowProbe(std::function<QWindow *()> probe);
QWindow *fullScreenWindow();

// A window that keeps Quorl regular: the full-screen viewer's, or a top-level window with a title bar
// that is no dialog, tool window, popup or tooltip.
bool counts(const QWindow *window);
// Shown or minimised (Qt keeps a minimised window visible).
bool isOpen(const QWindow *window);
// Whether a counting window other than `except` is open.
bool hasOpenWindow(const QWindow *except = nullptr);

// The fall-back to tray-only after a window closed (or, with no window given, after the last job ended):
// it happens only with the tray icon shown, no job running and no other counting window open.
void updateForClosing(const QWindow *closing, bool jobsRunning);

} // namespace Activation

} // namespace quorl
