#pragma once

// The command table installed on the application: every module's declarations gathered into the one table,
// and their actions bound to the services the application's context hands each module. It is the one place
// of the commands that sees the whole context: the composition root installs the table once (runner()), and
// every view and router runs commands through that runner by id; the surfaces read the table through
// CommandSet.h.

#include "commands/Command.h"

namespace quorl
{

class AppContext;

namespace CommandSet
{

// Runs the command on the context, with the table installed for this one call; the caller has checked that
// it is enabled.
void perform(CommandId id, AppContext &context, const CommandState &state, Trigger trigger, int arg = 0);

} // namespace CommandSet

namespace CommandTable
{

// Every module's declarations, unchecked, in module order.
QList<Command> declarations();

// The table installed on the context: runs each command's action on its module's services. The context
// outlives every runner made from it.
CommandSet::Runner runner(AppContext &context);

} // namespace CommandTable

} // namespace quorl
