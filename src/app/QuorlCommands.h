#pragma once

class QMenuBar;

namespace quorl
{

class AppCommands;

// Fills the main window's menu bar with the application's commands (Quorl, File, Edit, View, Go, Photo and
// Image), which run through commands. The menu bar serves their key equivalents in the main window; the key
// router serves them in the other windows (KeyRouter::MenuKeys).
void installCommands(QMenuBar *menuBar, const AppCommands &commands);

} // namespace quorl
