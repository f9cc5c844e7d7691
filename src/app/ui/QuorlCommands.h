#pragma once

class QMenuBar;

namespace quorl
{

class Browser;
class EditorStore;

// Fills the main window's menu bar with the application's commands (Quorl, File, Edit, View, Go, Photo and
// Image), which act on the browser and open photos in the editors of the store, and gives the browser the
// text fields' undo to ask first.
void installCommands(QMenuBar *menuBar, Browser &browser, EditorStore &editors);

} // namespace quorl
