#pragma once

// Opens or fronts a scene's window by its identifier ("main", "import", "progress") for code outside any
// window: the application's shell, job progress, the application delegate, the keyboard router. Main thread only.
//
// A window's identifier is the object name of its QWindow. Qt names a widget's window after the widget's
// object name with "Window" appended ("import" gives "importWindow"), so a scene's windows carry names
// that begin with the scene identifier, and the lookup tests that prefix.

#include <QString>

#include <functional>

class QWindow;

namespace quorl::WindowOpener
{

// Opens a scene's window. Windows store theirs when they appear; the last stored one wins, and every
// stored action can open every scene.
using Action = std::function<void(const QString &identifier)>;

inline constexpr int kRepeatDelayMs = 200;

void setAction(Action action);
bool hasAction();

// Makes Quorl regular, then fronts the scene's open window (restoring it when minimised) or, when it has
// none, opens it with the stored action (nothing without one). The fronting is repeated once 200 ms
// later, because a window that is just being mapped can lose the first request, except when toFront is
// false and Quorl was regular already. Only the import's card watch passes toFront, for a card that opens the
// import window by itself; on Linux the window manager decides either way whether the window takes the
// focus from another application.
void show(const QString &identifier, bool toFront);

// True while a fronting waits for its repetition.
bool isRepeating();

// The scene's open (shown or minimised) window: for "main" the main window reference first, then the
// first top-level window whose name begins with the identifier; none when no such window is open.
QWindow *window(const QString &identifier);

} // namespace quorl::WindowOpener
