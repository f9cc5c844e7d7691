#include "app/ui/QuorlCommands.h"

#include <QMenuBar>

namespace quorl
{

// The menus come with the menu bar commands; until then the bar stays empty.
void installCommands(QMenuBar *menuBar, Browser &browser, EditorStore &editors)
{
    Q_UNUSED(menuBar);
    Q_UNUSED(browser);
    Q_UNUSED(editors);
}

} // namespace quorl
