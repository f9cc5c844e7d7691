#pragma once

// Runs the rows of the Photo and Image menus and of the photo context menu, and turns rows into Qt menus.

#include "commands/PhotoMenus.h"

#include <QStringList>

#include <functional>

class QMenu;
class QObject;

namespace quorl
{

class AppContext;
class EditorStore;

// Where a row acts. A menu-bar row has no clicked photo: the browser's action targets, current or
// selected photos decide. A context row has the clicked photo and its targets.
struct PhotoActionContext {
    AppContext &context;
    QString clicked; // empty for the menu bar
    QStringList targets; // the context menu's targets
    std::function<void()> onOpen;
};

// The editors' names in menu order, as the rows show them.
QStringList editorNames(const EditorStore &editors);

void performPhotoAction(PhotoAction action, int arg, const PhotoActionContext &context);

// Appends the rows to menu as actions whose triggers perform them through make(), which gives the context
// at the moment of the trigger.
void fillMenu(QMenu *menu, const QList<MenuRow> &rows, std::function<PhotoActionContext()> make);

} // namespace quorl
