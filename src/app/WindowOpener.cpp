#include "app/WindowOpener.h"

namespace quorl::WindowOpener
{

void show(const QString &id, bool toFront)
{
    // The window shell fills this in; until then no window is opened.
    Q_UNUSED(id);
    Q_UNUSED(toFront);
}

} // namespace quorl::WindowOpener
