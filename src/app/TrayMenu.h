#pragma once

#include "commands/CommandState.h"

#include <QIcon>
#include <QString>

#include <optional>

class QMenu;
class QSystemTrayIcon;

namespace quorl
{

class Activity;
class AppCommands;
class ImportState;

namespace TrayMenu
{

// Gives the tray icon its label (the memory card, filled while a card is mounted, with the first job's
// progress drawn round it and its percent in the tooltip while a job runs) and fills its menu, and keeps
// both current with the import's state and the running jobs. The icon and menu live as long as the tray item.
void install(
    QSystemTrayIcon &tray, QMenu &menu, ImportState &importState, Activity &activity, const AppCommands &commands);

// What the menu reads of the import's state and the running jobs now.
TrayState state(const ImportState &importState, const Activity &activity);

// The menu's items as they stand now (Menus.h: trayMenu()): the cards to import from (or "No card
// inserted"), the progress of running jobs, "Import From Folder…", "Open Quorl", "Settings…" and "Quit
// Quorl", which run through commands.
void fill(QMenu &menu, const ImportState &importState, const Activity &activity, const AppCommands &commands);

// The label: the card symbol, filled while a card is mounted, with an arc for the percent when there is one.
QIcon icon(bool cardMounted, std::optional<int> percent);

// "Quorl", or "Quorl — 42%" while a job runs.
QString toolTip(std::optional<int> percent);

} // namespace TrayMenu

} // namespace quorl
