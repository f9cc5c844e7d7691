/*
 * Builds the context menu of one photo from the commands' state at that moment. targetOf gathers
 * the photo's targets and their cloud status into a MenuTarget; menuState lays it, with the editor
 * names, over the current command state; make builds the menu from that state; show pops it up.
 */
#include "appwidgets/PhotoMenu.h"

#include "appwidgets/AppCommands.h"
#include "appwidgets/CommandMenu.h"
#include "browserstate/Browser.h"
#include "browserstate/CloudState.h"
#include "commands/CommandSet.h"
#include "commands/Menus.h"
#include "platform/CloudFiles.h"
#include "send/EditorStore.h"

#include <QMenu>

namespace quorl::PhotoMenu
{

namespace
{

MenuTarget targetOf(const Browser &browser, const QString &photo, bool offersOpen)
{
    MenuTarget target;
    target.kind = MenuTarget::Kind::photo;
    target.item = photo;
    target.items = browser.targets(photo);
    target.offersOpen = offersOpen;
    // Only a non-empty folder is asked for a cloud provider; with no folder open, cloudFolder
    // stays false.
    target.cloudFolder = !browser.folder().isEmpty() && CloudFiles::provider(browser.folder()).has_value();
    // Each target sets anyCloudOnly or anyLocal, so a mixed set sets both and an empty set
    // neither.
    for (const QString &t : std::as_const(target.items)) {
        if (browser.cloud().cloudOnly().contains(t))
            target.anyCloudOnly = true;
        else
            target.anyLocal = true;
    }
    return target;
}

} // namespace

CommandState menuState(const AppCommands &commands, const QString &photo, bool offersOpen)
{
    CommandState state = commands.currentState();
    state.editorNames = CommandSet::editorNames(commands.editors());
    state.target = targetOf(commands.browser(), photo, offersOpen);
    return state;
}

QMenu *make(const AppCommands &commands, const QString &photo, bool offersOpen, QWidget *parent)
{
    const CommandState state = menuState(commands, photo, offersOpen);
    QMenu *menu = CommandMenu::makeContext(photoContextMenu(state), state, commands, parent);
    menu->setAccessibleName(QStringLiteral("Photo"));
    return menu;
}

void show(const AppCommands &commands, const QString &photo, const QPoint &globalPos, bool offersOpen, QWidget *parent)
{
    // An empty photo shows no menu.
    if (photo.isEmpty())
        return;
    QMenu *menu = make(commands, photo, offersOpen, parent);
    // show keeps no pointer to the menu, and popup returns at once, so the menu deletes itself on
    // close.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

} // namespace quorl::PhotoMenu
