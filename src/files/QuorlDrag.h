#pragma once

#include <QDateTime>
#include <QStringList>

namespace quorl::QuorlDrag
{

// The in-app record of a drag of photos out of the grid: every photo the drag acts on and when it began.
// A drop on a folder inside the application that carries one of these photos may act on all of them.
// Main thread only.

// The dragged photos; empty while no drag from the grid runs.
const QStringList &urls();
// When the drag began; the distant past while none runs.
QDateTime started();

// A drag of these photos begins now.
void record(const QStringList &photos);
// The drag ended (dropped anywhere or cancelled) or a drop consumed it: forget it, so that a later
// unrelated drop is never widened into photos the user did not drag.
void clear();

} // namespace quorl::QuorlDrag
