#pragma once

class QMenuBar;

namespace quorl
{

class AppCommands;

// Adds the Photo and Image menus to the menu bar. They are rebuilt whenever the browser or the editors
// publish a change, so that their key equivalents (Ctrl+Shift+E, Ctrl+Alt+1…, Ctrl+Alt+R) are enabled
// exactly while their rows are, and once more when a menu opens.
void installPhotoMenus(QMenuBar *menuBar, const AppCommands &commands);

} // namespace quorl
