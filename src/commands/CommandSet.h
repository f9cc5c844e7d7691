#pragma once

// The one table of the application's commands (Command.h, CommandTable.h). Every surface (the key router, the menu bar,
// the context menus, the toolbar, the tray) asks it for a command's title, key hint, keys and enabled state, and runs
// the command through it.

#include "commands/CommandId.h"
#include "commands/CommandState.h"
#include "commands/KeyHints.h"

#include <QKeySequence>

#include <functional>
#include <optional>

namespace quorl
{

class Browser;
class EditorStore;

// Where a command's key equivalent works: only in the main window and the full-screen viewer, which stands in
// front of it, or in every window of Quorl, as quitting, undoing, opening a folder or the settings do.
enum class Scope { mainWindow, application };

// The escaped-for-menus form of a title: a single "&" shows as itself instead of marking a mnemonic.
QString menuText(const QString &title);

namespace CommandSet
{

// How a command was started; the few commands whose key does something other than their menu item
// look at it.
enum class Trigger { key, menu };

// Whether the command's feature exists yet. A command that is not built is disabled everywhere and its
// keys pass on unconsumed.
bool isBuilt(CommandId id);

// A state holding the browser's snapshot, every surface's part at its defaults for the surface to fill.
CommandState snapshot(const Browser &browser);

// The state with the menus' parts besides: the photo counts of the filters and minimum ratings, and the
// editors' names (the Photo, Image and context menus).
CommandState menuState(const CommandState &state, const Browser &browser, const EditorStore &editors);
// The state with the photo counts of the filters and minimum ratings only (MenuCounts).
CommandState countsState(const CommandState &state, const Browser &browser);
// The state with the open folder's cloud counts, which the cloud status menu's rows read (CloudCounts).
CommandState cloudState(const CommandState &state, const Browser &browser);
// The editors' names in menu order, as the rows show them.
QStringList editorNames(const EditorStore &editors);

// Shown in a menu: its rule holds.
bool isShown(CommandId id, const CommandState &state);
// Enabled on a menu or button: built and its rule holds.
bool isEnabled(CommandId id, const CommandState &state);
// Enabled for the key router: built and its key rule holds.
bool isKeyEnabled(CommandId id, const CommandState &state);
bool isChecked(CommandId id, const CommandState &state, int arg = 0);

// The title as the surface of the state shows it: in the menu bar with its key hint after two spaces
// ("Pick  (P)"), in a context menu with the count of its targets and without the hint ("Pick 3 Photos").
QString title(CommandId id, const CommandState &state, int arg = 0);

// The key equivalent a menu row shows and serves: the command's own, or its argument's (an editor's
// position). A context menu names only the argument's keys; the others are the menu bar's.
QKeySequence shortcut(CommandId id, const CommandState &state, int arg = 0);

// A key the router takes, the command it reaches and the command's argument.
struct KeyBinding {
    QKeySequence key;
    CommandId id{};
    int arg = 0;
};

// The command the router runs for key in this state, with its argument: the one with that key whose key
// rule holds.
std::optional<KeyBinding> commandForKey(const QKeySequence &key, const CommandState &state);

// Every key of the table the router takes, with its command and argument, in table order.
QList<KeyBinding> routerKeys();

// Whether the key reaches the commands while folder tiles hold the keyboard.
bool reachesAmongFolderTiles(const QKeySequence &key);

// A menu row's command with the argument it runs with (an editor's position).
struct MenuKey {
    CommandId id;
    int arg = 0;
};

// The command whose menu key equivalent key is, shown and enabled in this state: among every command's, or
// only among the application-wide ones'. The editors' rows count by their position in state.editorNames.
// None when no such row would take the key now, which then passes on.
std::optional<MenuKey> commandForShortcut(const QKeySequence &key, const CommandState &state, bool applicationOnly);

// Whether a menu row of the command carries a check mark.
bool isCheckable(CommandId id);

// Where the command's key equivalent works.
Scope scope(CommandId id);

// The title as its rule makes it, without a key hint and without the menus' escaping.
QString bareTitle(CommandId id, const CommandState &state, int arg = 0);

// Runs a command that the caller found enabled, with the state its rule was read in, on the application the
// table was installed with (CommandTable.h): the one way views and routers reach a command's action.
using Runner = std::function<void(CommandId id, const CommandState &state, Trigger trigger, int arg)>;

} // namespace CommandSet

} // namespace quorl
