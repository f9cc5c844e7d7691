#pragma once

class QWheelEvent;
class QWindow;

namespace quorl::ScrollRouter
{

// The wheel over the main and full-screen windows: filmstrip scrolling, Ctrl-wheel zoom and panning a
// zoomed photo. Takes the event as it reaches its window; true when it consumed it.
bool handle(QWindow *window, QWheelEvent *event);

} // namespace quorl::ScrollRouter
