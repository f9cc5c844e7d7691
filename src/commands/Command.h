#pragma once

// One command as the table declares it: its title, the keys that reach it, where those keys work, when it
// is shown, enabled and checked. What it does is its module's, bound to the services the module is given
// when the table is installed (CommandTable.h, CommandModule.h). The key router, the menu bar, the context
// menus, the toolbar and the tray all show and run commands from that one table through CommandSet, so a
// rule changed there changes every surface at once.

#include "commands/CommandSet.h"

#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace quorl
{

struct Command {
    CommandId id;
    // The title from the state and the argument; a context menu's state holds its target, whose count the
    // title names. Without the key hint, which CommandSet::title() adds where the menus show one.
    std::function<QString(const CommandState &, int arg)> title;
    // The keys the key router takes for it in the main and the full-screen window; the first is the one the
    // key hint names.
    QList<QKeySequence> keys = {};
    // A command with an argument is reached by a key of each argument instead: the digits of the ratings,
    // the arrows of the directions. The key hint of a row names its argument's.
    QList<CommandSet::KeyBinding> argKeys = {};
    // The menu item's own key equivalent (Ctrl combinations, F6, F11), served by the menu bar.
    QKeySequence shortcut = {};
    // A key equivalent that depends on the argument (an editor's position); empty: shortcut.
    std::function<QKeySequence(int arg)> argShortcut = {};
    Scope scope = Scope::mainWindow;
    // The menu bar's title names the first key after two spaces: "Pick  (P)".
    bool hinted = false;
    // A command whose first key the hint names as well: "Deselect  (Ctrl+D or Ctrl+Shift+A)".
    std::optional<CommandId> hintAlso = {};
    // Its keys reach the commands also while folder tiles hold the keyboard (opening, leaving, the panels and
    // the views); every other plain key is swallowed there.
    bool folderTileKey = false;
    // Every key the router takes for it, each with its argument.
    QList<CommandSet::KeyBinding> routerKeys() const;

    // Whether a menu offers it in this state; empty: always. A row that is not shown takes no space.
    std::function<bool(const CommandState &)> shown = {};
    std::function<bool(const CommandState &)> enabled = {};
    // The router's rule for the keys where it is narrower than the menu item's; empty: enabled.
    std::function<bool(const CommandState &)> keyEnabled = {};
    // Whether its row carries a check mark; empty for commands whose row shows none (a toggle whose title
    // says which way it goes, as "Hide Info" and "Show Info").
    std::function<bool(const CommandState &, int arg)> checked = {};

    bool isShown(const CommandState &state) const;
    bool isEnabled(const CommandState &state) const;
    bool isKeyEnabled(const CommandState &state) const;

    bool isCheckable() const { return bool(checked); }
};

namespace CommandSet
{

// Every command in id order. The first call checks the table (tableFaults) and stops the process with the
// faults named when a command is missing or declared twice, so that no lookup ever finds another command.
const QList<Command> &all();
const Command &command(CommandId id);

// The table's declarations as its modules make them, unchecked, in id order.
QList<Command> declared();
// What is wrong with a table: "command pick has no declaration", "command pick is declared 2 times";
// empty for a sound one.
QStringList tableFaults(const QList<Command> &declared);

} // namespace CommandSet

} // namespace quorl
