#pragma once

class QMenu;
class QSystemTrayIcon;

namespace quorl::MenuBarExtra
{

// Gives the tray icon its label (the memory card, filled while a card is mounted, followed by the first
// job's percent while a job runs) and fills its menu, and keeps both current with the import model and the
// running jobs. The icon and menu live as long as the tray item.
void install(QSystemTrayIcon &tray, QMenu &menu);

} // namespace quorl::MenuBarExtra
