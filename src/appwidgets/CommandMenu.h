#pragma once

// Builds Qt menus from the rows of a menu's declaration (commands/Menus.h): every menu of Quorl, the menu
// bar's, the context menus and the tray's, is filled here, so that a row looks and acts the same wherever it
// is shown.

#include "commands/Menus.h"

#include <QList>

#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace quorl
{

class AppCommands;

namespace CommandMenu
{

// What choosing a row does: run its command with the row's argument.
using Run = std::function<void(CommandId id, int arg)>;

// Appends the rows to menu: a divider as a separator, a text row as a disabled item, a submenu as a menu of
// its own, a command as an item with its title, key equivalent, enabled, checked and visible states whose
// trigger runs it. Returns the actions made for the top-level rows, in row order, separators included.
QList<QAction *> fill(QMenu *menu, const QList<MenuRow> &rows, const Run &run);

// Gives actions made by fill() the titles and states of rows of the same shape.
void update(const QList<QAction *> &actions, const QList<MenuRow> &rows);
// Gives a menu filled from was the titles and states of rows, where they and was have the same shape (the
// kinds, commands, arguments and keys of the rows and their submenus'); false, and nothing touched, where not.
// A title or state that did not change sends no event, so that a menu asked again after every change of many
// photos costs the window next to nothing.
bool update(QMenu *menu, const QList<MenuRow> &was, const QList<MenuRow> &rows);

// A context menu (a photo's, a folder's), or the tray's: its shown rows for the state, each of which runs
// its command through commands with the state the menu was built in, the one its rows showed.
void fillContext(QMenu *menu, const QList<MenuItem> &items, const CommandState &state, const AppCommands &commands);
QMenu *makeContext(
    const QList<MenuItem> &items, const CommandState &state, const AppCommands &commands, QWidget *parent);

} // namespace CommandMenu

} // namespace quorl
