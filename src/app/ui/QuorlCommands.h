#pragma once

class QMenuBar;

namespace quorl
{

class Browser;
class EditorStore;

// Fills the main window's menu bar with the application's commands (File, Edit, View, Go, Photo, Image,
// Window, Help), which act on the browser and open photos in the editors of the store.
void installCommands(QMenuBar *menuBar, Browser &browser, EditorStore &editors);

} // namespace quorl
