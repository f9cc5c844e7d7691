#pragma once

// The wheel over the main and full-screen windows. Every wheel event of the application comes here first,
// on its delivery to its window (the application delegate's event monitor); the router consumes it only
// when it used it, so every other scroll view keeps its own behaviour:
// - over the filmstrip (loupe or compare with the filmstrip shown), a mostly vertical wheel steps the
//   filmstrip through the photos; a horizontal one is left to the filmstrip's own scrolling;
// - over a photo (the loupe, a compare pane, the full-screen photo), Ctrl and the wheel zoom about the
//   pointer, and a plain wheel pans a zoomed photo; an unzoomed photo lets the wheel through.
// A wheel notch (an angle delta of 120) counts as one line; a touchpad's pixel delta is a precise distance
// in points. Main thread only.

#include "browserstate/BrowserTypes.h"

#include <QPointF>

#include <optional>

class QWheelEvent;
class QWindow;

namespace quorl
{

class AppWindows;
class Browser;

namespace ScrollRouter
{

// Takes the event as it reaches its window, one of windows' main and full-screen windows or another; true
// when it consumed it.
bool handle(Browser &browser, const AppWindows &windows, QWindow *window, QWheelEvent *event);

} // namespace ScrollRouter

} // namespace quorl
