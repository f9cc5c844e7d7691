#pragma once

class QMenuBar;

namespace quorl
{

class AppContext;
class FullScreenController;

// Fills the main window's menu bar with the application's commands (Quorl, File, Edit, View, Go, Photo and
// Image), which act on the application context; the full-screen viewer serves their keys while it is open.
void installCommands(QMenuBar *menuBar, AppContext &context, FullScreenController &fullScreen);

} // namespace quorl
