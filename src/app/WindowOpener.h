#pragma once

#include <QString>

namespace quorl::WindowOpener
{

// Fronts the window with this identifier ("main", "import", "progress"), opening it first when it does
// not exist; toFront also brings the application forward. The window shell fills this in.
void show(const QString &id, bool toFront);

} // namespace quorl::WindowOpener
