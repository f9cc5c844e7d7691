/*
 * Builds and pops up the context menu of one photo. menuState takes the browser's current command
 * state and adds the editors' names and a target describing the clicked photo; make turns that
 * state into a menu through CommandMenu, and show pops it up at a global position and lets it
 * delete itself once closed.
 */
#include "widgets/PhotoMenu.h"

#include "app/ui/AppCommands.h"
#include "commands/CommandSet.h"
#include "model/Browser.h"
#include "platform/CloudFiles.h"
#include "send/EditorStore.h"
#include "widgets/CommandMenu.h"

#include <QMenu>

namespace quorl::PhotoMenu
{

namespace
{

// A folder with a cloud provider marks the target as a cloud folder; each item then counts as
// cloud-only or local, so a mix of both sets both flags.
MenuTarget targetOf(const Browser &browser, const QString &photo, bool offersOpen)
{
    MenuTarget target;
    target.kind = MenuTarget::Kind::photo;
    target.item = photo;
    target.items = browser.targets(photo);
    target.offersOpen = offersOpen;
    target.cloudFolder = !browser.folder().isEmpty() && CloudFiles::provider(browser.folder()).has_value();
    for (const QString &t : std::as_const(target.items)) {
        if (browser.cloudOnly().contains(t))
            target.anyCloudOnly = true;
        else
            target.anyLocal = true;
    }
    return target;
}

} // namespace

CommandState menuState(const Browser &browser, const EditorStore &editors, const QString &photo, bool offersOpen)
{
    CommandState state = AppCommands::currentState(browser);
    state.editorNames = CommandSet::editorNames(editors);
    state.target = targetOf(browser, photo, offersOpen);
    return state;
}

QMenu *make(Browser &browser, EditorStore &editors, const QString &photo, bool offersOpen, QWidget *parent)
{
    const CommandState state = menuState(browser, editors, photo, offersOpen);
    QMenu *menu = CommandMenu::makeContext(photoContextMenu(state), state, AppCommands::host(browser, editors), parent);
    menu->setAccessibleName(QStringLiteral("Photo"));
    return menu;
}

void show(Browser &browser, const QString &photo, const QPoint &globalPos, bool offersOpen, QWidget *parent)
{
    // Without a photo there is nothing to act on, so no menu is shown.
    if (photo.isEmpty())
        return;
    QMenu *menu = make(browser, EditorStore::shared(), photo, offersOpen, parent);
    // Nothing else keeps the pointer, so the menu frees itself when closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

} // namespace quorl::PhotoMenu
