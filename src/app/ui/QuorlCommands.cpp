#include "app/ui/QuorlCommands.h"

#include "app/ui/PhotoMenuBar.h"

#include <QMenuBar>

namespace quorl
{

// The App, File, Edit, View and Go menus come with the menu bar commands; the Photo and Image menus are
// here.
void installCommands(QMenuBar *menuBar, Browser &browser, EditorStore &editors)
{
    installPhotoMenus(menuBar, browser, editors);
}

} // namespace quorl
