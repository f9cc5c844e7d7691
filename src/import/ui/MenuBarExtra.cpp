#include "import/ui/MenuBarExtra.h"

#include <QMenu>
#include <QSystemTrayIcon>

namespace quorl::MenuBarExtra
{

// The tray's label and menu come with the import window; until then the tray item keeps the plain card
// symbol it was given and an empty menu.
void install(QSystemTrayIcon &tray, QMenu &menu)
{
    Q_UNUSED(tray);
    Q_UNUSED(menu);
}

} // namespace quorl::MenuBarExtra
