/*
 * Makes an AppCommands from the context's browser and editors, the activation's tray answer and
 * the command table's runner for that context.
 */
#include "appwidgets/ContextCommands.h"

#include "commands/CommandTable.h"
#include "context/AppContext.h"
#include "shell/Activation.h"

namespace quorl
{

AppCommands commandsOf(AppContext &context)
{
    return AppCommands(context.browser(), context.editors(), &Activation::trayItemShown, CommandTable::runner(context));
}

} // namespace quorl
