#pragma once

class QMenuBar;

namespace quorl
{

class AppCommands;
class FullScreenController;

// Fills the main window's menu bar with the application's commands (Quorl, File, Edit, View, Go, Photo and
// Image), which run through commands; the full-screen viewer serves their keys while it is open.
void installCommands(QMenuBar *menuBar, const AppCommands &commands, FullScreenController &fullScreen);

} // namespace quorl
