#pragma once

// The one table of the application's commands (Command.h). Every surface (the key router, the menu bar,
// the toolbar, the context menus) asks it for a command's title, keys and enabled state, and runs the
// command through it.

#include "commands/Command.h"

#include <optional>

namespace quorl
{

namespace CommandSet
{

// How a command was started; the few commands whose key does something other than their menu item
// look at it.
enum class Trigger { key, menu };

const QList<Command> &all();
const Command &command(CommandId id);

// Whether the command's feature exists yet. A command that is not built is disabled everywhere and its
// keys pass on unconsumed.
bool isBuilt(CommandId id);

// The state of the browser as the commands read it; the window fields (fullScreen, windowFullScreen,
// trayItemShown) are the caller's to fill.
CommandState snapshot(const Browser &browser);

// Enabled on a menu or button: built and its rule holds.
bool isEnabled(CommandId id, const CommandState &state);
// Enabled for the key router: built and its key rule holds.
bool isKeyEnabled(CommandId id, const CommandState &state);

QString title(CommandId id, const CommandState &state);

// The command the router runs for key in this state: the one with that key whose key rule holds.
std::optional<CommandId> commandForKey(const QKeySequence &key, const CommandState &state);

// Runs the command; the caller has checked that it is enabled.
void perform(CommandId id, AppContext &context, CommandShell &shell, const CommandState &state, Trigger trigger);

} // namespace CommandSet

} // namespace quorl
